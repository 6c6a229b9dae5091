#pragma once
// The page window, in one of two modes. Remote-access mode shows a page about remote access (a
// remote-access program's own page or the maker's instructions). Update-news mode shows the news of
// program versions newer than the running one, with a note on running the update and the button
// "Обновить", which opens the maker's download page in the desktop's browser: nothing downloaded is
// ever run by the program. Links of a page lead out to the desktop's browser. Each opening makes a
// new window that stays open beside the main window.
#include <QDialog>
#include <QUrl>
#include <functional>

#include "platform/mail/mail.h"

class QLabel;
class QPushButton;
class QTextBrowser;

enum class RemotePage { AmmyyAdmin, Instructions };

// The news text, an HTML fragment listing versions newest first, as the update-news mode shows it.
inline QString ObnovaNews;

class FrmObnova : public QDialog {
    Q_OBJECT
public:
    enum class Mode { RemoteAccess, UpdateNews };

    // Opens in remote-access mode on the page at `url`.
    explicit FrmObnova(const QString& url, QWidget* parent = nullptr);
    // Opens in update-news mode on ObnovaNews; `failure`, when not empty, is shown instead of the news.
    FrmObnova(Mode mode, const QString& failure, QWidget* parent = nullptr);

    QTextBrowser* WebBrowser1;  // the page or the news
    QPushButton* Ok;            // "Обновить": hidden for remote-access pages
    QPushButton* Cancel;        // "Закрыть"
    QLabel* Text2;              // the note of the update-news mode; hidden in remote-access mode

    Mode mode() const { return mode_; }

    void Ok_Click();
    void Cancel_Click();
    // Fetches the page and shows it; a page that cannot be fetched shows why, with its address.
    void Navigate(const QString& url);
    // Where a link of the page leads: out to the desktop's browser or mail program.
    void openLink(const QUrl& link);

    // How pages are fetched; tests install a fake (nullptr: the real fetch over the network).
    using Fetcher = std::function<mail::HttpResult(const QString&)>;
    static void setFetcher(Fetcher f);

    // The window's fixed width: 8000 twips.
    static constexpr int kWidth = 8000 / 15;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend FrmObnova* ShowUpdateNews(QWidget* parent);
    void build();
    Mode mode_ = Mode::RemoteAccess;
    QUrl base_;
};

// The address each remote-access page command shows; empty when it is not set.
QString RemotePageUrl(RemotePage kind);

// The menu's commands "AmmyyAdmin" and "Открыть инструкцию": the notice (first command only),
// then a new page window shown without waiting.
FrmObnova* ShowRemotePage(RemotePage kind, QWidget* parent = nullptr);

// The news as the window shows it: entities decoded, only the entries of versions newer than `running`
// ("major.minor.revision") kept, wrapped as a page, links reduced to their text, and the "see all changes"
// links removed.
QString UpdateNewsPage(const QString& news, const QString& running);
// The note under the news, naming the product.
QString UpdateNoteText(const QString& product);

// Fetches the news page from the address in the settings into ObnovaNews and opens a new window in
// update-news mode, shown without waiting. A news page that cannot be fetched shows why instead.
FrmObnova* ShowUpdateNews(QWidget* parent = nullptr);
