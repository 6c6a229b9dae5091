// The journals read a part at a time (the change log, the lesson journal, the substitution journal), sorted by header
// clicks: the order is the one the list's own sort gives the whole journal read, for every column and for clicks in
// turn; after a sort the rows read as the user scrolls are the right ones, Ctrl+End goes to the real last row at once,
// and the refresh on activation keeps the order and the row.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "data/longcommand.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "journaldb.h"
#include "journals/frmLAST.h"
#include "journals/frmListZam.h"
#include "journals/frmSelect.h"
#include "journals/frmUROKI.h"
#include "journals/journalqueries.h"
#include "journals/selectrules.h"
#include "refbooks/frmSPRAV.h"  // JurSQL
#include "rowsbetweenturns.h"

namespace {

// A list's rows from `from` on (`count` of them, or to the end), each row's cells joined.
QStringList rowsOf(const QTreeWidget* list, int from = 0, int count = -1) {
    const int n = list->topLevelItemCount();
    const int to = count < 0 ? n : std::min(n, from + count);
    QStringList out;
    for (int r = std::max(from, 0); r < to; ++r) {
        QStringList cells;
        for (int c = 1; c < list->columnCount(); ++c) cells << list->topLevelItem(r)->text(c);
        out << cells.join(u'|');
    }
    return out;
}

// Where two runs of rows first part (empty when they do not), for the failure message.
QString difference(const QStringList& got, const QStringList& want, int from = 0) {
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
        if (got.value(i, "(none)") != want.value(i, "(none)"))
            return QString("row %1: %2\n   where the whole journal sorted in the list has %3")
                .arg(from + i + 1)
                .arg(got.value(i, "(none)"), want.value(i, "(none)"));
    return QString();
}

// The shown columns of a list (a click can reach them).
QList<int> shownColumns(const QTreeWidget* list) {
    QList<int> out;
    for (int c = 1; c < list->columnCount(); ++c)
        if (!list->isColumnHidden(c) && list->header()->sectionSize(c) > 0) out << c;
    return out;
}

void clickHeader(QTreeWidget* list, int column) {
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
    QCoreApplication::processEvents();
}

void press(QTreeWidget* list, int key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(list, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

// The mouse's wheel turned by `notches` (up when positive) over the list.
void turnWheel(QTreeWidget* list, int notches) {
    const QPoint at = list->viewport()->rect().center();
    QWheelEvent e(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &e);
    QCoreApplication::processEvents();
}

// The scroll bar's handle dragged with the mouse to `fraction` of its way down (0 the top, 1 the bottom).
void dragScrollBar(QTreeWidget* list, double fraction) {
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.upsideDown = bar->invertedAppearance();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar);
    const QPoint from = handle.center();
    const QPoint to(from.x(), groove.top() + handle.height() / 2 + int(fraction * (groove.height() - handle.height())));
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, p, bar->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
}

// The rows the list shows in its viewport.
std::pair<int, int> shownRows(const QTreeWidget* list) {
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    const QModelIndex bottom = list->indexAt(QPoint(1, list->viewport()->height() - 2));
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : list->topLevelItemCount() - 1};
}

// The whole journal sorted as a header click sorted a list read whole: each click a stable sort of the rows by the
// clicked column's keys, a second click on the same column the other way (and a new column in the last direction).
class WholeSort {
public:
    WholeSort(QTreeWidget* list, std::function<int(int)> kind) : list_(list), kind_(std::move(kind)) {}
    void click(int column) {
        if (column + 1 == last_) descending_ = !descending_;
        last_ = column + 1;
        SortLV(list_, column + 1, descending_, kind_(column), 0);
    }

private:
    QTreeWidget* list_;
    std::function<int(int)> kind_;
    int last_ = 0;
    bool descending_ = false;
};

int lessonKind(int column) { return column == 2 ? SortDate : SortText; }

// Which journal a case drives.
enum class Kind { ChangeLog, LessonJournal, Substitutions };

const char* nameOf(Kind k) {
    switch (k) {
        case Kind::ChangeLog: return "the change log";
        case Kind::LessonJournal: return "the lesson journal";
        default: return "the substitution journal";
    }
}

class SortedJournals : public JournalDb {
protected:
    testutil::Override<QString> jurSqlKept_{JurSQL};

