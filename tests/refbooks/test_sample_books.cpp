// Every reference book opens from its menu item over the sample institution, once per kind.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "refbooks/frmSPRAV.h"
#include "sampledb.h"
#include "shell/frmMain.h"
#include "testutil.h"

namespace {

class SampleBooks : public SampleDb {};

int windowsTitled(frmMain& main, const QString& title) {
    int n = 0;
    for (QMdiSubWindow* sub : main.LoadedWindows())
        if (sub->widget() && sub->widget()->windowTitle() == title) ++n;
    return n;
}

}  // namespace

TEST_F(SampleBooks, EveryKindOpensFromItsMenuItemAndASecondRequestKeepsOneWindow) {
    ASSERT_TRUE(built_);
    InstallRefbooks();
    auto* main = new frmMain;
    main->show();
    struct Case {
        const char* item;
        int kind;
        const char* title;
    };
    const Case cases[] = {
        {"mnuSpravohnikNagr", 0, "Нагрузка"},
        {"mnuSpravohnikOtdel", 1, "Специальности"},
        {"mnuSpravohnikGrup", 2, "Учебные группы"},
        {"mnuSpravohnicPrepod", 3, "Преподаватели"},
        {"mnuSpravohnikAud", 4, "Аудитории"},
        {"mnuSpravohnikTipAud", 5, "Типы аудиторий"},
        {"mnuSpravohnicPredmet", 6, "Дисциплины"},
        {"mnuSpravohnicKaf", 7, "Кафедры"},
        {"mnuSpravohnikDay", 8, "Праздничные дни"},
        {"mnuSpravohnikZapr", 9, "Причины запретов"},
        {"mnuSpravohnikTime", 10, "Время занятий"},
        {"mnuSpravohnikTipZ", 12, "Типы занятий"},
        {"mnuSpravohnikTipG", 14, "Типы групп"},
        {"mnuSpravohnikStud", 15, "Студенты"},
        {"mnuSpravohnicRASP", 16, "Проекты расписаний"},
        {"mnuSpravohnikVidOb", 17, "Виды обучения"},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        main->Click(QString::fromLatin1(c.item));
        auto* w = qobject_cast<frmSPRAV*>(main->ActiveChild());
        ASSERT_NE(w, nullptr) << c.item;
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_EQ(w->SprKind(), c.kind);
        EXPECT_GT(w->Спр->topLevelItemCount(), 0) << c.item;
        EXPECT_TRUE(main->menuItem("mnuDeySpr")->isVisible());
        EXPECT_EQ(main->menuItem("mnuDS10")->isVisible(), c.kind == 0) << c.item;
        EXPECT_EQ(main->menuItem("mnuDS11")->isVisible(), c.kind == 15) << c.item;
        main->Click(QString::fromLatin1(c.item));
        EXPECT_EQ(windowsTitled(*main, title), 1) << c.item;
    }
    EXPECT_EQ(main->LoadedWindows().size(), int(std::size(cases)));

    // The workload window of the first teacher: streams painted, footer filled.
    main->Click("mnuSpravohnikNagr");
    auto* workload = qobject_cast<frmSPRAV*>(main->ActiveChild());
    ASSERT_NE(workload, nullptr);
    EXPECT_NE(workload->Label1[1]->text(), "0");

    main->setAttribute(Qt::WA_DeleteOnClose, false);
    delete main;
    UnregisterChildWindow(QStringLiteral("frmSPRAV"));
}

// Letters typed into a book's list, as the keyboard sends them, take the first row whose text begins with them: in
// the workload window, whose hidden sort key begins with the stream's number, as in the other books.
TEST_F(SampleBooks, LettersTypedIntoAListTakeTheRowTheyBeginWith) {
    ASSERT_TRUE(built_);
    InstallRefbooks();
    auto* main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->resize(1200, 800);
    testutil::showActive(main);
    // The word is typed in one go, however long a busy machine holds the test between two of its letters: the
    // pause that starts a new search is made longer than any such hold for the length of the test.
    struct TypingInterval {
        const int usual = QApplication::keyboardInputInterval();
        TypingInterval() { QApplication::setKeyboardInputInterval(60000); }
        ~TypingInterval() { QApplication::setKeyboardInputInterval(usual); }
    } typing;
    const struct {
        const char* item;
        const char* column;  // the caption of the column whose text is typed
    } cases[] = {
        {"mnuSpravohnikNagr", "Дисциплина"},
        {"mnuSpravohnicPrepod", "Фамилия И.О."},
        {"mnuSpravohnicPredmet", "Наименование"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.column);
        main->Click(QString::fromLatin1(c.item));
        auto* w = qobject_cast<frmSPRAV*>(main->ActiveChild());
        ASSERT_NE(w, nullptr);
        QTreeWidget* list = w->Спр;
        int column = -1;
        for (int j = 0; j < list->columnCount(); ++j)
            if (list->headerItem()->text(j) == QString::fromUtf8(c.column)) column = j;
        ASSERT_GT(column, 0);
        ASSERT_GT(list->topLevelItemCount(), 1);
        list->setCurrentItem(list->topLevelItem(0));
        // The last row whose text differs from the first row's: typing it must move there.
        const QString first = list->topLevelItem(0)->text(column).trimmed();
        QString wanted;
        for (int r = list->topLevelItemCount() - 1; r > 0 && wanted.isEmpty(); --r) {
            const QString t = list->topLevelItem(r)->text(column).trimmed();
            if (!t.isEmpty() && !t.startsWith(first, Qt::CaseInsensitive) && !first.startsWith(t, Qt::CaseInsensitive))
                wanted = t;
        }
        ASSERT_FALSE(wanted.isEmpty());
        list->setFocus();
        // A window of its own: nothing was typed into its lists before.
        for (const QChar ch : wanted) QTest::sendKeyEvent(QTest::Click, list, Qt::Key_unknown, QString(ch), {});
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_TRUE(list->currentItem()->text(column).trimmed().startsWith(wanted, Qt::CaseInsensitive))
            << "typed \"" << wanted.toStdString() << "\", the current row shows \""
            << list->currentItem()->text(column).toStdString() << "\"";
        EXPECT_TRUE(list->currentItem()->isSelected());
        w->close();
    }
    delete main;
    UnregisterChildWindow(QStringLiteral("frmSPRAV"));
}
