// The "Журнал изменений" window on the shared journal frame: its list's columns, refresh and print. Reading the
// change log's rows is journalrows.cpp; the frame's list, keys and sorting are journalframe.cpp.
#include "frmLAST.h"

#include <QTreeWidget>
#include <limits>

#include "data/reportlist.h"
#include "data/status.h"
#include "data/waitscope.h"
#include "journals/journalprint.h"
#include "journals/journalrows.h"

frmLAST::frmLAST(QWidget* parent) : JournalFrame(QStringLiteral("frmLAST"), ListOnly{}, parent) {
    setWindowTitle(QStringLiteral("Журнал изменений"));
    // captions, factors, minimums and alignments run in parallel, 17 entries each, indexed by
    // column; a column added or moved must change in all four, and in sortKind().
    captions = TermArray(QVariantList{QString(), QStringLiteral("Тип"), QStringLiteral("Дата"), QStringLiteral("Пара"),
                                      QStringLiteral("Преподаватель"), QStringLiteral("Группа"), QStringLiteral("П/г"),
                                      QStringLiteral("Дисциплина"), QStringLiteral("Аудитория"),
                                      QStringLiteral("Тип аудитории"), QStringLiteral("Кафедра"),
                                      QStringLiteral("Специальность"), QStringLiteral("Расписание"),
                                      QStringLiteral("Тип записи"), QString(), QString(), QStringLiteral("Номер в БД")})
                   .toList();
    // Columns 0, 10, 11 and 14 to 16 have 0 both here and in minimums, though 10, 11 and 16 still
    // have captions.
    factors = QVariantList{0, 24, 12, 22, 8, 12, 30, 12, 18, 12, 0, 0, 15, 15, 0, 0, 0};
    minimums = QVariantList{0, 300, 660, 340, 1400, 660, 340, 900, 640, 990, 0, 0, 700, 700, 0, 0, 0};
    alignments = QVariantList{0, 1, 2, 2, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    SkipOnError([&] { InitLV(Замена, captions, alignments); });
}

frmLAST::~frmLAST() = default;

// Compared as text, 01.02.2024 would come before 15.01.2024, so the date column needs its own
// kind.
int frmLAST::sortKind(int column) const { return column == 2 ? SortDate : SortText; }

void frmLAST::Ref() {
    const WaitScope wait(QStringLiteral("Пожалуста, подождите. Идет создание списка..."));
    clearList();
    // A new reader replaces the previous one, so reading restarts at the first row; it stays in
    // the member after this call returns.
    rowReader = std::make_unique<ChangeLogReader>();
    // C++ does not fix the order in which arguments are evaluated, so next() and total() must not
    // depend on which runs first.
    showRows(rowReader->next(kPart), 0, rowReader->total());
}

void frmLAST::bPrint_click() {
    PrintJournal(ChangeLogPrintForm(), printRows(), captions);
}