    void SetUp() override {
        JournalDb::SetUp();
        JournalFrame::clock = [this] { return now_; };
        JurSQL.clear();
        for (QString& c : frmSelect::UslSQL) c.clear();
        for (const char* t : {"SPPREP", "SPGRUP", "SPPRED", "SPKAUD", "SPAUD", "SPKAF", "SPOTD"})
            exec(QString("DELETE FROM %1").arg(t));
        // Names the text order must tell apart or hold alike: letter case, ё beside е, empty and missing names, a
        // line break inside a name, figures as text.
        teachers_ = {"Иванов", "иванов", "Ёлкин",     "Елкин", "елкин", "Ежов", "ёж",    "",
                     "Петров\r\nА.", "Петров А.", "Zeta", "alpha", "10",    "9",    "Ёлкин"};
        for (int i = 0; i < teachers_.size(); ++i)
            exec("INSERT INTO SPPREP (IDP, IDK, FAMIO) VALUES (?, ?, ?)", {i + 1, i % 4, teachers_[i]});
        exec("INSERT INTO SPPREP (IDP, IDK) VALUES (?, 1)", {int(teachers_.size()) + 1});  // no name at all
        for (const auto& [idk, name] : {std::pair{1, "Информатики"}, {2, "информатики"}, {3, "Ёмкости"}})
            exec("INSERT INTO SPKAF (IDK, NAIM) VALUES (?, ?)", {idk, QString(name)});
        for (const auto& [ido, name] : {std::pair{1, "Программирование"}, {2, "ёлочные"}})
            exec("INSERT INTO SPOTD (IDO, KOD, NAIM, SOKR) VALUES (?, '01', ?, ?)", {ido, QString(name), QString(name)});
        const QStringList groups{"ИС-11", "ИС-2", "ис-2", "ИС-10", "Ё-1", "Е-1"};
        for (int i = 0; i < groups.size(); ++i)
            exec("INSERT INTO SPGRUP (IDG, IDO, NAIM) VALUES (?, ?, ?)", {i + 1, i % 3, groups[i]});
        exec("INSERT INTO SPGRUP (IDG, IDO) VALUES (7, 1)");  // a group without a name
        for (const auto& [idd, name] : {std::pair{1, "Математика"}, {2, "математика"}, {3, "Ёмкость"}, {4, ""}})
            exec("INSERT INTO SPPRED (IDD, NAIM) VALUES (?, ?)", {idd, QString(name)});
        for (const auto& [idt, name] : {std::pair{1, "Лекционная"}, {2, "Компьютерный класс"}, {3, "ёмкая"}})
            exec("INSERT INTO SPAUD (IDT, NAIM) VALUES (?, ?)", {idt, QString(name)});
        for (const auto& [ida, idt, name] : {std::tuple{1, 1, "101"}, {2, 2, "11"}, {3, 3, "2"}, {4, 0, "Ё1"}})
            exec("INSERT INTO SPKAUD (IDA, IDT, KAUDI) VALUES (?, ?, ?)", {ida, idt, QString(name)});
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        JournalFrame::clock = [] { return QDateTime::currentDateTime(); };
        JournalDb::TearDown();
    }

    // `n` lessons and bans of both timetables (and as many change-log rows), alike and apart in every column: main
    // lessons over twelve weeks of the cycle, current ones over two years, lesson numbers 1..11 and whole days, keys
    // of teachers, groups, subjects and classrooms no row answers; the change log also has rows without a date.
    void lessons(int n) {
        DB->BeginTrans();
        const int teachers = int(teachers_.size()) + 2;
        for (int i = 0; i < n; ++i) {
            const int idr = i % 5 == 0 ? 1 : (i % 7 == 0 ? 2 : 0);
            const QDate d = idr > 0 ? kMainCycleDay0.addDays((i * 3) % 84)
                                    : QDate(2023 + i % 2, 3, 1).addDays((i * 11) % 40);
            const int ur = i % 13 == 0 ? 255 : i % 11 + 1;
            const QVariantList values{d,     ur,          (i * 7) % teachers + 1, i % 8 + 1, i % 3, i % 5, i % 5 + 1,
                                      idr,   i % 9 == 0, i % 4 == 0};
            exec("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)",
                 values);
            QVariantList log = values;
            if (i % 17 == 3) log[0] = QVariant();
            log << i % 3;
            exec("INSERT INTO LAST (IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, KOM, REC, ONE, CALC) "
                 "VALUES (0, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, '', ?, True, False)",
                 log);
        }
        DB->CommitTrans();
    }

