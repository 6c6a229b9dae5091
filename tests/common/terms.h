#pragma once
// The terms (teacher, group, classroom), as start-up loads them before any window opens.
// Only test programs that link the data library include this.
#include "data/globals.h"

inline void LoadTerms() {
    const char* letters[] = {"П", "Г", "А"};
    const char* names[] = {"Преподаватель", "Группа", "Аудитория"};
    const char* datives[] = {"преподавателям", "группам", "аудиториям"};
    for (int k = 0; k < 3; ++k) {
        TermLetter[k] = QString::fromUtf8(letters[k]);
        TermName[k] = QString::fromUtf8(names[k]);
        TermDative[k] = QString::fromUtf8(datives[k]);
    }
}
