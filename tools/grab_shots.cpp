// Makes the pictures of the user manual: starts the program as on a first start (the sample institution in a
// temporary program folder, settings of its own), opens its main windows one by one and grabs each into a PNG
// with an 8-bit palette. Run it again whenever a window changes and commit what it writes:
//   QT_QPA_PLATFORM=offscreen build/bin/grab_shots docs/manual/images
// The resources (assistant, templates, tips) are taken from the folder of the executable.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "board/frmKab.h"
#include "data/globals.h"
#include "exchange/export_stat.h"
#include "hooks.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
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
// While set, a run's questions go here first and are answered as the user would; nothing means the usual answer.
std::function<std::optional<ui::Answer>(const ui::Question&)> g_user;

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

// A window of its own is grabbed without the frame the desktop draws around it: a title bar like the one the
// main window draws for its child windows goes on top, so that the picture is found by the window's title.
QImage withTitleBar(QWidget* w, const QImage& body) {
    if (!w->isWindow() || w->windowTitle().isEmpty()) return body;
    const int bar = 24;
    QImage out(body.width(), body.height() + bar, QImage::Format_RGB32);
    out.fill(QColor(0x30, 0x6d, 0xc4));
    QPainter p(&out);
    p.drawImage(0, bar, body);
    QFont f = w->font();
    f.setBold(false);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, body.width(), bar), Qt::AlignCenter, w->windowTitle());
    p.end();
    return out;
}