    // A period of `weeks` weeks from 4 March 2024 whose current timetable differs from the main one on `perDay`
    // lessons of each study day (added lessons of many teachers, groups and classrooms; a main lesson of every
    // day cancelled and one changed).
    void substitutions(int weeks, int perDay) {
        first_ = QDate(2024, 3, 4);
        last_ = first_.addDays(7 * weeks - 2);
        exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {first_, last_});
        exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDT, IDA, CHSEM, DATNN, DATKK, CH, IDGG, NAZNA, Po_Zam, PRAKT, "
             "WITHD, IDNN) VALUES (1, 1, 1, 1, 1, 1, 36, ?, ?, 2, 0, 0, False, False, False, 0)",
             {first_, last_});
        InvalidateProjectCache();
        DB->BeginTrans();
        const int teachers = int(teachers_.size()) + 2;
        for (int day = 0; day < 12; ++day) {
            const QDate main = kMainCycleDay0.addDays(day / 6 * 7 + day % 6);
            for (int ur : {1, 2})
                exec("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
                     "VALUES (?, ?, 1, 6, 0, 1, 1, 1, 1, False, False)",
                     {main, ur});
        }
        int i = 0;
        for (QDate d = first_; d <= last_; d = d.addDays(1)) {
            if (d.dayOfWeek() > KolDn) continue;
            // The main timetable's second lesson changes teacher; its first is cancelled.
            exec("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
                 "VALUES (?, 2, ?, 6, 0, 1, 1, 1, 0, False, False)",
                 {d, i % teachers + 1});
            for (int k = 0; k < perDay; ++k, ++i)
                exec("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, False, False)",
                     {d, k % 10 + 3, (i * 7) % teachers + 1, i % 5 + 1, i % 3, i % 5, i % 5 + 1});
        }
        DB->CommitTrans();
    }

    // The journal's window shown with its first rows, as the user opens it.
    std::unique_ptr<JournalFrame> open(Kind kind) {
        std::unique_ptr<JournalFrame> w;
        switch (kind) {
            case Kind::ChangeLog: w = std::make_unique<frmLAST>(); break;
            case Kind::LessonJournal:
                JurSQL = SelectListSQL(QString());
                w = std::make_unique<frmUROKI>();
                break;
            case Kind::Substitutions: w = std::make_unique<frmListZam>(); break;
        }
        w->resize(1000, 440);
        w->show();
        QCoreApplication::processEvents();
        if (auto* zam = dynamic_cast<frmListZam*>(w.get())) {
            zam->picker(1)->setDate(last_);
            zam->picker(0)->setDate(first_);
        } else {
            w->Form_Activate();
        }
        QCoreApplication::processEvents();
        return w;
    }

    // The same journal read whole in its own order (the scroll bar dragged to the bottom, again and again, reads on a
    // part at a time).
    std::unique_ptr<JournalFrame> openWhole(Kind kind, int total) {
        auto w = open(kind);
        QTreeWidget* list = w->list();
        for (int i = 0; i < 100 && list->topLevelItemCount() < total; ++i) dragScrollBar(list, 1);
        EXPECT_EQ(list->topLevelItemCount(), total) << nameOf(kind) << " read whole";
        return w;
    }

    int total(Kind kind) {
        switch (kind) {
            case Kind::ChangeLog: return GetFieldValue("SELECT Count(*) AS n FROM LAST", "n").toInt();
            case Kind::LessonJournal: return GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt();
            default: return int(LoadSubstitutions(first_, last_, nullptr).size());
        }
    }

    static std::function<int(int)> kindOf(Kind kind) {
        if (kind == Kind::Substitutions) return &ZamSortKind;
        return &lessonKind;
    }

    QStringList teachers_;
    QDate first_, last_;
    QDateTime now_{QDate(2024, 3, 5), QTime(10, 0)};
};

}  // namespace

