#include "frmObnova.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "data/globals.h"
#include "platform/shell/shell.h"
#include "remoteaccess.h"
#include "supportcontact.h"

namespace {

FrmObnova::Fetcher g_fetcher;

mail::HttpResult fetch(const QString& url) { return g_fetcher ? g_fetcher(url) : mail::HttpGet(url); }

QString decodePage(const mail::HttpResult& r) {
    const int at = r.contentType.toLower().indexOf("charset=");
    if (at >= 0) {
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

}  // namespace

void FrmObnova::setFetcher(Fetcher f) { g_fetcher = std::move(f); }

FrmObnova::FrmObnova(const QString& url, QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    if (parent) setWindowIcon(parent->window()->windowIcon());
    setWindowTitle(QStringLiteral("Удаленный доступ"));

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    Ok = new QPushButton(QStringLiteral("Обновить"), this);
    Cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    Ok->setVisible(false);
    Cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1, 1);
    layout->addLayout(buttons);
    resize(533, 402);

    connect(Ok, &QPushButton::clicked, this, &FrmObnova::Ok_Click);
    connect(Cancel, &QPushButton::clicked, this, &FrmObnova::Cancel_Click);
    connect(this, &QDialog::rejected, this, [] { DialOK = false; });
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &FrmObnova::openLink);

    Navigate(url);
}

void FrmObnova::Ok_Click() {
    DialOK = true;
    close();
}

void FrmObnova::Cancel_Click() {
    DialOK = false;
    close();
}

void FrmObnova::Navigate(const QString& url) {
    base_ = QUrl(url);
    if (url.trimmed().isEmpty()) {
        WebBrowser1->setHtml(QStringLiteral("<p>Адрес страницы не указан в настройках программы.</p>"));
        return;
    }
    const mail::HttpResult r = fetch(url);
    if (r.ok) {
        WebBrowser1->setHtml(decodePage(r));
        return;
    }
    WebBrowser1->setHtml(QStringLiteral("<p>Не удалось загрузить страницу: ") + r.error.toHtmlEscaped() +
                         QStringLiteral("</p><p><a href=\"") + url.toHtmlEscaped() + QStringLiteral("\">") +
                         url.toHtmlEscaped() + QStringLiteral("</a></p>"));
}

void FrmObnova::openLink(const QUrl& link) {
    const QUrl target = base_.resolved(link);
    const QString scheme = target.scheme().toLower();
    // Only web pages and mail addresses leave the window; anything else on a page is not followed.
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") shell::OpenDocument(target.toString());
}

QString RemotePageUrl(RemotePage kind) {
    if (kind == RemotePage::AmmyyAdmin) return QStringLiteral("https://www.ammyy.com/ru/");
    return RemoteAccessHelpUrl();
}

FrmObnova* ShowRemotePage(RemotePage kind, QWidget* parent) {
    if (kind == RemotePage::AmmyyAdmin)
        ShowRemoteAccessNotice(
            QStringLiteral("Скачайте с официального сайта программу для удаленного доступа, после сообщите нам "
                           "название программы и данные для подключения к Вашему компьютеру по бесплатному телефону ") +
            SupportPhone() + QStringLiteral(" или e-mail: ") + SupportAddress() +
            QStringLiteral("\r\n\r\nПоказывать это сообщение в дальнейшем?"));
    auto* w = new FrmObnova(RemotePageUrl(kind), parent);
    w->showMaximized();
    return w;
}
