// The lesson journal, the change-log viewer and the register of unassigned workload: their rows, colours
// and status texts, where their queries come from, the keys they share, and the boards their rows open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <sqlite3.h>

#include "current/calc.h"
#include "current/undo.h"
#include "data/gotodoc.h"
#include "data/journal.h"
#include "data/status.h"
#include "data/utils.h"
#include "journaldb.h"
#include "journals/frmLAST.h"
#include "journals/frmOsnNagr.h"
#include "journals/frmSelect.h"
#include "journals/frmUROKI.h"
#include "journals/journalrows.h"
#include "platform/settings/settings.h"
#include "platform/ui/syscolor.h"
#include "refbooks/frmSPRAV.h"  // JurSQL
#include "sampledb.h"

namespace {

int boards = 0;
const QString kUser = QStringLiteral("User");

void pressKey(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Ctrl+End, then up a page at a time to the first row, as a user looks through a whole list: every row is read.
void readThrough(QTreeWidget* list) {
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    for (int i = 0; i < 1000 && list->currentIndex().row() > 0; ++i) {
        QTest::keyClick(list, Qt::Key_PageUp);
        QCoreApplication::processEvents();
    }
}

// Page Down, again and again, from the first row, as a user goes down a whole list: each time the list nears its last
// row read, it reads on in order, until it holds `total` rows.
void readDown(QTreeWidget* list, int total) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    for (int i = 0; i < 1000 && list->topLevelItemCount() < total; ++i) {
        QTest::keyClick(list, Qt::Key_PageDown);
        QCoreApplication::processEvents();
    }
}

class Lists : public JournalDb {
protected:
    // The query each test hands the journal is put back as the test found it.
    testutil::Override<QString> jurSqlKept_{JurSQL};
    void SetUp() override {
        JournalDb::SetUp();
        boards = 0;
        LoadNewDocHook = [] { ++boards; };
        JurSQL.clear();
        for (QString& c : frmSelect::UslSQL) c.clear();
        exec("INSERT INTO SPOTD (IDO, KOD, NAIM, SOKR) VALUES (1, '09.02.07', 'Программирование', 'П')");
        exec("UPDATE SPGRUP SET IDO=1");
        exec("INSERT INTO SPAUD (IDT, NAIM) VALUES (1, 'Лекционная')");
        exec("INSERT INTO SPAUD (IDT, NAIM) VALUES (2, 'Компьютерный класс')");
        exec("INSERT INTO SPKAF (IDK, NAIM) VALUES (1, 'Информатики')");
        exec("UPDATE SPPREP SET IDK=1 WHERE IDP=1");
    }
    void TearDown() override {
        flushDeletes();
        CloseRs(rsLast);
        LoadNewDocHook = nullptr;
        JournalDb::TearDown();
    }
    QString rowText(QTreeWidget* list, int row, int from, int to) {
        QStringList cells;
        for (int i = from; i <= to; ++i) cells << list->topLevelItem(row)->text(i);
        return cells.join(u'|');
    }
};

}  // namespace

// ---- Lesson journal ----

TEST_F(Lists, TheJournalTakesTheOpenersQueryOnceAndElseTheBuilders) {
    lesson(QDate(2024, 3, 5), 1, 1, 1, 1, 0);
    JurSQL = SelectListSQL(" WHERE  (((UROKI.IDG)=2))");
    frmUROKI first;
    EXPECT_EQ(JurSQL, "");
    EXPECT_EQ(first.windowTitle(), "Журнал занятий");
    EXPECT_EQ(first.list()->objectName(), "Спр");
    frmSelect::UslSQL[2] = "((UROKI.IDG)=1)";
    JurSQL = "   ";
    frmUROKI second;
    EXPECT_EQ(JurSQL, "   ");
    EXPECT_EQ(second.listSQL(), frmSelect::ssql2());
    second.Ref();
    EXPECT_EQ(second.list()->topLevelItemCount(), 1);
    EXPECT_EQ(StatusText(), "Строк: 1");
}

TEST_F(Lists, JournalRowsShowTheirDatesKindsAndTheNormInColour) {
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {QDate(2024, 3, 4), QDate(2024, 6, 30)});
    InvalidateProjectCache();
    lesson(QDate(1999, 9, 13), 2, 1, 1, 1, 1);
    lesson(QDate(2024, 3, 12), 255, 2, 2, 0, 0, true);
    lesson(QDate(2024, 3, 12), 3, 1, 1, 2, 0);
    exec("UPDATE UROKI SET MORE=True WHERE UR=3");
    ChasUr = 1;
    JurSQL = SelectListSQL(QString());
    frmUROKI w;
    EXPECT_EQ(w.list()->headerItem()->text(3), "Час");
    w.Ref();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(rowText(list, 0, 1, 13),
              "1| Нед.2, 1 д.пн|2|Иванов|ИС-11|0|Математика|101|Лекционная|Информатики|Программирование|"
              "Основное (вер.1)|Занятие");
    // Current rows by date and lesson: the lesson beyond the norm, then the whole-day ban.
    EXPECT_EQ(rowText(list, 2, 1, 13),
              "3|12.03.2024|День|Петров|ИС-12|0|Математика||||Программирование|Текущее|Запрет");
    EXPECT_EQ(list->topLevelItem(2)->toolTip(2), "2 нед., вторник.");
    EXPECT_EQ(list->topLevelItem(0)->toolTip(2), "");
    EXPECT_FALSE(list->topLevelItem(2)->text(14).isEmpty());
    // Beyond the norm: every cell but the running number in B060B0.
    const QTreeWidgetItem* more = list->topLevelItem(1);
    EXPECT_EQ(more->text(3), "3");
    EXPECT_NE(more->foreground(1).color(), QColor(176, 96, 176));
    for (int i = 2; i <= 14; ++i) EXPECT_EQ(more->foreground(i).color(), QColor(176, 96, 176)) << i;
    EXPECT_NE(list->topLevelItem(2)->foreground(2).color(), QColor(176, 96, 176));
    EXPECT_EQ(MainDateText(QDate(1999, 9, 13)), " Нед.2, 1 д.пн");
    EXPECT_EQ(MainDateText(QDate(1999, 10, 3)), " Нед.4, 7 д.вс");
}