// Every shown column clicked twice (up, then down), in turn, and then clicks whose keys lean on the click before: the
// journal sorted where its rows are shows the rows in the order the list's own sort gives the whole journal read,
// ties in the order the clicks before left them.
TEST_F(SortedJournals, EveryColumnSortsAsTheListSortsTheWholeJournal) {
    lessons(160);
    substitutions(3, 9);
    for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal, Kind::Substitutions}) {
        SCOPED_TRACE(nameOf(kind));
        const int n = total(kind);
        ASSERT_GT(n, 40);
        ASSERT_LT(n, JournalFrame::kPart);
        auto w = open(kind);
        auto whole = openWhole(kind, n);
        QTreeWidget* list = w->list();
        WholeSort reference(whole->list(), kindOf(kind));
        QList<int> clicks;
        for (int c : shownColumns(list)) clicks << c << c;
        // A date after a teacher (a row without a date keeps the teacher's key), the lesson journal's number
        // between other columns, and a group after two clicks on the date.
        clicks << 4 << 2 << 1 << 4 << 2 << 2 << 5 << 3;
        ASSERT_GE(clicks.size(), 20);
        for (int c : clicks) {
            SCOPED_TRACE(QString("after a click on «%1»").arg(list->headerItem()->text(c)).toStdString());
            clickHeader(list, c);
            reference.click(c);
            ASSERT_EQ(difference(rowsOf(list), rowsOf(whole->list())), "");
        }
    }
}

// Lessons without a date (none stored, or a time alone) among dated ones of the same teachers: a click on «Дата» leaves
// them the key of the click before, as the list's own sort leaves a cell it cannot key, both where the engine orders
// the lessons and where the window orders them itself (once «№ п.п», which the engine does not know, was clicked).
TEST_F(SortedJournals, ALessonWithoutADateKeepsTheKeyOfTheClickBeforeOnEveryWayOfSorting) {
    lessons(60);
    const int teachers = int(teachers_.size()) + 2;
    for (int i = 0; i < 12; ++i)
        exec("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
             "VALUES (?, ?, ?, ?, 0, 1, 1, 0, 0, False, False)",
             {i % 3 == 0 ? QVariant(0.5 + i / 100.0) : QVariant(), i % 11 + 1, (i * 5) % teachers + 1, i % 6 + 1});
    const int n = total(Kind::LessonJournal);
    ASSERT_LT(n, JournalFrame::kPart);
    const struct {
        const char* name;
        QList<int> clicks;
    } ways[] = {
        {"by the engine: teacher, then date", {4, 2, 2, 5, 2}},
        {"in the window: number, teacher, then date", {1, 4, 2, 2, 4, 2}},
        {"in the window: teacher, number, then date", {4, 1, 2, 5, 2}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto w = open(Kind::LessonJournal);
        auto whole = openWhole(Kind::LessonJournal, n);
        QTreeWidget* list = w->list();
        WholeSort reference(whole->list(), &lessonKind);
        for (int c : way.clicks) {
            SCOPED_TRACE(QString("after a click on «%1»").arg(list->headerItem()->text(c)).toStdString());
            clickHeader(list, c);
            reference.click(c);
            ASSERT_EQ(difference(rowsOf(list), rowsOf(whole->list())), "");
        }
    }
}

// A click the journal could not order by (another program had taken the teachers away for a moment) sorts the rows
// in the window; the next click, with the teachers back, orders the whole journal by every click in turn, so the
// rows stand as the list's own sort of the whole journal leaves them.
TEST_F(SortedJournals, AClickTheJournalCouldNotOrderByIsTakenIntoTheNextOrder) {
    lessons(60);
    const auto raw = [](const char* sql) {
        ASSERT_EQ(sqlite3_exec(DB->handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    };
    for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal}) {
        SCOPED_TRACE(nameOf(kind));
        const int n = total(kind);
        auto w = open(kind);
        auto whole = openWhole(kind, n);
        QTreeWidget* list = w->list();
        WholeSort reference(whole->list(), kindOf(kind));
        const struct {
            int column;
            bool teachersGone;
        } clicks[] = {{3, false}, {4, true}, {5, false}};
        for (const auto& c : clicks) {
            SCOPED_TRACE(QString("after a click on «%1»").arg(list->headerItem()->text(c.column)).toStdString());
            if (c.teachersGone) raw("ALTER TABLE SPPREP RENAME TO SPPREP_gone;");
            clickHeader(list, c.column);
            if (c.teachersGone) raw("ALTER TABLE SPPREP_gone RENAME TO SPPREP;");
            reference.click(c.column);
            ASSERT_EQ(difference(rowsOf(list), rowsOf(whole->list())), "");
        }
    }
}

// A journal of more rows than one part, sorted by «Преподаватель»: the first part, the rows read on as the user goes
// down with the scroll bar (in the sorted order), Ctrl+End on the real last row at once, the rows the user pages up to
// from there, the user's row kept by a second click and by the refresh on activation.
TEST_F(SortedJournals, AfterASortTheRowsTheUserScrollsToAndCtrlEndAreTheRightOnes) {
    lessons(1400);
    substitutions(17, 12);
    for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal, Kind::Substitutions}) {
        SCOPED_TRACE(nameOf(kind));
        const int n = total(kind);
        ASSERT_GT(n, 2 * JournalFrame::kPart + 100);
        auto w = open(kind);
        auto whole = openWhole(kind, n);
        QTreeWidget* list = w->list();
        const int teacher = kind == Kind::Substitutions ? 12 : 4;
        WholeSort reference(whole->list(), kindOf(kind));
        const QStringList all = [&] {
            reference.click(teacher);
            return rowsOf(whole->list());
        }();

        // Filled again as a new period or query fills it: no row is the user's yet, so the sort shows the first rows.
        w->Ref();
        ASSERT_EQ(list->currentItem(), nullptr);
        clickHeader(list, teacher);
        EXPECT_EQ(list->topLevelItemCount(), JournalFrame::kPart);
        ASSERT_EQ(difference(rowsOf(list), all.mid(0, list->topLevelItemCount())), "");

        // Down with the scroll bar to the last row read: the next part, in the sorted order.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        const int before = list->topLevelItemCount();
        dragScrollBar(list, 1);
        const int inOrder = list->topLevelItemCount();
        ASSERT_GT(inOrder, before);
        EXPECT_EQ(difference(rowsOf(list), all.mid(0, inOrder)), "");

        // Ctrl+End: the real last row, at once.
        press(list, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(list->topLevelItemCount(), n);
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), n - 1);
        EXPECT_EQ(rowsOf(list, n - 1, 1), all.mid(n - 1, 1));
        auto [top, bottom] = shownRows(list);
        EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), all.mid(top, bottom - top + 1), top), "");

        // Up a page at a time into the rows not read yet: each screen the user sees is read, and right.
        for (int i = 0; i < 5; ++i) press(list, Qt::Key_PageUp);
        std::tie(top, bottom) = shownRows(list);
        ASSERT_LT(bottom, n - 30);
        ASSERT_GE(top, inOrder);
        EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), all.mid(top, bottom - top + 1), top), "");

        // A second click orders the other way and stays on the user's row; so does the refresh on activation.
        const QString mine = rowsOf(list, list->indexOfTopLevelItem(list->currentItem()), 1).value(0);
        clickHeader(list, teacher);
        reference.click(teacher);
        const QStringList down = rowsOf(whole->list());
        ASSERT_NE(list->currentItem(), nullptr);
        const int at = list->indexOfTopLevelItem(list->currentItem());
        EXPECT_EQ(rowsOf(list, at, 1).value(0), mine);
        EXPECT_EQ(down.value(at), mine);
        std::tie(top, bottom) = shownRows(list);
        EXPECT_LE(top, at);
        EXPECT_GE(bottom, at);
        EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), down.mid(top, bottom - top + 1), top), "");

        now_ = now_.addSecs(2);
        w->Form_Activate();
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), at);
        EXPECT_EQ(rowsOf(list, at, 1).value(0), mine);
        std::tie(top, bottom) = shownRows(list);
        EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), down.mid(top, bottom - top + 1), top), "");
    }
}

