#pragma once
// The terms of word set 0 (teacher, group, classroom), as start-up loads them before any window opens.
// Only test programs that link the data library include this.
#include "data/globals.h"

inline void LoadTerms() {
    const char* letters[] = {"П", "Г", "А"};
    const char* names[] = {"Преподаватель", "Группа", "Аудитория"};
    const char* datives[] = {"преподавателям", "группам", "аудиториям"};
    for (int k = 0; k < 3; ++k) {
        TermLetter[0][k] = QString::fromUtf8(letters[k]);
        TermName[0][k] = QString::fromUtf8(names[k]);
        TermDative[0][k] = QString::fromUtf8(datives[k]);
    }
}
