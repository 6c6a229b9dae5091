#include "frmRepFG.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/openers.h"
#include "data/utils.h"
#include "monthsettings.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "repfg.h"
#include "updown.h"

namespace {
QPointer<frmRepFG> g_window;
}

frmRepFG::frmRepFG(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Учет часов за месяц"));
    setAttribute(Qt::WA_DeleteOnClose);

    FrameMonth = new QGroupBox(QStringLiteral("Выберите месяц и год расчета"), this);
    Cm1 = new QComboBox(FrameMonth);
    Text1 = new QLineEdit(FrameMonth);
    Text1->setMaximumWidth(70);
    UD1 = new UpDown(FrameMonth);
    UD1->setRange(1999, 2050);
    auto* ml = new QHBoxLayout(FrameMonth);
    ml->addWidget(Cm1, 1);
    ml->addWidget(Text1);
    ml->addWidget(UD1);
    ml->setSpacing(2);

    FrameGroups = new QGroupBox(QStringLiteral("Группы"), this);
    Выбор[0] = new QRadioButton(QStringLiteral("Все"), FrameGroups);
    Выбор[1] = new QRadioButton(QStringLiteral("Выбрать"), FrameGroups);
    Выбор[0]->setChecked(true);
    cmdVib = new QPushButton(QStringLiteral("Выбрать..."), FrameGroups);
    cmdVib->setEnabled(false);
    rtb1 = new QPlainTextEdit(QStringLiteral("Все"), FrameGroups);
    rtb1->setReadOnly(true);
    rtb1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rtb1->setFixedHeight(70);
    auto* gl = new QGridLayout(FrameGroups);
    gl->addWidget(Выбор[0], 0, 0);
    gl->addWidget(Выбор[1], 1, 0);
    gl->addWidget(cmdVib, 1, 1);
    gl->addWidget(rtb1, 2, 0, 1, 2);

    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    bPrint = new QPushButton(QStringLiteral("Печать"), this);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bPrint->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Комманда2);
    buttons->addStretch();
    buttons->addWidget(bPrint);
    buttons->addWidget(bCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(FrameMonth);
    main->addWidget(FrameGroups);
    main->addLayout(buttons);
    // The window keeps its designed size (4125 x 4085 twips), grown only where its texts need more room.
    const QSize designed(275, 272);
    setFixedSize(designed.expandedTo(sizeHint()));

    connect(UD1, &QSpinBox::valueChanged, this, [this](int v) { Text1->setText(QString::number(v)); });
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) { FollowYear(UD1, t); });
    for (int i = 0; i < 2; ++i) connect(Выбор[i], &QRadioButton::clicked, this, [this, i] { Выбор_Click(i); });
    connect(cmdVib, &QPushButton::clicked, this, [this] { cmdVib_Click(); });
    connect(bPrint, &QPushButton::clicked, this, [this] { bPrint_Click(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
    connect(Комманда2, &QPushButton::clicked, this, [] { ShowManual(); });

    Form_Load();
}

frmRepFG* frmRepFG::Open(QWidget* parent) {
    if (!g_window) g_window = new frmRepFG(parent);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

void frmRepFG::Form_Load() {
    SkipOnError([&] { monthsettings::FillMonths(Cm1); });
    SkipOnError([&] { Cm1->setCurrentIndex(monthsettings::MonthIndex()); });
    SkipOnError([&] {
        const int year = monthsettings::Year();
        Text1->setText(QString::number(year));
        const QSignalBlocker quiet(UD1);
        UD1->setValue(year);
    });
    VibTipG = 0;
    VibKolG = 0;
    VibIDsG.clear();
    FrameGroups->setTitle(Term(FrameGroups->title()));
}

void frmRepFG::Выбор_Click(int index) { cmdVib->setEnabled(index != 0); }

void frmRepFG::cmdVib_Click() {
    bool link = false;
    SetVibNom(VibTipG, VibKolG, VibIDsG, nullptr, 0, false, link, 0);
    if (DialOK) rtb1->setPlainText(VibText);
}

void frmRepFG::bPrint_Click() {
    if (Выбор[0]->isChecked()) {
        VibTipG = 0;
        VibTip = 0;
        VibKol = 0;
    }
    if (Cm1->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("Выберите месяц."), ui::vbCritical);
        return;
    }
    setEnabled(false);
    repfg::Print(Cm1->currentData().toInt(), Cm1->currentText(), Text1->text(),
                 ChooserSelection{VibTipG, VibKolG, VibIDsG});
    setEnabled(true);
}

void frmRepFG::bCancel_Click() {
    SkipOnError([&] {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Tabel_M"),
                              QString::number(std::max(Cm1->currentIndex(), 0)));
    });
    SkipOnError([&] {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Tabel_Y"),
                              QString::number(qint64(vb::Val(Text1->text()))));
    });
    close();
}

void frmRepFG::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_F1:
            ShowManual();
            e->accept();
            return;
        case Qt::Key_Escape:
            bCancel_Click();
            e->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            bPrint_Click();
            e->accept();
            return;
        default: QWidget::keyPressEvent(e);
    }
}
