// The controls and keys the timesheet and monthly-hours dialogs build alike: the year box, the choice box, the
// button row, the restored month and year, the chooser's choice kept and asked for. Each dialog's own part is in
// frmTabel.cpp and frmRepFG.cpp.
#include "reportdialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>

#include "data/globals.h"
#include "data/openers.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/ui/ui.h"
#include "platform/ui/updown.h"
#include "shell/restorableview.h"
#include "monthsettings.h"

namespace reportdialog {

namespace {

// An up-down control: only the two arrows of a spin box, stepping the number its buddy box shows.
class UpDown : public QSpinBox {
public:
    explicit UpDown(QWidget* parent) : QSpinBox(parent) {
        lineEdit()->setReadOnly(true);
        setFixedWidth(18);
    }

protected:
    QString textFromValue(int) const override { return QString(); }
    int valueFromText(const QString&) const override { return value(); }
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
};

}  // namespace

int TitleWidth(const QWidget* window) {
    QFont bold = window->font();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).horizontalAdvance(window->windowTitle());
    // Title bars are about as wide per button as they are high; the icon, three buttons and the margins around
    // the caption take six such squares.
    const int square = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 20);
    return caption + 6 * square;
}

void MakeYearBox(QWidget* parent, QLineEdit*& text, QSpinBox*& upDown) {
    text = new QLineEdit(parent);
    text->setMaximumWidth(70);
    upDown = new UpDown(parent);
    upDown->setRange(1999, 2050);
    // The arrows step on from a year typed into the box, when it is one they can reach; a year they do not reach
    // may still be typed, and the print judges it.
    ui::LinkArrowsToBox(upDown, text, false);
}

QGroupBox* MakeChoiceBox(QWidget* parent, const QString& title, QRadioButton* (&options)[2], QPushButton*& choose,
                         QPlainTextEdit*& summary) {
    auto* frame = new QGroupBox(title, parent);
    options[0] = new QRadioButton(QStringLiteral("Все"), frame);
    options[1] = new QRadioButton(QStringLiteral("Выбрать"), frame);
    options[0]->setChecked(true);
    choose = new QPushButton(QStringLiteral("Выбрать..."), frame);
    choose->setEnabled(false);
    summary = new QPlainTextEdit(QStringLiteral("Все"), frame);
    summary->setReadOnly(true);
    summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    summary->setFixedHeight(70);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(options[0], 0, 0);
    grid->addWidget(options[1], 1, 0);
    grid->addWidget(choose, 1, 1);
    grid->addWidget(summary, 2, 0, 1, 2);
    return frame;
}

QHBoxLayout* MakeButtons(QWidget* window, QPushButton*& help, QPushButton*& print, QPushButton*& cancel) {
    help = new QPushButton(QStringLiteral("Помощь"), window);
    print = new QPushButton(QStringLiteral("Печать"), window);
    cancel = new QPushButton(QStringLiteral("Отмена"), window);
    print->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch();
    row->addWidget(print);
    row->addWidget(cancel);
    QObject::connect(help, &QPushButton::clicked, window, [] { ShowManual(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, window, [] { ShowManual(); });
    return row;
}

bool YearGiven(const QLineEdit* year) {
    const double typed = vb::Val(year->text());
    if (typed >= 1 && typed < 10000) return true;
    ui::MsgBox(QStringLiteral("Введите год."), ui::vbCritical);
    return false;
}

void RestoreMonthAndYear(QComboBox* month, QLineEdit* year, QSpinBox* upDown) {
    SkipOnError([&] { monthsettings::FillMonths(month); });
    SkipOnError([&] { month->setCurrentIndex(monthsettings::MonthIndex()); });
    SkipOnError([&] {
        const int y = monthsettings::Year();
        year->setText(QString::number(y));
        const QSignalBlocker quiet(upDown);
        upDown->setValue(y);
    });
}

QVariantMap ChoiceViewState(const QWidget* window, int kind, qint32 count, const QList<qint32>& ids) {
    QVariantList idList;
    for (qint32 id : ids) idList << id;
    return {{QStringLiteral("controls"), FormValues(window)},
            {QStringLiteral("choiceKind"), kind},
            {QStringLiteral("choiceCount"), count},
            {QStringLiteral("choiceIds"), idList}};
}

void RestoreChoiceView(QWidget* window, const QVariantMap& state, int& kind, qint32& count, QList<qint32>& ids,
                       const QRadioButton* chosen, QPushButton* choose) {
    if (state.isEmpty()) return;
    RestoreFormValues(window, state.value(QStringLiteral("controls")).toList());
    kind = state.value(QStringLiteral("choiceKind")).toInt();
    count = state.value(QStringLiteral("choiceCount")).toInt();
    ids.clear();
    for (const QVariant& id : state.value(QStringLiteral("choiceIds")).toList()) ids << id.toInt();
    choose->setEnabled(chosen->isChecked());
}

void ChooseInto(int& kind, qint32& count, QList<qint32>& ids, int mode, QPlainTextEdit* summary) {
    bool link = false;
    SetVibNom(kind, count, ids, nullptr, mode, false, link, 0);
    if (DialOK) summary->setPlainText(VibText);
}

bool HandleKey(QKeyEvent* e, const std::function<void()>& cancel, const std::function<void()>& print) {
    switch (e->key()) {
        case Qt::Key_Escape: cancel(); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: print(); break;
        default: return false;
    }
    e->accept();
    return true;
}

}  // namespace reportdialog
