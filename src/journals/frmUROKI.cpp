// The lesson journal window on the shared journal frame: its query taken at opening, its refresh and print. Reading
// its rows a part at a time is journalrows.cpp.
#include "frmUROKI.h"

#include <QTreeWidget>
#include <limits>

#include "data/globals.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/waitscope.h"
#include "journals/frmSelect.h"
#include "journals/journalprint.h"
#include "journals/journalrows.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"  // JurSQL

// Holds the one query a lesson journal lists and feeds its rows to the shared frame. The
// constructor only lays out the columns and settles listSQL_; no row is read until the frame calls
// Ref on activation or on restoring a saved view. Ref builds a fresh reader over listSQL_ and
// shows the first part, and the frame's scrolling, sorting and printing then go on through that
// same reader.
frmUROKI::frmUROKI(QWidget* parent) : JournalFrame(QStringLiteral("frmUROKI"), ListOnly{}, parent) {
    setWindowTitle(QStringLiteral("Журнал ") + Term(QStringLiteral("занятий")));
    captions = TermArray(QVariantList{QString(), QStringLiteral("№ п.п"), QStringLiteral("Дата"),
                                      ChasUr == 1 ? QStringLiteral("Час") : QStringLiteral("Пара"),
                                      QStringLiteral("Преподаватель"), QStringLiteral("Группа"), QStringLiteral("П/г"),
                                      QStringLiteral("Дисциплина"), QStringLiteral("Аудитория"),
                                      QStringLiteral("Тип аудитории"), QStringLiteral("Кафедра"),
                                      QStringLiteral("Специальность"), QStringLiteral("Расписание"),
                                      QStringLiteral("Тип записи"), QStringLiteral("Номер в БД")})
                   .toList();
    factors = QVariantList{0, 22, 12, 22, 7.5, 14, 30, 12, 18, 12, 12, 12, 12, 12, 0};
    minimums = QVariantList{0, 340, 660, 340, 1400, 660, 340, 900, 640, 990, 990, 990, 990, 990, 0};
    alignments = QVariantList{0, 1, 2, 2, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0};
    SkipOnError([&] { InitLV(Замена, captions, alignments); });
    // JurSQL is a one-shot hand-over: left uncleared, it would also decide the query of the next
    // journal opened.
    if (!JurSQL.trimmed().isEmpty()) {
        listSQL_ = JurSQL;
        JurSQL.clear();
    } else {
        SkipOnError([&] { listSQL_ = frmSelect::ssql2(); });
    }
}

frmUROKI::~frmUROKI() = default;

// The frame also asks this when it sizes columns: a SortDate column is widened to fit its
// contents.
int frmUROKI::sortKind(int column) const { return column == 2 ? SortDate : SortText; }

QVariantMap frmUROKI::choiceState() const { return {{QStringLiteral("query"), listSQL_}}; }

// True makes restoreView call Ref, so a blank or unchanged query returns false and spares a second
// read.
bool frmUROKI::restoreChoice(const QVariantMap& state) {
    const QString query = state.value(QStringLiteral("query")).toString();
    if (query.trimmed().isEmpty() || query == listSQL_) return false;
    listSQL_ = query;
    return true;
}

void frmUROKI::Ref() {
    const WaitScope wait(QStringLiteral("Пожалуста, подождите. Идет создание списка..."));
    clearList();
    // Dropped before the blank-query return, so that rowsLeft finds no old reader and scrolling
    // cannot append its rows to the emptied list.
    rowReader.reset();
    if (listSQL_.trimmed().isEmpty()) {
        SetWindowStatusText(this, QStringLiteral("Строк: 0"));
        return;
    }
    rowReader = std::make_unique<LessonJournalReader>(listSQL_);
    const JournalFill fill = rowReader->next(kPart);
    showRows(fill, 0, rowReader->total());
    // A query that finds nothing leaves no journal behind: the window closes rather than lingering
    // hidden and out of reach.
    if (!fill.failed && fill.rows.isEmpty()) closeWindow();
}

void frmUROKI::bPrint_click() {
    const QString noun = Term(QStringLiteral("занятий"));
    if (Замена->topLevelItemCount() == 0) {
        ui::MsgBox(QStringLiteral("Журнал ") + noun + QStringLiteral(" пуст, печать невозможна."), ui::vbExclamation);
        return;
    }
    // Two or more selected rows print alone; with none or one selected, the whole list prints.
    PrintJournal(LessonJournalPrintForm(noun), printRows(), captions);
}
