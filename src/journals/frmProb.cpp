// The "Лист проблем" window: its day picker and tool bar, the problems of that day listed, a board opened at a row
// and the print. The checks are journalrules.cpp and the reading journalqueries.cpp.
#include "frmProb.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/workingdate.h"
#include "journals/journalprint.h"
#include "journals/journalqueries.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"

namespace {

const QString kUser = QStringLiteral("User");

QDate settingDate(const QString& key, const QDate& fallback) { return DateSetting(kUser, key, fallback); }

bool journalOpen() {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QStringLiteral("frmListZam")) return true;
    return false;
}

}  // namespace

frmProb::frmProb(QWidget* parent) : JournalFrame(QStringLiteral("frmProb"), false, parent) {
    setWindowTitle(QStringLiteral("Лист проблем"));
    DTPicker1 = new QDateEdit(band);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setMinimumWidth(200);
    DTPicker1->installEventFilter(this);
    // A typed date counts once it is whole (Enter, or the focus leaving): the year's first digit alone is no date
    // to check, and the refresh it would start takes the typing out of the user's hands.
    DTPicker1->setKeyboardTracking(false);
    Метка2 = new QLabel(band);
    Метка2->setMinimumWidth(24);
    auto* row = static_cast<QHBoxLayout*>(band->layout());
    row->addWidget(DTPicker1);
    row->addWidget(Метка2);
    row->addWidget(Toolbar1);
    row->addStretch();
    QAction* enter = Toolbar1->addAction(QStringLiteral("⏎"));
    enter->setObjectName(QStringLiteral("keyEnter"));
    enter->setToolTip(QStringLiteral("Перейти в планшет занятий"));
    Toolbar1->addSeparator();
    keyRas = Toolbar1->addAction(QStringLiteral("О"));
    keyRas->setObjectName(QStringLiteral("keyRas"));
    keyRas->setToolTip(QStringLiteral("Проблемы основного расписания"));
    keyCur = Toolbar1->addAction(QStringLiteral("Т"));
    keyCur->setObjectName(QStringLiteral("keyCur"));
    keyCur->setToolTip(QStringLiteral("Проблемы текущего расписания"));
    for (QAction* a : {keyRas, keyCur}) a->setCheckable(true);
    auto* group = new QActionGroup(this);
    group->addAction(keyRas);
    group->addAction(keyCur);
    Toolbar1->addSeparator();
    for (QAction* a : {enter, keyRas, keyCur})
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->objectName()); });

    captions = QVariantList{QString(),
                            QStringLiteral("Группа"),
                            ChasUr == 1 ? QStringLiteral("Час №") : QStringLiteral("Пара №"),
                            QStringLiteral("П/г"),
                            QStringLiteral("Дисциплина"),
                            QStringLiteral("Преподаватель"),
                            QStringLiteral("Аудитория"),
                            QStringLiteral("Наименование проблемы")};
    captions = TermArray(captions).toList();
    alignments = QVariantList{0, 0, 2, 2, 0, 0, 0, 0};
    factors = QVariantList{0, 11, 24, 24, 6, 6, 15, 3};
    minimums = QVariantList{0, 100, 100, 100, 100, 100, 100, 100};
    SkipOnError([&] { InitLV(Замена, captions, alignments); });

    mode_ = BoolSetting(kUser, QStringLiteral("Osn"), true);
    QDate start;
    const bool journal = journalOpen();
    if (journal) {
        start = settingDate(QStringLiteral("LZ_DAT1"), WorkingDate());
        mode_ = false;
    }
    if (mode_) {
        start = ClampMainDate(settingDate(QStringLiteral("Cur_data"), kMainCycleDay0), KolNed);
        keyRas->setChecked(true);
    } else {
        if (!journal) start = WorkingDate();
        keyCur->setChecked(true);
    }
    resize(900, 420);
    {
        const QSignalBlocker b(DTPicker1);
        DTPicker1->setDate(start);
    }
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { pickerChanged(); });
    Ref();
}

QWidget* frmProb::escapeTarget() const { return DTPicker1; }

QVariantMap frmProb::choiceState() const {
    return {{QStringLiteral("mainTimetable"), mode_}, {QStringLiteral("date"), DTPicker1->date()}};
}

