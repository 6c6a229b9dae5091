/*
 * Gives a test its own database file made from the full schema, plus helpers that each insert one
 * row and return its key, so keys can be chained: a room's key goes into a group, both go into a
 * workload, and that workload's key goes into a lesson. The helpers work through the global DB and
 * rsRasp, so they can be called only between SetUp and TearDown. ShowObject is separate: it points
 * a column of a board model at one such object and has the column filled.
 */
#pragma once
// A small institution for the picker, the occupancy overlay and the information window: reference rows, workload
// rows and lessons added by each test, the settings row pointing at main-timetable version 1.
#include <gtest/gtest.h>

#include "board/boardmodel.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "override.h"
#include "platform/db/db.h"
#include "schemadb.h"
#include "testutil.h"

namespace lessondb {

// Column c of the board shows the object id of the kind on the date, filled as the board fills it.
inline void ShowObject(board::BoardModel& m, int c, int kind, qint32 id, const QDate& date) {
    board::BoardColumn& col = m.column(c);
    col.kindTag = QString::number(kind);
    col.objects = {BoardObject{id, QStringLiteral("x"), QStringLiteral("x")}};
    col.listIndex = 0;
    col.date = date;
    // The count of columns only grows: showing column 1 makes it at least 2, and showing column 0
    // afterwards leaves it there.
    m.vkd = std::max(m.vkd, c + 1);
    // Comes last because the call is given only the column number; kind, object and date must
    // already be in the model.
    m.FillColumn(c);
}

// One row of UROKI; bans have `zp` set.
struct Lesson {
    QDate dat;
    // Zeros are stored as zeros, not as NULL. The default idr matches the version SetUp selects;
    // tests of the current timetable pass 0.
    int ur = 1, idp = 0, idg = 0, idgg = 0, ida = 0, idd = 0, idn = 0, idr = 1;
    bool zp = false;
    int idi = 0;
};

// One row of SPNAGR.
struct Workload {
    int idp = 0, idg = 0, ida = 0, idt = 0, idd = 0, chsem = 0, ch = 0, nazna = 0, cur = 0;
    bool poZam = false;
    int idnn = 0, idgg = 0, czp = 0, cdo = 0;
    // A date left invalid is written as NULL by add().
    QDate datnn{}, datkk{};
};

class LessonDb : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolNedKept_{KolNed}, kolDnKept_{KolDn}, kolUrKept_{KolUr}, kolPgrKept_{KolPgr},
        chasUrKept_{ChasUr};
    // SetUp does not assign NulUr or KolUr, so a test that depends on either must set it itself.
    testutil::Override<bool> showPodchKept_{ShowPodch}, nulUrKept_{NulUr};

public:
    void SetUp() override {
        path_ = dir_.file("test.db");
        // A failure here leaves SetUp before DB is opened, yet gtest still runs TearDown, hence
        // the check of DB there.
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        setRasp("VEROS", 1);
        setRasp("DATR", QDateTime(kWorking, QTime()));
        // The date literals are month first: 1 September to 31 December.
        DB->Execute("UPDATE SPRASP SET DAT1=#09/01/2026#, DAT2=#12/31/2026#, DEY=True, FW=0 WHERE IDR=1");
        InvalidateProjectCache();
        KolNed = 2;
        KolDn = 6;
        KolPgr = 2;
        ChasUr = 2;
        ShowPodch = false;
    }
    void TearDown() override {
        // The recordset is closed before the database it was opened on.
        CloseRs(rsRasp);
        if (DB) DB->Close();
        DB.reset();
    }
    void setRasp(const char* field, const QVariant& v) {
        rsRasp->Edit();
        rsRasp->setValue(QString::fromLatin1(field), v);
        rsRasp->Update();
    }
    // Each returns the new row's key.
    qint32 lastKey(const char* table, const char* key) {
        // The highest key is the new row's only while keys grow and nothing else is inserted in
        // between: after keys 1 and 2 the next insert gives 3.
        return GetFieldValue(QStringLiteral("SELECT Max(%1) AS k FROM %2").arg(key, table), "k").toInt();
    }
    qint32 teacher(const QString& famio, int idk = 0, int ida = 0) {
        DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES (?, ?, ?, 0)", {famio, idk, ida});
        return lastKey("SPPREP", "IDP");
    }
    qint32 group(const QString& naim, int ida = 0, int idp = 0) {
        // Room and teacher keys are both plain integers, so swapped arguments would still compile.
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP, IG) VALUES (?, 0, ?, ?, 0)", {naim, ida, idp});
        return lastKey("SPGRUP", "IDG");
    }
    qint32 roomType(const QString& naim) {
        DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES (?, 0)", {naim});
        return lastKey("SPAUD", "IDT");
    }
    qint32 room(const QString& kaudi, int idt = 0, const QVariant& kol = QVariant(), const QString& memo = {}) {
        // An omitted kol is stored as NULL, which differs from a capacity of 0.
        DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA, KOL, MEMO) VALUES (?, ?, 0, ?, ?)", {kaudi, idt, kol, memo});
        return lastKey("SPKAUD", "IDA");
    }
    qint32 subject(const QString& naim) {
        DB->Execute("INSERT INTO SPPRED (NAIM) VALUES (?)", {naim});
        return lastKey("SPPRED", "IDD");
    }
    qint32 department(const QString& naim) {
        DB->Execute("INSERT INTO SPKAF (NAIM) VALUES (?)", {naim});
        return lastKey("SPKAF", "IDK");
    }
    qint32 reason(const QString& naim) {
        // The reason starts as one for single lessons; tests of whole-day bans set ALLDAY on the
        // row afterwards.
        DB->Execute("INSERT INTO SPPRIH (NAIM, TABEL, ALLDAY, RABDAY) VALUES (?, 'X', 0, 0)", {naim});
        return lastKey("SPPRIH", "IDI");
    }
    qint32 add(const Lesson& l) {
        DB->Execute(
            QStringLiteral("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, IDI) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
            {QDateTime(l.dat, QTime()), l.ur, l.idp, l.idg, l.idgg, l.ida, l.idd, l.idn, l.idr, l.zp ? -1 : 0, l.idi});
        return lastKey("UROKI", "ID");
    }
    qint32 add(const Workload& w) {
        DB->Execute(QStringLiteral("INSERT INTO SPNAGR (IDP, IDG, IDA, IDT, IDD, CHSEM, CH, NAZNA, CUR, Po_Zam, IDNN, "
                                   "IDGG, CZP, CDO, DATNN, DATKK, K_UR, CPL, UR_DAY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                    {w.idp, w.idg, w.ida, w.idt, w.idd, w.chsem, w.ch, w.nazna, w.cur, w.poZam ? -1 : 0, w.idnn, w.idgg,
                     w.czp, w.cdo, w.datnn.isValid() ? QVariant(QDateTime(w.datnn, QTime())) : QVariant(),
                     w.datkk.isValid() ? QVariant(QDateTime(w.datkk, QTime())) : QVariant()});
        return lastKey("SPNAGR", "IDN");
    }

    static inline const QDate kWorking{2026, 9, 8};  // a Tuesday of the term
    testutil::TempAppDir dir_;
    QString path_;
};

}  // namespace lessondb