// A row whose group has been deleted since the journal was filled opens no board, neither by Enter nor by a
// double click; a row whose group still exists does.
TEST_F(Lists, ARowWhoseObjectIsGoneOpensNoBoard) {
    lesson(QDate(2024, 3, 12), 3, 1, 1, 2, 0);
    lesson(QDate(2024, 3, 12), 4, 2, 2, 2, 0);
    JurSQL = SelectListSQL(QString());
    frmUROKI w;
    w.Ref();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTreeWidgetItem* gone = nullptr;
    QTreeWidgetItem* kept = nullptr;
    for (int r = 0; r < 2; ++r) (list->topLevelItem(r)->text(5) == "ИС-11" ? gone : kept) = list->topLevelItem(r);
    ASSERT_TRUE(gone && kept);
    exec("DELETE FROM SPGRUP WHERE NAIM='ИС-11'");
    // A point of the row inside the view: the row runs on past the view's right edge.
    const QPoint at(8, list->visualItemRect(gone).center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(boards, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(8, list->visualItemRect(kept).center().y()));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(boards, 1);
}

TEST_F(Lists, AFailingQueryReportsInTheStatusBarWithoutABox) {
    JurSQL = "SELECT UROKI.* FROM UROKI WHERE (;";
    frmUROKI w;
    w.Ref();  // the test's dialog guard fails on any box
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
    EXPECT_EQ(StatusText(), "Возникли ошибки при формировании списка.");
    EXPECT_TRUE(ReadLessonJournal("SELECT ID FROM UROKI;").failed);  // a field of the columns is missing
}

TEST_F(Lists, AJournalThatFindsNothingClosesItself) {
    JurSQL = SelectListSQL(" WHERE  (((UROKI.IDG)=2))");
    QPointer<frmUROKI> w = new frmUROKI;
    w->show();
    w->Form_Activate();
    EXPECT_EQ(StatusText(), "Строк: 0");
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(Lists, EscClosesAJournalAndEnterOpensABoardAtTheRow) {
    lesson(QDate(2024, 3, 5), 3, 2, 1, 1, 0, false, 0, 1);
    JurSQL = SelectListSQL(QString());
    QPointer<frmUROKI> w = new frmUROKI;
    w->show();
    w->Ref();
    QTreeWidget* list = w->list();
    list->setCurrentItem(list->topLevelItem(0));
    pressKey(list, Qt::Key_Return);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(settings::GetSetting(kUser, "Tip"), "1");
    EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "1");
    EXPECT_EQ(settings::GetSetting(kUser, "Osn"), "False");
    EXPECT_EQ(settings::GetSetting(kUser, "Cur_data"), "05.03.2024");
    pressKey(list, Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

// A query of a whole term opens with its first rows, the waiting text written under a busy pointer before the read;
// the rows after them are read as the user scrolls to them, in the query's order and numbered as a whole read numbers
// them, and a sort by a header click sorts every row the query picks (and none it leaves out).
TEST_F(Lists, ALongLessonJournalShowsItsFirstRowsAndReadsTheRestAsTheUserNeedsThem) {
    lesson(QDate(2024, 3, 5), 1, 1, 1, 1, 0);
    // 2,048 lessons of two teachers, three timetables, twenty dates and eight lesson numbers, in an order of the
    // query that is not the order of their keys.
    for (int i = 0; i < 11; ++i)
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE, IDI) "
            "SELECT DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE, IDI FROM UROKI");
    exec(
        "UPDATE UROKI SET UR = (ID Mod 8) + 1, IDR = (ID Mod 3), IDP = IIf((ID Mod 16) < 8, 1, 2), "
        "DAT = DAT + (ID Mod 20)");
    const QString sql = SelectListSQL(" WHERE ((UROKI.IDP)=2)");
    const JournalFill whole = ReadLessonJournal(sql);
    ASSERT_FALSE(whole.failed);
    const int total = int(whole.rows.size());
    ASSERT_EQ(total, 1024);
    const auto sameRows = [&](QTreeWidget* list) {
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            for (int c = 1; c < 15; ++c)
                if (list->topLevelItem(r)->text(c) != whole.rows[r].cells[c])
                    return QString("row %1, column %2: %3 where a whole read has %4")
                        .arg(r + 1)
                        .arg(c)
                        .arg(list->topLevelItem(r)->text(c), whole.rows[r].cells[c]);
        return QString();
    };

    JurSQL = sql;
    frmUROKI w;
    w.resize(640, 400);
    w.show();
    QCoreApplication::processEvents();
    QStringList busyTexts;  // what the line said while the pointer was busy
    setStatusSink([&](const QString& text) {
        if (const QCursor* c = QApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor) busyTexts << text;
    });
    w.Ref();
    setStatusSink(nullptr);
    QTreeWidget* list = w.list();
    EXPECT_EQ(busyTexts.value(0), "Пожалуста, подождите. Идет создание списка...");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(list->topLevelItemCount(), frmUROKI::kPart);
    EXPECT_EQ(StatusText(), QString("Строк: %1").arg(total));
    EXPECT_EQ(sameRows(list), "");

    // Down a page at a time, as a user goes down the list: each time the list nears its last row read, it reads on.
    readDown(list, total);
    ASSERT_EQ(list->topLevelItemCount(), total);
    EXPECT_EQ(sameRows(list), "");

    // Read afresh, then sorted by «Пара» where the lessons are: the first rows come in the new order, and every row
    // the query picks takes part, once (Ctrl+End and paging up through the list read them all).
    w.Ref();
    ASSERT_EQ(list->topLevelItemCount(), frmUROKI::kPart);
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2));
    ASSERT_EQ(list->topLevelItemCount(), frmUROKI::kPart);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "1");
    EXPECT_EQ(StatusText(), QString("Строк: %1").arg(total));
    readThrough(list);
    ASSERT_EQ(list->topLevelItemCount(), total);
    EXPECT_EQ(list->topLevelItem(total - 1)->text(3), "8");
    QSet<QString> keys;
    for (int r = 0; r < total; ++r) {
        EXPECT_EQ(list->topLevelItem(r)->text(4), "Петров") << "row " << r + 1;
        keys << list->topLevelItem(r)->text(14);
    }
    EXPECT_EQ(keys.size(), total);

    // Criteria on the tables joined to the lessons pick the same rows, in the order the query asks for (timetable,
    // date, lesson number; lessons alike in all three may come in either order), read a part at a time.
    exec("UPDATE SPKAUD SET IDT=2 WHERE IDA=1");
    for (const char* where : {" WHERE ((SPPREP.IDK)=1)", " WHERE ((SPGRUP.IDO)=1) AND ((UROKI.UR)>4)",
                              " WHERE ((SPKAUD.IDT)=2) AND ((UROKI.IDR)=0)", " WHERE ((SPKAF.IDK)=1)"}) {
        SCOPED_TRACE(where);
        const JournalFill all = ReadLessonJournal(SelectListSQL(where));
        ASSERT_FALSE(all.failed);
        ASSERT_GT(all.rows.size(), 300);
        LessonJournalReader reader(SelectListSQL(where));
        EXPECT_EQ(reader.total(), all.rows.size());
        QStringList partOrder, wholeOrder, partRows, wholeRows;
        const auto take = [](const JournalRow& r, QStringList& order, QStringList& rows) {
            order << r.cells[1] + ' ' + r.cells[12] + r.cells[2] + ' ' + r.cells[3];
            rows << r.cells.mid(2).join('|');  // the row without its number, which two alike may swap
        };
        while (!reader.atEnd())
            for (const JournalRow& r : reader.next(300).rows) take(r, partOrder, partRows);
        for (const JournalRow& r : all.rows) take(r, wholeOrder, wholeRows);
        EXPECT_EQ(partOrder, wholeOrder);
        partRows.sort();
        wholeRows.sort();
        EXPECT_EQ(partRows, wholeRows);
    }
}

