// The assistant's window: the start page, the link words that run commands, the window's placement and its
// check box; and the hook through which the main window opens it. The commands a link runs are the main window's.
#include "frmBrowser.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBrowser>
#include <functional>
#include <optional>

#include "data/globals.h"
#include "data/openers.h"
#include "data/settingvalues.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/afterpaint.h"
#include "platform/ui/ui.h"
#include "frametitles.h"
#include "shellhooks.h"
#include "startup.h"

namespace {
// Runs the assistant's window, a text browser whose links are either command words or real
// addresses, with a check box below it. Open() raises the window that is already there or makes
// one, and Form_Load() places it from the stored settings and brings up the start page. Both that
// page and clicked links go through Navigate(), which lets BeforeNavigate2() and DecideLink()
// choose between a command, a message and a page. Closing stores the placement in twips for the
// next opening, and g_instance holds the one open window meanwhile.
constexpr double kTwipsPerPixel = 15.0;
QPointer<frmBrowser> g_instance;
// While true, Form_Load() puts the start page off until the browser has first been painted.
bool g_pageAfterPaint = false;
QPointer<QMdiArea> g_hostArea;
// Tells an area that was given and has since been destroyed from no area at all: in the first case
// g_hostArea has become null while this is still true.
bool g_hostIsSet = false;

const QString kSettings = QStringLiteral("Settings");
const QString kUser = QStringLiteral("User");
const QString kCheckCaption = QStringLiteral("Открывать Помощник при запуске программы");

// A stored number: its text as written on any locale, decimal comma or point.
double storedNumber(const QString& text, double defaultValue) {
    if (text.isEmpty()) return defaultValue;
    // A decimal comma becomes a point first, because Val stops reading at a comma: "10,5" gives
    // 10.5.
    return vb::Val(QString(text).replace(u',', u'.'));
}

QString startPage() {
    return AssistPath.isEmpty() ? shell::InAppPath(QStringLiteral("Помощник/index.htm")) : AssistPath;
}

}  // namespace

void frmBrowser::setStartPageAfterPaint(bool after) { g_pageAfterPaint = after; }

