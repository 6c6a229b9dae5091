#include "testutil.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <xcb/xproto.h>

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

void freshInputTime() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    QWidget* window = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!window && w->isVisible() && w->windowHandle()) window = w;
    if (!window) return;
    // A property changed on one of the program's windows comes back as an event with the server's time, which the
    // toolkit takes as the time of the latest input; it is waited for, and then the toolkit has taken it.
    struct Seen : QAbstractNativeEventFilter {
        xcb_window_t id = 0;
        bool seen = false;
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            if (type != "xcb_generic_event_t") return false;
            const auto* e = static_cast<const xcb_generic_event_t*>(message);
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t*>(e)->window == id)
                seen = true;
            return false;
        }
    } filter;
    filter.id = static_cast<xcb_window_t>(window->winId());
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    static int round = 0;
    window->setWindowRole(QStringLiteral("test-input-%1").arg(++round));
    (void)QTest::qWaitFor([&filter] { return filter.seen; }, 1000);
    QCoreApplication::instance()->removeNativeEventFilter(&filter);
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
