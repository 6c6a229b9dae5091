#pragma once
// A fresh database for the benchmarks: created and opened as the program does, a term of
// 1 September – 31 December 2026 in the settings row, and the settings mirror of a two-week cycle of
// six days with eight lessons and two academic hours per lesson.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <initializer_list>

#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/openbd.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"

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

// The program folder of a print benchmark: its settings in `dir`, the named templates copied from the build's
// "Шаблоны", an empty "Документы"; a finished workbook is never handed to a spreadsheet program.
inline void PreparePrintFolder(const QString& dir, std::initializer_list<const char*> templates) {
    settings::setStorePath(dir + "/settings.ini");
    shell::setAppPath(dir);
    shell::setOpenRecorder([](const QString&) {});
    const QString from = QCoreApplication::applicationDirPath() + "/../bin/Шаблоны";
    QDir().mkpath(dir + "/Шаблоны");
    QDir().mkpath(dir + "/Документы");
    for (const char* name : templates)
        QFile::copy(from + "/" + QString::fromUtf8(name), dir + "/Шаблоны/" + QString::fromUtf8(name));
}

// The term's 150 teachers "Преподаватель 1000" .. "Преподаватель 1149", keys 1..150, inside the caller's
// transaction.
inline void AddTermTeachers() {
    auto teachers = DB->OpenRecordset("SPPREP", dao::dbOpenTable);
    for (int p = 0; p < 150; ++p) {
        teachers->AddNew();
        teachers->setValue("IDP", 1 + p);
        teachers->setValue("FAMIO", QStringLiteral("Преподаватель %1").arg(1000 + p));
        teachers->Update();
    }
}

// The timetable project of the term benchmarks, made to cover the whole term; its key.
inline int PrepareTermProject() {
    const int project = GetFieldValue("SELECT Min(IDR) AS m FROM SPRASP", "m").toInt();
    DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=False, FW=0", {kTermStart, kTermEnd});
    return project;
}

// The term's 80 groups "Г-100" .. "Г-179", keys 1..80, inside the caller's transaction.
inline void AddTermGroups() {
    auto groups = DB->OpenRecordset("SPGRUP", dao::dbOpenTable);
    for (int g = 0; g < 80; ++g) {
        groups->AddNew();
        groups->setValue("IDG", 1 + g);
        groups->setValue("NAIM", QStringLiteral("Г-%1").arg(100 + g));
        groups->Update();
    }
}

// The main timetable every term benchmark starts from, inside the caller's transaction: 80 groups with 14
// workload rows each (teachers 1..150 in turn, the whole term) and seven lessons on each of the twelve study
// days of a two-week cycle in project `project`. `workloadExtra(rs, g, k)` and `lessonExtra(rs, g, ur)` set
// what a benchmark needs beyond that on each row before it is stored.
template <class WorkloadExtra, class LessonExtra>
void AddTermTimetable(int project, WorkloadExtra workloadExtra, LessonExtra lessonExtra) {
    auto nagr = DB->OpenRecordset("SPNAGR", dao::dbOpenTable);
    for (int g = 0; g < 80; ++g)
        for (int k = 0; k < 14; ++k) {
            nagr->AddNew();
            nagr->setValue("IDP", 1 + (g * 14 + k) % 150);
            nagr->setValue("IDG", 1 + g);
            nagr->setValue("CHSEM", 60);
            nagr->setValue("DATNN", kTermStart);
            nagr->setValue("DATKK", kTermEnd);
            workloadExtra(*nagr, g, k);
            nagr->Update();
        }
    auto uroki = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=0", dao::dbOpenDynaset);
    for (int g = 0; g < 80; ++g)
        for (int day = 0; day < 14; ++day) {
            if (day % 7 == 6) continue;  // Sundays
            for (int ur = 1; ur <= 7; ++ur) {
                uroki->AddNew();
                uroki->setValue("DAT", QDate(1999, 9, 6).addDays(day));
                uroki->setValue("UR", ur);
                uroki->setValue("IDN", 1 + g * 14 + (day + ur) % 14);
                uroki->setValue("IDP", 1 + (g * 14 + (day + ur) % 14) % 150);
                uroki->setValue("IDG", 1 + g);
                uroki->setValue("IDR", project);
                uroki->setValue("ZP", false);
                uroki->setValue("MORE", false);
                lessonExtra(*uroki, g, ur);
                uroki->Update();
            }
        }
}

// The current timetable of the whole term from `project`, every question answered Yes.
inline void CreateTermCurrentTimetable(int project) {
    TekRaspRequest r;
    r.project = project;
    r.startWeek = 1;
    r.from = kTermStart;
    r.to = kTermEnd;
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    CreateTekRaspForPeriod(r);
}

// The term database of the board benchmarks: 150 teachers, 84 groups (80 with lessons), 60 classrooms, one subject,
// the term timetable of AddTermTimetable (classrooms in turn) in the active project, the current timetable created
// from it and a whole-day ban of every tenth group on `banDay`, which is also the working date.
inline void BuildBoardTermDatabase(const QString& path, const QDate& banDay) {
    OpenTermDatabase(path, banDay);
    const int project = GetFieldValue("SELECT Min(IDR) AS m FROM SPRASP", "m").toInt();
    DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0", {kTermStart, kTermEnd});
    DB->BeginTrans();
    for (int p = 0; p < 150; ++p)
        DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES (?, 0, 0, 0)",
                    {QStringLiteral("Преподаватель %1").arg(p + 1, 3, 10, QLatin1Char('0'))});
    for (int g = 0; g < 84; ++g)
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP, IG) VALUES (?, 0, 0, 0, 0)",
                    {QStringLiteral("Г-%1").arg(g + 1, 2, 10, QLatin1Char('0'))});
    for (int a = 0; a < 60; ++a) DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA) VALUES (?, 0, 0)", {100 + a});
    DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Математика')");
    AddTermTimetable(
        project,
        [](auto& rs, int, int) {
            rs.setValue("IDD", 1);
            rs.setValue("CH", 60);
        },
        [](auto& rs, int g, int ur) {
            rs.setValue("IDA", 1 + (g + ur) % 60);
            rs.setValue("IDD", 1);
        });
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    for (int g = 0; g < 80; g += 10)
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (?, 255, 0, ?, 0, 0, 0, 0, 0, True, False)",
            {banDay, g + 1});
    InvalidateProjectCache();
}