// A journal whose rows can no longer be read once the user reads on (another program took the teachers' table away
// after the first part was shown): the rows shown stay, the status bar says the list is not whole, and no box asks.
// Paging down reads no further; Ctrl+End gives every row its place and leaves the unread ones empty.
TEST_F(Lists, RowsThatCanNoLongerBeReadWhenTheUserReadsOnSaySo) {
    const QString failed = "Возникли ошибки при формировании списка.";
    const auto raw = [](const char* sql) {
        ASSERT_EQ(sqlite3_exec(DB->handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    };
    lesson(QDate(2024, 3, 5), 1, 1, 1, 1, 0);
    for (int i = 0; i < 10; ++i)
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE, IDI) "
            "SELECT DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE, IDI FROM UROKI");
    exec("UPDATE UROKI SET UR = (ID Mod 8) + 1, DAT = DAT + (ID Mod 20)");
    const struct {
        const char* name;
        std::function<void(QTreeWidget*)> readOn;
        int rowsAfter;
    } ways[] = {
        {"Page Down",
         [&](QTreeWidget* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(list->topLevelItem(0)).center());
             for (int i = 0; i < 1000 && list->currentIndex().row() < list->topLevelItemCount() - 1; ++i) {
                 QTest::keyClick(list, Qt::Key_PageDown);
                 QCoreApplication::processEvents();
             }
         },
         frmUROKI::kPart},
        {"Ctrl+End",
         [](QTreeWidget* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(list->topLevelItem(0)).center());
             QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
             QCoreApplication::processEvents();
         },
         1024},
    };
    JurSQL = SelectListSQL("");
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        frmUROKI w;
        w.resize(640, 400);
        w.show();
        // The window's first activation reads the list too: it comes before the table goes, as it does for a user.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Ref();
        QTreeWidget* list = w.list();
        ASSERT_EQ(list->topLevelItemCount(), frmUROKI::kPart);
        ASSERT_EQ(StatusText(), "Строк: 1024");
        raw("ALTER TABLE SPPREP RENAME TO SPPREP_gone;");
        way.readOn(list);
        EXPECT_EQ(StatusText(), failed);
        ASSERT_EQ(list->topLevelItemCount(), way.rowsAfter);
        EXPECT_EQ(list->topLevelItem(0)->text(4), "Иванов");
        EXPECT_EQ(list->topLevelItem(frmUROKI::kPart - 1)->text(4), "Иванов");
        EXPECT_EQ(list->topLevelItem(list->topLevelItemCount() - 1)->text(4),
                  way.rowsAfter > frmUROKI::kPart ? QString() : QString("Иванов"));
        raw("ALTER TABLE SPPREP_gone RENAME TO SPPREP;");
    }
}

