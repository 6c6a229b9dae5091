// The reference book window's commands: its tool bar (also reached from the main window's Действия menu),
// the keys and mouse of its lists, the view switch of the workload, deleting the whole workload, the hand-over
// of a row to the record editor and the lesson journal of a row.
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "frmSPRAV.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "refbooks/sprmodel.h"
#include "shell/frmMain.h"
#include "shell/shellhooks.h"

namespace {

// The key codes and shift states the window's key handlers speak of.
constexpr int kEnter = 13, kEsc = 27, kInsert = 45, kDelete = 46, kF1 = 112, kF9 = 120, kBackspace = 8;

int keyCode(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return kEnter;
        case Qt::Key_Escape: return kEsc;
        case Qt::Key_Insert: return kInsert;
        case Qt::Key_Delete: return kDelete;
        case Qt::Key_F1: return kF1;
        case Qt::Key_F9: return kF9;
        case Qt::Key_Backspace: return kBackspace;
        default: return 0;
    }
}

int shiftState(const QKeyEvent* e) {
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

// A list cell read as a whole number, "0" put before it so an empty cell reads 0.
qint32 cellNumber(const QTreeWidgetItem* item, int column) {
    if (!item) return 0;
    try {
        return vb::CLng(vb::Val(QStringLiteral("0") + item->text(column).trimmed()));
    } catch (...) {
        // A number beyond the range of whole numbers names no row.
        return 0;
    }
}

// A row's record key: lesson 0 of the lesson times reads -1; an empty cell 0.
qint32 rowKey(const QTreeWidgetItem* item, int column) {
    if (!item) return 0;
    try {
        return vb::CLng(vb::Val(item->text(column).trimmed()));
    } catch (...) {
        // A number beyond the range of whole numbers names no row.
        return 0;
    }
}

// Shows a window of the registry as a child of the main window (on its own where there is none), sized, placed
// and brought in front as every other child window is.
void showChildWindow(ChildWindow* w) {
    if (frmMain* main = frmMain::instance())
        main->showChild(w);
    else
        w->show();
}

}  // namespace

// ---- Keys and mouse ----

bool frmSPRAV::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int code = keyCode(k), shift = shiftState(k);
        if (Form_KeyDown(code, shift)) return true;
        if (watched == Спр || watched == Спр2) {
            if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                typeAhead(static_cast<QTreeWidget*>(watched), k->text()))
                return true;
            if (code == 0) return false;
            ListKeyDown(code, shift, watched == Спр2 ? 1 : 0);
            // The list's own handling of these keys would compete with the commands.
            return code == kEnter || code == kInsert || code == kDelete || code == kF9 || code == kEsc;
        }
        // Enter in a filter combo hands the focus to the list, and is spent there: the combo's own Enter would
        // take the typed text for an entry and choose again, changing the filter the typing had already chosen.
        const bool filter = watched == Cm1[0] || watched == Cm1[1] || watched == Cm1[0]->lineEdit() ||
                            watched == Cm1[1]->lineEdit();
        if (filter && code == kEnter && shift == 0) {
            Спр->setFocus();
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        const int button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4;
        if (watched == Метка2[0]) {
            Метка2_MouseDown(0, button);
            return true;
        }
        if (watched == Спр->viewport() || watched == Спр2->viewport()) ListPopup(button);
        return false;
    }
    if (e->type() == QEvent::MouseButtonDblClick && watched == Спр->viewport()) {
        Спр_DblClick();
        return true;
    }
    return ChildWindow::eventFilter(watched, e);
}

// Letters typed into a list find the first row, from the current one on, whose text in the column the list is
// ordered by begins with them (the first shown column while no column was chosen); when no row has such a text
// there, the other shown columns are looked at from left to right. The list's own search would look at the
// hidden sort key only, which in the workload window begins with the stream's number: letters found nothing.
bool frmSPRAV::typeAhead(QTreeWidget* list, const QString& typed) {
    if (typed.isEmpty() || !typed.at(0).isPrint() || list->topLevelItemCount() == 0) return false;
    const bool goOn = typedAt_.isValid() && typedAt_.elapsed() < QApplication::keyboardInputInterval();
    if (!goOn && typed.at(0).isSpace()) return false;
    typedAt_.start();
    // A letter typed again alone steps to the next row that begins with it.
    const bool repeat = goOn && typed_.size() == 1 && typed == typed_;
    typed_ = goOn && !repeat ? typed_ + typed : typed;
    const int sortCol = list == Спр2 ? def.SortCol2 : def.SortCol;
    QList<int> columns{sortCol > 1 && sortCol <= list->columnCount() ? sortCol - 1 : 1};
    for (int c = 1; c < list->columnCount(); ++c)
        if (c != columns.first() && !list->isColumnHidden(c) && list->columnWidth(c) > 0) columns << c;
    const int rows = list->topLevelItemCount();
    QTreeWidgetItem* current = list->currentItem();
    const int from = current ? list->indexOfTopLevelItem(current) : 0;
    // A longer prefix may still fit the current row; a new or repeated letter looks from the next one.
    const int first = current && (!goOn || repeat) ? from + 1 : from;
    for (int column : columns)
        for (int i = 0; i < rows; ++i) {
            QTreeWidgetItem* item = list->topLevelItem((first + i) % rows);
            if (!item->text(column).trimmed().startsWith(typed_, Qt::CaseInsensitive)) continue;
            list->clearSelection();
            list->setCurrentItem(item);
            item->setSelected(true);
            list->scrollToItem(item);
            return true;
        }
    return true;
}

