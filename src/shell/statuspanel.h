#pragma once
// The status bar's first panel. A line longer than the panel is shown cut with "…" (the whole line in its tool tip):
// the panel never asks for more width than the main window has, so a long message cannot stretch the window past
// the screen. QLabel::text() still gives the whole line.
#include <QLabel>

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(const QString& text, QWidget* parent = nullptr);
    // Shows `text`; true when it does not fit the panel as it stands and is shown cut.
    bool showText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool cut() const;
    void updateTip();
};
