// The lesson query builder window: its criteria list, the count of matching records, the tool bar that edits and
// clears criteria, and the opening of a lesson journal on them. The SQL is made in selectrules.cpp; the chooser of a
// criterion's values is frmSelDial.cpp.
#include "frmSelect.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "journals/frmSelDial.h"
#include "journals/frmUROKI.h"
#include "platform/compat/vb.h"
#include "platform/ui/ui.h"
#include "shell/frmMain.h"

namespace {
// Twips of the layout in pixels.
constexpr int kTwips = 15;
}  // namespace

// Collects up to eleven criteria and keeps a count of the lessons that match them all the time
// they are edited. Each list row shows a criterion's text while UslSQL holds its condition, and
// the two have to change together. Every edit, clearing or restored view ends in Ref, which counts
// again and enables the journal button only when something matches. The tool bar, the keys and
// double clicks all lead to the same few methods, and openJournal relies on the button's state.
frmSelect::frmSelect(QWidget* parent) : ChildWindow(QStringLiteral("frmSelect"), parent) {
    // The conditions start as empty as the rows created below.
    for (QString& c : UslSQL) c.clear();
    setWindowTitle(QStringLiteral("Выборка ") + Term(QStringLiteral("занятий")));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Button {
        const char* key;
        const char* caption;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
    const Button buttons[] = {
        {"keyEdit", "Открыть словарь", "Открыть словарь (Enter)", QStyle::SP_FileDialogContentsView},
        {"keyDel", "Очистить строку", "Очистить строку (Delete)", QStyle::SP_DialogDiscardButton},
        {"keyAllDay", "Очистить все строки!", "Очистить все строки (Ctrl+Delete)", QStyle::SP_TrashIcon},
        {"keyAnl", "Журнал занятий", "Журнал занятий (F9)", QStyle::SP_FileDialogDetailedView},
    };
    for (const Button& b : buttons) {
        QAction* a = Toolbar1->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.caption));
        // The object name carries the key that toolClick compares, so renaming an action here also
        // means changing it there.
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        connect(a, &QAction::triggered, this, [this, a] {
            WriteLog(QStringLiteral("Кнопка тулбара ") + a->text() + QStringLiteral(" (") + windowTitle() +
                     QStringLiteral(")"));
            toolClick(a->objectName());
        });
    }

    Лист = new QTreeWidget(this);
    Лист->setObjectName(QStringLiteral("Лист"));
    Лист->setRootIsDecorated(false);
    Лист->setUniformRowHeights(true);
    Лист->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Лист->setHeaderLabels({QStringLiteral("Реквизит"), QStringLiteral("Значение реквизита (условие)")});
    Лист->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    // Criterion k sits in row k - 1 but in UslSQL[k]: the first row is criterion 1. The editing
    // and clearing methods add 1 to the row index for this reason.
    for (int k = 1; k <= 11; ++k) {
        auto* row = new QTreeWidgetItem(Лист, {CriterionCaption(k), QString()});
        row->setTextAlignment(1, Qt::AlignCenter);
    }
    Лист->setCurrentItem(Лист->topLevelItem(0));
    Лист->installEventFilter(this);
    connect(Лист, &QTreeWidget::itemDoubleClicked, this, [this] { editCriterion(); });

    Результат = new QLabel(this);
    Результат->setObjectName(QStringLiteral("Результат"));
    Результат->setAutoFillBackground(true);
    Поиск = new QPushButton(QStringLiteral("Журнал занятий (F9)"), this);
    Поиск->setObjectName(QStringLiteral("Поиск"));
    connect(Поиск, &QPushButton::clicked, this, [this] { openJournal(); });

    // The window sees F9 and F1 before the control that has the focus.
    Поиск->installEventFilter(this);

    resize(sizeHint());
    // Comes last because Ref writes to the label and the button, which must exist by then.
    Ref();
}

// The count and the list are built from the same SelectWhere condition, so the number shown and
// the lessons listed follow the same criteria.
QString frmSelect::ssql() { return SelectCountSQL(SelectWhere(UslSQL)); }
QString frmSelect::ssql2() { return SelectListSQL(SelectWhere(UslSQL)); }

void frmSelect::Ref() {
    // A count that cannot be read leaves 0, which looks like no matches and disables the journal.
    qint64 n = 0;
    SkipOnError([&] { n = vb::CLng(vb::Val0(GetFieldValue(ssql(), QStringLiteral("[Count-ID]")))); });
    Результат->setText(CountCaption(n, ChasUr));
    // Starts from the window's palette on each call, so the warning colours of an earlier zero do
    // not linger.
    QPalette p = palette();
    if (n == 0) {
        p.setColor(QPalette::Window, QColor(203, 191, 44));
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    } else {
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
        p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
    }
    Результат->setPalette(p);
    Поиск->setEnabled(n > 0);
}

QVariantMap frmSelect::viewState() const {
    QStringList texts, conditions;
    for (int i = 0; i < Лист->topLevelItemCount(); ++i) texts << Лист->topLevelItem(i)->text(1);
    // The whole array is saved, including slot 0, which belongs to no row; restoreView can then
    // put the conditions back index by index.
    for (const QString& c : UslSQL) conditions << c;
    return {{QStringLiteral("texts"), texts},
            {QStringLiteral("conditions"), conditions},
            {QStringLiteral("place"), ListPlace(Лист)}};
}