bool frmProb::restoreChoice(const QVariantMap& state) {
    const QDate d = state.value(QStringLiteral("date")).toDate();
    if (!state.contains(QStringLiteral("mainTimetable")) || !d.isValid()) return false;
    const bool mode = state.value(QStringLiteral("mainTimetable")).toBool();
    if (mode == mode_ && d == DTPicker1->date()) return false;
    mode_ = mode;
    (mode_ ? keyRas : keyCur)->setChecked(true);
    setDate(d);
    return true;
}

void frmProb::setDate(const QDate& d) {
    const QSignalBlocker b(DTPicker1);
    DTPicker1->setDate(d);
}

void frmProb::pickerChanged() {
    if (mode_) {
        const QDate d = ClampMainDate(DTPicker1->date(), KolNed);
        if (d != DTPicker1->date()) setDate(d);
    }
    Ref();
}

void frmProb::Ref() {
    SkipOnError([&] { HoliLabel(Метка2, DTPicker1, mode_); });
    clearList();
    // The main timetable's days are chosen by weekday with the spin buttons, real dates from a calendar. The
    // format is set only when the mode changes it: setting it again sends the cursor back to the first section,
    // so the next Up or Down would step the weekday instead of the month being edited.
    const QString format = mode_ ? QStringLiteral("dddd") : QStringLiteral("ddd dd MMMM yyyy");
    if (DTPicker1->calendarPopup() == mode_) DTPicker1->setCalendarPopup(!mode_);
    if (DTPicker1->displayFormat() != format) DTPicker1->setDisplayFormat(format);
    const QDate d = DTPicker1->date();
    const int week = NomNed(d, mode_);
    Метка2->setText(QString::number(week));
    Метка2->setToolTip(QStringLiteral("Неделя: ") + QString::number(week));
    SkipOnError([&] { OsnIDR = mode_ && rsRasp ? int(vb::Val0(rsRasp->value(QStringLiteral("VEROS")))) : 0; });
    if (!mode_) OsnIDR = 0;
    const QList<ProblemRow> rows = LoadProblems(d, OsnIDR);
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const ProblemRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        for (int i = 0; i < 6 && i < r.cells.size(); ++i) item->setText(i + 1, r.cells[i]);
        item->setText(7, r.text);
        if (r.color.isValid())
            for (int i = 1; i <= 7; ++i) item->setForeground(i, r.color);
        items.append(item);
    }
    Замена->addTopLevelItems(items);
}

void frmProb::toolKey(const QString& key) {
    if (key == QStringLiteral("keyEnter")) {
        OpenDocAtRow();
    } else if (key == QStringLiteral("keyRas")) {
        mode_ = true;
        keyRas->setChecked(true);
        setDate(ClampMainDate(settingDate(QStringLiteral("Cur_data"), kMainCycleDay0), KolNed));
        Ref();
    } else if (key == QStringLiteral("keyCur")) {
        // A day of the main timetable's reference cycle is no day of the current timetable: leaving the main
        // timetable starts at the working date, as the list does when it opens in this mode.
        if (mode_) setDate(WorkingDate());
        mode_ = false;
        keyCur->setChecked(true);
        Ref();
    }
}

bool frmProb::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DTPicker1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool plain = k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier;
        if (plain && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            Замена->setFocus();
            return true;
        }
    }
    return JournalFrame::eventFilter(watched, e);
}

void frmProb::OpenDocAtRow() {
    HandOverInput in = StoredBoardView();
    in.problemList = true;
    in.mainMode = mode_;
    in.date = DTPicker1->date();
    in.hasRows = Замена->topLevelItemCount() > 0;
    if (in.hasRows) {
        QTreeWidgetItem* row = Замена->currentItem() ? Замена->currentItem() : Замена->topLevelItem(0);
        in.groupIndex = GroupIndex(row->text(1));
        in.lessonCell = row->text(2);
        in.subgroupCell = row->text(3);
    }
    ApplyHandOver(OpenDocAtRowValues(in));
}

void frmProb::bPrint_click() {
    const QDate d = DTPicker1->date();
    PrintSheet(ProblemSheetForm(d, mode_, KolNed, NomNed(d), captions), printRows());
}
