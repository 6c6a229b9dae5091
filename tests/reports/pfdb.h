#pragma once
// A small institution for the fulfilment report on 20 October 2022: Иванов with one workload row of his own
// (10 lessons given) and a stream with two groups (3 lessons on 3 dates), Петров with a row of his own that
// ended in September and a stream row given twice to one group, who also stood in for Иванов once, Сидоров
// without workload, and Кузнецов "мл." (key 17) with lessons up to and on the working date.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lookups.h"
#include "hoursdb.h"
#include "override.h"
#include "platform/db/db.h"
#include "refbooks/frmSPRAV.h"
#include "reports/frmPF.h"
#include "shell/childwindow.h"
#include "terms.h"

class PfDb : public ReportDb {
    // What SetUp sets of this is put back as the test found it.

protected:
    void SetUp() override {
        ReportDb::SetUp();
        LoadTerms();
        exec("INSERT INTO SPKAF (IDK, NAIM) VALUES (1, 'Кафедра ИТ')");
        exec("INSERT INTO SPOTD (IDO, KOD, SOKR, NAIM) VALUES (1, '09.02.07', 'ИС', 'Информационные системы')");
        exec("INSERT INTO SPPREP (IDP, IDK, FAMIO) VALUES (1, 1, 'Иванов')");
        exec("INSERT INTO SPPREP (IDP, IDK, FAMIO) VALUES (2, 1, 'Петров')");
        exec("INSERT INTO SPPREP (IDP, IDK, FAMIO) VALUES (3, 1, 'Сидоров')");
        exec("INSERT INTO SPPREP (IDP, IDK, FAMIO) VALUES (17, 1, 'Кузнецов \"мл.\"')");
        for (int g = 1; g <= 3; ++g)
            exec("INSERT INTO SPGRUP (IDG, IDO, NAIM) VALUES (?, 1, ?)", {g, QStringLiteral("ИС-1%1").arg(g)});
        exec("INSERT INTO SPAUD (IDT, NAIM, SOKR) VALUES (1, 'Лекционная', 'Л')");
        exec("INSERT INTO SPAUD (IDT, NAIM, SOKR) VALUES (2, 'Компьютерный класс', 'К')");
        exec("INSERT INTO SPKAUD (IDA, IDT, KAUDI, MEMO) VALUES (1, 1, '101', '')");
        for (int a = 2; a <= 4; ++a)
            exec("INSERT INTO SPKAUD (IDA, IDT, KAUDI, MEMO) VALUES (?, 2, ?, 'корп. 2')",
                 {a, QString::number(200 + a)});
        exec("INSERT INTO SPPRED (IDD, NAIM) VALUES (1, 'Математика')");
        // The schema brings the lesson types; key 1 is "Лекция".
        // IDN, IDP, IDG, IDA, IDNN, CHSEM, CUR, CPL, UR_DAY, NAZNA, CH, start, end
        workload(10, 1, 1, 1, 0, 72, 20, 16, 0.125, 4, 4, QDate(2022, 9, 1), QDate(2022, 12, 31));
        workload(11, 1, 2, 2, 7, 36, 6, 8, 0.5, 2, 2, QDate(2022, 9, 1), QDate(2022, 12, 31));
        workload(12, 1, 3, 2, 7, 36, 6, 8, 0.5, 2, 2, QDate(2022, 9, 1), QDate(2022, 12, 31));
        workload(20, 2, 1, 1, 0, 40, 40, 40, 0, 0, 0, QDate(2022, 9, 1), QDate(2022, 9, 30));
        workload(21, 2, 3, 3, 9, 30, 4, 6, 0.25, 2, 2, QDate(2022, 10, 24), QDate(2022, 12, 31));
        workload(22, 2, 3, 3, 9, 30, 4, 6, 0.25, 2, 2, QDate(2022, 10, 24), QDate(2022, 12, 31));
        workload(30, 17, 2, 0, 0, 10, 2, 2, 0.1, 1, 1, QDate(2022, 9, 1), QDate(2022, 12, 31));
        // Иванов: 10 lessons of his own row, a stream lesson with two groups on three dates.
        for (int i = 0; i < 10; ++i) lesson(QDate(2022, 9, 5).addDays(i), 1, 1, 1, 10);
        for (int i = 0; i < 3; ++i) {
            lesson(QDate(2022, 10, 3).addDays(i), 2, 2, 1, 11, 7);
            lesson(QDate(2022, 10, 3).addDays(i), 2, 3, 1, 12, 7);
        }
        // Neither a ban, nor a main-timetable lesson, nor one on or after the report date counts.
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDNN, IDR, ZP, MORE) "
            "VALUES (?, 3, 1, 0, 1, 1, 1, 10, 0, 0, True, False)",
            {QDate(2022, 10, 6)});
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDNN, IDR, ZP, MORE) "
            "VALUES (?, 3, 1, 0, 1, 1, 1, 10, 0, 1, False, False)",
            {QDate(2022, 10, 6)});
        lesson(QDate(2022, 10, 20), 4, 1, 1, 10);
        // Петров stands in for Иванов.
        lesson(QDate(2022, 10, 10), 5, 1, 2, 10);
        // Кузнецов: two lessons before the working date, one on it, one after.
        for (int day : {17, 18, 20, 21}) lesson(QDate(2022, 10, day), 1, 2, 17, 30);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        rsRasp->Edit();
        rsRasp->setValue("DATR", QDate(2022, 10, 20));
        rsRasp->setValue("DATNT", QDate(2022, 9, 1));
        rsRasp->setValue("DATKT", QDate(2022, 12, 31));
        rsRasp->Update();
        HoursFrame::clock = [this] { return now_; };
        frmPF::recalc = [this] { ++recalcs_; };
        RecordJournals();
    }
    void TearDown() override {
        UnregisterChildWindow(QStringLiteral("frmUROKI"));
        HoursFrame::clock = [] { return QDateTime::currentDateTime(); };
        frmPF::recalc = nullptr;
        rsRasp.reset();
        ReportDb::TearDown();
    }

    void workload(int idn, int idp, int idg, int ida, int idnn, int chsem, int cur, int cpl, double urDay, int nazna,
                  int ch, const QDate& start, const QDate& end) {
        exec(
            "INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDT, IDA, IDZ, IDNN, CHSEM, CUR, CPL, UR_DAY, NAZNA, CH, DATNN, "
            "DATKK, CDO, CZP, CZPD, PRAKD, PRAKT, Po_Zam, IDGG) VALUES (?, ?, ?, 1, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, 4, "
            "6, 1, 0, False, False, 0)",
            {idn, idp, idg, ida == 1 ? 1 : 2, ida == 0 ? QVariant() : QVariant(ida), idnn, chsem, cur, cpl, urDay,
             nazna, ch, start, end});
    }
    void lesson(const QDate& d, int ur, int idg, int idp, int idn, int idnn = 0) {
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDNN, IDR, ZP, MORE) "
            "VALUES (?, ?, ?, 0, ?, 1, 1, ?, ?, 0, False, False)",
            {d, ur, idg, idp, idn, idnn});
    }
    QDate storedDate() const { return rsRasp->value("DATR").toDateTime().date(); }
    void later(int ms) { now_ = now_.addMSecs(ms); }

    QDateTime now_{QDate(2022, 10, 20), QTime(10, 0)};
    int recalcs_ = 0;
};