bool frmSPRAV::Form_KeyDown(int code, int shift) {
    if (code == kF9 && shift == 2 && def.Kind == 0) {
        SkipOnError([&] { Jurnal(); });
        return true;
    }
    if (code == kF1) {
        shellhooks::OpenManual();
        return true;
    }
    return false;
}

void frmSPRAV::ListKeyDown(int code, int shift, int lv) {
    QTreeWidget* list = lv == 1 ? Спр2 : Спр;
    if (shift == 0) {
        switch (code) {
            case kInsert: AddRow(); return;
            case kEnter: EditRow(list); return;
            case kF9: CopyRow(list); return;
            case kDelete:
                if (hooks().deleteRows) hooks().deleteRows(*this, list);
                return;
            case kEsc:
                if (def.Kind == 0 || def.Kind == 15)
                    SkipOnError([&] { (lv == 1 ? static_cast<QWidget*>(Спр) : Cm1[0])->setFocus(); });
                return;
            default: return;
        }
    }
    if (code == kDelete && shift == 2 && def.Kind == 0 && hooks().linkWorkloads) hooks().linkWorkloads(*this, list);
}

void frmSPRAV::ListPopup(int button) {
    if (button != 2) return;
    frmMain* main = frmMain::instance();
    if (QMenu* menu = main ? main->subMenu(QStringLiteral("mnuDeySpr")) : nullptr) menu->popup(QCursor::pos());
}

void frmSPRAV::Спр_DblClick() {
    if (Спр->topLevelItemCount() == 0)
        AddRow();
    else
        EditRow(Спр);
}

void frmSPRAV::Спр_ItemClick(QTreeWidgetItem* item) {
    if (def.Kind == 0) RefLinked(item);
}

void frmSPRAV::Спр_ColumnClick(int column) { sortColumnClick(Спр, column, def.SortCol, def.SortDesc); }
void frmSPRAV::Спр2_ColumnClick(int column) { sortColumnClick(Спр2, column, def.SortCol2, def.SortDesc2); }

void frmSPRAV::sortColumnClick(QTreeWidget* list, int column, int& sortCol, bool& sortDesc) {
    if (column <= 1) return;
    if (column == sortCol) sortDesc = !sortDesc;
    sortCol = column;
    SkipOnError([&] { SortLV(list, column, sortDesc, def.ColSortKind.value(column - 1), 0); });
}

// ---- The view as the user left it ----

QVariantMap frmSPRAV::viewState() const {
    return {{QStringLiteral("view"), view()},
            {QStringLiteral("filter"), QVariantList{Cm1[0]->currentIndex(), Cm1[1]->currentIndex()}},
            {QStringLiteral("sortColumn"), def.SortCol},
            {QStringLiteral("descending"), def.SortDesc},
            {QStringLiteral("place"), ListPlace(Спр)}};
}

void frmSPRAV::restoreView(const QVariantMap& state) {
    if (state.isEmpty()) return;
    SkipOnError([&] {
        const int v = state.value(QStringLiteral("view")).toInt();
        if (def.Kind == 0 && v != view() && v >= 0 && v <= 2) {
            Метка2[0]->setProperty("Tag", QString::number(v));
            SetNagrView(0, v);
        }
        const QVariantList filter = state.value(QStringLiteral("filter")).toList();
        for (int i = 0; i < 2 && i < filter.size(); ++i) {
            const int index = filter[i].toInt();
            if (index < Cm1[i]->count()) {
                const QSignalBlocker quiet(Cm1[i]);
                Cm1[i]->setCurrentIndex(index);
            }
        }
        // A list the user never sorted keeps the order it is filled in.
        const int column = state.value(QStringLiteral("sortColumn"), def.SortCol).toInt();
        const bool descending = state.value(QStringLiteral("descending")).toBool();
        const bool sorted = column != def.SortCol || descending != def.SortDesc;
        def.SortCol = column;
        def.SortDesc = descending;
        Ref();
        if (sorted && column > 1) SortLV(Спр, column, descending, def.ColSortKind.value(column - 1), 0);
    });
    RestoreListPlace(Спр, state.value(QStringLiteral("place")).toMap());
}

