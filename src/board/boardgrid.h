#pragma once
// The board's columns painted by one widget: the frames of the bands, every column's head (kind letter or
// week number, object or date) and its cell labels, and the lesson numbers at the left. The widget's origin
// is the top of the first column frame; positions are the model's twips, turned into pixels here.
#include <QMimeData>
#include <QStaticText>
#include <QTextLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "board/boardkeys.h"
#include "board/boardmodel.h"

namespace board {

constexpr int kTwipsPerPixel = 15;
inline int Px(double twips) { return static_cast<int>(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }

// Where a point of the grid lies.
struct GridHit {
    enum Kind { None, Cell, RowNumber, Frame, Head, Corner } kind = None;
    int index = -1;  // cell index, row, or column
};

// Heights in twips: a column's head (kind letter and object chooser or date) and the lesson numbers' offset.
constexpr int kHeadHeight = 315;

class BoardGrid : public QWidget {
    Q_OBJECT
public:
    explicit BoardGrid(BoardModel& model, QWidget* parent = nullptr);

    GridHit hitTest(const QPoint& p) const;
    // The rectangle of a cell label in pixels of this widget.
    QRect cellRect(int index) const;
    QRect frameRect(int column) const;
    // The box in a column's head that names its object (day view) or its date (period view), and that text as it
    // is written there: cut with an ellipsis where the box is too narrow.
    QRect headBox(int column) const;
    QString headText(int column) const;
    QString shownHeadText(int column) const;
    // The band whose lesson numbers are shown: that of the cursor's column.
    int stripBand() const;

    std::function<void(int column)> headClicked;
    // A click on a head's kind letter.
    std::function<void(int column, bool leftButton)> kindClicked;
    // A double-click with the left button on a head's kind letter (the click before it already turned the kind).
    std::function<void(int column)> kindDoubleClicked;
    std::function<void()> selectionChanged;
    // A right click on a cell, after the selection was settled: the window shows its context menu.
    std::function<void(const QPoint& globalPos)> contextMenu;
    // A lesson or a workload row dropped on a cell (the lesson operations).
    std::function<void(int index, const QMimeData* data)> dropped;
    // What the keys start outside the model.
    BoardKeyOps keyOps;
    // Called after a key was handled, so that the window brings its scroll bars up to the model.
    std::function<void()> keyHandled;
    // Something dropped on the object chooser of a column (a lesson, a workload row or a dragged cell).
    std::function<void(int column)> chooserDropped;
    // A drag of cells was let go outside the grid; true when the window took it as a drop.
    std::function<bool(const QPoint& globalPos)> releasedOff;
    // The cell lit as the drop target under a dragged item; -1 when none.
    int dropTarget() const { return dropTarget_; }
    // The column whose object chooser is lit under a dragged item; -1 when none.
    int dropHead() const { return dropHead_; }
    // The column whose object chooser (day view) lies under a point of the grid, or -1.
    int chooserAt(const QPoint& p) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool lineShown(int column, int row, int line) const;
    BoardModel& m_;
    bool dragging_ = false;
    int dropTarget_ = -1;
    int dropHead_ = -1;
    void counts();
    struct CachedText {
        QString caption;
        int width = -1;
        int style = -1;
        double pointSize = 0;
        QStaticText text;
        // An underlined caption instead, laid out as the static text would be: QPainter draws a static text's
        // underline off its glyphs, shifted by the widget's offset in its window.
        std::shared_ptr<QTextLayout> underlined;
        QSizeF size;
    };
    // One per cell index, column by column, each column's made when first painted.
    std::vector<std::vector<CachedText>> texts_;
};

// What may be dragged over the cells: one type per source.
inline constexpr const char* kMimeCell = "application/x-raspisanie-cell";
inline constexpr const char* kMimeLesson = "application/x-raspisanie-lesson";
inline constexpr const char* kMimeWorkload = "application/x-raspisanie-workload";
// A lesson or a workload row: what lands on cells and on the object choosers.
bool Droppable(const QMimeData* data);

// A colour stored as 0xBBGGRR, or one of the system colours 0x800000nn, as the palette paints it.
QColor PaintColor(qint32 stored, const QPalette& palette);

}  // namespace board
