// Makes the pictures of the user manual: starts the program as on a first start (the sample institution in a
// temporary program folder, settings of its own), opens its main windows one by one and grabs each into a PNG
// with an 8-bit palette. Run it again whenever a window changes and commit what it writes:
//   QT_QPA_PLATFORM=offscreen build/bin/grab_shots docs/manual/images
// The resources (assistant, templates, tips) are taken from the folder of the executable.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "hooks.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "shell/childwindow.h"
#include "shell/frmMain.h"
#include "shell/startup.h"


namespace {

QString g_out;
QString g_pendingDialog;  // the picture the next modal dialog goes into
QString g_importFile;     // the file the import is given, while its picture is being made
int g_written = 0;
bool g_failed = false;

void settle(int ms = 600) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

// The picture with an 8-bit palette: its own colours when it has few enough, otherwise its 256 most frequent
// ones, every other colour drawn in the nearest of them (a window has few colours apart from the edges of its
// letters, and a picture without dithering noise stays small).
QImage withPalette(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) ++counts[line[x]];
    }
    QList<QPair<qint64, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) byCount << qMakePair(it.value(), it.key());
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<QRgb> table;
    for (qsizetype i = 0; i < byCount.size() && i < 256; ++i) table << byCount[i].second;
    QHash<QRgb, uchar> index;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QRgb c = it.key();
        int best = 0;
        qint64 bestDistance = -1;
        for (int i = 0; i < table.size(); ++i) {
            const qint64 dr = qRed(c) - qRed(table[i]), dg = qGreen(c) - qGreen(table[i]),
                         db = qBlue(c) - qBlue(table[i]);
            const qint64 d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        index.insert(c, static_cast<uchar>(best));
    }
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) target[x] = index.value(line[x]);
    }
    return out;
}

void save(QWidget* w, const QString& name) {
    if (!w) {
        std::fprintf(stderr, "grab_shots: нет окна для %s\n", qPrintable(name));
        g_failed = true;
        return;
    }
    const QImage image = withPalette(w->grab().toImage());
    const QString path = g_out + u'/' + name;
    if (!image.save(path, "PNG", 9)) {
        std::fprintf(stderr, "grab_shots: не записан %s\n", qPrintable(path));
        g_failed = true;
        return;
    }
    ++g_written;
    std::printf("%s %dx%d %lld байт\n", qPrintable(name), image.width(), image.height(),
                static_cast<long long>(QFile(path).size()));
}

// Every question the program asks is answered "cancel"; a modal dialog awaited for a picture is shown, grabbed
// and closed.
ui::Answer answer(const ui::Question& q) {
    if (q.kind == ui::Kind::ShowModal && !g_pendingDialog.isEmpty()) {
        return ui::dialog([](QDialog* d) {
            d->show();
            settle();
            save(d, g_pendingDialog);
            g_pendingDialog.clear();
            d->hide();
            return static_cast<int>(QDialog::Rejected);
        });
    }
    if (q.kind == ui::Kind::OpenFile && !g_importFile.isEmpty()) return ui::text(g_importFile);
    std::fprintf(stderr, "grab_shots: вопрос «%s» — ответ «Отмена»\n", qPrintable(ui::describe(q)));
    return ui::button(q.kind == ui::Kind::MsgBox && ui::buttonsOf(q.style) == ui::vbYesNo ? ui::vbNo : ui::vbCancel);
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            copyTree(fi.filePath(), to + u'/' + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + u'/' + fi.fileName());
    }
}

QMdiSubWindow* activeFrame(frmMain& main) { return main.MDIArea->activeSubWindow(); }

void closeChildren(frmMain& main) {
    main.MDIArea->closeAllSubWindows();
    settle(300);
}

// The windows shown on their own (not inside the main window) at this moment.
QSet<QWidget*> ownWindows(frmMain& main) {
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible()) out.insert(w);
    return out;
}

// Opens a window by its menu item and grabs it: its frame inside the main window at the given size, or the
// window itself when it opens on its own.
void childShot(frmMain& main, const QString& name, const QString& item, QSize size, int index = -1) {
    closeChildren(main);
    const QSet<QWidget*> before = ownWindows(main);
    main.Click(item, index);
    settle();
    for (QWidget* w : ownWindows(main)) {
        if (before.contains(w)) continue;
        save(w, name);
        w->close();
        settle(200);
        return;
    }
    QMdiSubWindow* frame = activeFrame(main);
    if (frame) {
        frame->showNormal();
        if (size.isValid()) frame->resize(size);
        frame->move(0, 0);
        settle();
    }
    save(frame, name);
}

// Opens a modal dialog by its menu item and grabs it while it is shown.
void dialogShot(frmMain& main, const QString& name, const std::function<void()>& open) {
    g_pendingDialog = name;
    open();
    settle(200);
    if (!g_pendingDialog.isEmpty()) {
        std::fprintf(stderr, "grab_shots: диалог для %s не открылся\n", qPrintable(name));
        g_pendingDialog.clear();
        g_failed = true;
    }
    (void)main;
}

