/*
 * Gives each test its own database file behind the global DB and rsRasp, which SetUp opens and
 * TearDown closes. The row builders write through that global DB, so they work only between the
 * two. They return keys that feed one another: a test makes a teacher, group, subject and room
 * type, passes their keys to workload, and passes its key to lesson.
 */
#pragma once
// A fresh database with the full schema, a two-week cycle of two academic hours per lesson, the eight row
// colours, and small builders of reference rows and workload rows.
#include <gtest/gtest.h>

#include <QDate>

#include "data/globals.h"
#include "data/utils.h"
#include "override.h"
#include "platform/db/db.h"
#include "schemadb.h"
#include "testutil.h"

// The saved globals are members, so they are captured before SetUp changes them and put back after
// TearDown.
class RefDb : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolNedKept_{KolNed}, kolDnKept_{KolDn}, chasUrKept_{ChasUr}, kolPgrKept_{KolPgr},
        osnIdrKept_{OsnIDR};
    testutil::Override<bool> quickFindKept_{QuickFind};
    testutil::Override<qint32[8]> colorsKept_{Colors};

protected:
    void SetUp() override {
        path_ = dir_.file("test.db");
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        KolNed = 2;
        KolDn = 6;
        ChasUr = 2;
        KolPgr = 2;
        OsnIDR = 1;
        QuickFind = true;
        // Gives eight distinct nonzero values, from 0x100001 for i = 0 and 0x200041 for i = 1 to
        // 0x8001C1 for i = 7.
        for (int i = 0; i < 8; ++i) Colors[i] = 0x100000 * (i + 1) + 0x40 * i + 1;
    }
    // Runs even when the assertion in SetUp fails, hence the check on DB; the recordset is closed
    // before its database.
    void TearDown() override {
        CloseRs(rsRasp);
        if (DB) DB->Close();
        DB.reset();
    }

    // Changes only the first row of RASP, which must already exist.
    void setRasp(const QString& field, const QVariant& value) {
        rsRasp->MoveFirst();
        rsRasp->Edit();
        rsRasp->setValue(field, value);
        rsRasp->Update();
    }

    // Adds a row and returns its counter key.
    int add(const QString& table, const QString& keyField, const QVariantMap& values) {
        auto rs = DB->OpenRecordset(table, dao::dbOpenTable);
        rs->AddNew();
        // Read before the values are applied: if they include the key field itself, the row stores
        // that value but this earlier number is returned.
        const int key = rs->value(keyField).toInt();
        for (auto it = values.begin(); it != values.end(); ++it) rs->setValue(it.key(), it.value());
        rs->Update();
        return key;
    }
    int teacher(const QString& name) { return add("SPPREP", "IDP", {{"FAMIO", name}, {"IDK", 0}, {"IDA", 0}}); }
    int group(const QString& name) { return add("SPGRUP", "IDG", {{"NAIM", name}, {"IDO", 0}, {"IDA", 0}}); }
    int subject(const QString& name) { return add("SPPRED", "IDD", {{"NAIM", name}}); }
    int roomType(const QString& name) { return add("SPAUD", "IDT", {{"NAIM", name}, {"SOKR", "к"}}); }
    int room(const QString& number, int idt) { return add("SPKAUD", "IDA", {{"KAUDI", number}, {"IDT", idt}}); }

    // Tests fill this by position, so member order matters: {idp, idg, idd, idt, 72, 99, 4, 57}
    // sets chsem 72, ch 99, nazna 4 and stream 57.
    struct Load {
        int idp, idg, idd, idt;
        int chsem = 72, ch = 36, nazna = 0, stream = 0, idgg = 0, ida = 0;
    };
    int workload(const Load& w) {
        QVariantMap v{{"IDP", w.idp},   {"IDG", w.idg},     {"IDD", w.idd},    {"IDT", w.idt},
                      {"IDA", w.ida},   {"CHSEM", w.chsem}, {"CH", w.ch},      {"NAZNA", w.nazna},
                      {"IDGG", w.idgg}, {"IDNN", w.stream}, {"Po_Zam", false}, {"PRAKT", false}};
        return add("SPNAGR", "IDN", v);
    }
    // Date and UR are fixed, so repeated calls share one slot; idp and idg are not taken from the
    // workload row.
    int lesson(int idn, int idr, bool ban, int idp = 0, int idg = 0) {
        return add("UROKI", "ID",
                   {{"DAT", QDate(1999, 9, 6)},
                    {"UR", 1},
                    {"IDN", idn},
                    {"IDR", idr},
                    {"ZP", ban},
                    {"IDP", idp},
                    {"IDG", idg},
                    {"IDA", 0},
                    {"MORE", false}});
    }

    testutil::TempAppDir dir_;
    QString path_;
};
