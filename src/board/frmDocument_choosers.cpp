// The board's object choosers: the top bar's (the period view's object) and the one that opens over a column's
// head in the day view, with their keys, their typing and their drops.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include "board/boardgrid.h"
#include "board/boardkeys.h"
#include "board/frmDocument.h"
#include "board/frmDocument_p.h"
#include "data/lists.h"
#include "data/status.h"
#include "data/utils.h"

using namespace board;

namespace {

// The whole name selected with the cursor at its start, so that typing replaces it and a narrow box shows the
// name's beginning.
void SelectWholeName(QComboBox* combo) {
    QLineEdit* edit = combo->lineEdit();
    if (!edit) return;
    const int length = static_cast<int>(edit->text().size());
    edit->setSelection(length, -length);
}

}  // namespace

// The top bar's chooser (the period view's object) or the one chooser that opens over a column's head in the
// day view: typing completes an object and refills, Enter and Esc move on, a dropped lesson or workload row
// turns the column (for the top bar's, every column) to the lesson's other party.
void frmDocument::setUpChooser(QComboBox* combo, bool holder) {
    combo->setAcceptDrops(true);
    auto index = [combo, holder] { return holder ? kHolder : combo->property("column").toInt(); };
    connect(combo, &QComboBox::currentIndexChanged, this, [this, index](int entry) {
        const int i = index();
        if (syncing_ || entry < 0 || (i != kHolder && (i < 0 || i >= model.vkd))) return;
        if (entry == model.column(i).listIndex) return;
        model.SelectEntry(i, entry);
        syncControls();
    });
    auto lit = [combo](bool on) {
        QPalette pal;
        if (on) {
            pal = combo->palette();
            pal.setColor(QPalette::Base, PaintColor(kSelFocused, pal));
        }
        combo->setPalette(pal);
    };
    combo->installEventFilter(new EventHook(this, [this, combo, index, holder, lit](QEvent* event) {
        switch (event->type()) {
            case QEvent::FocusIn: {
                SkipOnError([&] { model.Cm1_GotFocus(index()); });
                // Reached by keys, the box offers its name for overtyping, as a text box does; a click places the
                // cursor where it was clicked, and the box's own list closing leaves the text as the list left it.
                const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
                if (why != Qt::MouseFocusReason && why != Qt::PopupFocusReason) SelectWholeName(combo);
                return false;
            }
            case QEvent::FocusOut:
                // Opening its own list is not leaving the chooser, whichever reason the platform gives for the
                // list taking the focus; the type-ahead has settled the text by now.
                if (!holder && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                    !combo->view()->isVisible())
                    combo->hide();
                return false;
            case QEvent::KeyPress: {
                auto* e = static_cast<QKeyEvent*>(event);
                const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
                // A chooser over the grid must not pass Shift+Enter or Ctrl+Enter on to the cells' commands.
                if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return enter;
                // A name that is not in the list is no choice: the box keeps the focus, with the shown object's
                // name back in it for another try.
                if (enter && !settleChooser(combo, index())) {
                    SelectWholeName(combo);
                    return true;
                }
                if (enter && holder) {
                    SkipOnError([&] { editHead(model.nv >= 0 ? CellColumn(model.nv) : 0); });
                } else if (enter) {
                    SelectColumnTop(model, index());
                    combo->hide();
                    SkipOnError([&] { grid->setFocus(); });
                    grid->update();
                } else if (e->key() == Qt::Key_Escape && !holder) {
                    combo->hide();
                    SkipOnError([&] { holderDate->setFocus(); });
                } else {
                    return false;
                }
                return true;
            }
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* e = static_cast<QDragMoveEvent*>(event);
                if (!Droppable(e->mimeData())) return false;
                e->acceptProposedAction();
                if (event->type() == QEvent::DragEnter) lit(true);
                return true;
            }
            case QEvent::DragLeave: lit(false); return true;
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                lit(false);
                if (!Droppable(e->mimeData())) return false;
                e->acceptProposedAction();
                model.Cm1_DragDrop(index(), lessonDraggedFrom());
                syncControls();
                return true;
            }
            default: return false;
        }
    }));
    // An object picked from a column chooser's list is a choice: the chooser closes and the cells take the focus.
    if (!holder)
        connect(combo, &QComboBox::activated, this, [this, combo] {
            combo->hide();
            SkipOnError([&] { grid->setFocus(); });
            grid->update();
        });
    InstallTypeAhead(combo);
    // Installed after the type-ahead, so seen before it: a box left with a name not in its list gets back the
    // object the board shows, rather than an empty text beside columns that still show that object.
    combo->installEventFilter(new EventHook(this, [this, combo, index](QEvent* event) {
        if (event->type() != QEvent::FocusOut) return false;
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason || combo->view()->isVisible())
            return false;
        SkipOnError([&] { settleChooser(combo, index()); });
        return false;
    }));
}

// The text of an object chooser as the user leaves it: a name of its list, whatever its letter case, chooses that
// object; any other text gives way to the name of the object the board shows, and the status bar says so (an
// emptied box is simply filled again). False when the text named no object.
bool frmDocument::settleChooser(QComboBox* combo, int i) {
    if (i != kHolder && (i < 0 || i >= model.vkd)) return true;
    const QString typed = combo->currentText();
    const int found = typed.trimmed().isEmpty() ? -1 : combo->findText(typed.trimmed(), Qt::MatchFixedString);
    if (found >= 0) {
        if (combo->currentIndex() != found) combo->setCurrentIndex(found);
        if (combo->currentText() != combo->itemText(found)) combo->setEditText(combo->itemText(found));
        return true;
    }
    const int shown = model.column(i).listIndex;
    const QString name = shown >= 0 && shown < combo->count() ? combo->itemText(shown) : QString();
    syncing_ = true;
    combo->setCurrentIndex(shown < combo->count() ? shown : -1);
    combo->setEditText(name);
    syncing_ = false;
    if (!typed.trimmed().isEmpty())
        SetStatusText(QStringLiteral("«") + typed.trimmed() + QStringLiteral("» нет в списке; на планшете остается «") +
                      name.trimmed() + QStringLiteral("»."));
    return false;
}
