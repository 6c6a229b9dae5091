#pragma once
// The page window: shows a page about remote access (a remote-access program's own page or
// the maker's instructions) inside the program. Links lead out to the desktop's browser.
// Each command opens a new window that stays open beside the main window.
#include <QDialog>
#include <QUrl>
#include <functional>

#include "platform/mail/mail.h"

class QPushButton;
class QTextBrowser;

enum class RemotePage { AmmyyAdmin, Instructions };

class FrmObnova : public QDialog {
    Q_OBJECT
public:
    // Opens in remote-access mode on the page at `url`.
    explicit FrmObnova(const QString& url, QWidget* parent = nullptr);

    QTextBrowser* WebBrowser1;
    QPushButton* Ok;      // "Обновить": hidden for remote-access pages
    QPushButton* Cancel;  // "Закрыть"

    void Ok_Click();
    void Cancel_Click();
    // Fetches the page and shows it; a page that cannot be fetched shows why, with its address.
    void Navigate(const QString& url);
    // Where a link of the page leads: out to the desktop's browser or mail program.
    void openLink(const QUrl& link);

    // How pages are fetched; tests install a fake (nullptr: the real fetch over the network).
    using Fetcher = std::function<mail::HttpResult(const QString&)>;
    static void setFetcher(Fetcher f);

private:
    QUrl base_;
};

// The address each remote-access page command shows; empty when it is not set.
QString RemotePageUrl(RemotePage kind);

// The menu's commands "AmmyyAdmin" and "Открыть инструкцию": the notice (first command only),
// then a new page window shown without waiting.
FrmObnova* ShowRemotePage(RemotePage kind, QWidget* parent = nullptr);