// Pairs the last part of a link's address with the name of the command it runs. DecideLink()
// compares the words exactly, letter case included, so a word changed here has to change in the
// pages too.
const std::vector<AssistantLink>& AssistantLinks() {
    static const std::vector<AssistantLink> links = {
        {QStringLiteral("СоздатьБазуДанных"), QStringLiteral("mnuFileCr_Click")},
        {QStringLiteral("СправочникПараметры"), QStringLiteral("mnuToolsOptions_Click")},
        {QStringLiteral("ПланшетУроков"), QStringLiteral("LoadNewDoc")},
        {QStringLiteral("СправочникНагрузки"), QStringLiteral("mnuSpravohnikNagr_Click")},
        {QStringLiteral("СправочникПричиныЗапретов"), QStringLiteral("mnuSpravohnikZapr_Click")},
        {QStringLiteral("ТекущееРасписание"), QStringLiteral("mnuOperAkt_Click")},
        {QStringLiteral("СправочникМетодическиеОбъединения"), QStringLiteral("mnuSpravohnicKaf_Click")},
        {QStringLiteral("СправочникПараллели"), QStringLiteral("mnuSpravohnikOtdel_Click")},
        {QStringLiteral("СправочникТипыАудиторий"), QStringLiteral("mnuSpravohnikTipAud_Click")},
        {QStringLiteral("СправочникАудитории"), QStringLiteral("mnuSpravohnikAud_Click")},
        {QStringLiteral("СправочникУчителя"), QStringLiteral("mnuSpravohnicPrepod_Click")},
        {QStringLiteral("СправочникТипыКлассов"), QStringLiteral("mnuSpravohnikTipG_Click")},
        {QStringLiteral("СправочникВидыОбучения"), QStringLiteral("mnuSpravohnikVidOb_Click")},
        {QStringLiteral("СправочникУчебныеКлассы"), QStringLiteral("mnuSpravohnikGrup_Click")},
        {QStringLiteral("СправочникУчащиеся"), QStringLiteral("mnuSpravohnikStud_Click")},
        {QStringLiteral("СправочникПредметы"), QStringLiteral("mnuSpravohnicPredmet_Click")},
        {QStringLiteral("СправочникПраздничныеДни"), QStringLiteral("mnuSpravohnikDay_Click")},
        {QStringLiteral("СправочникВремяУроков"), QStringLiteral("mnuSpravohnikTime_Click")},
        {QStringLiteral("СправочникТипыУроков"), QStringLiteral("mnuSpravohnikTipZ_Click")},
        {QStringLiteral("АнализНагрузкиУ"), QStringLiteral("mnuReportAP_Click")},
        {QStringLiteral("АнализНагрузкиК"), QStringLiteral("mnuReportAG_Click")},
        {QStringLiteral("АнализНагрузкиА"), QStringLiteral("mnuReportAA_Click")},
        {QStringLiteral("СправочникПроектыРасписания"), QStringLiteral("mnuSpravohnicRASP_Click")},
        {QStringLiteral("ЖурналЗамен"), QStringLiteral("mnuReportZam_Click")},
        {QStringLiteral("ЛистПроблем"), QStringLiteral("mnuReportProb_Click")},
        {QStringLiteral("ВыполнениеНагрузки"), QStringLiteral("mnuReportPF_Click")},
        {QStringLiteral("ТабельПоУчителям"), QStringLiteral("mnuReportTabel_Click")},
        {QStringLiteral("АнализНагрузкиТА"), QStringLiteral("mnuReportAT_Click")},
        {QStringLiteral("ВыполнениеЗаМесяц"), QStringLiteral("mnuReportPFM_Click")},
        {QStringLiteral("УчетЧасовЗаМесяц"), QStringLiteral("mnuReportFG_Click")},
        {QStringLiteral("УчетПоТипамУроков"), QStringLiteral("mnuReportPFT_Click")},
        {QStringLiteral("УчетПоТипамКлассов"), QStringLiteral("mnuReportPFTG_Click")},
        {QStringLiteral("ПередачаНагрузки"), QStringLiteral("mnuReportPFY_Click")},
        {QStringLiteral("ВыборкаУроков"), QStringLiteral("mnuOperSel_Click")},
        {QStringLiteral("ЖурналИзменений"), QStringLiteral("mnuEditIzm_Click")},
        // Where a step needs more than a line, the page sends the reader to a chapter of the user manual.
        {QStringLiteral("РуководствоПользователя"), QStringLiteral("mnuHelpManual_Click")},
    };
    return links;
}

// Links arrive resolved against the page's folder, so the word stands after the last slash or
// backslash: "/C:/Помощник/ПланшетУроков" gives "ПланшетУроков". With no separator both searches
// return -1 and the whole text comes back; an address ending in a slash gives empty text.
QString LinkComponent(const QString& address) {
    const qsizetype cut = std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\'));
    return address.mid(cut + 1);
}

// The whole last part has to equal a command word, so "ПланшетУроков.htm" is still an ordinary
// page. Whatever matches nothing is treated as an address to go to.
LinkDecision DecideLink(const QString& address) {
    const QString word = LinkComponent(address);
    for (const auto& link : AssistantLinks())
        if (word == link.word) return {LinkAction::Command, link.command};
    if (word == QStringLiteral("Ссылка") || word == QStringLiteral("ссылка")) return {LinkAction::Message, {}};
    return {LinkAction::Navigate, {}};
}

// All lengths are in twips, 15 to a pixel. With nothing stored and a client area of 15360 by 11520
// (1024 by 768 pixels), the result is a normal window at 0, 0 of 11000 by 6500.
BrowserPlacement ComputeBrowserPlacement(double clientWidth, double clientHeight, const QString& state,
                                         const QString& left, const QString& top, const QString& width,
                                         const QString& height) {
    BrowserPlacement p;
    p.state = static_cast<int>(storedNumber(state, 0));
    if (p.state == 1) p.state = 0;  // a window is never brought back minimized
    if (p.state != 2) p.state = 0;
    p.left = storedNumber(left, 0);
    // Leaves at least 400 twips, about 27 pixels, between the left edge and the end of the area:
    // at a width of 15360, 14960 is kept and 14961 becomes 0. The top follows the same rule.
    if (p.left < 0 || p.left > clientWidth - 400) p.left = 0;
    p.top = storedNumber(top, 0);
    if (p.top < 0 || p.top > clientHeight - 400) p.top = 0;
    p.width = storedNumber(width, 11000);
    // A size out of range is not cut to the nearest limit but replaced by the area less 400: 16000
    // in an area of 15360 gives 14960, and so does 300.
    if (p.width > clientWidth || p.width < 400) p.width = clientWidth - 400;
    p.height = storedNumber(height, 6500);
    if (p.height > clientHeight || p.height < 400) p.height = clientHeight - 400;
    return p;
}

