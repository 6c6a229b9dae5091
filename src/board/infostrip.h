#pragma once
// The information strip under the grid: the selected cell's lesson, the main timetable's lesson or
// subgroups behind it, its bans and the workload counters. The labels keep their places in twips, but each one
// is as wide as its text: a longer text moves the labels after it in its line to the right.
#include <QWidget>
#include <array>

#include "board/boardmodel.h"

class QLabel;

namespace board {

class InfoStripView : public QWidget {
    Q_OBJECT
public:
    explicit InfoStripView(QWidget* parent = nullptr);
    void showStrip(const InfoStrip& strip);
    QLabel* Label1(int i) const { return label1_[static_cast<size_t>(i)]; }
    QLabel* Label2(int i) const { return label2_[static_cast<size_t>(i)]; }
    // The width (pixels) the shown labels reach: the frame that holds the strip is widened to it.
    int neededWidth() const { return needed_; }
    // The width (pixels) the board has for the labels. Where the counters on the right do not fit beside the
    // lesson's lines, they go in one line under them, so that every text stays whole.
    void setRoom(int px);
    // The height (twips) the strip takes beyond its usual frame: nonzero while the counters stand under the lines.
    int extraHeight() const;

signals:
    void neededWidthChanged(int width);
    void extraHeightChanged();

private:
    void arrange();

    int room_ = 0;
    int extra_ = 0;

    std::array<QLabel*, 33> label1_{};  // Label1: 0-19 the lesson's lines, 20-32 the counters
    std::array<QLabel*, 10> label2_{};  // Label2: the subgroup boxes of the second line
    int needed_ = 0;
};

}  // namespace board
