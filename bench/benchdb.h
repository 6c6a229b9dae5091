#pragma once
// A fresh database for the benchmarks: created and opened as the program does, a term of
// 1 September – 31 December 2026 in the settings row, and the settings mirror of a two-week cycle of
// six days with eight lessons and two academic hours per lesson.
#include <QDate>

#include "data/globals.h"
#include "data/journal.h"
#include "data/openbd.h"
#include "platform/db/db.h"

inline const QDate kTermStart(2026, 9, 1), kTermEnd(2026, 12, 31);

inline void OpenTermDatabase(const QString& path, const QDate& workingDate) {
    OpenBD(path, true);
    OpenBD(path, false);
    DB = dao::OpenDatabase(path, true);
    rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
    rsRasp->Edit();
    rsRasp->setValue("DATNT", kTermStart);
    rsRasp->setValue("DATKT", kTermEnd);
    rsRasp->setValue("DATR", workingDate);
    rsRasp->setValue("DN", 6);
    rsRasp->setValue("MNJ", 2);
    rsRasp->Update();
    KolNed = 2;
    KolDn = 6;
    KolUr = 8;
    ChasUr = 2;
    OpenJournal();
}
