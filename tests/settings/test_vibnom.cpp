// The multi-level chooser: line counting, paging, restoring the previous choice and the keys handed back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "../current/calc_fixture.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "override.h"
#include "platform/ui/ui.h"
#include "settings/VibNom.h"

namespace {
// Ten units per character keeps the widths easy to follow.
int tenPerChar(const QString& s) { return static_cast<int>(s.size()) * 10; }
}  // namespace

TEST(CountLines, WrapsAtSpacesAndEndsOnWordsWiderThanALine) {
    struct Case {
        QString text;
        int width;
        int lines;
    };
    const QString longWord(200, QLatin1Char('x'));
    const Case cases[] = {
        {"", 100, 0},
        {"aaa bbb ccc", 200, 1},
        {"aaa bbb ccc", 65, 2},  // "aaa bbb" is too wide at the second space: "bbb" starts line 2
        {"aa bb cc dd", 25, 3},
        {"aaa " + longWord, 50, 1},                           // the last word never breaks
        {longWord + " bb cc", 50, 2},                         // a first word wider than a line keeps a line of its own
        {"aa " + longWord + " bb cc", 50, 3},                 // ... and so does one in the middle
        {longWord + " " + longWord + " " + longWord, 50, 2},  // the last long word joins the second line
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountLines(c.text, c.width, tenPerChar), c.lines) << c.text.left(20).toStdString();
}

TEST(CountLines, WrappedCaptionBreaksWhereTheCountDoes) {
    EXPECT_EQ(WrapCaption("aaa bbb ccc", 65, tenPerChar), "aaa\nbbb ccc");
    EXPECT_EQ(WrapCaption("aa bb cc dd", 25, tenPerChar), "aa\nbb\ncc dd");
    EXPECT_EQ(WrapCaption("", 25, tenPerChar), "");
}