// Lessons removed by someone else while the journal is open: reading on as the user goes down the list, the rows
// after them move up, with no empty row; once every row has its place (Ctrl+End), a removed lesson keeps its place
// with empty cells, so that the rows around it stay where the user saw them.
TEST_F(Lists, LessonsRemovedWhileTheJournalIsOpenLeaveNoRowReadingOnAndAnEmptyPlaceOnceListed) {
    lesson(QDate(2024, 3, 5), 1, 1, 1, 1, 0);
    for (int i = 0; i < 10; ++i)
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE, IDI) "
            "SELECT DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE, IDI FROM UROKI");
    exec("UPDATE UROKI SET UR = (ID Mod 8) + 1, DAT = DAT + (ID Mod 20)");
    const QString sql = SelectListSQL("");
    const auto keysInOrder = [&] {
        QStringList keys;
        for (const JournalRow& r : ReadLessonJournal(sql).rows) keys << r.cells[14];
        return keys;
    };
    const QStringList listed = keysInOrder();
    ASSERT_EQ(listed.size(), 1024);
    const auto removeAt = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) exec("DELETE FROM UROKI WHERE ID=?", {listed[i].toInt()});
    };
    const auto keysShown = [](QTreeWidget* list) {
        QStringList keys;
        for (int r = 0; r < list->topLevelItemCount(); ++r) keys << list->topLevelItem(r)->text(14);
        return keys;
    };

    JurSQL = sql;
    frmUROKI w;
    w.resize(640, 400);
    w.show();
    // The window's first activation reads the list too: it comes before the lessons change, as it does for a user.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Ref();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), frmUROKI::kPart);
    // Ten lessons not yet read go, and one already shown.
    removeAt(frmUROKI::kPart + 10, 10);
    removeAt(3, 1);
    readDown(list, 1014);
    QStringList expected = listed;
    expected.remove(frmUROKI::kPart + 10, 10);
    EXPECT_EQ(keysShown(list), expected);
    // Each row keeps the number of its place in the query's order.
    EXPECT_EQ(list->topLevelItem(frmUROKI::kPart + 10)->text(1), QString::number(frmUROKI::kPart + 21));
    EXPECT_EQ(list->topLevelItem(1013)->text(1), "1024");

    // Listed afresh (1013 lessons), every row given its place at once, then five far down the list go before the
    // user pages up to them.
    w.Ref();
    expected = keysInOrder();
    ASSERT_EQ(expected.size(), 1013);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->topLevelItemCount(), 1013);
    for (int i = 700; i < 705; ++i) exec("DELETE FROM UROKI WHERE ID=?", {expected[i].toInt()});
    for (int i = 0; i < 1000 && list->currentIndex().row() > 0; ++i) {
        QTest::keyClick(list, Qt::Key_PageUp);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(list->currentIndex().row(), 0);
    for (int i = 700; i < 705; ++i) expected[i].clear();
    EXPECT_EQ(keysShown(list), expected);
    EXPECT_EQ(list->topLevelItem(700)->text(4), QString());
    EXPECT_EQ(list->topLevelItem(705)->text(4), "Иванов");
}

// ---- Change-log viewer ----

TEST_F(Lists, TheChangeLogSignsEachChangeAndGreysRemovedLessons) {
    OpenJournal();
    const auto journalled = [&](int rec, int ur, const QString& kom) {
        lesson(QDate(2024, 3, 5), ur, 1, 1, 1, 0);
        auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE UR=?", dao::dbOpenDynaset, {ur});
        JournalAppend(*rs, rec, kom, false);
    };
    BeginJournalGroup();
    journalled(0, 1, "отмену занятия");
    journalled(2, 2, "замену аудитории");
    exec(
        "INSERT INTO LAST (IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, KOM, REC, ONE, CALC) "
        "VALUES (0, ?, 255, 9, 0, 0, 0, 0, 0, 1, True, False, 'запрет', 1, True, False)",
        {QDate(1999, 9, 22)});
    frmLAST w;
    EXPECT_EQ(w.windowTitle(), "Журнал изменений");
    EXPECT_EQ(w.list()->headerItem()->text(3), "Пара");
    w.Ref();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(rowText(list, 0, 1, 9), "-|05.03.2024|1|Иванов|ИС-11|0|Математика|101|Лекционная");
    EXPECT_EQ(rowText(list, 1, 1, 1), "?");
    // A teacher since deleted leaves the cell empty; a whole-day ban reads "День" and "Запрет".
    EXPECT_EQ(rowText(list, 2, 1, 13), "+| Нед.3, 3 д.ср|День|||0||||||Основное (вер.1)|Запрет");
    EXPECT_EQ(rowText(list, 2, 14, 15), "|");
    // The theme's greyed text, dark enough to read on the list.
    const QColor grey = ui::ColorOf(ui::SystemColour(17), QGuiApplication::palette());
    EXPECT_GE(ui::Contrast(grey, list->palette().color(QPalette::Base)), 4.5);
    for (int i = 1; i <= 13; ++i) EXPECT_EQ(list->topLevelItem(0)->foreground(i).color(), grey) << i;
    EXPECT_NE(list->topLevelItem(1)->foreground(1).color(), grey);
    EXPECT_NE(list->topLevelItem(2)->foreground(2).color(), grey);
    EXPECT_EQ(StatusText(), "Строк: 3");
}

