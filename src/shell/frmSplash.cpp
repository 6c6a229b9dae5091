// The start-up splash: its labels, its timer and its early close on a click or a key. Start-up itself is in
// startup.cpp.
#include "frmSplash.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "data/globals.h"

namespace {
int g_delay = 1000;
// How much earlier than its time the timer wakes the window.
constexpr int kWakeEarlyMs = 3;
}

int frmSplash::delay() { return g_delay; }
void frmSplash::setDelay(int ms) { g_delay = ms; }

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // The timer runs from the window's load, its building and showing included (the first window of the run builds
    // the style and finds the fonts), so the second splash closes as soon as messages flow again after the database
    // step.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // One second exactly: a coarse timer may fire a twentieth of its interval late, and even a precise one wakes the
    // event loop a millisecond or two after its time. So it wakes a little early and the window waits out the rest.
    Timer1->setTimerType(Qt::PreciseTimer);
    delayMs_ = g_delay;
    Timer1->setInterval(std::max(0, delayMs_ - kWakeEarlyMs));
    connect(Timer1, &QTimer::timeout, this, &frmSplash::timeUp);
    startTimer1();

    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Редактор учебного расписания"));

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    Frame1->installEventFilter(this);

    lblLogo = new QLabel(QStringLiteral("Ливорта-расписание"), Frame1);
    QFont big = lblLogo->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    lblLogo->setFont(big);
    lblLogo->setAlignment(Qt::AlignCenter);

    lblProductName = new QLabel(QStringLiteral("Редактор учебного расписания"), Frame1);
    lblProductName->setAlignment(Qt::AlignCenter);
    lblLoading = new QLabel(QStringLiteral("   Идет загрузка..."), Frame1);
    lblVersion = new QLabel(QStringLiteral("Версия %1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision), Frame1);
    lblVersion->setAlignment(Qt::AlignRight);
    lblCopyright = new QLabel(QStringLiteral("Все права защищены."), Frame1);
    lblCopyright->setAlignment(Qt::AlignCenter);

    auto* inner = new QVBoxLayout(Frame1);
    inner->addWidget(lblLogo);
    inner->addWidget(lblProductName);
    inner->addSpacing(12);
    inner->addWidget(lblLoading);
    inner->addWidget(lblVersion);
    inner->addWidget(lblCopyright);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame1);
    resize(460, 240);
}

void frmSplash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown again after it closed: another second.
    if (!Timer1->isActive()) startTimer1();
}

void frmSplash::waitShown(bool stay) {
    if (!stay) {
        exec();
        return;
    }
    // Nothing else of the program is on screen yet: the window's own loop blocks no other window, as its modal
    // showing would not either.
    QEventLoop loop;
    waiting_ = &loop;
    show();
    loop.exec(QEventLoop::DialogExec);
    waiting_ = nullptr;
}

void frmSplash::showAgain() {
    startTimer1();
    raise();
    // Still on screen from its first showing, it is painted already; painting it again only held the start back.
    if (isVisible()) return;
    show();
    repaint();
}

void frmSplash::startTimer1() {
    started_.start();
    Timer1->start();
}

void frmSplash::timeUp() {
    // The timer woke early on purpose: what is left of the time (at most kWakeEarlyMs) passes in a sleep, which ends
    // within a few microseconds of its time.
    const qint64 left = std::min(qint64(delayMs_) * 1000000 - started_.nsecsElapsed(), qint64(kWakeEarlyMs) * 1000000);
    if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    unload();
}

void frmSplash::unload() {
    if (waiting_) {
        // The end of the first showing of a window that stays for its second.
        Timer1->stop();
        waiting_->quit();
        waiting_ = nullptr;
        return;
    }
    try {
        Timer1->stop();
        close();
    } catch (...) {
        // The splash may already be gone with its window.
    }
}

// Closed from outside (the desktop's close) while it waits to be shown again: the wait ends as on a click, and the
// window stays for its second showing.
void frmSplash::closeEvent(QCloseEvent* event) {
    if (waiting_) {
        event->ignore();
        unload();
        return;
    }
    QDialog::closeEvent(event);
}

void frmSplash::keyPressEvent(QKeyEvent*) { unload(); }
void frmSplash::mousePressEvent(QMouseEvent*) { unload(); }

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Frame1 && event->type() == QEvent::MouseButtonPress) {
        unload();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
