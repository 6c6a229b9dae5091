// The workload analysis window on the hours frame: its columns, its list read by AnalysisSql, its layout and kept
// view; and the registration of this window and the fulfilment report. The figures are computed in pfrules.cpp.
#include "frmAnl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/openers.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "reports/frmPF.h"
#include "reports/hoursframe.h"
#include "reports/hoursqueries.h"
#include "reports/pfqueries.h"
#include "reports/pfrules.h"

namespace {

// Twips to whole pixels at 15 twips each, rounded to the nearest by adding 0.5 before the cut:
// px(50) is 3.33 + 0.5, cut to 3.
constexpr int px(double twips) { return int(twips / 15.0 + 0.5); }

// One row per kind 0 to 3; the five captions fill list columns 1 to 5 in this order.
const char* const kCaptions[4][5] = {
    {"Преподаватель", "Кол-во групп", "Кол-во часов", "Средненедельная нагрузка, час.", "Среднедневная нагрузка, час."},
    {"Группа", "Кол-во дисциплин", "Кол-во часов", "Средненедельная нагрузка, час.", "Среднедневная нагрузка, час."},
    {"Аудитория", "Кол-во групп", "Кол-во часов", "Средненедельная нагрузка, час.", "Среднедневная нагрузка, час."},
    {"Тип аудитории", "Общее кол-во аудиторий", "Всего часов", "Средненедельная нагрузка 1 ауд., час.",
     "Среднедневная нагрузка 1 ауд., час."},
};

}  // namespace

QString frmAnl::AnalysisWord(int mode) {
    static const char* const words[4] = {"преподавателей", "групп", "аудиторий", "типов аудиторий"};
    return Term(QString::fromUtf8(words[std::clamp(mode, 0, 3)]));
}

frmAnl::frmAnl(QWidget* parent)
    : ChildWindow(QStringLiteral("frmAnl"), parent), throttle_([] { return HoursFrame::clock(); }) {
    // The kind is copied from the global once, so later changes of TipAnl do not reach a window
    // already open.
    Mode = std::clamp(TipAnl, 0, 3);
    Лист = new QTreeWidget(this);
    Лист->setObjectName(QStringLiteral("Лист"));
    Лист->setRootIsDecorated(false);
    Лист->setUniformRowHeights(true);
    Лист->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Лист->setSelectionBehavior(QAbstractItemView::SelectRows);
    Лист->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Лист->header()->setSectionsClickable(true);
    connect(Лист->header(), &QHeaderView::sectionClicked, this, [this](int s) { ColumnClick(s); });
    Лист->hide();
    Лист->installEventFilter(this);

    // Entry 0 and the last entry are empty places around the five real columns, so that the index
    // in these lists equals the list column. Captions is padded in the same way.
    WidthFactors = {0, 4, 8, 8, 8, 8, 0};
    WidthLimits = {0, 1000, 500, 500, 500, 500, 0};
    Alignments = {0, 0, 2, 2, 2, 2, 0};
    Captions = {QString()};
    for (const char* c : kCaptions[Mode]) Captions << Term(QString::fromUtf8(c));
    Captions << QString();
    setWindowTitle(QStringLiteral("Анализ нагрузки ") + AnalysisWord(Mode));
    SkipOnError([&] { InitLV(Лист, Captions, Alignments); });
    WatchActivation(this, [this] { Form_Activate(); });
    setWindowIcon(QApplication::windowIcon());
    resize(sizeHint());
    SkipOnError([&] { Ref(); });
    // Ref has just filled the list, so a first activation that gets through only sets
    // activatedBefore_ and does not load again.
    Form_Activate();
}

