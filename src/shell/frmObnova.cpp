// The page window in its remote-access and update-news modes: fetching and showing a page, links sent to the
// desktop's browser, and the openers of both modes. Nothing fetched is ever run.
#include "frmObnova.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "data/globals.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "remoteaccess.h"
#include "supportcontact.h"

namespace {

// Empty by default, which makes fetch() use mail::HttpGet. It is one variable for the whole
// program, so a fake set through setFetcher serves both modes and stays until setFetcher(nullptr).
FrmObnova::Fetcher g_fetcher;

mail::HttpResult fetch(const QString& url) { return g_fetcher ? g_fetcher(url) : mail::HttpGet(url); }

// Picks the text encoding in order of trust: the charset of the Content-Type header, then what
// decoderForHtml finds in the page itself, then UTF-8. A header that names an unknown charset
// falls through to the page.
QString decodePage(const mail::HttpResult& r) {
    const int at = r.contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        // The 8 is the length of "charset=". For `text/html; charset="utf-8"; x` this takes
        // `"utf-8"; x`, the cut at ';' leaves `"utf-8"`, and without its quotes the name is utf-8.
        QByteArray name = r.contentType.mid(at + 8).trimmed();
        const int end = name.indexOf(';');
        if (end >= 0) name.truncate(end);
        name.replace('"', "");
        QStringDecoder d(name.constData());
        if (d.isValid()) return d.decode(r.body);
    }
    QStringDecoder d = QStringDecoder::decoderForHtml(r.body);
    return d.isValid() ? QString(d.decode(r.body)) : QString::fromUtf8(r.body);
}

const QString kNoAddress = QStringLiteral("<p>Адрес страницы не указан в настройках программы.</p>");

// The error text and the address both go into HTML, so both are escaped. The link keeps the full
// address, so openLink can follow it even where base_ is empty.
QString failurePage(const QString& error, const QString& url) {
    return QStringLiteral("<p>Не удалось загрузить страницу: ") + error.toHtmlEscaped() +
           QStringLiteral("</p><p><a href=\"") + url.toHtmlEscaped() + QStringLiteral("\">") + url.toHtmlEscaped() +
           QStringLiteral("</a></p>");
}

}  // namespace

void FrmObnova::setFetcher(Fetcher f) { g_fetcher = std::move(f); }

// build() must come first, since it creates the WebBrowser1 that Navigate fills. The fetch runs
// inside the constructor, so the window gets its page before anyone can show it.
FrmObnova::FrmObnova(const QString& url, QWidget* parent) : QDialog(parent), mode_(Mode::RemoteAccess) {
    build();
    Navigate(url);
}

// mode_ is set in the initializer list because build() already reads it for the title and the
// hidden widgets. Nothing is fetched here: ShowUpdateNews has filled ObnovaNews or composed
// `failure` beforehand.
FrmObnova::FrmObnova(Mode mode, const QString& failure, QWidget* parent) : QDialog(parent), mode_(mode) {
    build();
    if (mode_ != Mode::UpdateNews) return;
    const QString running = QStringLiteral("%1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision);
    WebBrowser1->setHtml(failure.isEmpty() ? UpdateNewsPage(ObnovaNews, running) : failure);
}

void FrmObnova::build() {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(ui::OwnedWindowFlags());
    if (parent()) setWindowIcon(parentWidget()->window()->windowIcon());
    const bool news = mode_ == Mode::UpdateNews;
    setWindowTitle(news ? QStringLiteral("Информация об обновлениях") : QStringLiteral("Удаленный доступ"));

    WebBrowser1 = new QTextBrowser(this);
    // With its own navigation off, QTextBrowser still emits anchorClicked, so each click goes
    // through openLink, which decides by the scheme.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    Text2 = new QLabel(this);
    Text2->setWordWrap(true);
    Text2->setFrameShape(QFrame::StyledPanel);
    Text2->setFrameShadow(QFrame::Sunken);
    Text2->setBackgroundRole(QPalette::Button);
    Text2->setAutoFillBackground(true);
    Text2->setMargin(4);
    Text2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Ok = new QPushButton(QStringLiteral("Обновить"), this);
    Cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    if (news) {
        Text2->setText(UpdateNoteText(ui::appTitle()));
        Ok->setDefault(true);
    }
    Text2->setVisible(news);
    Ok->setVisible(news);
    Cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1, 1);
    layout->addWidget(Text2);
    layout->addLayout(buttons);
    resize(kWidth, 6030 / 15);

    connect(Ok, &QPushButton::clicked, this, &FrmObnova::Ok_Click);
    connect(Cancel, &QPushButton::clicked, this, &FrmObnova::Cancel_Click);
    // Escape and the title bar's close button end in reject() too, without Cancel_Click, so DialOK
    // is cleared here for them as well.
    connect(this, &QDialog::rejected, this, [] { DialOK = false; });
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &FrmObnova::openLink);
}

// The width stays 8000 twips while the window is restored; only its height follows the user.
void FrmObnova::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The corrected resize brings a second event whose width equals kWidth, and the test then
    // stops the recursion.
    if (!isMaximized() && !isFullScreen() && !isMinimized() && event->size().width() != kWidth)
        resize(kWidth, event->size().height());
}