// A click on a header that carries the user's row past the rows read (the first row of the journal, far down in the
// new order): the list stands on that row there, read and shown, with the screen around it read and right.
TEST_F(SortedJournals, ASortThatCarriesTheUsersRowPastTheRowsReadStandsOnItThere) {
    lessons(1400);
    for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal}) {
        SCOPED_TRACE(nameOf(kind));
        const int n = total(kind);
        ASSERT_GT(n, 2 * JournalFrame::kPart);
        auto w = open(kind);
        auto whole = openWhole(kind, n);
        QTreeWidget* list = w->list();
        WholeSort reference(whole->list(), kindOf(kind));
        const int teacher = 4;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        ASSERT_EQ(list->currentItem(), list->topLevelItem(0));
        const QString mine = rowsOf(list, 0, 1).value(0);
        clickHeader(list, teacher);
        reference.click(teacher);
        const QStringList sorted = rowsOf(whole->list());
        ASSERT_NE(list->currentItem(), nullptr);
        const int at = list->indexOfTopLevelItem(list->currentItem());
        EXPECT_GE(at, JournalFrame::kPart);
        EXPECT_EQ(rowsOf(list, at, 1).value(0), mine);
        EXPECT_EQ(sorted.value(at), mine);
        const auto [top, bottom] = shownRows(list);
        EXPECT_LE(top, at);
        EXPECT_GE(bottom, at);
        EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), sorted.mid(top, bottom - top + 1), top), "");
    }
}

