#include "board/infostrip.h"

#include <QLabel>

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

QRect Twips(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }

}  // namespace

InfoStripView::InfoStripView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InfoStrip"));
    for (int i = 0; i < 33; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setGeometry(Twips(kLabel1[i].left, kLabel1[i].top, kLabel1[i].width, 255));
        label1_[static_cast<size_t>(i)] = l;
    }
    for (int i = 0; i < 10; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label2_%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setGeometry(Twips(1200 + 360 * i, 480, 375, 255));
        l->hide();
        label2_[static_cast<size_t>(i)] = l;
    }
}

void InfoStripView::showStrip(const InfoStrip& s) {
    for (int i = 0; i < 33; ++i) {
        QLabel* l = label1_[static_cast<size_t>(i)];
        l->setText(s.caption[static_cast<size_t>(i)]);
        l->setToolTip(s.toolTip[static_cast<size_t>(i)]);
        const qint32 fore = s.foreColor[static_cast<size_t>(i)];
        l->setStyleSheet(fore > 0 ? QStringLiteral("color: %1;").arg(PaintColor(fore, palette()).name()) : QString());
    }
    label1_[32]->setVisible(s.label32Visible);
    label1_[26]->setVisible(s.label26Visible);
    label1_[31]->setVisible(s.label31Visible);
    for (int i = 0; i < 10; ++i) {
        QLabel* l = label2_[static_cast<size_t>(i)];
        l->setText(s.boxCaption[static_cast<size_t>(i)]);
        l->setToolTip(s.boxToolTip[static_cast<size_t>(i)]);
        l->setVisible(s.boxVisible[static_cast<size_t>(i)]);
    }
}

}  // namespace board
