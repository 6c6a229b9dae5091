// The register of unassigned workload on the shared journal frame: its list, refresh, a board opened at a row and
// the print. Its query, caption and rows are read in journalrows.cpp.
#include "frmOsnNagr.h"

#include <QTreeWidget>

#include "data/globals.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "journals/journalprint.h"
#include "journals/journalrows.h"

// Shows the unassigned workload as a plain list on the shared journal frame. The constructor fixes
// the columns, and Ref replaces the rows with a fresh reading of the project's period. Opening a
// row reads the teacher and group back from the row's own cells, so the order of the columns is
// part of the logic. The captions set here head both the list and the printed sheet.
frmOsnNagr::frmOsnNagr(QWidget* parent) : JournalFrame(QStringLiteral("frmOsnNagr"), ListOnly{}, parent) {
    setWindowTitle(QStringLiteral("Журнал неназначенных ") + Term(QStringLiteral("занятий")));
    const QString n = QString::number(KolNed);
    // The captions, factors, minimums and alignments run in parallel by column, 21 entries each,
    // so a column is added or moved in all four at once. OpenDocAtRow also reads columns 1 and 2
    // by number.
    captions = TermArray(QVariantList{QString(),
                                      QStringLiteral("Преподаватель"),
                                      QStringLiteral("Группа"),
                                      QStringLiteral("П/г"),
                                      QStringLiteral("Дисциплина"),
                                      QStringLiteral("Аудитория"),
                                      QStringLiteral("Тип аудитории"),
                                      QStringLiteral("Всего часов"),
                                      QStringLiteral("План в ") + n + QStringLiteral(" нед."),
                                      QStringLiteral("Факт в ") + n + QStringLiteral(" нед."),
                                      QStringLiteral("Назначить (+), отменить (-)"),
                                      QStringLiteral("Начало"),
                                      QStringLiteral("Окончание"),
                                      QStringLiteral("С другими дисциплинами"),
                                      QStringLiteral("Практика"),
                                      QStringLiteral("Только в тек.расп."),
                                      QStringLiteral("Поточное занятие"),
                                      QStringLiteral("Тип занятия"),
                                      QStringLiteral("Примечание"),
                                      QStringLiteral("Номер связанной нагрузки"),
                                      QStringLiteral("Номер в БД")})
                   .toList();
    factors = QVariantList{0, 8, 16, 30, 12, 16, 12, 18, 18, 18, 18, 18, 18, 24, 24, 24, 24, 24, 14, 0, 0};
    minimums = QVariantList{0,   1400, 660, 340, 900, 740, 990, 500, 500, 500, 500,
                            990, 990,  500, 500, 500, 500, 500, 660, 0,   0};
    alignments = QVariantList{0, 0, 0, 2, 0, 2, 0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    SkipOnError([&] { InitLV(Замена, captions, alignments); });
}

// The column is ignored: hours and dates get the same text kind as names.
int frmOsnNagr::sortKind(int) const { return SortText; }

void frmOsnNagr::Ref() {
    SetStatusText(QStringLiteral("Пожалуста, подождите. Идет создание списка..."));
    JournalFill fill;
    // A refresh that cannot read the register shows none of the rows read before, which are no longer the register.
    clearList();
    try {
        // The project comes first because its first and last day bound the register. If
        // ReadRegister throws, fill has not been assigned and stays empty, and only its failed
        // mark is set.
        const RegisterProject p = ReadRegisterProject();
        setWindowTitle(p.caption);
        fill = ReadRegister(ChasUr, p.first, p.last);
    } catch (...) {  // showRows tells a failed fill.
        fill.failed = true;
    }
    showRows(fill, 10);
}

void frmOsnNagr::OpenDocAtRow() {
    SkipOnError([&] {
        QTreeWidgetItem* row = Замена->currentItem();
        // A row can be current without being selected, and such a row opens nothing.
        if (!row || !row->isSelected()) return;
        // A group cell of blanks counts as empty, so that row opens kind 0 on the teacher in
        // column 1; otherwise kind 1 opens on the group in column 2.
        const bool group = !row->text(2).trimmed().isEmpty();
        OpenBoardOn(group ? 1 : 0, row->text(group ? 2 : 1));
    });
}

void frmOsnNagr::bPrint_click() { PrintJournal(RegisterPrintForm(), printRows(), captions); }