void InstallAssistant(QMdiArea* area) {
    g_hostArea = area;
    g_hostIsSet = area != nullptr;
    // The hook captures nothing and reads the globals when it is called, so it sees the area
    // installed last. With a null area the assistant opens as a window of its own.
    setAssistantWindowHook([] {
        // A main window that is gone leaves no place to open in.
        if (g_hostIsSet && !g_hostArea) return;
        frmBrowser::Open(g_hostArea);
    });
}

frmBrowser* frmBrowser::openInstance() { return g_instance.data(); }

// Gives back the existing window or a new one, and null when the start page is not found.
frmBrowser* frmBrowser::Open(QMdiArea* area) {
    if (g_instance) {
        QWidget* f = g_instance->frame();
        f->show();
        f->raise();
        // Inside an area the frame is made active through the area; activateWindow() serves a
        // window of its own.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        else
            f->activateWindow();
        return g_instance;
    }
    auto* w = new frmBrowser;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The frame takes the window's title once it is placed and shown.
    std::optional<FramesUntitled> untitled;
    if (area) {
        auto* sub = new QMdiSubWindow;
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // This makes the window a child of the frame, which is how frame() and clientArea()
        // recognise that they are inside an area, so it has to come before Form_Load().
        sub->setWidget(w);
        // Comes after setWidget(), which hands the window's title to the frame: a frame without a
        // title would be passed over and get its title later.
        untitled.emplace(QList<QMdiSubWindow*>{sub});
        area->addSubWindow(sub);
    }
    // On failure g_instance is still unset, so the next call tries again from the start.
    if (!w->Form_Load()) {
        w->frame()->deleteLater();
        return nullptr;
    }
    g_instance = w;
    if (w->frame()->windowState() & Qt::WindowMaximized)
        w->frame()->showMaximized();
    else
        w->frame()->show();
    w->show();
    return w;
}

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Ваш Помощник"));
    WebBrowser1 = new QTextBrowser(this);
    // Every link comes to us first: it may be a command word rather than a page.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    Check1 = new QCheckBox(kCheckCaption, this);
    Check1->setChecked(false);
    // Any change of the state counts, including the one Form_Load() makes.
    connect(Check1, &QCheckBox::toggled, this, [this](bool) { Check1_Click(); });
    // A link may be relative, so it is resolved against the page now shown before anything is
    // decided about it.
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { Navigate(WebBrowser1->source().resolved(url)); });
    resize(733, 433);
}

// The widget to place, show and measure: the frame inside an area, otherwise the window itself.
QWidget* frmBrowser::frame() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

// The main window's client area in twips; a window of its own measures against the screen.
QSize frmBrowser::clientArea() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        return sub->mdiArea()->viewport()->size() * kTwipsPerPixel;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        return s->availableGeometry().size() * kTwipsPerPixel;
    return QSize(1024, 768) * kTwipsPerPixel;
}

