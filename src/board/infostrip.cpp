// The information strip's labels under the grid: their places in twips, each as wide as its text and pushing the
// next ones aside, and the extra height of the counters' line. What the labels say is written in fillcolumn.cpp.
#include "board/infostrip.h"

#include <QLabel>
#include <algorithm>
#include <vector>

#include "board/boardgrid.h"

namespace board {

namespace {

struct Place {
    int left, top, width;
};

// Elements 20 to 32 stand in the right-hand part, 7750 twips from the left.
constexpr int kRight = 7750;
constexpr Place kLabel1[33] = {
    {0, 90, 975},
    {1200, 120, 615},
    {1995, 120, 255},
    {2355, 120, 1530},
    {4030, 120, 1815},
    {5950, 120, 735},
    {6670, 120, 1005},
    {0, 450, 1035},
    {1200, 480, 615},
    {1990, 480, 135},
    {2350, 480, 1575},
    {4030, 480, 1815},
    {5950, 480, 735},
    {6670, 480, 1005},
    {1200, 680, 615},
    {1990, 680, 255},
    {2350, 680, 1575},
    {4030, 680, 1815},
    {5950, 680, 735},
    {6670, 680, 1005},
    {kRight + 120, 180, 600},
    {kRight + 720, 180, 600},
    {kRight + 1330, 180, 700},
    {kRight + 2040, 180, 700},
    {kRight + 2760, 180, 480},
    {kRight + 3240, 180, 700},
    {kRight + 120, 540, 1935},
    {kRight + 2400, 540, 735},
    {kRight + 3120, 525, 255},
    {kRight + 3360, 525, 255},
    {kRight + 3600, 525, 255},
    {kRight + 120, 540, 1935},
    {kRight + 1560, 525, 495},
};

constexpr int kBoxLeft = 1200, kBoxStep = 360, kBoxWidth = 375, kBoxTop = 480;

// The lines of the strip, each in its order from left to right: a negative entry -1 - i is `Label2(i)`. The
// subgroup boxes stand where the main timetable's lesson would, which is empty while they are shown.
const std::vector<std::vector<int>> kLeftLines = {
    {0, 1, 2, 3, 4, 5, 6},
    {7, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, 8, 9, 10, 11, 12, 13},
    {14, 15, 16, 17, 18, 19},
};
// Elements 26 and 31 share one place; the workload panel shows one of them, and the recommended hours follow 31.
const std::vector<std::vector<int>> kRightLines = {
    {20, 21, 22, 23, 24, 25},
    {26, 31, 32, 27, 28, 29, 30},
};

// The space between a label pushed aside by a longer text and the one before it.
constexpr int kGap = 60;

// The counters' one line under the lesson's lines (twips): in the place of the third line when that line is empty,
// otherwise under it; the strip then takes that much height beyond its usual frame.
constexpr int kThirdLineTop = 680;
constexpr int kThirdLineExtra = 200;
constexpr int kUnderThirdTop = 940;
constexpr int kUnderThirdExtra = 460;

}  // namespace

InfoStripView::InfoStripView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InfoStrip"));
    for (int i = 0; i < 33; ++i) {
        auto* l = new QLabel(this);
        // The strip shows the user's names as typed: a name with markup in it is text, not formatting.
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label1_[static_cast<size_t>(i)] = l;
    }
    for (int i = 0; i < 10; ++i) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("Label2_%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->hide();
        label2_[static_cast<size_t>(i)] = l;
    }
    showStrip(InfoStrip{});
}