TEST_F(Lists, AnAssignmentAndItsUndoBothStayInTheChangeLog) {
    OpenJournal();
    ResetUndoRedo();
    const auto assign = [&](int ur) {
        BeginJournalGroup();
        auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
        rs->AddNew();
        rs->setValue("DAT", QDate(2024, 3, 5));
        rs->setValue("UR", ur);
        rs->setValue("IDP", 1);
        rs->setValue("IDG", 1);
        rs->setValue("IDR", 0);
        rs->setValue("ZP", false);
        rs->setValue("MORE", false);
        JournalAppend(*rs, 1, "назначение занятия", false);
        rs->Update();
        После_действия();
    };
    assign(1);
    assign(2);
    frmLAST w;
    w.Ref();
    EXPECT_EQ(w.list()->topLevelItemCount(), 2);
    UndoLast();
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt(), 1);
    w.Ref();
    ASSERT_EQ(w.list()->topLevelItemCount(), 2);
    EXPECT_EQ(rowText(w.list(), 0, 1, 3), "+|05.03.2024|1");
    EXPECT_EQ(rowText(w.list(), 1, 1, 3), "+|05.03.2024|2");
}

// In a narrow window (the main window at 1024×768) the change log's dates stay whole, before and after the window
// is resized; the other columns keep the widths the window's width gives them.
TEST_F(Lists, TheChangeLogsDatesStayWholeInANarrowWindow) {
    OpenJournal();
    lesson(QDate(2024, 3, 5), 1, 1, 1, 1, 0);
    BeginJournalGroup();
    auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE UR=1", dao::dbOpenDynaset);
    JournalAppend(*rs, 1, "назначение занятия", false);
    frmLAST w;
    w.resize(640, 400);
    w.show();
    // The window's first activation reads the list too: it is waited for, as a user's window is up before they work
    // in it, and reads nothing again in the middle of what follows.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Ref();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QString date = list->topLevelItem(0)->text(2);
    EXPECT_EQ(date, "05.03.2024");
    // Filled, then resized with its rows in place.
    for (const int width : {640, 700}) {
        SCOPED_TRACE(width);
        w.resize(width, 400);
        QCoreApplication::processEvents();
        EXPECT_GE(list->columnWidth(2), list->fontMetrics().horizontalAdvance(date) + 6);
    }
}

// A journal of any length opens with its first rows, the waiting text written under a busy pointer before the read;
// the rows after them are read as the user scrolls to them, and a sort by a header click sorts the whole journal.
TEST_F(Lists, ALongChangeLogShowsItsFirstRowsAndReadsTheRestAsTheUserNeedsThem) {
    OpenJournal();
    lesson(QDate(2024, 3, 5), 1, 1, 1, 1, 0);
    BeginJournalGroup();
    auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE UR=1", dao::dbOpenDynaset);
    JournalAppend(*rs, 1, "назначение занятия", false);
    // 2,048 rows, lesson numbers 1..8 in turn, with a stretch of 700 keys deleted in the middle.
    for (int i = 0; i < 11; ++i)
        exec(
            "INSERT INTO LAST (IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, KOM, REC, ONE, CALC) "
            "SELECT IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, KOM, REC, ONE, CALC FROM LAST");
    exec("UPDATE LAST SET UR = (ID Mod 8) + 1");
    const int first = GetFieldValue("SELECT Min(ID) AS m FROM LAST", "m").toInt();
    exec("DELETE FROM LAST WHERE ID >= ? AND ID < ?", {first + 600, first + 1300});
    const int total = GetFieldValue("SELECT Count(*) AS n FROM LAST", "n").toInt();
    const QString lastKey = GetFieldValue("SELECT Max(ID) AS m FROM LAST", "m").toString();
    ASSERT_EQ(total, 2048 - 700);

    frmLAST w;
    w.resize(640, 400);
    w.show();
    QCoreApplication::processEvents();
    QStringList busyTexts;  // what the line said while the pointer was busy
    setStatusSink([&](const QString& text) {
        if (const QCursor* c = QApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor) busyTexts << text;
    });
    w.Ref();
    setStatusSink(nullptr);
    QTreeWidget* list = w.list();
    EXPECT_EQ(busyTexts.value(0), "Пожалуста, подождите. Идет создание списка...");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(list->topLevelItemCount(), frmLAST::kPart);
    EXPECT_EQ(StatusText(), QString("Строк: %1").arg(total));

    // Down a page at a time, as a user goes down the list: each time the list nears its last row read, it reads on.
    readDown(list, total);
    ASSERT_EQ(list->topLevelItemCount(), total);
    EXPECT_EQ(list->topLevelItem(total - 1)->text(16), lastKey);

    // Read afresh, then sorted by «Пара» where the journal is: the first rows come in the new order, and every row
    // takes part, once.
    w.Ref();
    ASSERT_EQ(list->topLevelItemCount(), frmLAST::kPart);
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2));
    ASSERT_EQ(list->topLevelItemCount(), frmLAST::kPart);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "1");
    readThrough(list);
    ASSERT_EQ(list->topLevelItemCount(), total);
    EXPECT_EQ(list->topLevelItem(total - 1)->text(3), "8");
    QSet<QString> keys;
    for (int r = 0; r < total; ++r) keys << list->topLevelItem(r)->text(16);
    EXPECT_EQ(keys.size(), total);
    EXPECT_FALSE(keys.contains(QString()));
}