// End, with Ctrl or without, on a row the user clicked, in a journal of more rows than one part, sorted by
// «Преподаватель» (then Ctrl+Home) or not: the list goes to the journal's real last row at once, not to the last row
// read, and shows there the rows the whole journal has; the status line says again what it said before the key (the
// journal's count of rows), not the waiting text.
TEST_F(SortedJournals, EndGoesToTheRealLastRowAndTheLineSaysTheCountAgain) {
    lessons(1400);
    substitutions(17, 12);
    for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal, Kind::Substitutions}) {
        const int n = total(kind);
        ASSERT_GT(n, 2 * JournalFrame::kPart + 100);
        const int teacher = kind == Kind::Substitutions ? 12 : 4;
        auto whole = openWhole(kind, n);
        const QStringList own = rowsOf(whole->list());
        WholeSort reference(whole->list(), kindOf(kind));
        reference.click(teacher);
        const QStringList sorted = rowsOf(whole->list());
        for (const bool sort : {true, false}) {
            for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
                SCOPED_TRACE(QString("%1, %2, %3")
                                 .arg(nameOf(kind), sort ? "sorted" : "not sorted",
                                      modifiers ? "Ctrl+End" : "End")
                                 .toStdString());
                auto w = open(kind);
                QTreeWidget* list = w->list();
                // Filled again as a new period or query fills it: no row is the user's yet, so the sort shows the first
                // part alone.
                w->Ref();
                if (sort) clickHeader(list, teacher);
                ASSERT_EQ(list->topLevelItemCount(), JournalFrame::kPart);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->topLevelItem(2)).center());
                if (sort) press(list, Qt::Key_Home, Qt::ControlModifier);
                const QString line = StatusText();
                if (kind != Kind::Substitutions) {
                    EXPECT_EQ(line, QString("Строк: %1").arg(n));
                }
                press(list, Qt::Key_End, modifiers);
                ASSERT_EQ(list->topLevelItemCount(), n);
                EXPECT_EQ(list->currentIndex().row(), n - 1);
                const QStringList& all = sort ? sorted : own;
                const auto [top, bottom] = shownRows(list);
                EXPECT_EQ(bottom, n - 1);
                EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), all.mid(top, bottom - top + 1), top), "");
                EXPECT_EQ(StatusText(), line);
            }
        }
    }
}

// A journal sorted where its rows are and then looked through every way a user moves in a list, from the real last
// row (Ctrl+End on a list where the user has no row yet) upwards and back: after each move every row on the screen is
// read and is the row the list's own sort of the whole journal puts there.
TEST_F(SortedJournals, EveryWayTheUserMovesShowsTheRightRowsOnTheScreen) {
    lessons(1400);
    substitutions(17, 12);
    struct Move {
        const char* name;
        std::function<void(QTreeWidget*)> make;
    };
    const auto keys = [](int key, int times, Qt::KeyboardModifiers modifiers = {}) {
        return [=](QTreeWidget* list) {
            for (int i = 0; i < times; ++i) press(list, key, modifiers);
        };
    };
    const QList<Move> moves{
        {"Ctrl+End", keys(Qt::Key_End, 1, Qt::ControlModifier)},
        {"PgUp", keys(Qt::Key_PageUp, 3)},
        {"Up", keys(Qt::Key_Up, 40)},
        {"the wheel up", [](QTreeWidget* l) { turnWheel(l, 6); }},
        {"the scroll bar dragged up", [](QTreeWidget* l) { dragScrollBar(l, 0.7); }},
        {"PgDn", keys(Qt::Key_PageDown, 2)},
        {"Down", keys(Qt::Key_Down, 40)},
        {"the wheel down", [](QTreeWidget* l) { turnWheel(l, -6); }},
        {"the scroll bar dragged down", [](QTreeWidget* l) { dragScrollBar(l, 0.85); }},
        {"Ctrl+Home", keys(Qt::Key_Home, 1, Qt::ControlModifier)},
        {"the scroll bar dragged to the middle", [](QTreeWidget* l) { dragScrollBar(l, 0.6); }},
        {"Home", keys(Qt::Key_Home, 1)},
        {"End", keys(Qt::Key_End, 1)},
        {"PgUp again", keys(Qt::Key_PageUp, 4)},
    };
    for (const QSize size : {QSize(1000, 440), QSize(640, 400)}) {
        for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal, Kind::Substitutions}) {
            SCOPED_TRACE(QString("%1 at %2x%3").arg(nameOf(kind)).arg(size.width()).arg(size.height()).toStdString());
            const int n = total(kind);
            ASSERT_GT(n, 2 * JournalFrame::kPart + 100);
            auto w = open(kind);
            w->resize(size);
            QCoreApplication::processEvents();
            auto whole = openWhole(kind, n);
            QTreeWidget* list = w->list();
            const int teacher = kind == Kind::Substitutions ? 12 : 4;
            WholeSort reference(whole->list(), kindOf(kind));
            reference.click(teacher);
            const QStringList all = rowsOf(whole->list());

            w->Ref();
            clickHeader(list, teacher);
            ASSERT_EQ(list->currentItem(), nullptr);
            ASSERT_EQ(list->topLevelItemCount(), JournalFrame::kPart);
            for (const Move& m : moves) {
                SCOPED_TRACE(m.name);
                m.make(list);
                const auto [top, bottom] = shownRows(list);
                ASSERT_GT(bottom, top + 5);
                EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), all.mid(top, bottom - top + 1), top), "");
                if (m.name == std::string("Ctrl+End")) {
                    ASSERT_EQ(list->topLevelItemCount(), n);
                    EXPECT_EQ(list->currentIndex().row(), n - 1);
                }
            }
        }
    }
}