// Needs the window already set in its frame, since the parent decides which area it is measured
// against, and runs before the frame is shown. False means the start page is missing and the
// window is closing.
bool frmBrowser::Form_Load() {
    const QSize client = clientArea();
    // Read through the settings' one reader, so that a damaged value is logged; the placement then checks the range.
    auto stored = [](const char* key, double def) {
        // The placement takes its values as text, so the checked numbers are written out again,
        // with a decimal point and up to 15 digits.
        return QString::number(NumberSetting(kSettings, QString::fromLatin1(key), def), 'g', 15);
    };
    const BrowserPlacement p =
        ComputeBrowserPlacement(client.width(), client.height(), stored("BrowserState", 0), stored("BrowserLeft", 0),
                                stored("BrowserTop", 0), stored("BrowserWidth", 11000), stored("BrowserHeight", 6500));
    QWidget* f = frame();
    // Back from twips to pixels: the default 11000 by 6500 gives 733 by 433, the size the
    // constructor sets too.
    f->setGeometry(qRound(p.left / kTwipsPerPixel), qRound(p.top / kTwipsPerPixel), qRound(p.width / kTwipsPerPixel),
                   qRound(p.height / kTwipsPerPixel));
    f->setWindowState(p.state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);

    const QString page = startPage();
    if (!QFileInfo(page).isFile()) {
        // With WA_DeleteOnClose this schedules the window's deletion, hence the return at once;
        // Open() disposes of the frame.
        close();
        return false;
    }
    const QUrl start = QUrl::fromLocalFile(page);
    if (g_pageAfterPaint) {
        ui::AfterFirstPaint(WebBrowser1->viewport(), this, [this, start] {
            // A page the user went to meanwhile stays.
            if (WebBrowser1->source().isEmpty()) Navigate(start);
            TellStartupStep("assistant");
        });
    } else {
        Navigate(start);
    }

    // An empty value is written out as 1, so the choice is stored even if the user never touches
    // the box.
    if (settings::GetSetting(kUser, QStringLiteral("IsOurHelp")).isEmpty())
        settings::SaveSetting(kUser, QStringLiteral("IsOurHelp"), QStringLiteral("1"));
    // The box starts unchecked. A stored 1 therefore toggles it, and Check1_Click() just saves 1
    // again; a stored 0 changes nothing, so opening the window does not bring up the message about
    // switching off.
    Check1->setChecked(IntSetting(kUser, QStringLiteral("IsOurHelp"), 1, -32768, 32767) == 1);
    layoutControls();
    return true;
}

void frmBrowser::Check1_Click() {
    if (!Check1->isChecked())
        ui::MsgBox(QStringLiteral("При снятой галочке окно \"Ваш Помощник\" не будет отображаться при запуске "
                                  "программы. В случае необходимости Вы всегда сможете его открыть с помощью "
                                  "кнопки на панели инструментов \"Ваш Помощник\", либо через меню Справка - Ваш "
                                  "Помощник."),
                   ui::vbInformation);
    // Saved after the message is dismissed, from the state the box has then.
    settings::SaveSetting(kUser, QStringLiteral("IsOurHelp"), Check1->isChecked() ? "1" : "0");
}

void frmBrowser::BeforeNavigate2(const QUrl& url, bool& cancel) {
    // Refused unless the decision below is to navigate, so the other branches do their work and
    // simply return.
    cancel = true;
    // The words are Cyrillic and may come percent-encoded, so they are compared in decoded form.
    // An address without a path is judged by its full text.
    const QString address = url.path(QUrl::FullyDecoded).isEmpty() ? url.toString() : url.path(QUrl::FullyDecoded);
    const LinkDecision d = DecideLink(address);
    switch (d.action) {
        case LinkAction::Command:
            // The board opened from the assistant is not positioned on any lesson.
            if (d.command == QLatin1String("LoadNewDoc")) DocPos = false;
            shellhooks::RunCommand(d.command);
            return;
        case LinkAction::Message:
            ui::MsgBox(QStringLiteral("Вы нажали на ссылку. С помощью других ссылок можно открывать справочники "
                                      "программы и другие возможности. Спасибо за работу в программе "
                                      "\"Ливорта-расписание\"."),
                       ui::vbInformation);
            return;
        case LinkAction::Navigate: cancel = false; return;
    }
}

void frmBrowser::Navigate(const QUrl& url) {
    bool cancel = false;
    BeforeNavigate2(url, cancel);
    if (cancel) return;
    if (url.isLocalFile() || url.scheme().isEmpty())
        WebBrowser1->setSource(url);
    else  // pages on the web open in the desktop's browser
        shell::OpenDocumentOrSay(url.toString(), QStringLiteral("страницу"));
}