TEST(VibPaging, NineteenItemsInColumnsOfEight) {
    EXPECT_EQ(VibPageItems(0, 8, 19).first(), 1);
    EXPECT_EQ(VibPageItems(0, 8, 19).last(), 16);
    EXPECT_EQ(VibPageItems(0, 8, 19).size(), 16);
    int page = VibNextPage(0, 19, 8);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(VibPageItems(page, 8, 19), QList<int>({9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(VibNextPage(page, 19, 8), 1);
    EXPECT_EQ(VibPrevPage(page), 0);
    EXPECT_EQ(VibPrevPage(0), 0);
    // Exactly two columns: page 1 shows the second column alone.
    EXPECT_EQ(VibNextPage(0, 16, 8), 1);
    EXPECT_EQ(VibPageItems(1, 8, 16), QList<int>({9, 10, 11, 12, 13, 14, 15, 16}));
    // No rows (an empty level) never divides by zero.
    EXPECT_EQ(VibNextPage(0, 0, 0), 0);
}

TEST(VibRows, FromTheTallestBox) {
    EXPECT_EQ(VibRows(440, 4095), 8);   // 3615 / 450 = 8.03
    EXPECT_EQ(VibRows(490, 4095), 7);   // 7.23
    EXPECT_EQ(VibRows(1000, 4095), 3);  // 3.58 rounds to 4, but four boxes overrun the frame
    EXPECT_EQ(VibRows(0, 4095), 0);
}

class VibNomDb : public CalcDb {
    // What SetUp sets of these and the chooser hands back is put back as the test found it.
    testutil::Override<int> kolPgrKept_{KolPgr}, vibTipKept_{VibTip};
    testutil::Override<qint32> vibKolKept_{VibKol};
    testutil::Override<QList<qint32>> vibIdsKept_{VibIDs};
    testutil::Override<QString> vibTextKept_{VibText};
    testutil::Override<bool> vibSvyazKept_{VibSvyaz};

protected:
    void SetUp() override {
        CalcDb::SetUp();
        InstallVibNom();
        KolPgr = 4;
        VibTip = 0;
        VibKol = 0;
        VibIDs.clear();
        VibText.clear();
        VibSvyaz = false;
    }
    int addSpecialty(const QString& kod, const QString& naim) {
        DB->Execute("INSERT INTO SPOTD (KOD, NAIM) VALUES (?, ?);", {kod, naim});
        return GetFieldValue("SELECT Max(IDO) AS m FROM SPOTD;", "m").toInt();
    }
    int addGroup(const QString& naim, int ido = 0) {
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO) VALUES (?, ?);", {naim, ido});
        return GetFieldValue("SELECT Max(IDG) AS m FROM SPGRUP;", "m").toInt();
    }
    // Runs SetVibNom with `act` working the open dialog; returns the caller's arguments afterwards.
    struct Result {
        int tip;
        qint32 kol;
        QList<qint32> ids;
        bool link;
    };
    Result choose(int mode, bool copy, bool link, qint32 idn, const std::function<void(VibNom*)>& act,
                  Result start = {0, 0, {0}, false}, int warnings = 0) {
        ui::Script s{ui::dialog([&](QDialog* d) {
            act(static_cast<VibNom*>(d));
            return d->result();
        })};
        for (int i = 0; i < warnings; ++i) s.add(ui::button(ui::vbOK));
        Result r = start;
        r.link = link;
        SetVibNom(r.tip, r.kol, r.ids, nullptr, mode, copy, r.link, idn);
        messages = s.messages();
        return r;
    }
    static void tick(VibNom* d, int level, const QStringList& captions) {
        for (auto* b : d->boxes(level)) b->setChecked(captions.contains(b->text()));
    }
    QStringList messages;
};

TEST_F(VibNomDb, FirstUseOpensAtLevelOneWithEverythingTicked) {
    addSpecialty("01", "Право");
    addGroup("Г-1");
    addGroup("Г-2");
    choose(0, false, false, 0, [](VibNom* d) {
        EXPECT_EQ(d->selectedLevel(), 1);
        EXPECT_EQ(d->windowTitle(), "Выбор групп");
        EXPECT_TRUE(d->option(1)->isChecked());
        EXPECT_TRUE(d->option(3)->isHidden());
        EXPECT_EQ(d->option(2)->geometry().left(), 3835 / 15);
        EXPECT_TRUE(d->linkBox()->isHidden());
        EXPECT_EQ(d->boxes(1).size(), 1);
        EXPECT_EQ(d->boxes(1).at(0)->text(), "01  Право");
        for (int level : {1, 2})
            for (auto* b : d->boxes(level)) EXPECT_TRUE(b->isChecked());
        d->CancelButton_Click();
    });
    EXPECT_FALSE(DialOK);
}

TEST_F(VibNomDb, ReturnsTheTickedGroupsAndReopensWithThem) {
    const int a = addGroup("А-1"), b = addGroup("Б-1"), c = addGroup("В-1"), d4 = addGroup("Г-1");
    Result r = choose(0, false, false, 0, [](VibNom* d) {
        d->option(2)->click();
        tick(d, 2, {"А-1", "В-1", "Г-1"});
        d->OKButton_Click();
    });
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(r.tip, 2);
    EXPECT_EQ(r.kol, 3);
    EXPECT_EQ(r.ids, QList<qint32>({0, a, c, d4}));
    EXPECT_EQ(VibText, "А-1, В-1, Г-1");
    (void)b;

    // Reopened with that choice: level 2, the same three ticked; Cancel hands nothing back.
    Result again = choose(
        0, false, false, 0,
        [](VibNom* d) {
            EXPECT_EQ(d->selectedLevel(), 2);
            QStringList ticked;
            for (auto* box : d->boxes(2))
                if (box->isChecked()) ticked << box->text();
            EXPECT_EQ(ticked, QStringList({"А-1", "В-1", "Г-1"}));
            for (auto* box : d->boxes(2)) box->setChecked(false);
            d->CancelButton_Click();
        },
        r);
    EXPECT_EQ(again.ids, r.ids);
    EXPECT_EQ(again.kol, 3);
}

TEST_F(VibNomDb, NothingTickedIsRefusedAndTheDialogStaysOpen) {
    addGroup("А-1");
    const QString warning =
        "Не выбрана ни одна строка! Отметьте галочками необходимые строки либо нажмите кнопку «Отмена».";
    // No specialty exists: level 1 has no box, so even "+" leaves nothing to choose.
    choose(
        0, false, false, 0,
        [](VibNom* d) {
            EXPECT_TRUE(d->boxes(1).isEmpty());
            EXPECT_FALSE(d->pageButton(1)->isEnabled());
            d->Отметить_Click(1);
            d->OKButton_Click();
            EXPECT_FALSE(DialOK);
            d->option(2)->click();
            d->Отметить_Click(0);
            d->OKButton_Click();
            EXPECT_FALSE(DialOK);
            d->Отметить_Click(1);
            d->OKButton_Click();
        },
        {0, 0, {0}, false}, 2);
    EXPECT_EQ(messages, QStringList({warning, warning}));
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(VibText, "А-1");
}

TEST_F(VibNomDb, CopyModeReturnsKeysForSpecialtyGroupAndSubgroup) {
    const int law = addSpecialty("01", "Право");
    const int art = addSpecialty("02", "Искусство");  // no group belongs to it
    const int g = addGroup("Г-1", law);
    const int h = addGroup("Г-2", law);
    const int k = addGroup("Г-3", law);
    const int idn = addWorkload(1, g, 10, QDate(2024, 9, 2), QDate(2024, 12, 28));
    DB->Execute("UPDATE SPNAGR SET IDGG=1 WHERE IDN=?;", {idn});

    // Level 1: the specialty without groups is named and dropped; after unticking it, OK returns the other.
    Result r = choose(
        0, true, true, idn,
        [&](VibNom* d) {
            EXPECT_FALSE(d->option(3)->isHidden());
            EXPECT_FALSE(d->linkBox()->isHidden());
            d->OKButton_Click();
            EXPECT_FALSE(DialOK);
            tick(d, 1, {"01  Право"});
            d->linkBox()->setChecked(true);
            d->OKButton_Click();
        },
        {0, 0, {0}, false}, 1);
    EXPECT_EQ(messages, QStringList({"\" Искусство\" данные специальности не используются в группах\""}));
    EXPECT_EQ(r.tip, 1);
    EXPECT_EQ(r.ids, QList<qint32>({0, law}));
    EXPECT_TRUE(r.link);
    (void)art;

    // Level 2: the row's own group is neither offered nor added: the copy goes only where the user ticked.
    r = choose(0, true, true, idn, [&](VibNom* d) {
        d->option(2)->click();
        QStringList offered;
        for (auto* b : d->boxes(2)) offered << b->text();
        EXPECT_EQ(offered, QStringList({"Г-2", "Г-3"}));
        d->OKButton_Click();
    });
    EXPECT_EQ(r.tip, 2);
    EXPECT_EQ(r.kol, 2);
    EXPECT_EQ(r.ids, QList<qint32>({0, h, k}));
    EXPECT_EQ(VibText, "Г-2, Г-3");
    EXPECT_FALSE(r.link);

    // Level 2 with nothing ticked is refused like any empty choice; ticking one then returns that one alone.
    r = choose(
        0, true, true, idn,
        [&](VibNom* d) {
            d->option(2)->click();
            d->Отметить_Click(0);
            d->OKButton_Click();
            EXPECT_FALSE(DialOK);
            tick(d, 2, {"Г-3"});
            d->OKButton_Click();
        },
        {0, 0, {0}, false}, 1);
    EXPECT_EQ(messages, QStringList({"Не выбрана ни одна строка! Отметьте галочками необходимые строки либо нажмите "
                                     "кнопку «Отмена»."}));
    EXPECT_EQ(r.ids, QList<qint32>({0, k}));

    // Level 3: subgroup 1 is not offered nor added.
    r = choose(0, true, true, idn, [&](VibNom* d) {
        d->option(3)->click();
        QStringList offered;
        for (auto* b : d->boxes(3)) offered << b->text();
        EXPECT_EQ(offered, QStringList({"0 (группа полностью)", "2", "3", "4"}));
        tick(d, 3, {"2", "4"});
        d->OKButton_Click();
    });
    EXPECT_EQ(r.tip, 3);
    EXPECT_EQ(r.ids, QList<qint32>({0, 2, 4}));
}

// A copied row whose own subgroup the list does not hold (none stored, or one beyond the subgroups in use) takes
// nothing away from the subgroups offered.
TEST_F(VibNomDb, CopyModeOffersEverySubgroupWhenTheRowsOwnIsNotAmongThem) {
    const int g = addGroup("Г-1", addSpecialty("01", "Право"));
    const int idn = addWorkload(1, g, 10, QDate(2024, 9, 2), QDate(2024, 12, 28));
    for (const QVariant& own : {QVariant(), QVariant(9)}) {
        SCOPED_TRACE(own.toString().toStdString());
        DB->Execute("UPDATE SPNAGR SET IDGG=? WHERE IDN=?;", {own, idn});
        choose(0, true, false, idn, [&](VibNom* d) {
            d->option(3)->click();
            QStringList offered;
            for (auto* b : d->boxes(3)) offered << b->text();
            EXPECT_EQ(offered, QStringList({"0 (группа полностью)", "1", "2", "3", "4"}));
            d->CancelButton_Click();
        });
    }
}

TEST_F(VibNomDb, TeachersAndClassroomsNeverOfferSubgroups) {
    DB->Execute("INSERT INTO SPPREP (FAMIO) VALUES ('Иванов');");
    for (int mode : {1, 2}) {
        choose(mode, true, false, 0, [&](VibNom* d) {
            EXPECT_EQ(d->windowTitle(), mode == 1 ? "Выбор преподавателей" : "Выбор аудиторий");
            EXPECT_TRUE(d->option(3)->isHidden());
            EXPECT_EQ(d->option(1)->text(), mode == 1 ? "Выбор кафедр" : "Выбор типов аудиторий");
            d->CancelButton_Click();
        });
    }
}

// A level or a kind the caller hands over out of their ranges (a stored choice damaged, say) opens the chooser of
// groups on its first level, as a first use does; what is chosen there is handed back.
TEST_F(VibNomDb, ALevelOrKindOutOfRangeOpensTheGroupsOnTheFirstLevel) {
    addSpecialty("01", "Право");
    const struct {
        const char* what;
        int level, mode;
    } cases[] = {{"level 7", 7, 0}, {"kind 5", 0, 5}, {"both", 200, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = choose(
            c.mode, false, false, 0,
            [](VibNom* d) {
                EXPECT_EQ(d->selectedLevel(), 1);
                EXPECT_TRUE(d->option(1)->isChecked());
                EXPECT_EQ(d->windowTitle(), "Выбор групп");
                EXPECT_EQ(d->option(1)->text(), "Выбор специальностей");
                d->OKButton_Click();
            },
            {c.level, 0, {0}, false});
        EXPECT_TRUE(DialOK);
        EXPECT_EQ(r.tip, 1);
    }
}

TEST_F(VibNomDb, PagingShowsTwoColumnsAndStopsAtTheLastPage) {
    for (int i = 1; i <= 19; ++i) addGroup(QStringLiteral("Г-%1").arg(i, 2, 10, QLatin1Char('0')));
    choose(0, false, false, 0, [](VibNom* d) {
        d->option(2)->click();
        const int rows = d->rows(2);
        ASSERT_GT(rows, 0);
        const auto shown = [&] {
            QList<int> out;
            for (int k = 0; k < d->boxes(2).size(); ++k)
                if (!d->boxes(2).at(k)->isHidden()) out << k + 1;
            return out;
        };
        EXPECT_EQ(shown(), VibPageItems(0, rows, 19));
        EXPECT_EQ(d->pageButton(1)->isEnabled(), 19 >= 2 * rows);
        d->Cmd1_Click(1);
        EXPECT_EQ(d->page(2), VibNextPage(0, 19, rows));
        EXPECT_EQ(shown(), VibPageItems(d->page(2), rows, 19));
        // The first box of the right column stands at 3700 twips.
        const QList<int> items = shown();
        if (items.size() > rows) {
            EXPECT_EQ(d->boxes(2).at(items.at(rows) - 1)->x(), 3700 / 15);
        }
        d->Cmd1_Click(0);
        EXPECT_EQ(d->page(2), 0);
        EXPECT_EQ(d->page(1), 0);
        d->CancelButton_Click();
    });
}

TEST_F(VibNomDb, AWrappedCaptionMakesItsLevelsBoxesTallerAndRowsFewer) {
    addSpecialty("01", "Техническое обслуживание и ремонт автомобильного транспорта и строительных машин");
    addSpecialty("02", "Право");
    addGroup("Г-1");
    choose(0, false, false, 0, [](VibNom* d) {
        const auto boxes = d->boxes(1);
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes.at(1)->text().contains('\n'));  // ordered by name: "Право" first
        EXPECT_EQ(boxes.at(0)->height(), d->boxes(2).at(0)->height());
        EXPECT_GT(boxes.at(1)->height(), boxes.at(0)->height());
        EXPECT_LT(d->rows(1), d->rows(2));
        d->OKButton_Click();
    });
    EXPECT_EQ(VibText,
              "02  Право, 01  Техническое обслуживание и ремонт автомобильного транспорта и строительных машин");
}

// The two columns of a page share their room: a name wider than half of it gets the width it needs in the left
// column when the right column's names fit in the rest, and a column alone has the whole room; a whole name shows on
// one line, never cut.
TEST_F(VibNomDb, TheColumnsShareTheirRoomSoThatAWholeNameShows) {
    const QString longName = QStringLiteral("Римского-Корсакова-Преображенская Е.А.");
    struct Case {
        const char* name;
        int others;       // teachers besides the one with the long name
        bool twoColumns;  // the level fills more than one column
    } cases[] = {{"a few teachers", 3, false}, {"many teachers", 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DB->Execute("DELETE FROM SPPREP;");
        DB->Execute("INSERT INTO SPPREP (FAMIO) VALUES (?);", {longName});
        for (int i = 0; i < c.others; ++i)
            DB->Execute("INSERT INTO SPPREP (FAMIO) VALUES (?);", {QStringLiteral("Як %1").arg(i, 2, 10, QChar(u'0'))});
        choose(1, false, false, 0, [&](VibNom* d) {
            d->option(2)->click();
            QCheckBox* box = nullptr;
            for (QCheckBox* b : d->boxes(2))
                if (b->text().simplified() == longName) box = b;
            ASSERT_NE(box, nullptr);
            QCheckBox probe(longName);
            probe.setFont(d->font());
            const int need = probe.sizeHint().width();
            ASSERT_GT(need, 3450 / 15) << "the name fits half the room: the case shows nothing";
            EXPECT_GE(d->columnWidth(2, 0), need);
            EXPECT_GE(box->width(), need);
            EXPECT_FALSE(box->text().contains(u'\n')) << box->text().toStdString();
            EXPECT_LE(box->geometry().right(), d->frame(2)->width());
            EXPECT_EQ(d->columnWidth(2, 1) > 0, c.twoColumns);
            // Every name of the page shows whole, each column beside the other inside the frame.
            for (QCheckBox* b : d->boxes(2)) {
                if (b->isHidden()) continue;
                EXPECT_FALSE(b->text().contains(u'\n')) << b->text().toStdString();
                EXPECT_LE(b->geometry().right(), d->frame(2)->width());
                if (b->x() > box->x()) {
                    EXPECT_GE(b->x(), box->x() + d->columnWidth(2, 0));
                }
            }
            d->CancelButton_Click();
        });
    }
}