void FrmObnova::Ok_Click() {
    DialOK = true;
    // accept() hides the window, and WA_DeleteOnClose deletes it later from the event loop, so
    // mode_ can still be read below. After the message box or the browser call no member is
    // touched.
    accept();
    // The update itself is the user's to download and install from the maker's site: the program never runs
    // anything it has downloaded.
    if (mode_ != Mode::UpdateNews) return;
    const QString site = MakerSite();
    if (site.isEmpty()) {
        ui::MsgBox(QStringLiteral("Адрес сайта для загрузки обновления не указан в настройках программы."),
                   ui::vbExclamation);
        return;
    }
    shell::OpenDocumentOrSay(site, QStringLiteral("страницу загрузки обновления"));
}

void FrmObnova::Cancel_Click() {
    DialOK = false;
    reject();
}

void FrmObnova::Navigate(const QString& url) {
    // Kept before the fetch, so that relative links of the page can be resolved in openLink.
    base_ = QUrl(url);
    if (url.trimmed().isEmpty()) {
        WebBrowser1->setHtml(kNoAddress);
        return;
    }
    const mail::HttpResult r = fetch(url);
    WebBrowser1->setHtml(r.ok ? decodePage(r) : failurePage(r.error, url));
}

void FrmObnova::openLink(const QUrl& link) {
    // A relative link such as "faq.html" takes its scheme and folder from base_. With an empty
    // base_ it stays without a scheme and is not followed.
    const QUrl target = base_.resolved(link);
    const QString scheme = target.scheme().toLower();
    // Only web pages and mail addresses leave the window; anything else on a page is not followed.
    if (scheme == u"mailto")
        shell::OpenDocumentOrSay(target.toString(), QStringLiteral("почтовую программу для адреса"));
    else if (scheme == u"http" || scheme == u"https")
        shell::OpenDocumentOrSay(target.toString(), QStringLiteral("страницу"));
}

QString RemotePageUrl(RemotePage kind) {
    if (kind == RemotePage::AmmyyAdmin) return QStringLiteral("https://www.ammyy.com/ru/");
    return RemoteAccessHelpUrl();
}

// The notice precedes the construction of the window, because the constructor already fetches the
// page. An instructions address that is not set comes back empty, and Navigate then shows
// kNoAddress.
FrmObnova* ShowRemotePage(RemotePage kind, QWidget* parent) {
    if (kind == RemotePage::AmmyyAdmin)
        ShowRemoteAccessNotice(
            QStringLiteral("Скачайте с официального сайта программу для удаленного доступа, после сообщите нам "
                           "название программы и данные для подключения к Вашему компьютеру") +
            SupportContactWords() + QStringLiteral("\r\n\r\nПоказывать это сообщение в дальнейшем?"));
    auto* w = new FrmObnova(RemotePageUrl(kind), parent);
    w->showMaximized();
    return w;
}

QString UpdateNewsPage(const QString& news, const QString& running) {
    QString text = news;
    // Because &amp; is decoded first, a doubly escaped "&amp;lt;" also ends as "<". The tags must
    // be real before the searches for "<br" and "<a" below.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Only the entries above the running version's own entry stay: the text is cut before the last line
    // break that opens that entry.
    const int p = text.indexOf(running) + 1;
    // p is the 1-based position of the running version, 0 when it is not found; then the whole
    // news stays. For "New<br>Версия 1.0.5" p is 15, the first 12 characters are searched, "<br"
    // is found at 3 and "New" remains. The guard matters because left() with a negative count
    // returns the whole string.
    if (p > 0 && p - 3 > 0) {
        const int br = text.left(p - 3).lastIndexOf(QStringLiteral("<br"));
        if (br >= 0) text = text.left(br);
    }
    text = QStringLiteral("<HTML><body>") + text + QStringLiteral("</body></HTML>");
    // Links are reduced to their text: the news page lives on its own, nothing in it leads anywhere.
    for (int pass = 0; pass < 100000000; ++pass) {
        const int a = text.indexOf(QStringLiteral("<a"));
        if (a < 0 || a >= text.size() - 1) break;
        const int gt = text.indexOf(u'>', a);
        const int end = text.indexOf(QStringLiteral("</a>"), a);
        // A tag that never closes ends the reduction rather than the text.
        if (gt < 0 || end < 0 || end < gt) break;
        // Each pass unwraps one link: in `x<a href="u">y</a>z` a is 1, gt 12 and end 14, which
        // gives "xyz". The next pass searches from the start again.
        text = text.left(a) + text.mid(gt + 1, end - gt - 1) + text.mid(end + 4);
    }
    // This has to follow both the decoding of "&gt;" and the unwrapping of links, as only then
    // does the phrase stand as plain text.
    text.remove(QStringLiteral("Смотреть все изменения >>"));
    return text;
}

QString UpdateNoteText(const QString& product) {
    return QStringLiteral("Обратите внимание!\nДля обновления программа \"") + product +
           QStringLiteral(
               "\" обязательно должна быть запущена от имени администратора (для операционных систем "
               "Windows 7/8/8.1/10)");
}

// A failed fetch leaves ObnovaNews as the last successful one set it; the window shows `failure`
// instead.
FrmObnova* ShowUpdateNews(QWidget* parent) {
    const QString url = UpdateNewsUrl();
    QString failure;
    if (url.isEmpty()) {
        failure = kNoAddress;
    } else {
        const mail::HttpResult r = fetch(url);
        if (r.ok)
            ObnovaNews = decodePage(r);
        else
            failure = failurePage(r.error, url);
    }
    auto* w = new FrmObnova(FrmObnova::Mode::UpdateNews, failure, parent);
    // The mode constructor takes no address, so base_ is set here, before the window is shown and
    // a link can be clicked.
    w->base_ = QUrl(url);
    w->show();
    return w;
}