void takeShots(frmMain& main) {
    // The first start as the user sees it: the board and the assistant side by side.
    settle(1500);
    main.Click(QStringLiteral("mnuWindowTileVertical"));
    settle();
    save(&main, QStringLiteral("main.png"));

    // The board on its own, filled, with the workload of the selected cell beside it.
    closeChildren(main);
    main.LoadNewDoc();
    settle();
    if (QMdiSubWindow* frame = activeFrame(main)) {
        frame->showMaximized();
        settle();
        if (ChildWindow* board = main.ActiveChild()) {
            // A few steps into the grid so that a lesson and its workload are shown.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : board;
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(focus, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QApplication::sendEvent(focus, &release);
            }
        }
        settle(1200);
    }
    save(&main, QStringLiteral("board.png"));

    childShot(main, QStringLiteral("workload.png"), QStringLiteral("mnuSpravohnikNagr"), QSize(1000, 560));
    if (ChildWindow* book = main.ActiveChild()) {
        dialogShot(main, QStringLiteral("editor.png"), [&] { book->Toolbar1_ButtonClick(QStringLiteral("keyEdit")); });
        // The import of three workload rows from a file with a semicolon between the fields, captions first.
        g_importFile = shell::InAppPath(QStringLiteral("Документы/Нагрузка.csv"));
        QDir().mkpath(QFileInfo(g_importFile).path());
        QFile csv(g_importFile);
        if (csv.open(QIODevice::WriteOnly))
            csv.write(QStringLiteral("Преподаватель;Группа;П/г;Дисциплина;Аудитория;Часов в 2 нед.\n"
                                     "Павлова Н.А.;Б 11;0;Химия;317;4\n"
                                     "Жукова Н.И.;Б 11;0;История;317;4\n"
                                     "Фролова И.Н.;Б 22;0;Экология;317;2\n")
                          .toUtf8());
        csv.close();
        dialogShot(main, QStringLiteral("import.png"), [&] { book->Toolbar1_ButtonClick(QStringLiteral("keyImp")); });
        g_importFile.clear();
    }
    childShot(main, QStringLiteral("osnrasp.png"), QStringLiteral("mnuOperOsn"), QSize());
    childShot(main, QStringLiteral("tekras.png"), QStringLiteral("mnuOperAkt"), QSize());
    childShot(main, QStringLiteral("problems.png"), QStringLiteral("mnuReportProb"), QSize(1000, 420));
    childShot(main, QStringLiteral("substitutions.png"), QStringLiteral("mnuReportZam"), QSize(1000, 420));
    childShot(main, QStringLiteral("changes.png"), QStringLiteral("mnuEditIzm"), QSize(1000, 420));
    childShot(main, QStringLiteral("select.png"), QStringLiteral("mnuOperSel"), QSize());
    childShot(main, QStringLiteral("print.png"), QStringLiteral("mnuReportRasp"), QSize());
    childShot(main, QStringLiteral("fulfilment.png"), QStringLiteral("mnuReportPF"), QSize(1000, 560));
    childShot(main, QStringLiteral("hours.png"), QStringLiteral("mnuReportPFM"), QSize(1000, 480));
    childShot(main, QStringLiteral("timesheet.png"), QStringLiteral("mnuReportTabel"), QSize());
    childShot(main, QStringLiteral("web.png"), QStringLiteral("mnuReportWeb"), QSize());
    childShot(main, QStringLiteral("export.png"), QStringLiteral("mnuFileExport"), QSize());
    closeChildren(main);
    dialogShot(main, QStringLiteral("options.png"), [&] { main.Click(QStringLiteral("mnuToolsOptions")); });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ливорта-расписание"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: grab_shots <folder for the pictures>\n");
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(g_out);
    vb::SetRussianLocale();
    ui::InstallWindowRules();

    // A program folder and settings of its own, so that the user's are never touched.
    QTemporaryDir home;
    const QString resources = QApplication::applicationDirPath();
    for (const QString& entry : {QStringLiteral("Помощник"), QStringLiteral("Шаблоны"), QStringLiteral("Веб-шаблоны")})
        copyTree(resources + u'/' + entry, home.path() + u'/' + entry);
    QFile::copy(resources + QStringLiteral("/TIPOFDAY.TXT"), home.path() + QStringLiteral("/TIPOFDAY.TXT"));
    shell::setAppPath(home.path());
    settings::setStorePath(home.path() + QStringLiteral("/settings.ini"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    shell::setOpenRecorder([](const QString&) {});
    ui::setTestMode(&answer);

    InstallProgramHooks();
    if (!Main({})) {
        std::fprintf(stderr, "grab_shots: программа не запустилась\n");
        return 1;
    }
    frmMain* main = frmMain::instance();
    for (int i = 0; i < 100 && (!main || !main->isVisible()); ++i) {
        settle(100);
        main = frmMain::instance();
    }
    if (!main) return 1;
    main->showNormal();
    main->setGeometry(0, 0, 1100, 700);
    main->activateWindow();
    takeShots(*main);
    std::printf("grab_shots: %d pictures in %s\n", g_written, qPrintable(g_out));
    main->close();
    settle(300);
    return g_failed ? 1 : 0;
}
