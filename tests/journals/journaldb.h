/*
 * Gives each test its own full-schema database file, opened as the global DB, with the global grid
 * sizes set to known values and a few reference rows inserted. A derived fixture calls this SetUp
 * first and then adds rows through exec() or lesson(), which write straight to DB.
 */
#pragma once
// A small database with two groups, two teachers, a subject and two classrooms for the journal tests.
#include <gtest/gtest.h>

#include <QFile>

#include "data/globals.h"
#include "data/lookups.h"
#include "override.h"
#include "platform/db/db.h"
#include "schemadb.h"
#include "testutil.h"

class JournalDb : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolNedKept_{KolNed}, kolDnKept_{KolDn}, kolUrKept_{KolUr}, kolPgrKept_{KolPgr},
        chasUrKept_{ChasUr};
    testutil::Override<bool> nulUrKept_{NulUr};

protected:
    void SetUp() override {
        path_ = dir_.file("test.db");
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        KolNed = 2;
        KolDn = 6;
        KolUr = 8;
        KolPgr = 2;
        ChasUr = 2;
        // Repeated in TearDown, so that project data cached from one test's file is not used with
        // another's.
        InvalidateProjectCache();
        exec("INSERT INTO SPGRUP (IDG, IDO, NAIM) VALUES (1, 0, 'ИС-11')");
        exec("INSERT INTO SPGRUP (IDG, IDO, NAIM) VALUES (2, 0, 'ИС-12')");
        exec("INSERT INTO SPPREP (IDP, FAMIO) VALUES (1, 'Иванов')");
        exec("INSERT INTO SPPREP (IDP, FAMIO) VALUES (2, 'Петров')");
        exec("INSERT INTO SPPRED (IDD, NAIM) VALUES (1, 'Математика')");
        exec("INSERT INTO SPKAUD (IDA, IDT, KAUDI) VALUES (1, 1, '101')");
        exec("INSERT INTO SPKAUD (IDA, IDT, KAUDI) VALUES (2, 2, '202')");
    }
    void TearDown() override {
        // The recordset was opened from DB, so it is released first. DB can be null here, because
        // TearDown also runs after a failed assertion in SetUp.
        rsRasp.reset();
        if (DB) DB->Close();
        DB.reset();
        InvalidateProjectCache();
    }

    void exec(const QString& sql, const QVariantList& params = {}) { DB->Execute(sql, params); }
    // The subject is always 1; idr 0 means the current timetable.
    void lesson(const QDate& d, int ur, int idg, int idp, int ida, int idr, bool ban = false, int idn = 0, int idgg = 0,
                int idi = 0) {
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE, IDI) "
            "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, False, ?)",
            {d, ur, idg, idgg, idp, ida, idn, idr, ban, idi});
    }

    testutil::TempAppDir dir_;
    QString path_;
};