void InfoStripView::showStrip(const InfoStrip& s) {
    for (int i = 0; i < 33; ++i) {
        QLabel* l = label1_[static_cast<size_t>(i)];
        l->setText(s.caption[static_cast<size_t>(i)]);
        l->setToolTip(s.toolTip[static_cast<size_t>(i)]);
        const qint32 fore = s.foreColor[static_cast<size_t>(i)];
        l->setStyleSheet(fore > 0 ? QStringLiteral("color: %1;").arg(PaintColor(fore, palette()).name()) : QString());
    }
    // An empty label shows nothing and has no tip, so it takes no room in its line.
    for (int i = 0; i < 33; ++i) {
        bool shown = !s.caption[static_cast<size_t>(i)].isEmpty();
        if (i == 26) shown = shown && s.label26Visible;
        if (i == 31) shown = shown && s.label31Visible;
        if (i == 32) shown = shown && s.label32Visible;
        label1_[static_cast<size_t>(i)]->setVisible(shown);
    }
    for (int i = 0; i < 10; ++i) {
        QLabel* l = label2_[static_cast<size_t>(i)];
        l->setText(s.boxCaption[static_cast<size_t>(i)]);
        l->setToolTip(s.boxToolTip[static_cast<size_t>(i)]);
        l->setVisible(s.boxVisible[static_cast<size_t>(i)]);
    }
    arrange();
}

void InfoStripView::setRoom(int px) {
    if (px == room_) return;
    room_ = px;
    arrange();
}

int InfoStripView::extraHeight() const { return extra_; }

// Each label at its place or, when a label before it in its line has grown, just after that one; each as wide as
// its place or its text, whichever is wider, but a place that reaches under the next label of its line ends there.
// The right-hand part moves right as far as the left part's lines reach; where that passes the room the board
// has, its two lines become one line under the left part, from the strip's left edge.
void InfoStripView::arrange() {
    const int height = std::max(Px(255), fontMetrics().height());
    struct Item {
        QLabel* label;
        Place place;
    };
    auto item = [this](int e) {
        if (e < 0) {
            const int i = -1 - e;
            return Item{label2_[static_cast<size_t>(i)], Place{kBoxLeft + kBoxStep * i, kBoxTop, kBoxWidth}};
        }
        return Item{label1_[static_cast<size_t>(e)], kLabel1[e]};
    };
    // `top` (twips), when given, puts the whole line at that height.
    auto layLine = [&](const std::vector<int>& line, int shift, int top) {
        int reached = 0;
        for (size_t k = 0; k < line.size(); ++k) {
            const Item it = item(line[k]);
            int width = it.place.width;
            const int next = k + 1 < line.size() ? item(line[k + 1]).place.left : it.place.left;
            if (next > it.place.left) width = std::min(width, next - it.place.left);
            const int px = std::max(Px(width), it.label->sizeHint().width());
            const int left = std::max(Px(it.place.left) + shift, reached > 0 ? reached + Px(kGap) : 0);
            it.label->setGeometry(left, Px(top >= 0 ? top : it.place.top), px, height);
            if (it.label->isVisibleTo(this)) reached = left + px;
        }
        return reached;
    };
    int left = 0;
    for (const auto& line : kLeftLines) left = std::max(left, layLine(line, 0, -1));
    const int shift = std::max(0, left + Px(kGap) - Px(kRight));
    int reached = left;
    for (const auto& line : kRightLines) reached = std::max(reached, layLine(line, shift, -1));
    const std::vector<int>& third = kLeftLines.back();
    const bool thirdShown =
        std::any_of(third.begin(), third.end(), [&](int e) { return item(e).label->isVisibleTo(this); });
    // The third line reaches under the strip's usual frame: the frame grows to hold it.
    int extra = thirdShown ? kThirdLineExtra : 0;
    if (room_ > 0 && reached > room_) {
        std::vector<int> one;
        for (const auto& line : kRightLines) one.insert(one.end(), line.begin(), line.end());
        extra = thirdShown ? kUnderThirdExtra : kThirdLineExtra;
        reached = std::max(left, layLine(one, Px(kLabel1[0].left) - Px(kRight + 120),
                                         thirdShown ? kUnderThirdTop : kThirdLineTop));
    }
    if (reached != needed_) {
        needed_ = reached;
        emit neededWidthChanged(reached);
    }
    if (extra != extra_) {
        extra_ = extra;
        emit extraHeightChanged();
    }
}

}  // namespace board
