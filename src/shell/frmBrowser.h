#pragma once
// The assistant ("Ваш Помощник"): local pages from the folder "Помощник" beside the program, whose links
// either lead to other pages or name a command word that runs a command of the main window.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <vector>

class QCheckBox;
class QMdiArea;
class QTextBrowser;

// One link word and the main-window command it runs (the handler's name, handed to the command hook).
struct AssistantLink {
    QString word;
    QString command;
};
// The link words in the order they are compared: the 35 commands of the pages, then the user manual.
const std::vector<AssistantLink>& AssistantLinks();

// The part of an address after its last path separator, extension included.
QString LinkComponent(const QString& address);

enum class LinkAction { Command, Message, Navigate };
struct LinkDecision {
    LinkAction action;
    QString command;  // for Command
};
// What a link does: a command word runs its command, "Ссылка"/"ссылка" shows a message, anything else
// navigates. Words compare exactly, case included.
LinkDecision DecideLink(const QString& address);

// Where the window opens, in twips inside the main window's client area.
struct BrowserPlacement {
    int state = 0;  // 0 normal, 2 maximized
    double left = 0, top = 0, width = 0, height = 0;
};
// From the stored texts (empty texts take the defaults) and the client area's size in twips.
BrowserPlacement ComputeBrowserPlacement(double clientWidth, double clientHeight, const QString& state,
                                         const QString& left, const QString& top, const QString& width,
                                         const QString& height);

// Connects the assistant opener (ShowAssistant) to this window, opening inside `area` (the main window's
// client area; none: a window of its own). The main window calls it once at start-up.
void InstallAssistant(QMdiArea* area);

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    // Creates the one window on first use (inside `area` when given) or brings the open one forward.
    // Returns nothing when the window closed itself during loading (no start page).
    static frmBrowser* Open(QMdiArea* area = nullptr);
    static frmBrowser* openInstance();
    // While set (the start), a window opened loads its start page only once its page area has been painted: the
    // main window with its board comes on screen without waiting for the page, which follows at once.
    static void setStartPageAfterPaint(bool after);

    explicit frmBrowser(QWidget* parent = nullptr);

    QTextBrowser* WebBrowser1;  // the assistant's page
    QCheckBox* Check1;          // "Открывать Помощник при запуске программы"

    // Placement, the start page and the check box; false when the window had to close itself.
    bool Form_Load();
    void Check1_Click();
    // Decides a navigation about to be made; `cancel` is set when it must not go ahead.
    void BeforeNavigate2(const QUrl& url, bool& cancel);
    // Follows a link or an address as a click on it would.
    void Navigate(const QUrl& url);
    // As narrow as the window can be with its check box's caption on two lines: it may share the main window with
    // a board that needs most of the width.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* frame();
    QSize clientArea();
    void layoutControls();
    // The check box's caption broken into lines of at most `width` pixels (none shorter than its longest word).
    QString checkCaption(int width) const;
    int checkLeft() const;
    int checkTextWidth(int lines) const;
};
