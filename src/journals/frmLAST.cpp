#include "frmLAST.h"

#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <limits>

#include "data/reportlist.h"
#include "data/status.h"
#include "data/waitscope.h"
#include "journals/journalprint.h"
#include "journals/journalrows.h"

frmLAST::frmLAST(QWidget* parent) : JournalFrame(QStringLiteral("frmLAST"), ListOnly{}, parent) {
    setWindowTitle(QStringLiteral("Журнал изменений"));
    captions = TermArray(QVariantList{QString(), QStringLiteral("Тип"), QStringLiteral("Дата"), QStringLiteral("Пара"),
                                      QStringLiteral("Преподаватель"), QStringLiteral("Группа"), QStringLiteral("П/г"),
                                      QStringLiteral("Дисциплина"), QStringLiteral("Аудитория"),
                                      QStringLiteral("Тип аудитории"), QStringLiteral("Кафедра"),
                                      QStringLiteral("Специальность"), QStringLiteral("Расписание"),
                                      QStringLiteral("Тип записи"), QString(), QString(), QStringLiteral("Номер в БД")})
                   .toList();
    factors = QVariantList{0, 24, 12, 22, 8, 12, 30, 12, 18, 12, 0, 0, 15, 15, 0, 0, 0};
    minimums = QVariantList{0, 300, 660, 340, 1400, 660, 340, 900, 640, 990, 0, 0, 700, 700, 0, 0, 0};
    alignments = QVariantList{0, 1, 2, 2, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    SkipOnError([&] { InitLV(Замена, captions, alignments); });
    connect(Замена->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { readOnNearEnd(); });
    connect(Замена->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { readOnNearEnd(); });
}

frmLAST::~frmLAST() = default;

int frmLAST::sortKind(int column) const { return column == 2 ? SortDate : SortText; }

void frmLAST::Ref() {
    const WaitScope wait(QStringLiteral("Пожалуста, подождите. Идет создание списка..."));
    Замена->clear();
    reader_ = std::make_unique<ChangeLogReader>();
    showRows(reader_->next(kPart), 0, reader_->total());
}

void frmLAST::ensureRows(int rows) {
    if (!reader_ || reader_->atEnd() || Замена->topLevelItemCount() >= rows) return;
    const WaitScope wait(QStringLiteral("Пожалуста, подождите. Идет создание списка..."));
    showRows(reader_->next(rows - Замена->topLevelItemCount()), 0, reader_->total());
}

void frmLAST::readOnNearEnd() {
    // Looked at once the list has laid its rows out: while a refill runs, the scroll bar passes through ranges that
    // say nothing of where the user is.
    if (checkPending_) return;
    checkPending_ = true;
    QTimer::singleShot(0, this, [this] {
        checkPending_ = false;
        if (!reader_ || reader_->atEnd() || !Замена->isVisible()) return;
        const QScrollBar* bar = Замена->verticalScrollBar();
        // Within a page or two of the last row read (or no scrolling yet: the part does not fill the list).
        if (bar->maximum() - bar->value() > 2 * std::max(bar->pageStep(), 1)) return;
        showRows(reader_->next(kPart), 0, reader_->total());
    });
}

void frmLAST::bPrint_click() {
    ensureRows(std::numeric_limits<int>::max());
    PrintJournal(ChangeLogPrintForm(), Замена, captions);
}