void frmAnl::Ref() {
    Лист->clear();
    SkipOnError([&] {
        // The classroom types need a stored query of their own, put in place before the recordset
        // is opened.
        if (Mode == 3) hours::StoreQuery(QStringLiteral("Count_IDA"), pf::CountIdaSql());
        auto rs = DB->OpenRecordset(pf::AnalysisSql(Mode), dao::dbOpenSnapshot);
        QList<QTreeWidgetItem*> items;
        for (; !rs->Eof(); rs->MoveNext()) {
            auto* it = new QTreeWidgetItem;
            SkipOnError([&] {
                QString name;
                if (Mode == 0) name = rs->value(QStringLiteral("FAMIO")).toString();
                if (Mode == 1 || Mode == 3) name = rs->value(QStringLiteral("NAIM")).toString();
                // An empty note leaves the blank after the classroom's number.
                if (Mode == 2)
                    name = rs->value(QStringLiteral("KAUDI")).toString() + u' ' +
                           rs->value(QStringLiteral("MEMO")).toString();
                it->setText(1, name);
            });
            // The figures are read apart from the name, so a failure in one leaves the other, and
            // the row is still added.
            SkipOnError([&] {
                const pf::AnalysisCells c = pf::AnalysisFigures(
                    Mode, rs->value(Mode == 3 ? QStringLiteral("Count-IDA") : QStringLiteral("Count-IDN")),
                    rs->value(QStringLiteral("Sum-CHSEM")), rs->value(QStringLiteral("Sum-CH")), ChasUr, KolNed, KolDn);
                it->setText(2, c.count);
                it->setText(3, c.hours);
                it->setText(4, c.weekly);
                it->setText(5, c.daily);
            });
            for (int c = 2; c <= 5; ++c) it->setTextAlignment(c, Qt::AlignCenter);
            items << it;
        }
        Лист->addTopLevelItems(items);
    });
    Лист->show();
    SkipOnError([&] { Лист->setFocus(); });
    Form_Resize();
}

void frmAnl::Form_Activate() {
    if (!throttle_.activate()) return;
    // Reloads on each activation the throttle lets through, except the first.
    if (activatedBefore_) SkipOnError([&] { Ref(); });
    activatedBefore_ = true;
}

void frmAnl::Form_Resize() {
    // Works in twips with a margin of 50 on each side, then converts. At a width of 760 pixels the
    // list gets (11,400 - 100) / 15, rounded to 753 pixels. The lower limit of 0 keeps a very
    // small window from giving a negative size.
    const double W = width() * 15.0, H = height() * 15.0;
    Лист->setGeometry(px(50), px(50), std::max(px(W - 100), 0), std::max(px(H - 100), 0));
    SkipOnError([&] { SizeLV(Лист, WidthFactors, WidthLimits, Alignments, 0); });
}

void frmAnl::resizeEvent(QResizeEvent* e) {
    ChildWindow::resizeEvent(e);
    Form_Resize();
}

void frmAnl::ColumnClick(int section) {
    // Sort columns count from 1, so the name in list column 1 is column 2 and everything past it
    // sorts as a number.
    const int c = section + 1;
    if (!ApplySortClick(sort_, c)) return;
    SkipOnError([&] { SortLV(Лист, c, sort_.descending, c > 2 ? SortNumber : SortText, 0); });
}

QVariantMap frmAnl::viewState() const {
    return {{QStringLiteral("sortColumn"), sort_.lastColumn},
            {QStringLiteral("descending"), sort_.descending},
            {QStringLiteral("place"), ListPlace(Лист)}};
}

void frmAnl::restoreView(const QVariantMap& state) {
    const int c = state.value(QStringLiteral("sortColumn")).toInt();
    // Without a click the column is 0, and a missing entry also reads as 0; both keep the order of
    // the query. The place is restored last, because sorting moves the rows.
    if (c >= 2) {
        sort_ = {c, state.value(QStringLiteral("descending")).toBool()};
        SkipOnError([&] { SortLV(Лист, c, sort_.descending, c > 2 ? SortNumber : SortText, 0); });
    }
    RestoreListPlace(Лист, state.value(QStringLiteral("place")).toMap());
}

bool frmAnl::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Лист && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        SkipOnError([] { ShowManual(); });
        return true;
    }
    return ChildWindow::eventFilter(watched, e);
}

void InstallFulfilmentReports() {
    // Each call makes a new window. frmAnl reads TipAnl in its constructor, so the kind has to be
    // set before the window is opened.
    RegisterChildWindow(QStringLiteral("frmPF"), [] { return new frmPF; });
    RegisterChildWindow(QStringLiteral("frmAnl"), [] { return new frmAnl; });
}