// ---- Register of unassigned workload ----

namespace {

class Register : public Lists {
    // The palette SetUp sets is put back as the test found it.
    testutil::Override<qint32[8]> colorsKept_{Colors};

protected:
    void SetUp() override {
        Lists::SetUp();
        exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, MEMO='' WHERE IDR=1",
             {QDate(2024, 9, 1), QDate(2024, 12, 31)});
        setVeros(1);
        exec("INSERT INTO SPPREP (IDP, FAMIO) VALUES (3, 'Сидоров')");
        Colors[0] = 16711680, Colors[1] = 33280, Colors[2] = 13500572, Colors[3] = 132;
        Colors[4] = 3264256, Colors[5] = 26111, Colors[6] = 10223822, Colors[7] = 11193344;
    }
    void setVeros(int v) {
        rsRasp->Edit();
        rsRasp->setValue("VEROS", v);
        rsRasp->Update();
    }
    void workload(int idp, int idg, int ch, const QVariant& nazna, int idnn = 0, QDate nn = QDate(2024, 9, 1),
                  QDate kk = QDate(2024, 12, 31), int idt = 1) {
        exec(
            "INSERT INTO SPNAGR (IDP, IDG, IDD, IDT, IDA, CHSEM, DATNN, DATKK, CH, IDGG, NAZNA, Po_Zam, PRAKT, WITHD, "
            "IDNN, MEMO) VALUES (?, ?, 1, ?, 0, 36, ?, ?, ?, 0, ?, False, False, False, ?, ?)",
            {idp, idg, idt, nn, kk, ch, nazna, idnn, QStringLiteral("две\r\nстроки")});
    }
};

}  // namespace

TEST_F(Register, FiguresAreHoursAndOnlyRowsShortOfTheirPlanAreListed) {
    ChasUr = 2;
    workload(1, 1, 3, 1);
    workload(2, 2, 3, 3);                                                // complete
    workload(2, 1, 2, QVariant());                                       // nothing placed yet
    workload(1, 2, 2, 0, 0, QDate(2025, 1, 1), QDate(2025, 3, 1));       // after the project
    workload(1, 2, 2, 0, 0, QDate(2024, 6, 1), QDate(2024, 8, 31));      // before it
    workload(3, 2, 2, 0, 0, QDate(2024, 12, 31), QDate(2025, 3, 1));     // touches its last day
    workload(1, 1, 2, 0, 0, QDate(2024, 9, 1), QDate(2024, 12, 31), 9);  // no such classroom type
    frmOsnNagr w;
    EXPECT_EQ(w.list()->headerItem()->text(8), "План в 2 нед.");
    w.Ref();
    EXPECT_EQ(w.windowTitle(), "Журнал неназначенных занятий. Проект 1");
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(rowText(list, 0, 1, 18),
              "Иванов|ИС-11|0|Математика||Лекционная|36|6|2|4|01.09.2024|31.12.2024|Нет|Нет|Нет|Нет||две строки");
    EXPECT_TRUE(list->topLevelItem(0)->font(10).bold());
    EXPECT_FALSE(list->topLevelItem(0)->font(9).bold());
    EXPECT_EQ(rowText(list, 1, 8, 10), "4|0|4");
    EXPECT_EQ(rowText(list, 2, 11, 12), "31.12.2024|01.03.2025");
    EXPECT_EQ(StatusText(), "Строк: 3");
}

