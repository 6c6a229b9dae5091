#pragma once
// A small institution for the hours-taught reports: one department and one specialty, three teachers (the
// third without lessons), three groups, two classrooms, and in October 2022 a stream lesson of Иванов with
// all three groups, a pair of subgroup lessons of Иванов with ИС-11 and a lesson of Иванов's workload given by
// Петров without a classroom; one lesson of Иванов with ИС-11 in September.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "../reportlist/reportdb.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "override.h"
#include "platform/db/db.h"
#include "refbooks/frmSPRAV.h"
#include "reports/hoursframe.h"
#include "shell/childwindow.h"
#include "terms.h"
#include "testutil.h"

// The lesson journal windows opened, each by the query it was handed.
inline QStringList& journalsOpened() {
    static QStringList q;
    return q;
}

// From now on a lesson journal window only records the query it was handed.
inline void RecordJournals() {
    journalsOpened().clear();
    RegisterChildWindow(QStringLiteral("frmUROKI"), [] {
        // As the journal window does: it takes the query and clears it.
        journalsOpened() << JurSQL;
        JurSQL.clear();
        return new ChildWindow(QStringLiteral("frmUROKI"));
    });
}

class HoursDb : public ReportDb {
    // What SetUp sets of this is put back as the test found it.

protected:
    void SetUp() override {
        ReportDb::SetUp();
        LoadTerms();
        exec("INSERT INTO SPKAF (IDK, NAIM) VALUES (1, 'Кафедра ИТ')");
        exec("INSERT INTO SPOTD (IDO, KOD, SOKR, NAIM) VALUES (1, '09.02.07', 'ИС', 'Информационные системы')");
        exec("INSERT INTO SPPREP (IDP, IDK, FAMIO, TABNOM) VALUES (1, 1, 'Иванов', '11')");
        exec("INSERT INTO SPPREP (IDP, IDK, FAMIO, TABNOM) VALUES (2, 1, 'Петров', '12')");
        exec("INSERT INTO SPPREP (IDP, IDK, FAMIO, TABNOM) VALUES (3, 1, 'Сидоров, мл.', '13')");
        for (int g = 1; g <= 3; ++g)
            exec("INSERT INTO SPGRUP (IDG, IDO, NAIM) VALUES (?, 1, ?)", {g, QStringLiteral("ИС-1%1").arg(g)});
        exec("INSERT INTO SPAUD (IDT, NAIM, SOKR) VALUES (1, 'Лекционная', 'Л')");
        exec("INSERT INTO SPKAUD (IDA, IDT, KAUDI, MEMO) VALUES (1, 1, '101', '')");
        exec("INSERT INTO SPKAUD (IDA, IDT, KAUDI, MEMO) VALUES (2, 1, '202', 'лаб, корп. 2')");
        exec("INSERT INTO SPPRED (IDD, NAIM) VALUES (1, 'Математика')");
        // Workload: Иванов's stream with the three groups (stream number 7), and Иванов with ИС-11 and ИС-12.
        for (int g = 1; g <= 3; ++g)
            exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDNN) VALUES (?, 1, ?, 1, 7)", {6 + g, g});
        exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDNN) VALUES (20, 1, 1, 1, 0)");
        exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDNN) VALUES (21, 1, 2, 1, 0)");
        for (int g = 1; g <= 3; ++g) lesson(QDate(2022, 10, 3), 1, g, 1, 1, 0, 6 + g, 7);
        lesson(QDate(2022, 10, 4), 2, 1, 1, 2, 1, 20);
        lesson(QDate(2022, 10, 4), 2, 1, 1, 2, 2, 20);
        lesson(QDate(2022, 10, 5), 1, 2, 2, 0, 0, 21);  // Петров stands in for Иванов, no classroom
        lesson(QDate(2022, 9, 12), 1, 1, 1, 1, 0, 20);
        // Neither bans nor main-timetable lessons count.
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (?, 3, 1, 0, 1, 1, 1, 20, 0, True, False)",
            {QDate(2022, 10, 6)});
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (?, 3, 1, 0, 1, 1, 1, 20, 1, False, False)",
            {QDate(2022, 10, 6)});
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        setWorkingDate(QDate(2022, 10, 20));
        HoursFrame::clock = [this] { return now_; };
        RecordJournals();
    }
    void TearDown() override {
        UnregisterChildWindow(QStringLiteral("frmUROKI"));
        HoursFrame::clock = [] { return QDateTime::currentDateTime(); };
        rsRasp.reset();
        ReportDb::TearDown();
    }

    void lesson(const QDate& d, int ur, int idg, int idp, int ida, int idgg, int idn, int idnn = 0) {
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDNN, IDR, ZP, MORE) "
            "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, 0, False, False)",
            {d, ur, idg, idgg, idp, ida, idn, idnn});
    }
    void setWorkingDate(const QDate& d) {
        rsRasp->Edit();
        rsRasp->setValue("DATR", d);
        rsRasp->Update();
    }
    // Moves the activation clock on.
    void later(int ms) { now_ = now_.addMSecs(ms); }

    QDateTime now_{QDate(2022, 10, 20), QTime(10, 0)};
};

// The texts of a list row, sub-items from..to.
inline QStringList cells(const QTreeWidgetItem* item, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << item->text(i);
    return out;
}
inline QStringList headers(const QTreeWidget* lv) { return cells(lv->headerItem(), 0, lv->columnCount() - 1); }
// The row whose sub-item `column` reads `text`; none when there is none.
inline QTreeWidgetItem* rowOf(const QTreeWidget* lv, int column, const QString& text) {
    for (int r = 0; r < lv->topLevelItemCount(); ++r)
        if (lv->topLevelItem(r)->text(column) == text) return lv->topLevelItem(r);
    return nullptr;
}