// 120 twips are 8 pixels. The layout and the minimum width both count with this margin.
int frmBrowser::checkLeft() const { return qRound(120 / kTwipsPerPixel); }

// What the check box needs beside its text: the indicator, its spacing and the margins.
static int checkChrome(const QCheckBox* box) {
    QStyleOptionButton o;
    // Gives the style the box's own state and font, so the measures fit the way it is drawn.
    o.initFrom(box);
    return box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &o, box) +
           box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &o, box) + 4;
}

// Fills each line with as many words as fit and never splits a word. One wider than `width` gets a
// line to itself, so a tiny or even negative width puts each of the five words on its own line.
QString frmBrowser::checkCaption(int width) const {
    const QFontMetrics fm = Check1->fontMetrics();
    const QStringList words = kCheckCaption.split(u' ');
    QStringList lines;
    for (const QString& word : words) {
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + u' ' + word) <= width)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    return lines.join(u'\n');
}

// The narrowest text width at which the caption takes at most `lines` lines.
int frmBrowser::checkTextWidth(int lines) const {
    const QFontMetrics fm = Check1->fontMetrics();
    const int whole = fm.horizontalAdvance(kCheckCaption);
    // Starts from an even share of the caption and widens by 4 pixels: a caption of 300 for two
    // lines is tried at 150, 154 and so on. `lines` must be at least 1; text of n lines holds n -
    // 1 breaks, hence the strict comparison.
    for (int w = whole / lines; w < whole; w += 4)
        if (checkCaption(w).count(u'\n') < lines) return w;
    return whole;
}

// Adds up the same margin, indicator and 4 spare pixels that layoutControls() takes off, so at
// this width the caption fits in two lines. Change the two together.
QSize frmBrowser::minimumSizeHint() const { return {checkLeft() + checkChrome(Check1) + checkTextWidth(2) + 4, 160}; }

void frmBrowser::layoutControls() {
    const int h = height();
    // The caption goes on a second line rather than being cut where the window is narrow.
    Check1->setText(checkCaption(width() - checkLeft() - checkChrome(Check1) - 4));
    // The height is read just below, so the box has to take the size of its newly wrapped text
    // first.
    Check1->adjustSize();
    // The strip under the page is at least 20 pixels (300 twips) high, and more when the wrapped
    // caption needs it.
    const int bottom = std::max(qRound(300 / kTwipsPerPixel), Check1->height());
    // In a window lower than the strip the browser would get a negative height, so the controls
    // stay where they were.
    if (h < bottom) return;
    WebBrowser1->setGeometry(0, 0, width(), h - bottom);
    Check1->move(checkLeft(), h - bottom);
}

void frmBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void frmBrowser::closeEvent(QCloseEvent* event) {
    QWidget* f = frame();
    const Qt::WindowStates st = f->windowState();
    // The geometry of a minimized window is not the one to come back to, so the last stored place
    // and size are kept and only the state is written.
    if (!(st & Qt::WindowMinimized)) {
        const QRect g = f->geometry();
        settings::SaveSetting(kSettings, QStringLiteral("BrowserLeft"), vb::NumText(g.x() * kTwipsPerPixel));
        settings::SaveSetting(kSettings, QStringLiteral("BrowserTop"), vb::NumText(g.y() * kTwipsPerPixel));
        settings::SaveSetting(kSettings, QStringLiteral("BrowserWidth"), vb::NumText(g.width() * kTwipsPerPixel));
        settings::SaveSetting(kSettings, QStringLiteral("BrowserHeight"), vb::NumText(g.height() * kTwipsPerPixel));
    }
    // Minimized is tested first, as a window can carry both flags. The stored 1 is read back as a
    // normal window by ComputeBrowserPlacement().
    const int state = (st & Qt::WindowMinimized) ? 1 : (st & Qt::WindowMaximized) ? 2 : 0;
    settings::SaveSetting(kSettings, QStringLiteral("BrowserState"), QString::number(state));
    event->accept();
    // The next opening makes a new window, even before this one is gone.
    if (g_instance == this) g_instance = nullptr;
}

void frmBrowser::keyPressEvent(QKeyEvent* event) {
    if (shellhooks::HandleHelpKey(event)) return;
    QWidget::keyPressEvent(event);
}