void save(QWidget* w, const QString& name) {
    if (!w) {
        std::fprintf(stderr, "grab_shots: нет окна для %s\n", qPrintable(name));
        g_failed = true;
        return;
    }
    const QImage image = withPalette(withTitleBar(w, w->grab().toImage()));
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
    if (g_user)
        if (std::optional<ui::Answer> a = g_user(q)) return *a;
    if (q.kind == ui::Kind::ShowModal && !g_pendingDialog.isEmpty()) {
        return ui::dialog([](QDialog* d) {
            d->show();
            settle();
            if (g_pendingDialog == QStringLiteral("import.png"))  // the columns as wide as their captions
                for (QTreeWidget* list : d->findChildren<QTreeWidget*>())
                    list->header()->resizeSections(QHeaderView::ResizeToContents);
            settle(200);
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
void childShot(frmMain& main, const QString& name, const QString& item, QSize size,
               const std::function<void(QWidget*)>& prepare = {}) {
    closeChildren(main);
    const QSet<QWidget*> before = ownWindows(main);
    main.Click(item, -1);
    settle();
    for (QWidget* w : ownWindows(main)) {
        if (before.contains(w)) continue;
        if (prepare) {
            prepare(w);
            settle();
        }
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
        if (prepare) {
            prepare(frame->widget());
            settle(1000);
        }
    }
    save(frame, name);
}

// The day the pictures of the journals show: a Tuesday of the sample's current timetable.
const QDate kShownDay(2020, 9, 22);

// Every date box of a window set to `day`, as the user would pick it.
void setDates(QWidget* w, QDate day) {
    for (QDateEdit* box : w->findChildren<QDateEdit*>()) box->setDate(day);
}

// The sample has neither substitutions nor problems, and its subjects carry no difficulty: a few changes of the
// kind a user makes give the journals and the chart something to show. On the shown day one lesson of the
// current timetable goes to another teacher and one loses its classroom; every subject gets a difficulty.
void prepareData() {
    try {
        const QVariantList day{QDateTime(kShownDay, QTime(0, 0))};
        QList<std::pair<qint32, qint32>> lessons;  // (lesson, teacher)
        {
            auto rs = DB->OpenRecordset(
                QStringLiteral("SELECT UROKI.ID, UROKI.IDP FROM UROKI WHERE UROKI.IDR=0 AND UROKI.DAT=? AND "
                               "UROKI.IDP>0 AND UROKI.IDA>0 ORDER BY UROKI.UR, UROKI.ID;"),
                dao::dbOpenSnapshot, day);
            for (; !rs->Eof(); rs->MoveNext()) lessons << std::make_pair(rs->value(0).toInt(), rs->value(1).toInt());
        }
        if (lessons.size() < 10) {
            std::fprintf(stderr, "grab_shots: на %s мало занятий (%lld)\n", qPrintable(kShownDay.toString()),
                         static_cast<long long>(lessons.size()));
            g_failed = true;
            return;
        }
        qint32 other = 0;
        for (const auto& [id, teacher] : lessons)
            if (teacher != lessons.first().second) other = teacher;
        DB->Execute(QStringLiteral("UPDATE UROKI SET IDP=? WHERE ID=?;"), {other, lessons.first().first});
        DB->Execute(QStringLiteral("UPDATE UROKI SET IDA=0 WHERE ID=?;"), {lessons[lessons.size() / 2].first});
        DB->Execute(QStringLiteral("UPDATE SPPRED SET TRUD = (IDD MOD 7) + 3;"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grab_shots: данные для рисунков не записаны: %s\n", e.what());
        g_failed = true;
    } catch (...) {
        std::fprintf(stderr, "grab_shots: данные для рисунков не записаны\n");
        g_failed = true;
    }
}

// The statistics programs keep their own database files, which a first start does not have: for the picture of
// the export window, stand-ins of both are made where the window looks for them, each listing the sample's college
// and two others, so the window offers the sample's college for the export.
void plantStatisticsFiles() {
    const QString own = rsRasp ? rsRasp->value(QStringLiteral("NAIM")).toString() : QString();
    const QList<std::pair<qint64, QString>> colleges{{12345678, own.isEmpty() ? QStringLiteral("Колледж") : own},
                                                     {23456789, QStringLiteral("Технологический колледж")},
                                                     {34567890, QStringLiteral("Педагогический колледж")}};
    const auto make = [&](const QString& path, const QString& dataTable, const QString& rowKey) {
        QFile::remove(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto db = dao::CreateDatabase(path);
        db->Execute(
            QStringLiteral("CREATE TABLE T_INSTITUTION ([OKPO] DOUBLE, [Name] STRING(255), [pole1] "
                           "STRING(255), [pole2] STRING(255), [pole3] STRING(255), [pole5] DATETIME, "
                           "[Post] STRING(255))"));
        for (const auto& [code, name] : colleges)
            db->Execute(QStringLiteral("INSERT INTO T_INSTITUTION (OKPO, Name) VALUES (?, ?)"),
                        {static_cast<double>(code), name});
        db->Execute(dataTable);
        db->Execute(rowKey);
        db->Close();
    };
    try {
        QString columns;
        for (int i = 1; i <= 12; ++i) columns += QStringLiteral(", [GR%1] DOUBLE").arg(i);
        make(exportstat::Db2NKPath(),
             QStringLiteral("CREATE TABLE T_DATA ([OKPO] DOUBLE, [VO] SMALLINT, [RAZDEL_ID] "
                            "SMALLINT, [STRK] SMALLINT, [SPEC] STRING(50)") +
                 columns + QStringLiteral(", [GR18] DOUBLE)"),
             QStringLiteral("CREATE UNIQUE INDEX RowKey ON T_DATA (OKPO, VO, RAZDEL_ID, STRK, SPEC)"));
        make(exportstat::Db1TehPath(),
             QStringLiteral("CREATE TABLE T1 ([ID_Object] DOUBLE, [ID_VO] SMALLINT, [ID_Section] SMALLINT, [ID_Row] "
                            "BYTE, [SPEC] STRING(50), [p1] DOUBLE, [P2] DOUBLE)"),
             QStringLiteral("CREATE UNIQUE INDEX RowKey ON T1 (ID_Object, ID_VO, ID_Section, ID_Row, SPEC)"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grab_shots: файлы статистики не созданы: %s\n", e.what());
        g_failed = true;
    }
}

// Whether a list has a row with a number other than nought after its first column.
bool showsFigures(const QTreeWidget* list) {
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        for (int c = 1; c < list->columnCount(); ++c) {
            bool number = false;
            const double value = list->topLevelItem(r)->text(c).trimmed().replace(u',', u'.').toDouble(&number);
            if (number && value != 0) return true;
        }
    return false;
}

// A window with a second list that shows what belongs to the row chosen in its first one (the days of a
// teacher's month): its rows are chosen one by one, as a user clicking them would, until the second list shows
// figures. True when one did.
bool chooseRowWithDetail(QWidget* w) {
    const QList<QTreeWidget*> lists = w->findChildren<QTreeWidget*>();
    if (lists.size() < 2) return false;
    QTreeWidget* top = lists.first();
    for (int r = 0; r < top->topLevelItemCount() && r < 200; ++r) {
        top->setCurrentItem(top->topLevelItem(r));
        settle(60);
        for (QTreeWidget* other : lists)
            if (other != top && other->isVisible() && showsFigures(other)) {
                top->scrollToItem(top->currentItem());
                return true;
            }
    }
    return false;
}

// The lists of a window take the keyboard, so that no date box shows its text half selected.
void focusFirstList(QWidget* w) {
    if (auto* list = w->findChild<QTreeWidget*>()) list->setFocus();
}

void triggerAction(QWidget* w, const QString& objectName) {
    if (auto* a = w->findChild<QAction*>(objectName)) a->trigger();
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

// A push button of a window by its caption.
QAbstractButton* buttonCalled(QWidget* w, const QString& caption) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (QString(b->text()).remove(u'&') == caption && b->isVisible()) return b;
    std::fprintf(stderr, "grab_shots: нет кнопки «%s»\n", qPrintable(caption));
    g_failed = true;
    return nullptr;
}

// Opens a window by its menu item at its own size: the window itself when it opens on its own, otherwise its
// frame inside the main window, in the top left corner.
QWidget* openWindow(frmMain& main, const QString& item) {
    closeChildren(main);
    const QSet<QWidget*> before = ownWindows(main);
    main.Click(item, -1);
    settle();
    for (QWidget* w : ownWindows(main))
        if (!before.contains(w)) return w;
    QMdiSubWindow* frame = activeFrame(main);
    if (frame) {
        frame->showNormal();
        frame->move(0, 0);
        settle();
    }
    return frame;
}

// The publishing window after a run on the shown day into the temporary program folder's "www": grabbed when
// the run says it is done, with the run's log and its progress bar as the user sees them then.
void webShot(frmMain& main) {
    QDir().mkpath(shell::InAppPath(QStringLiteral("www")));
    QWidget* w = openWindow(main, QStringLiteral("mnuReportWeb"));
    if (!w) {
        save(nullptr, QStringLiteral("web.png"));
        return;
    }
    setDates(w, kShownDay);
    settle();
    QAbstractButton* start = buttonCalled(w, QStringLiteral("Начать"));
    if (!start) return;
    bool grabbed = false;
    g_user = [&](const ui::Question& q) -> std::optional<ui::Answer> {
        if (q.kind != ui::Kind::MsgBox || q.text != QStringLiteral("Создание веб-страниц завершено.")) return {};
        save(w, QStringLiteral("web.png"));
        grabbed = true;
        return ui::button(ui::vbOK);
    };
    // The button takes the keyboard as under the user's click, so the date box shows no selected text.
    start->setFocus();
    start->click();
    g_user = nullptr;
    settle(200);
    if (!grabbed) {
        std::fprintf(stderr, "grab_shots: публикация не завершилась\n");
        g_failed = true;
    }
    w->close();
    settle(200);
}

// The main-timetable window after composing the sample's timetable. The sample's main timetable is locked, since
// a current timetable exists: the lock is lifted in Параметры as the user would, then the timetable is composed,
// answering Yes to replacing the project's lessons and the usual No to compaction. It is the last picture, so
// the others show the sample's own timetable.
void osnRaspShot(frmMain& main) {
    closeChildren(main);
    g_user = [](const ui::Question& q) -> std::optional<ui::Answer> {
        if (q.kind != ui::Kind::ShowModal) return {};
        return ui::dialog([](QDialog* d) {
            d->show();
            settle();
            for (QAbstractButton* box : d->findChildren<QAbstractButton*>())
                if (box->text() == QStringLiteral("Запретить изменения в основном расписании") && box->isChecked())
                    box->click();
            if (QAbstractButton* ok = buttonCalled(d, QStringLiteral("OK"))) ok->click();
            settle(200);
            d->hide();
            return d->result();
        });
    };
    main.Click(QStringLiteral("mnuToolsOptions"), -1);
    settle();
    g_user = nullptr;
    QWidget* w = openWindow(main, QStringLiteral("mnuOperOsn"));
    if (!w) {
        save(nullptr, QStringLiteral("osnrasp.png"));
        return;
    }
    QAbstractButton* compose = buttonCalled(w, QStringLiteral("Составить основное расписание"));
    if (!compose) return;
    g_user = [](const ui::Question& q) -> std::optional<ui::Answer> {
        if (q.kind == ui::Kind::MsgBox && q.text.startsWith(QStringLiteral("Проект основного расписания:")))
            return ui::button(ui::vbYes);
        return {};
    };
    compose->setFocus();
    compose->click();
    g_user = nullptr;
    settle();
    save(w, QStringLiteral("osnrasp.png"));
    w->close();
    settle(200);
}

// Each button of the two tool bars on its own, "tools/<key>.png", for the manual's table of the buttons: drawn as
// it is when it can be pressed (a first start has nothing to undo, and the manual is not beside this program), and
// not pressed in.
void toolButtonShots(frmMain& main) {
    QDir().mkpath(g_out + QStringLiteral("/tools"));
    const bool shown = main.tbSpr->isVisible();
    main.tbSpr->setVisible(true);
    settle(300);
    for (QToolBar* bar : {main.tbToolBar, main.tbSpr})
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->objectName().isEmpty()) continue;
            const bool enabled = a->isEnabled(), checked = a->isChecked();
            a->setEnabled(true);
            a->setChecked(false);
            settle(50);
            save(bar->widgetForAction(a), QStringLiteral("tools/") + a->objectName() + QStringLiteral(".png"));
            a->setChecked(checked);
            a->setEnabled(enabled);
        }
    main.tbSpr->setVisible(shown);
    settle(300);
}

void takeShots(frmMain& main) {
    // The first start as the user sees it: the board and the assistant side by side.
    settle(1500);
    main.Click(QStringLiteral("mnuWindowTileVertical"));
    settle();
    // A step on the board's grid and back: the workload of the selected lesson fills the list under it.
    for (QMdiSubWindow* frame : main.MDIArea->subWindowList())
        if (frame->widget() && frame->widget()->objectName() == QStringLiteral("frmDocument")) {
            main.MDIArea->setActiveSubWindow(frame);
            break;
        }
    settle();
    if (QWidget* focus = QApplication::focusWidget()) {
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(focus, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(focus, &release);
        }
    }
    settle(1500);
    save(&main, QStringLiteral("main.png"));
    toolButtonShots(main);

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
            csv.write(QStringLiteral(
                          "Преподаватель;Группа;П/г;Дисциплина;Аудитория;Тип аудитории;\"Всего, час.\";Начало;"
                          "Окончание;Тип занятия;Часов в 2 нед.\n"
                          "Павлова Н.А.;Б 11;0;Химия;317;Общего пользования;32;01.09.2020;31.12.2020;Лекция;4\n"
                          "Жукова Н.И.;Б 11;0;История;317;Общего пользования;32;01.09.2020;31.12.2020;Лекция;4\n"
                          "Фролова И.Н.;Б 22;0;Экология;317;Общего пользования;16;01.09.2020;31.12.2020;Лекция;2\n")
                          .toUtf8());
        csv.close();
        dialogShot(main, QStringLiteral("import.png"), [&] { book->Toolbar1_ButtonClick(QStringLiteral("keyImp")); });
        g_importFile.clear();
    }
    prepareData();
    childShot(main, QStringLiteral("tekras.png"), QStringLiteral("mnuOperAkt"), QSize());
    childShot(main, QStringLiteral("problems.png"), QStringLiteral("mnuReportProb"), QSize(1000, 420), [](QWidget* w) {
        triggerAction(w, QStringLiteral("keyCur"));
        settle();
        setDates(w, kShownDay);
        settle();
        focusFirstList(w);
    });
    childShot(main, QStringLiteral("substitutions.png"), QStringLiteral("mnuReportZam"), QSize(1000, 420),
              [](QWidget* w) {
                  setDates(w, kShownDay);
                  settle();
                  focusFirstList(w);
              });
    // Wide enough for the chart's whole title.
    childShot(main, QStringLiteral("chart.png"), QStringLiteral("mnuGr"), QSize(1180, 600), [](QWidget* w) {
        if (auto* classes = w->findChild<QComboBox*>(QStringLiteral("Cm1")); classes && classes->count() > 1)
            classes->setCurrentIndex(1);
    });
    childShot(main, QStringLiteral("changes.png"), QStringLiteral("mnuEditIzm"), QSize(1000, 420));
    childShot(main, QStringLiteral("select.png"), QStringLiteral("mnuOperSel"), QSize());
    childShot(main, QStringLiteral("print.png"), QStringLiteral("mnuReportRasp"), QSize());
    childShot(main, QStringLiteral("fulfilment.png"), QStringLiteral("mnuReportPF"), QSize(1000, 560));
    childShot(main, QStringLiteral("hours.png"), QStringLiteral("mnuReportPFM"), QSize(1000, 480),
              [](QWidget* w) { chooseRowWithDetail(w); });
    childShot(main, QStringLiteral("timesheet.png"), QStringLiteral("mnuReportTabel"), QSize(),
              [](QWidget* w) { setDates(w, QDate(2020, 9, 30)); });
    webShot(main);
    plantStatisticsFiles();
    // The colleges' names are long: each box shows its name from the start, as after a click on it and Home.
    childShot(main, QStringLiteral("export.png"), QStringLiteral("mnuFileExport"), QSize(), [](QWidget* w) {
        for (QComboBox* box : w->findChildren<QComboBox*>())
            if (box->lineEdit()) box->lineEdit()->setCursorPosition(0);
    });
    closeChildren(main);
    dialogShot(main, QStringLiteral("options.png"), [&] { main.Click(QStringLiteral("mnuToolsOptions")); });
    // The teacher picker of a substitution: the first lesson of the shown day, every department listed.
    board::SlotDate = kShownDay;
    NomUr = 1;
    board::SlotIDR = 0;
    UrokID = 0;
    KabFiltr = 0;
    KolChel = 0;
    DialMode = 2;
    dialogShot(main, QStringLiteral("teachers.png"), [&] { ShowKab(&main); });
    osnRaspShot(main);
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
