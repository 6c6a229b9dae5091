/*
 * Gives each test its own database file and the global state that the calendar and timetable code
 * reads: DB, rsRasp, KolDn, KolNed, ChasUr and KolUr. A test sets the settings row and adds
 * workload, lessons or days off through the helpers, calls the code under test, then reads the
 * stored rows back through new snapshots. Derived classes that override SetUp or TearDown must
 * call these first and last respectively, since the helpers need the open DB and rsRasp.
 */
#pragma once
// A fresh database with the full schema, opened as the program opens it, with the settings mirror
// set to a two-week cycle of six days and two academic hours per lesson.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "data/globals.h"
#include "data/openbd.h"
#include "data/utils.h"
#include "override.h"
#include "platform/db/db.h"
#include "schemadb.h"
#include "testutil.h"

class CalcDb : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolDnKept_{KolDn}, kolNedKept_{KolNed}, chasUrKept_{ChasUr}, kolUrKept_{KolUr};

protected:

    void SetUp() override {
        path_ = dir_.file("test.db");
        // A failed copy returns from SetUp here; the test body is skipped but TearDown still runs,
        // which is why it checks DB for null.
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        KolDn = 6;
        KolNed = 2;
        ChasUr = 2;
        KolUr = 8;
    }
    void TearDown() override {
        CloseRs(rsRasp);
        if (DB) DB->Close();
        DB.reset();
    }

    // Changes only the first row of RASP, so the table must already hold one; an empty QVariant
    // clears the field.
    void setRasp(const QString& field, const QVariant& value) {
        rsRasp->MoveFirst();
        rsRasp->Edit();
        rsRasp->setValue(field, value);
        rsRasp->Update();
    }

    // A workload row; returns its key.
    int addWorkload(int idp, int idg, int chsem, QDate nn, QDate kk, int ida = 0, bool practice = false,
                    bool noCalc = false, int ch = 0) {
        auto rs = DB->OpenRecordset("SPNAGR", dao::dbOpenTable);
        rs->AddNew();
        // The key is read while the new row is still being edited, before Update stores it.
        const int key = rs->value("IDN").toInt();
        rs->setValue("IDP", idp);
        rs->setValue("IDG", idg);
        rs->setValue("IDA", ida);
        rs->setValue("CHSEM", chsem);
        rs->setValue("CH", ch);
        // An invalid QDate leaves the field unset, which is how tests make a row without a first
        // or last day.
        if (nn.isValid()) rs->setValue("DATNN", nn);
        if (kk.isValid()) rs->setValue("DATKK", kk);
        rs->setValue("Po_Zam", practice);
        rs->setValue("PRAKT", practice);
        rs->setValue("NO_CALC", noCalc);
        rs->Update();
        return key;
    }

    int addLesson(int idn, QDate dat, int ur, int idr = 0, bool ban = false, int idp = 0, int idg = 0, int ida = 0) {
        auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
        rs->AddNew();
        const int key = rs->value("ID").toInt();
        rs->setValue("DAT", dat);
        rs->setValue("UR", ur);
        rs->setValue("IDN", idn);
        rs->setValue("IDR", idr);
        rs->setValue("ZP", ban);
        rs->setValue("IDP", idp);
        rs->setValue("IDG", idg);
        rs->setValue("IDA", ida);
        // Starts false, so a true from moreFlags was set after the row was added.
        rs->setValue("MORE", false);
        rs->Update();
        return key;
    }

    void addDayOff(QDate d) { DB->Execute("INSERT INTO DAY_OFF (DAT) VALUES (?);", {d}); }
    // No year is stored: FillDayOff marks 13 September in 2000 as well as in 2026.
    void addHoliday(int mn, int day) { DB->Execute("INSERT INTO HOLI (MN, [DAY]) VALUES (?, ?);", {mn, day}); }

    QVariant workload(int idn, const char* field) {
        auto rs = DB->OpenRecordset("SELECT * FROM SPNAGR WHERE IDN=?", dao::dbOpenSnapshot, {idn});
        return rs->value(QString::fromLatin1(field));
    }

    QList<QDate> dates(const QString& sql, const QVariantList& params = {}) {
        QList<QDate> out;
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
        for (; !rs->Eof(); rs->MoveNext()) out << rs->value(0).toDateTime().date();
        return out;
    }

    // Flags follow date and lesson order, with banned rows (ZP) left out.
    QList<bool> moreFlags(int idn, int idr = 0) {
        QList<bool> out;
        auto rs = DB->OpenRecordset("SELECT MORE FROM UROKI WHERE IDN=? AND IDR=? AND ZP=0 ORDER BY DAT, UR",
                                    dao::dbOpenSnapshot, {idn, idr});
        for (; !rs->Eof(); rs->MoveNext()) out << (rs->value(0).toInt() != 0);
        return out;
    }

    testutil::TempAppDir dir_;
    QString path_;
};