// A journal the user has not sorted, read down far (a page at a time, to a row of the second part; or Ctrl+End to its
// last row), then activated again after a while: the rows are read afresh and the user stands on the same row, whose
// screen shows the rows the whole journal has there.
TEST_F(SortedJournals, UnsortedTheRefreshOnActivationKeepsARowFarDownTheJournal) {
    lessons(1400);
    // The substitution journal is compared afresh only when the day changes: two seconds later it stays as it is.
    for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal}) {
        const int n = total(kind);
        ASSERT_GT(n, 2 * JournalFrame::kPart + 100);
        auto whole = openWhole(kind, n);
        const QStringList all = rowsOf(whole->list());
        for (const bool toTheEnd : {false, true}) {
            SCOPED_TRACE(QString("%1, %2").arg(nameOf(kind), toTheEnd ? "Ctrl+End" : "End").toStdString());
            auto w = open(kind);
            QTreeWidget* list = w->list();
            ASSERT_EQ(list->topLevelItemCount(), JournalFrame::kPart);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->topLevelItem(0)).center());
            if (toTheEnd) {
                press(list, Qt::Key_End, Qt::ControlModifier);
            } else {
                // Into the second part a page at a time, then a few pages up: a row the first part read afresh does not
                // reach.
                for (int i = 0; i < 1000 && list->currentIndex().row() < JournalFrame::kPart + 200; ++i)
                    press(list, Qt::Key_PageDown);
                for (int i = 0; i < 3; ++i) press(list, Qt::Key_PageUp);
            }
            const int at = list->currentIndex().row();
            ASSERT_GE(at, JournalFrame::kPart);
            if (!toTheEnd) {
                ASSERT_LT(at, 2 * JournalFrame::kPart);
            }
            ASSERT_EQ(rowsOf(list, at, 1), all.mid(at, 1));

            now_ = now_.addSecs(2);
            w->Form_Activate();
            ASSERT_NE(list->currentItem(), nullptr);
            EXPECT_EQ(list->currentIndex().row(), at);
            EXPECT_EQ(rowsOf(list, at, 1), all.mid(at, 1));
            const auto [top, bottom] = shownRows(list);
            EXPECT_LE(top, at);
            EXPECT_GE(bottom, at);
            EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), all.mid(top, bottom - top + 1), top), "");
        }
    }
}

