// Every reference book opens from its menu item over the sample institution, once per kind.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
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
