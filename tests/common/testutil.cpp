/*
 * Gives tests a program folder of their own, whole-file reading and writing, and ways to work
 * windows as a user would. The window helpers need a running application and let its event loop
 * turn, so handlers of the program may run inside them. Those that talk to the X server share one
 * lookup of the toolkit's connection and, without it, fall back to the toolkit's answer or do
 * nothing. The sorting check is built from the header click and the column reading beside it.
 */
#include "testutil.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

#include "platform/settings/settings.h"
#include "platform/shell/shell.h"

namespace testutil {

TempAppDir::TempAppDir() {
    shell::setAppPath(dir_.path());
    settings::setStorePath(dir_.path() + QStringLiteral("/settings.ini"));
}

// The paths are cleared before the member folder is removed. They become empty instead of
// returning to earlier values, so a second folder living inside the first one's lifetime leaves
// the first without its paths.
TempAppDir::~TempAppDir() {
    shell::setAppPath(QString());
    settings::setStorePath(QString());
}

// An empty file and one that cannot be opened give the same result.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Replaces earlier content. A failed open ends only this function, and the calling test runs on
// unless it checks for the failure.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The environment variable wins over the source folder compiled in, even when it is set but empty.
QString fixturesDir() { return qEnvironmentVariable("RASP_FIXTURES", QStringLiteral(RASP_SOURCE_DIR "/tests/fixtures")); }

void showActive(QWidget* window) {
    window->show();
    // This sets the toolkit's own idea of the active window at once, while activateWindow() asks
    // the window system, whose answer may come after the single round of events below.
    QApplication::setActiveWindow(window);
    window->activateWindow();
    QCoreApplication::processEvents();
}

// Events are handled during the wait; false once the default time limit of qWaitFor runs out.
bool becomesActive(const QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

namespace {
// The connection to the X server the program's windows are on; none on a platform without one.
xcb_connection_t* xConnection() {
    // The interface is null on other platforms, such as offscreen. The connection belongs to the
    // toolkit and must not be closed here.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
}  // namespace

QPoint placeOnScreen(const QWidget* window) {
    xcb_connection_t* c = xConnection();
    // Without a native window there is nothing to ask the server about, and winId() would create
    // one.
    if (!c || !window->windowHandle()) return window->mapToGlobal(QPoint(0, 0));
    // The root of the first screen the server lists; the window's corner 0, 0 is translated into
    // its coordinates.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(window->winId()), root, 0, 0), nullptr);
    if (!r) return window->mapToGlobal(QPoint(0, 0));
    const QPoint at(r->dst_x, r->dst_y);
    // xcb hands replies over as malloc'd memory.
    std::free(r);
    return at;
}

void freshInputTime() {
    xcb_connection_t* c = xConnection();
    if (!c) return;
    QWidget* window = nullptr;
    // Takes the first visible window or dialog; popups and tooltips have other window types and
    // are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!window && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) window = w;
    if (!window) return;
    // A property of the tests' own changed on one of the program's windows comes back as an event with the server's
    // time, which the toolkit takes as the time of the latest input; it is waited for, and then the toolkit has it.
    static const xcb_atom_t kProperty = [c] {
        static const char name[] = "_RASP_TEST_INPUT_TIME";
        // Asked once per run. The 0 has the server create the name if it is new, and sizeof less 1
        // leaves out the closing zero: 21 characters.
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }();
    if (kProperty == XCB_ATOM_NONE) return;
    struct Seen : QAbstractNativeEventFilter {
        xcb_window_t id = 0;
        xcb_atom_t property = 0;
        bool seen = false;
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            if (type != "xcb_generic_event_t") return false;
            const auto* e = static_cast<const xcb_generic_event_t*>(message);
            // The top bit marks an event sent by another client, so it is masked off: 156 and 28
            // both read as 28, a property change.
            if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window == id && p->atom == property) seen = true;
            // False lets the event travel on to the toolkit, which must see it to take its time.
            return false;
        }
    } filter;
    filter.id = static_cast<xcb_window_t>(window->winId());
    filter.property = kProperty;
    // In place before the change is requested, so the answer cannot slip past it.
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    static quint32 round = 0;
    ++round;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, filter.id, kProperty, XCB_ATOM_CARDINAL, 32, 1, &round);
    // xcb buffers requests; without the flush the change could stay unsent during the wait.
    xcb_flush(c);
    const bool seen = QTest::qWaitFor([&filter] { return filter.seen; }, 2000);
    QCoreApplication::instance()->removeNativeEventFilter(&filter);
    EXPECT_TRUE(seen) << "the X server's time did not come back";
}

void clickHeader(QTreeWidget* list, int column) {
    QHeaderView* header = list->header();
    ASSERT_TRUE(header->isVisible()) << "the list's header is not shown";
    ASSERT_GT(header->sectionSize(column), 0) << "column " << column << " has no width";
    // The middle of the section: one starting at 100 and 60 wide, in a header 24 high, is clicked
    // at 130, 12.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

// Reads top-level rows only, hidden ones included, in their present order.
QStringList columnTexts(const QTreeWidget* list, int column) {
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(column);
    return out;
}

void expectHeaderSortsOnEachClick(QTreeWidget* list, int column, int shown) {
    const QStringList before = columnTexts(list, shown);
    ASSERT_GE(before.size(), 2);
    // Done on a copy, as removeDuplicates() changes the list; it returns how many it removed. With
    // repeated texts, two different row orders could look the same.
    ASSERT_EQ(QStringList(before).removeDuplicates(), 0) << "the compared column needs different texts";
    clickHeader(list, column);
    const QStringList first = columnTexts(list, shown);
    clickHeader(list, column);
    const QStringList second = columnTexts(list, shown);
    QStringList reversed = first;
    std::reverse(reversed.begin(), reversed.end());
    // After a, b, c the second click must give c, b, a. Equal values in the clicked column can
    // keep their order in both directions and fail this. The order after the first click is not
    // itself judged.
    EXPECT_EQ(second, reversed) << "the second click on the same column did not reverse the order";
    clickHeader(list, column);
    EXPECT_EQ(columnTexts(list, shown), first) << "the third click did not sort again";
}

}  // namespace testutil