TEST_F(Register, StreamsTakeThePaletteInTurn) {
    const qint32 palette[8] = {16711680, 33280, 13500572, 132, 3264256, 26111, 10223822, 11193344};
    EXPECT_EQ(
        StreamColors({5, 0, 6, 5, 7, 8, 9, 10, 11, 12, 13}, palette),
        (QList<qint32>{16711680, 0, 33280, 16711680, 13500572, 132, 3264256, 26111, 10223822, 11193344, 16711680}));
    // In the window: teachers sorted by name, nine streams, the first one's second row last.
    for (int i = 0; i < 10; ++i)
        exec("INSERT INTO SPPREP (IDP, FAMIO) VALUES (?, ?)",
             {20 + i, QStringLiteral("Т%1").arg(i, 2, 10, QChar(u'0'))});
    for (int i = 0; i < 9; ++i) workload(20 + i, 1, 2, 0, 100 + i);
    workload(29, 2, 2, 0, 100);
    frmOsnNagr w;
    w.Ref();
    QList<qint32> shown;
    for (int r = 0; r < w.list()->topLevelItemCount(); ++r) {
        const QColor c = w.list()->topLevelItem(r)->foreground(1).color();
        shown << qint32(c.red() | c.green() << 8 | c.blue() << 16);
    }
    EXPECT_EQ(shown,
              (QList<qint32>{16711680, 33280, 13500572, 132, 3264256, 26111, 10223822, 11193344, 16711680, 16711680}));
    EXPECT_EQ(w.list()->topLevelItem(9)->text(16), "Да");
}

TEST_F(Register, TheCaptionNamesTheProjectAndWithoutOneThePeriodIsWide) {
    exec("INSERT INTO SPRASP (IDR, DAT1, DAT2, MEMO, DEY, FW) VALUES (3, ?, ?, 'осень', True, 0)",
         {QDate(2024, 9, 1), QVariant()});
    setVeros(3);
    RegisterProject p = ReadRegisterProject();
    EXPECT_EQ(p.caption, "Журнал неназначенных занятий. Проект 3: осень");
    EXPECT_EQ(p.first, QDate(2024, 9, 1));
    EXPECT_EQ(p.last, QDate(2270, 1, 1));
    exec("UPDATE SPRASP SET MEMO='  ' WHERE IDR=3");
    EXPECT_EQ(ReadRegisterProject().caption, "Журнал неназначенных занятий. Проект 3");
    setVeros(7);
    p = ReadRegisterProject();
    EXPECT_EQ(p.caption, "Журнал неназначенных занятий");
    EXPECT_EQ(p.first, QDate(2001, 1, 1));
    EXPECT_EQ(p.last, QDate(2200, 1, 1));
}

TEST_F(Register, ARowOpensABoardOnItsGroupOrElseItsTeacher) {
    workload(2, 2, 3, 1);
    frmOsnNagr w;
    w.Ref();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    pressKey(list, Qt::Key_Return);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(settings::GetSetting(kUser, "Tip"), "1");
    EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "1");
    EXPECT_EQ(settings::GetSetting(kUser, "Osn"), "True");
    list->topLevelItem(0)->setText(2, QString());
    pressKey(list, Qt::Key_Return);
    EXPECT_EQ(boards, 2);
    EXPECT_EQ(settings::GetSetting(kUser, "Tip"), "0");
    EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "1");
}

// A row whose group, or teacher, was deleted since the register was read opens no board and leaves the board's
// choice as it was.
TEST_F(Register, ARowWhoseGroupOrTeacherIsGoneOpensNoBoard) {
    workload(2, 2, 3, 1);
    frmOsnNagr w;
    w.Ref();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(boards, 1);
    settings::SaveSetting(kUser, "Tip", "2");
    settings::SaveSetting(kUser, "ListIndex", "7");
    exec("DELETE FROM SPGRUP WHERE IDG=2");
    QTest::keyClick(list, Qt::Key_Return);
    list->topLevelItem(0)->setText(2, QString());  // a teacher's row
    exec("DELETE FROM SPPREP WHERE IDP=2");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(settings::GetSetting(kUser, "Tip"), "2");
    EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "7");
}

