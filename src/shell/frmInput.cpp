// The class or period dialog: its controls, the proposed last date of a period, OK handing the answer back (the
// period and DialOK through program-wide values, the class through the dialog).
#include "frmInput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/globals.h"

QDate PeriodLastDate(const QDate& first, int studyDays) {
    if (!first.isValid()) return first;
    // Without a loaded week no day would count and the walk would never end.
    if (studyDays < 1) studyDays = 7;
    const auto isStudyDay = [studyDays](const QDate& d) { return d.dayOfWeek() <= studyDays; };
    QDate d = first;
    for (int counted = 0; counted < 7; d = d.addDays(1))
        if (isStudyDay(d)) ++counted;
    while (!isStudyDay(d)) d = d.addDays(1);
    return d;
}

frmInput::frmInput(QWidget* parent, int mode) : QDialog(parent), mode(mode) {
    setWindowTitle(QStringLiteral("Form1"));
    FrameClass = new QGroupBox(QStringLiteral("Выберите класс:"), this);
    Cm1 = new QComboBox(FrameClass);
    auto* classLayout = new QVBoxLayout(FrameClass);
    classLayout->addWidget(Cm1);

    FramePeriod = new QGroupBox(QStringLiteral("Выберите период:"), this);
    DT1 = new QDateEdit(QDate::currentDate(), FramePeriod);
    DT2 = new QDateEdit(QDate::currentDate(), FramePeriod);
    DT1->setCalendarPopup(true);
    DT2->setCalendarPopup(true);
    auto* periodLayout = new QFormLayout(FramePeriod);
    periodLayout->addRow(QStringLiteral("С:"), DT1);
    periodLayout->addRow(QStringLiteral("По:"), DT2);

    // The two frames lie at the same place; the period is the one designed to show.
    auto* frames = new QGridLayout;
    frames->addWidget(FrameClass, 0, 0);
    frames->addWidget(FramePeriod, 0, 0);
    FrameClass->hide();

    Cmd1 = new QPushButton(QStringLiteral("ОК"), this);
    Cmd2 = new QPushButton(QStringLiteral("Отмена"), this);
    Cmd1->setDefault(true);
    Cmd2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd1);
    buttons->addWidget(Cmd2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);

    connect(DT1, &QDateEdit::dateChanged, this, [this] { DT1_Change(); });
    connect(DT2, &QDateEdit::dateChanged, this, [this] { DT2_Change(); });
    connect(Cmd1, &QPushButton::clicked, this, &frmInput::Cmd1_Click);
    connect(Cmd2, &QPushButton::clicked, this, &frmInput::Cmd2_Click);
    Form_Load();
}

void frmInput::Form_Load() {
    if (mode == 1) {
        FramePeriod->hide();
        FrameClass->show();
    }
}

void frmInput::DT1_Change() {
    PeriodStart = DT1->date();
    PeriodEnd = PeriodLastDate(PeriodStart, KolDn);
    DT2->setDate(PeriodEnd);
}

// A last date the user picks is the one the caller gets.
void frmInput::DT2_Change() { PeriodEnd = DT2->date(); }

void frmInput::Cmd1_Click() {
    if (mode == 1 && Cm1->currentIndex() >= 0) chosenClass = Cm1->currentData().toInt();
    DialOK = true;
    accept();
}

void frmInput::Cmd2_Click() { reject(); }
