#pragma once
// The splash window of start-up: the product's name, "Идет загрузка..." and the version. It closes itself a
// second after it is loaded, or earlier on a click or a key.
#include <QDialog>
#include <QElapsedTimer>

class QEventLoop;
class QFrame;
class QLabel;
class QTimer;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QFrame* Frame1;  // the boxed panel holding the labels
    QLabel* lblLogo;
    QLabel* lblProductName;  // "Редактор учебного расписания"
    QLabel* lblLoading;      // "   Идет загрузка..."
    QLabel* lblVersion;      // "Версия " + major.minor.revision
    QLabel* lblCopyright;
    QTimer* Timer1;  // closes the window delay() after its load

    // How long the window stays; 1000 ms. Tests shorten it so that nothing waits for real time.
    static int delay();
    static void setDelay(int ms);

    // Shows the window and waits, as its modal showing does, until its time is up or a click or a key ends it. With
    // `stay` the window is left on screen at the end for its second showing (showAgain), and is neither taken off the
    // screen nor built again in between; without, it closes as usual.
    void waitShown(bool stay);
    // The second showing, of the window still on screen or of one not on it (built anew after the password dialog):
    // its time starts anew, it comes to the front, and one not yet on screen shows and paints itself at once.
    void showAgain();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startTimer1();
    void timeUp();
    void unload();

    QEventLoop* waiting_ = nullptr;  // the loop of waitShown(true) while it waits
    QElapsedTimer started_;          // since Timer1 last started: the window's time is counted from there
    int delayMs_ = 0;                // the window's time, as delay() was when it was built
};