// ---- The workload's view switch ----

void frmSPRAV::Метка2_MouseDown(int index, int button) {
    if (def.Kind == 15) return;
    SkipOnError([&] {
        TagToggle(Метка2[index], button, 0);
        const int v = view();
        SetNagrView(index, v);
        QComboBox* c = Cm1[0];
        if (c->count() == 0) return;
        QTreeWidgetItem* current = Спр->currentItem();
        if (Спр->topLevelItemCount() == 0 || !current || !current->isSelected()) {
            c->setCurrentIndex(0);
            return;
        }
        static const int cells[3] = {1, 2, 5};
        const QString wanted = current->text(cells[v >= 0 && v <= 2 ? v : 0]).trimmed();
        int found = 0;
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).trimmed() == wanted) {
                found = i;
                break;
            }
        c->setCurrentIndex(found);
    });
}

// ---- The tool bar ----

QTreeWidget* frmSPRAV::targetList() const { return focusWidget() == Спр2 ? Спр2 : Спр; }

QString frmSPRAV::activeControlName() const {
    if (fromToolbar_) return Toolbar1->objectName();
    QWidget* f = focusWidget();
    if (!f) return {};
    if (f == Спр || f == Спр2) return f->objectName();
    if (f->parentWidget() && qobject_cast<QComboBox*>(f->parentWidget())) return f->parentWidget()->objectName();
    return f->objectName();
}

void frmSPRAV::Toolbar1_ButtonClick(const QString& key) {
    SkipOnError([&] {
        QString caption;
        if (QAction* a = Toolbar1->findChild<QAction*>(key)) caption = a->text();
        WriteLog(QStringLiteral("Кнопка тулбара ") + caption + QStringLiteral(" (") + windowTitle() +
                 QStringLiteral(")"));
    });
    QTreeWidget* target = targetList();
    const int kind = def.Kind;
    SkipOnError([&] {
        if (key == QLatin1String("keyAdd")) {
            AddRow();
        } else if (key == QLatin1String("keyEdit")) {
            EditRow(target);
        } else if (key == QLatin1String("keyCopy")) {
            CopyRow(target);
        } else if (key == QLatin1String("keyCopyTo")) {
            if ((kind == 0 || kind == 10) && hooks().copyToGroups) hooks().copyToGroups(*this, target);
        } else if (key == QLatin1String("keyDel")) {
            if (hooks().deleteRows) hooks().deleteRows(*this, target);
        } else if (key == QLatin1String("keyAllDay")) {
            DelAllNagr();
        } else if (key == QLatin1String("keyAnl")) {
            frmMain* main = frmMain::instance();
            if (!main) return;
            switch (view()) {
                case 0: main->mnuReportAP_Click(); break;
                case 1: main->mnuReportAG_Click(); break;
                case 2: main->mnuReportAA_Click(); break;
                default: break;
            }
        } else if (key == QLatin1String("keyImp")) {
            TipSpr = static_cast<qint16>(kind);
            if (kind == 10) SprFiltrID = chosenKey().value_or(0);
            if (hooks().import) hooks().import();
            Ref();
        } else if (key == QLatin1String("keyNagrLock")) {
            if (kind == 0 && hooks().linkWorkloads) hooks().linkWorkloads(*this, target);
        } else if (key == QLatin1String("keyJur")) {
            Jurnal();
        } else if (key == QLatin1String("keyIndRasp")) {
            if (hooks().individualTimetables) hooks().individualTimetables(*this);
        }
    });
}

void frmSPRAV::bPrint_click() {
    if (hooks().print) hooks().print(*this);
}

// ---- Deleting the whole workload ----

void frmSPRAV::DelAllNagr() {
    SkipOnError([&] {
        const QVariant lessons =
            GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] From UROKI WHERE (((UROKI.ZP)=False));"),
                          QStringLiteral("[Count-ID]"));
        if (vb::Val0(lessons) > 0) {
            ui::MsgBox(QStringLiteral("Нельзя удалить всю нагрузку, пока есть назначенные занятия."),
                       ui::vbOKOnly + ui::vbCritical);
            Спр->setFocus();
            return;
        }
        const int style = ui::vbYesNo + ui::vbExclamation + MsgDefBtn;
        for (const QString& question : {QStringLiteral("Удалить всю нагрузку?"),
                                        QStringLiteral("Будут удалены ВСЕ записи у ВСЕХ преподавателей и групп. Вы "
                                                       "уверены?"),
                                        QStringLiteral("Подтвердите удаление нагрузки. Удаляем?")})
            if (ui::MsgBox(question, style) != ui::vbYes) return;
        DB->Execute(QStringLiteral("DELETE SPNAGR.* FROM SPNAGR;"));
        Спр->clear();
        Спр->setFocus();
    });
}