// A header click on a journal of thousands of rows reads their keys a slice at a time, the event loop turning between
// two slices (counted, not timed: every progress point turns the loop here), so the window is painted while a journal
// of a hundred thousand rows is sorted; the order across the slices is the one the list's own sort gives the whole
// journal read.
TEST_F(SortedJournals, AClickReadsAFewThousandRowsBetweenTwoTurnsOfTheLoop) {
    lessons(6000);
    const testutil::Override<int> turnKept{LongCommandTurnMs, 0};
    for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal}) {
        SCOPED_TRACE(nameOf(kind));
        auto w = open(kind);
        auto whole = openWhole(kind, total(kind));
        QTreeWidget* list = w->list();
        WholeSort reference(whole->list(), kindOf(kind));
        for (int c : {4, 2, 7, 4}) {
            SCOPED_TRACE(QString("after a click on «%1»").arg(list->headerItem()->text(c)).toStdString());
            RowsBetweenTurns rows;
            clickHeader(list, c);
            rows.stop();
            EXPECT_LE(rows.most(), 3000) << "rows the engine gave between two turns";
            reference.click(c);
            // The first rows come from every slice of keys.
            ASSERT_EQ(difference(rowsOf(list, 0, JournalFrame::kPart), rowsOf(whole->list(), 0, JournalFrame::kPart)),
                      "");
        }
    }
}

namespace {

// The list items a header click makes and destroys, counted from the list's own signals: rows inserted, rows
// removed and the rows a reset (the list emptied) drops.
class ItemsMade {
public:
    explicit ItemsMade(QTreeWidget* list) : model_(list->model()) {
        connections_ << QObject::connect(model_, &QAbstractItemModel::rowsInserted,
                                         [this](const QModelIndex&, int first, int last) { made += last - first + 1; });
        connections_ << QObject::connect(
            model_, &QAbstractItemModel::rowsAboutToBeRemoved,
            [this](const QModelIndex&, int first, int last) { destroyed += last - first + 1; });
        connections_ << QObject::connect(model_, &QAbstractItemModel::modelAboutToBeReset,
                                         [this] { destroyed += model_->rowCount(); });
    }
    ~ItemsMade() {
        for (const auto& c : connections_) QObject::disconnect(c);
    }
    ItemsMade(const ItemsMade&) = delete;
    ItemsMade& operator=(const ItemsMade&) = delete;
    int made = 0, destroyed = 0;

private:
    QAbstractItemModel* model_;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace

// Once End has given every row of the journal its place, header clicks in turn (the user's row carried wherever the
// new order puts it) keep those places: a click makes and destroys no list item, every row the list holds is either
// not read yet (empty) or the row the whole journal sorted in the list has there, nothing left of the order before,
// and End still reaches the real last row.
TEST_F(SortedJournals, ClicksAfterEveryRowHasItsPlaceKeepThePlaces) {
    lessons(1400);
    for (const Kind kind : {Kind::ChangeLog, Kind::LessonJournal}) {
        SCOPED_TRACE(nameOf(kind));
        const int n = total(kind);
        ASSERT_GT(n, 2 * JournalFrame::kPart + 100);
        auto w = open(kind);
        auto whole = openWhole(kind, n);
        QTreeWidget* list = w->list();
        WholeSort reference(whole->list(), kindOf(kind));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(2)).center());
        press(list, Qt::Key_End);
        ASSERT_EQ(list->topLevelItemCount(), n);
        const QString blank = QStringList(list->columnCount() - 1, QString()).join(u'|');
        for (int c : {4, 2, 5, 7, 3, 8, 4}) {
            SCOPED_TRACE(QString("after a click on «%1»").arg(list->headerItem()->text(c)).toStdString());
            ItemsMade items(list);
            clickHeader(list, c);
            reference.click(c);
            EXPECT_EQ(items.made, 0) << "list items made";
            EXPECT_EQ(items.destroyed, 0) << "list items destroyed";
            const QStringList sorted = rowsOf(whole->list());
            const QStringList got = rowsOf(list);
            ASSERT_EQ(got.size(), n);
            int read = 0;
            for (int r = 0; r < n; ++r) {
                if (got[r] == blank) continue;
                ++read;
                ASSERT_EQ(difference(got.mid(r, 1), sorted.mid(r, 1), r), "");
            }
            EXPECT_GE(read, JournalFrame::kPart);
            const auto [top, bottom] = shownRows(list);
            EXPECT_EQ(difference(rowsOf(list, top, bottom - top + 1), sorted.mid(top, bottom - top + 1), top), "");
        }
        press(list, Qt::Key_Home, Qt::ControlModifier);
        press(list, Qt::Key_End);
        EXPECT_EQ(list->currentIndex().row(), n - 1);
        EXPECT_EQ(rowsOf(list, n - 1, 1), rowsOf(whole->list(), n - 1, 1));
    }
}
