// The shared sheet routines: the approval header and the responsible person's line, a lesson's time, the
// object selection, and whether a cell already shows a ban.
#include "print/sheetroutines.h"
#include "print_fixture.h"

namespace {

struct Sheet {
    xl::Application app;
    Sheet() { app.Workbooks().Add(); }
    QString text(int r, int c) const { return app.Cells(r, c).Text(); }
};

}  // namespace

class Routines : public PrintDb {
protected:
    void SetUp() override {
        PrintDb::SetUp();
        setRasp("NAIM", "Колледж связи");
        setRasp("DIR_D", "Директор");
        setRasp("DIR_FIO", "И.П. Сергеев");
        setRasp("OTV_D", "Диспетчер");
        setRasp("OTV_FIO", "Н.А. Кравцова");
    }
};

TEST_F(Routines, ApprovalHeaderAndResponsibleLineStandWhereTheSettingsSay) {
    struct Case {
        bool dir, otv;
        int tableRow;  // where the table's first row ends up
        int line;      // row of the responsible person's line, 0 for none
    };
    const Case cases[] = {{true, true, 5, 26}, {false, true, 1, 22}, {true, false, 5, 0}, {false, false, 1, 0}};
    for (const Case& c : cases) {
        setRasp("DIR_P", c.dir);
        setRasp("OTV_P", c.otv);
        Sheet s;
        s.app.Cells(1, 1).setValue("Таблица");
        PutUtv(s.app, 20, 7);
        EXPECT_EQ(s.text(c.tableRow, 1), "Таблица") << c.dir << c.otv;
        if (c.dir) {
            // Each line over the table's whole width, right-aligned, so that a long one cannot run off the
            // sheet's left edge.
            EXPECT_EQ(s.text(1, 1), "УТВЕРЖДАЮ");
            EXPECT_EQ(s.text(2, 1), "Директор Колледж связи");
            EXPECT_EQ(s.text(3, 1), "_____________________ (И.П. Сергеев)");
            EXPECT_EQ(s.text(4, 1), "\"___\" __________________ 20__ г.");
            EXPECT_EQ(s.text(4, 1).size(), 32);
            for (int r = 1; r <= 4; ++r) {
                EXPECT_EQ(s.app.Cells(r, 1).HorizontalAlignment(), xl::xlRight) << r;
                EXPECT_TRUE(s.app.Cells(r, 1).MergeCells()) << r;
                EXPECT_EQ(s.app.Cells(r, 1).MergeArea().ColumnsCount(), 7) << r;
            }
        } else {
            EXPECT_EQ(s.text(1, 7), "");
        }
        for (int r = c.dir ? 5 : 2; r <= 30; ++r) {
            const QString t = s.text(r, 1);
            if (r == c.line) {
                EXPECT_EQ(t, "Диспетчер _____________________ (Н.А. Кравцова)");
                EXPECT_EQ(s.app.Cells(r, 1).HorizontalAlignment(), xl::xlLeft);
            } else if (r != c.tableRow) {
                EXPECT_EQ(t, "") << r << " " << c.dir << c.otv;
            }
        }
    }
}

TEST_F(Routines, LessonTimeGoesOnOneLineOverTwoRows) {
    DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (1, 0, ?)", {QString("8.30-\r\n10.00")});
    Sheet s;
    PutUrTime2(s.app, 8, 3, 0, 1);
    EXPECT_EQ(s.text(8, 3), "8.30- 10.00");
    EXPECT_TRUE(s.app.Cells(9, 3).MergeCells());
    // A lesson without a time leaves the cell alone.
    PutUrTime2(s.app, 10, 3, 0, 2);
    EXPECT_EQ(s.text(10, 3), "");
    EXPECT_FALSE(s.app.Cells(10, 3).MergeCells());
    PutUrTime(s.app, 12, 3, 1, 2, 0, 2);
    EXPECT_EQ(s.text(12, 3), "8.30- 10.00");
    EXPECT_TRUE(s.app.Cells(15, 3).MergeCells());
}

TEST_F(Routines, SelectionByLevelParentAndKey) {
    DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP) VALUES ('Г1', 3, 0, 0)");
    DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP) VALUES ('Г2', 4, 0, 0)");
    DB->Execute("INSERT INTO SPNAGR (IDP, IDG, CHSEM) VALUES (1, 2, 10)");
    auto rs = DB->OpenRecordset("SELECT * FROM SPGRUP ORDER BY IDG", dao::dbOpenSnapshot);
    struct Case {
        int level;
        QList<qint32> ids;
        bool used;
        bool first, second;
    };
    const Case cases[] = {
        {0, {0}, false, true, true},       {0, {0}, true, false, true},   {1, {0, 4}, false, false, true},
        {2, {0, 1}, false, true, false},   {2, {0}, false, false, false}, {3, {0, 1}, false, false, false},
        {2, {0, 1, 2}, true, false, true},
    };
    for (const Case& k : cases) {
        PrintChoice c;
        c.PrnTip = 1;
        c.PrnVibTip = k.level;
        c.PrnVibIDs = k.ids;
        c.PrnVibKol = qint32(k.ids.size()) - 1;
        rs->MoveFirst();
        EXPECT_EQ(IsObjPrinted(c, *rs, "", k.used), k.first) << k.level;
        rs->MoveNext();
        EXPECT_EQ(IsObjPrinted(c, *rs, "", k.used), k.second) << k.level;
    }
}

TEST_F(Routines, ABanIsShownOnlyByAGreyCellWithItsReason) {
    const QDate d(1999, 9, 6);
    addReason("Болезнь");
    illness = reasonKey("Болезнь");
    add({d, 3, 2, 3, 0, 0, 1, 1});                    // Петров with group 3, no classroom
    add({d, 3, 1, 2, 0, 0, 1, 1});                    // Иванов with group 2, no classroom
    add({d, 3, 2, 0, 0, 0, 0, 1, 0, true, illness});  // Петров's ban of slot 3
    PrintChoice c;
    c.PrnIDR = 1;
    Sheet s;
    auto cell = [&](const QString& text, int fill) {
        s.app.Cells(8, 6).setValue(text);
        s.app.Cells(8, 6).Interior().setColorIndex(fill);
    };
    cell("Математика Болезнь", 48);
    EXPECT_TRUE(MarkZapret(c, 2, 0, 0, 3, d, 8, 6, s.app));
    cell("Математика", 48);
    EXPECT_FALSE(MarkZapret(c, 2, 0, 0, 3, d, 8, 6, s.app));
    cell("Математика Болезнь", 15);
    EXPECT_FALSE(MarkZapret(c, 2, 0, 0, 3, d, 8, 6, s.app));
    // The group of Иванов's lesson, which has no classroom, is not banned by Петров's ban.
    cell("Математика Болезнь", 48);
    EXPECT_FALSE(MarkZapret(c, 0, 2, 0, 3, d, 8, 6, s.app));
    EXPECT_TRUE(MarkZapret(c, 0, 3, 0, 3, d, 8, 6, s.app));
    EXPECT_FALSE(MarkZapret(c, 0, 0, 0, 3, d, 8, 6, s.app));
}