// ---- The record editor ----

void frmSPRAV::AddRow() {
    SprID = 0;
    SprCopy = false;
    OpenEditor(Спр);
}

void frmSPRAV::EditRow(QTreeWidget* list) {
    SkipOnError([&] {
        if (list->topLevelItemCount() == 0) return;
        QTreeWidgetItem* item = list->currentItem();
        if (!item) return;
        const int n = def.n();
        SprID = rowKey(item, n);
        if (SprID <= 0 && !(def.Kind == 10 && SprID == -1)) return;
        if (def.Kind == 0 && cellNumber(item, n - 1) > 0) {
            ui::MsgBox(QStringLiteral("К сожалению, связанные нагрузки нельзя редактировать. Сначала отвяжите "
                                      "нагрузки, отредактируйте, а после свяжите обратно."),
                       ui::vbOKOnly + ui::vbExclamation);
            return;
        }
        SprCopy = false;
        OpenEditor(list);
    });
}

void frmSPRAV::CopyRow(QTreeWidget* list) {
    SkipOnError([&] {
        // With no row there is nothing to copy.
        QTreeWidgetItem* item = list->topLevelItemCount() > 0 ? list->currentItem() : nullptr;
        if (!item) return;
        SprID = rowKey(item, def.n());
        if (SprID <= 0) return;
        SprCopy = true;
        OpenEditor(list);
    });
}

void frmSPRAV::OpenEditor(QTreeWidget* list) {
    SkipOnError([&] {
        TipSpr = static_cast<qint16>(def.Kind);
        SprFiltrID = 0;
        if (Cm1[0]->isVisibleTo(this) && chosenKey()) SprFiltrID = *chosenKey();
        DialOK = false;
        if (hooks().editor) hooks().editor();
        if (!DialOK) {
            list->setFocus();
            return;
        }
        Ref();
        if (def.Kind == 0 || def.Kind == 15) {
            QVariant owner;
            if (def.Kind == 15) {
                owner = GetFieldValue(
                    QStringLiteral("SELECT * FROM SPSTUD WHERE ((SPSTUD.IDS)=") + QString::number(SprID) + ");",
                    QStringLiteral("IDG"));
            } else {
                static const char* const fields[3] = {"IDP", "IDG", "IDA"};
                const int v = view();
                owner = GetFieldValue(
                    QStringLiteral("SELECT * FROM SPNAGR WHERE ((SPNAGR.IDN)=") + QString::number(SprID) + ");",
                    QString::fromLatin1(fields[v >= 0 && v <= 2 ? v : 0]));
            }
            const qint32 key = qint32(vb::Val0(owner));
            if (key > 0) {
                const int at = Cm1[0]->findData(key);
                if (at >= 0 && at != Cm1[0]->currentIndex()) Cm1[0]->setCurrentIndex(at);
            }
        }
        const int n = def.n();
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = list->topLevelItem(r);
            if (rowKey(item, n) != SprID) continue;
            list->clearSelection();
            list->setCurrentItem(item);
            item->setSelected(true);
            list->setFocus();
            break;
        }
    });
}

// ---- The lesson journal of a row ----

void frmSPRAV::Jurnal() {
    if (def.Kind != 0) return;
    JurSQL.clear();
    const QString control = activeControlName();
    SkipOnError([&] {
        if (control.toUpper() == QLatin1String("TOOLBAR1")) {
            const int i = ComboIndex(Cm1[0]);
            if (i < 0) return;
            const qint32 key = Cm1[0]->itemData(i).toInt();
            static const char* const columns[3] = {"IDP", "IDG", "IDA"};
            const int v = view();
            SkipOnError([&] { OsnIDR = int(vb::Val0(rsRasp ? rsRasp->value(QStringLiteral("VEROS")) : QVariant())); });
            JurSQL = JournalSQL(QString::fromLatin1(columns[v >= 0 && v <= 2 ? v : 0]), key, OsnIDR);
        } else if (control == QStringLiteral("Спр") || control == QStringLiteral("Спр2")) {
            QTreeWidget* list = control == QStringLiteral("Спр2") ? Спр2 : Спр;
            if (list->topLevelItemCount() == 0) return;
            QTreeWidgetItem* item = list->currentItem();
            const qint32 key = item && item->isSelected() ? rowKey(item, def.n()) : 0;
            JurSQL = JournalSQL(QStringLiteral("IDN"), key, OsnIDR);
        }
    });
    if (JurSQL.isEmpty()) return;
    SkipOnError([&] {
        if (ChildWindow* w = CreateChildWindow(QStringLiteral("frmUROKI"))) showChildWindow(w);
    });
}
