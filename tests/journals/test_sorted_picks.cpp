// Rows picked with Ctrl in a journal sorted where its rows are (the change log, the lesson journal): a click on a
// header keeps the same rows picked, wherever the new order puts them, and the user on the row the user stood on.
#include <QHeaderView>
#include <algorithm>
#include <functional>
#include <memory>
#include <QTest>
#include <QTreeWidget>

#include "data/utils.h"
#include "journaldb.h"
#include "journals/frmLAST.h"
#include "journals/frmUROKI.h"
#include "journals/selectrules.h"
#include "refbooks/frmSPRAV.h"  // JurSQL

namespace {

class SortedPicks : public JournalDb {
protected:
    testutil::Override<QString> jurSqlKept_{JurSQL};
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        JournalDb::TearDown();
    }
};

// The texts of column `column` of the picked rows, in list order.
QStringList picked(const QTreeWidget* list, int column) {
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        if (list->topLevelItem(r)->isSelected()) out << list->topLevelItem(r)->text(column);
    return out;
}

}  // namespace

TEST_F(SortedPicks, AHeaderClickKeepsThePickedRowsAndTheUsersRow) {
    // Six lessons whose teachers alternate and whose lesson numbers run down, journalled as they were written.
    const struct {
        int ur, idp;
    } written[] = {{6, 1}, {5, 2}, {4, 1}, {3, 2}, {2, 1}, {1, 2}};
    for (const auto& l : written) {
        lesson(QDate(2024, 3, 5), l.ur, 1, l.idp, 1, 0);
        exec("INSERT INTO LAST (IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, KOM, REC, ONE, CALC) "
             "VALUES (0, ?, ?, ?, 1, 0, 1, 1, 0, 0, False, False, 'назначение занятия', 1, True, False)",
             {QDate(2024, 3, 5), l.ur, l.idp});
    }
    const struct {
        const char* what;
        std::function<JournalFrame*()> open;
    } journals[] = {
        {"the change log", [] { return new frmLAST; }},
        {"the lesson journal",
         [] {
             // In the order the lessons were written.
             JurSQL = SelectListSQL(QString()).replace("ORDER BY UROKI.IDR DESC , UROKI.DAT, UROKI.UR;",
                                                       "ORDER BY UROKI.ID;");
             return new frmUROKI;
         }},
    };
    // Each case picks rows by their lesson numbers (the user's row the last one clicked), then clicks a header.
    const struct {
        const char* what;
        QStringList pick;
        int column;  // 3 lesson number, 4 teacher
        QStringList picked;
    } cases[] = {
        {"rows apart that the sort brings together", {"6", "4", "2"}, 4, {"6", "4", "2"}},
        {"rows together that the sort takes apart", {"5", "4"}, 4, {"4", "5"}},
        {"rows in two runs after the sort", {"6", "5", "1"}, 3, {"1", "5", "6"}},
    };
    for (const auto& j : journals) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("%1, %2").arg(j.what, c.what).toStdString());
            std::unique_ptr<JournalFrame> w(j.open());
            w->resize(900, 400);
            w->show();
            w->Form_Activate();
            QTreeWidget* list = w->list();
            ASSERT_EQ(list->topLevelItemCount(), 6);
            const auto row = [&](const QString& ur) {
                for (int r = 0; r < list->topLevelItemCount(); ++r)
                    if (list->topLevelItem(r)->text(3) == ur) return list->topLevelItem(r);
                return static_cast<QTreeWidgetItem*>(nullptr);
            };
            for (const QString& ur : c.pick) {
                QTreeWidgetItem* item = row(ur);
                ASSERT_NE(item, nullptr) << ur.toStdString();
                QTest::mouseClick(list->viewport(), Qt::LeftButton,
                                  ur == c.pick.first() ? Qt::NoModifier : Qt::ControlModifier,
                                  list->visualItemRect(item).center());
            }
            ASSERT_EQ(picked(list, 3).size(), c.pick.size());
            QHeaderView* header = list->header();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(c.column) + header->sectionSize(c.column) / 2,
                                     header->height() / 2));
            ASSERT_EQ(list->topLevelItemCount(), 6);
            QStringList order;
            for (int r = 0; r < 6; ++r) order << list->topLevelItem(r)->text(c.column);
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << order.join(',').toStdString();
            EXPECT_EQ(picked(list, 3), c.picked);
            ASSERT_NE(list->currentItem(), nullptr);
            EXPECT_EQ(list->currentItem()->text(3), c.pick.last());
        }
    }
}
