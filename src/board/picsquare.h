#pragma once
// The small square at the lower right corner of the cursor's cell: a left click shows where the lesson's
// objects are busy, a right click offers the kinds, and a drag with the left button carries the lesson away
// (Ctrl held: a copy).
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace board {

class PicSquare : public QWidget {
    Q_OBJECT
public:
    explicit PicSquare(QWidget* parent = nullptr);

    // Button 1 left, 2 right; shift-state bits as the board's keys have them.
    std::function<void(int button, int shift)> mouseDown;
    // The pointer moved with `leftHeld` and the shift-state bits.
    std::function<void(bool leftHeld, int shift)> mouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// The pointer's picture while a lesson is dragged: an arrow with a dashed rectangle, and a plus sign when the
// lesson is copied.
QPixmap DragPicture(bool copy);

}  // namespace board
