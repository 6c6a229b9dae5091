#include "testutil.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

#include "platform/settings/settings.h"
#include "platform/shell/shell.h"

namespace testutil {

TempAppDir::TempAppDir() {
    shell::setAppPath(dir_.path());
    settings::setStorePath(dir_.path() + QStringLiteral("/settings.ini"));
}

TempAppDir::~TempAppDir() {
    shell::setAppPath(QString());
    settings::setStorePath(QString());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QString fixturesDir() { return qEnvironmentVariable("RASP_FIXTURES", QStringLiteral(RASP_SOURCE_DIR "/tests/fixtures")); }

void showActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    QCoreApplication::processEvents();
}

bool becomesActive(const QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

void clickHeader(QTreeWidget* list, int column) {
    QHeaderView* header = list->header();
    ASSERT_TRUE(header->isVisible()) << "the list's header is not shown";
    ASSERT_GT(header->sectionSize(column), 0) << "column " << column << " has no width";
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

QStringList columnTexts(const QTreeWidget* list, int column) {
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(column);
    return out;
}

void expectHeaderSortsOnEachClick(QTreeWidget* list, int column, int shown) {
    const QStringList before = columnTexts(list, shown);
    ASSERT_GE(before.size(), 2);
    ASSERT_EQ(QStringList(before).removeDuplicates(), 0) << "the compared column needs different texts";
    clickHeader(list, column);
    const QStringList first = columnTexts(list, shown);
    clickHeader(list, column);
    const QStringList second = columnTexts(list, shown);
    QStringList reversed = first;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(second, reversed) << "the second click on the same column did not reverse the order";
    clickHeader(list, column);
    EXPECT_EQ(columnTexts(list, shown), first) << "the third click did not sort again";
}

}  // namespace testutil