// A register row the user took out of the selection (Ctrl+click) is no row to open: Enter opens no board; clicked
// again, it opens the board on its group.
TEST_F(Register, AnUnselectedRowOpensNoBoard) {
    workload(2, 2, 3, 1);
    frmOsnNagr w;
    w.resize(900, 300);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Ref();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QPoint at(8, list->visualItemRect(list->topLevelItem(0)).center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_FALSE(list->topLevelItem(0)->isSelected());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(boards, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(settings::GetSetting(kUser, "Tip"), "1");
}

// A refresh of the register whose project or workload can no longer be read says so in the status bar and shows no
// rows: the rows of the read before are no longer the register's.
TEST_F(Register, ARefreshThatCannotReadTheRegisterSaysSoAndShowsNoRows) {
    const auto raw = [](const QString& sql) {
        ASSERT_EQ(sqlite3_exec(DB->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql.toStdString();
    };
    workload(1, 1, 3, 1);
    for (const char* table : {"SPRASP", "SPNAGR"}) {
        SCOPED_TRACE(table);
        frmOsnNagr w;
        w.Ref();
        ASSERT_EQ(w.list()->topLevelItemCount(), 1);
        raw(QStringLiteral("ALTER TABLE [%1] RENAME TO gone;").arg(QLatin1String(table)));
        w.Ref();
        EXPECT_EQ(w.list()->topLevelItemCount(), 0);
        EXPECT_EQ(StatusText(), "Возникли ошибки при формировании списка.");
        raw(QStringLiteral("ALTER TABLE gone RENAME TO [%1];").arg(QLatin1String(table)));
    }
}

// A change log with no rows: Return and Enter, plain or on the keypad, open no board and leave the window open; Esc
// pressed on the window itself (the list without the keyboard) closes it, as Esc on the list does.
TEST_F(Lists, OnAnEmptyChangeLogEnterOpensNothingAndEscOnTheWindowClosesIt) {
    exec("DELETE FROM [LAST]");
    QPointer<frmLAST> w = new frmLAST;
    w->resize(700, 300);
    w->show();
    w->Ref();
    QTreeWidget* list = w->list();
    ASSERT_EQ(list->topLevelItemCount(), 0);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
            QTest::keyClick(list, key, m);
            flushDeletes();
            ASSERT_FALSE(w.isNull());
        }
    EXPECT_EQ(boards, 0);
    // A modifier with Esc is no Esc of the window's.
    QTest::keyClick(w.data(), Qt::Key_Escape, Qt::ShiftModifier);
    flushDeletes();
    ASSERT_FALSE(w.isNull());
    QTest::keyClick(w.data(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    delete w.data();
}

// ---- The register on the sample institution ----

class SampleRegister : public SampleDb {};

TEST_F(SampleRegister, IsEmptyUntilAGroupLosesItsMainTimetable) {
    ASSERT_TRUE(built_);
    frmOsnNagr w;
    w.Ref();
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
    EXPECT_EQ(StatusText(), "Строк: 0");
    const int v = GetVeros();
    DB->Execute("DELETE FROM UROKI WHERE IDG=1 AND IDR=?", {v});
    CalcNazna(v, 1);
    const QString group = GetFieldValue("SELECT NAIM FROM SPGRUP WHERE IDG=1", "NAIM").toString();
    const RegisterProject p = ReadRegisterProject();
    const int rows = GetFieldValue("SELECT Count(*) AS n FROM SPNAGR WHERE IDG=1 AND CH>0 AND DATNN<=? AND DATKK>=?",
                                   "n", {p.last, p.first})
                         .toInt();
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM SPNAGR WHERE IDG=1 AND NAZNA>0", "n").toInt(), 0);
    w.Ref();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(w.list()->topLevelItemCount(), rows);
    for (int r = 0; r < w.list()->topLevelItemCount(); ++r) EXPECT_EQ(w.list()->topLevelItem(r)->text(2), group);
}

// Journals whose reads fail: a lesson journal whose query names a field the lessons lack, and a change log whose
// table has gone, open empty and say so in the status bar, without a box; a lesson journal and a change log
// sorted by «Преподаватель» after the teachers' book has gone under them sort the rows they show, and the sort that
// could not be read leaves one line in the usage log.
TEST_F(Lists, JournalsWhoseReadsFailSaySoAndSortWhatTheyShow) {
    const QString failed = "Возникли ошибки при формировании списка.";
    // Behind the program's back, as another program or a damaged file would.
    const auto raw = [](const char* sql) {
        ASSERT_EQ(sqlite3_exec(DB->handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    };
    {
        JurSQL = SelectListSQL(" WHERE ((UROKI.NOPE)=1)");
        QPointer<frmUROKI> w = new frmUROKI;
        w->show();
        w->Ref();
        flushDeletes();
        ASSERT_FALSE(w.isNull());  // a failure is no empty result: the window stays to say so
        EXPECT_EQ(w->list()->topLevelItemCount(), 0);
        EXPECT_EQ(StatusText(), failed);
        delete w;
    }
    {
        raw("ALTER TABLE [LAST] RENAME TO LAST_gone;");
        frmLAST w;
        w.Ref();
        EXPECT_EQ(w.list()->topLevelItemCount(), 0);
        EXPECT_EQ(StatusText(), failed);
        raw("ALTER TABLE LAST_gone RENAME TO [LAST];");
    }
    setLogClock([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)); });
    OpenJournal();
    BeginJournalGroup();
    for (const auto& [ur, idp] : {std::pair{1, 2}, {2, 1}, {3, 2}}) {
        lesson(QDate(2024, 3, 5), ur, 1, idp, 1, 0);
        auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE UR=?", dao::dbOpenDynaset, {ur});
        JournalAppend(*rs, 1, "назначение занятия", false);
    }
    JurSQL = SelectListSQL(QString());
    std::unique_ptr<JournalFrame> windows[] = {std::make_unique<frmLAST>(), std::make_unique<frmUROKI>()};
    const QString command[] = {"Журнал изменений: сортировка", "Журнал занятий: сортировка"};
    for (auto& w : windows) {
        w->resize(900, 400);
        w->show();
        w->Form_Activate();
        ASSERT_EQ(w->list()->topLevelItemCount(), 3);
    }
    raw("ALTER TABLE SPPREP RENAME TO SPPREP_gone;");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(command[i].toStdString());
        WriteLog(command[i]);
        QTreeWidget* list = windows[i]->list();
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2));
        QStringList teachers, lessons;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            teachers << list->topLevelItem(r)->text(4);
            lessons << list->topLevelItem(r)->text(3);
        }
        EXPECT_EQ(teachers, (QStringList{"Иванов", "Петров", "Петров"}));
        EXPECT_EQ(lessons, (QStringList{"2", "1", "3"}));
        const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
        const QRegularExpression line(QStringLiteral("Пропущена ошибка \\(команда \"%1\", шаг journalrows\\.cpp:\\d+\\): ")
                                          .arg(QRegularExpression::escape(command[i])));
        EXPECT_EQ(log.count(line), 1) << log.toStdString();
    }
    raw("ALTER TABLE SPPREP_gone RENAME TO SPPREP;");
    setLogClock(nullptr);
}