void frmSelect::restoreView(const QVariantMap& state) {
    const QStringList texts = state.value(QStringLiteral("texts")).toStringList();
    const QStringList conditions = state.value(QStringLiteral("conditions")).toStringList();
    // Texts and conditions are restored only when both lengths fit, since one without the other
    // would show a criterion that the query does not apply. The place in the list is restored
    // either way.
    if (texts.size() == Лист->topLevelItemCount() && conditions.size() == int(UslSQL.size())) {
        for (int i = 0; i < texts.size(); ++i) Лист->topLevelItem(i)->setText(1, texts[i]);
        for (int i = 0; i < conditions.size(); ++i) UslSQL[i] = conditions[i];
        Ref();
    }
    RestoreListPlace(Лист, state.value(QStringLiteral("place")).toMap());
}

void frmSelect::toolClick(const QString& key) {
    if (key == QStringLiteral("keyEdit"))
        editCriterion();
    else if (key == QStringLiteral("keyDel"))
        clearCriterion();
    else if (key == QStringLiteral("keyAllDay"))
        clearAll();
    else if (key == QStringLiteral("keyAnl"))
        openJournal();
}

void frmSelect::editCriterion() {
    QTreeWidgetItem* row = Лист->currentItem();
    if (!row) return;
    // The dialog takes its input from these globals in its constructor, so they are set before it
    // is created.
    RekvNom = Лист->indexOfTopLevelItem(row) + 1;
    RekvText = row->text(1);
    // Reset here as well, so a dialog that fails before its constructor runs is not taken for an
    // OK left from an earlier one.
    DialOK = false;
    SkipOnError([&] {
        frmSelDial dialog(this);
        ui::ShowModal(&dialog);
    });
    if (!DialOK) return;
    // An OK with an empty result empties the row and its condition alike, which amounts to
    // clearing the criterion.
    row->setText(1, RekvText);
    UslSQL[RekvNom] = RekvSQL;
    Ref();
}

void frmSelect::clearCriterion() {
    if (QTreeWidgetItem* row = Лист->currentItem()) {
        row->setText(1, QString());
        UslSQL[Лист->indexOfTopLevelItem(row) + 1].clear();
    }
    Ref();
}

void frmSelect::clearAll() {
    for (int i = 0; i < Лист->topLevelItemCount(); ++i) Лист->topLevelItem(i)->setText(1, QString());
    for (QString& c : UslSQL) c.clear();
    Ref();
}

void frmSelect::openJournal() {
    // F9 and the tool bar reach this method without going through the button, so its state is
    // checked here to keep them from opening a journal with no matches.
    if (!Поиск->isEnabled()) return;
    SkipOnError([] { OpenLessonJournal(); });
}

bool frmSelect::windowKey(QKeyEvent* k) {
    // Only Shift, Ctrl and Alt count, so the keypad flag does not matter. F1 works with any of
    // them held, while F9 must be plain: Shift+F9 is left to the control.
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (k->key() == Qt::Key_F1) {
        SkipOnError([] { ShowManual(); });
        return true;
    }
    if (k->key() == Qt::Key_F9 && mods == Qt::NoModifier) {
        openJournal();
        return true;
    }
    return false;
}

void frmSelect::keyPressEvent(QKeyEvent* e) {
    if (!windowKey(e)) ChildWindow::keyPressEvent(e);
}

bool frmSelect::eventFilter(QObject* watched, QEvent* e) {
    // The window's keys are tried first for both controls; the list's own keys below apply only to
    // what windowKey has declined.
    if ((watched == Лист || watched == Поиск) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (windowKey(k)) return true;
    }
    if (watched == Лист && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            editCriterion();
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            // Plain Delete clears the current row and Ctrl+Delete clears all rows; any other
            // combination, such as Shift+Delete, only counts again. The key is consumed in all
            // three cases.
            if (mods == Qt::NoModifier)
                clearCriterion();
            else if (mods == Qt::ControlModifier)
                clearAll();
            else
                Ref();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, e);
}

void frmSelect::resizeEvent(QResizeEvent* e) {
    ChildWindow::resizeEvent(e);
    // Integer division gives 100 / 15 = 6 pixels off the width and 50 / 15 = 3 for the left edge,
    // so a margin of 3 stays on both sides.
    const int w = width() - 100 / kTwips;
    const int buttonH = Поиск->sizeHint().height(), labelH = Результат->fontMetrics().height() + 4;
    // The layout is worked out from the bottom up. With a height of 400, a button of 24 and a
    // label of 20, the button starts at 373 and the label at 351, which leaves the list 351 - 4 -
    // 40 = 307 pixels.
    const int buttonTop = height() - 3 - buttonH, labelTop = buttonTop - 2 - labelH;
    const int top = 610 / kTwips;
    Toolbar1->setGeometry(0, 0, width(), top - 4);
    // In a window too small for it the list keeps its former geometry instead of getting a zero or
    // negative size.
    if (w > 0 && labelTop - 4 - top > 0) Лист->setGeometry(50 / kTwips, top, w, labelTop - 4 - top);
    // The two columns together take slightly less than the list's width: at 500 pixels they get
    // 119 and 375. The width is read after the list has been resized.
    Лист->setColumnWidth(0, int(Лист->width() / 4.2));
    Лист->setColumnWidth(1, Лист->width() * 3 / 4);
    Результат->setGeometry(50 / kTwips, labelTop, std::max(w, 0), labelH);
    Поиск->setGeometry(50 / kTwips, buttonTop, std::max(w, 0), buttonH);
}

void OpenLessonJournal() {
    // Created without a parent: it becomes a child of the main window when there is one, and a
    // window of its own otherwise.
    auto* journal = new frmUROKI;
    if (frmMain* main = frmMain::instance())
        main->showChild(journal);
    else
        journal->show();
}
