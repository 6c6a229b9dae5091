// The "Причины запретов" dialog: the list of reasons with one preselected, its buttons, and ShowPrZap. Setting or
// removing the bans with its answer is bans.cpp.
#include "board/frmPrZap.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/openers.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {
constexpr int kTwips = 15;
QRect Twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}
QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
}  // namespace

frmPrZap::frmPrZap(QWidget* parent, qint32 preselect) : QDialog(parent), preselect_(preselect) {
    setWindowTitle(QStringLiteral("Причины запретов"));
    setFixedSize(5325 / kTwips, 3015 / kTwips);
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setGeometry(Twips(0, 120, 5295, 2415));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(Twips(0, 2640, 1215, 315));
    OKButton->setDefault(true);
    No_kab = new QPushButton(QStringLiteral("Снять запрет"), this);
    No_kab->setGeometry(Twips(1320, 2640, 1335, 315));
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setGeometry(Twips(2760, 2640, 1215, 315));
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    Комманда2->setGeometry(Twips(4080, 2640, 1215, 315));
    setTabOrder(OKButton, No_kab);
    setTabOrder(No_kab, CancelButton);
    setTabOrder(CancelButton, Комманда2);
    connect(OKButton, &QPushButton::clicked, this, &frmPrZap::OKButton_Click);
    connect(No_kab, &QPushButton::clicked, this, &frmPrZap::No_kab_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmPrZap::CancelButton_Click);
    connect(Комманда2, &QPushButton::clicked, this, [] { SkipOnError([] { ShowManual(); }); });
    // A double click lands on the row it takes; one below the rows chooses no reason, like OK without a row.
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        LV1->setCurrentItem(item);
        OKButton_Click();
    });
    LV1->viewport()->installEventFilter(this);
    LV1->header()->setSectionsClickable(true);
    connect(LV1->header(), &QHeaderView::sectionClicked, this, [this](int section) { LV1_ColumnClick(section + 1); });
    Form_Load();
}

void frmPrZap::Form_Load() {
    LV1->clear();
    sortedLast_ = 0;
    descending_ = false;
    const int w = 5295;
    LV1->setHeaderLabels({QStringLiteral("Сортировка"), QStringLiteral("Наименование"), QStringLiteral("Табель"),
                          QStringLiteral("Весь день"), QStringLiteral("Рабочий день"), QString()});
    const int widths[] = {0, w / 2, w / 7, w / 6, w / 6, 0};
    for (int i = 0; i < 6; ++i) {
        LV1->setColumnWidth(i, widths[i] / kTwips);
        LV1->setColumnHidden(i, widths[i] == 0);
    }
    // Without the table (or a database) the list stays empty and the buttons work as always.
    SkipOnError([&] {
        if (!DB) return;
        auto rs =
            DB->OpenRecordset(QStringLiteral("SELECT SPPRIH.* FROM SPPRIH ORDER BY SPPRIH.IDI;"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const bool allDay = rs->value(QStringLiteral("ALLDAY")).toBool();
            const bool workDay = rs->value(QStringLiteral("RABDAY")).toBool();
            auto* item = new QTreeWidgetItem(LV1);
            item->setText(1, Text(rs->value(QStringLiteral("NAIM"))));
            item->setText(2, Text(rs->value(QStringLiteral("TABEL"))));
            item->setText(3, allDay ? QStringLiteral("Да") : QStringLiteral("Нет"));
            item->setText(4, allDay ? (workDay ? QStringLiteral("Да") : QStringLiteral("Нет")) : QString());
            item->setText(5, QString::number(rs->value(QStringLiteral("IDI")).toLongLong()));
        }
    });
    // Every reason shows whole: the list and the window grow to it.
    GrowToList(this, LV1);
    for (int i = 0; i < LV1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LV1->topLevelItem(i);
        if (item->text(5).toLongLong() == preselect_) {
            LV1->setCurrentItem(item, 1);  // on a shown column, so that the arrow keys move from it
            break;
        }
    }
    // Without a reason to preselect the list starts on its first row, as a list view does by itself: the user
    // who opens the picker to set bans gets a reason with Enter; removing them stays "Снять запрет".
    if (!LV1->currentItem() && LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0), 1);
}

void frmPrZap::OKButton_Click() {
    // With no reason chosen the answer is "no reason": the caller removes the bans of the selected cells.
    const QList<QTreeWidgetItem*> chosen = LV1->selectedItems();
    answer = chosen.isEmpty() ? 0 : static_cast<qint32>(chosen.first()->text(5).toLongLong());
    accept();
}

bool frmPrZap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LV1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && !LV1->itemAt(e->position().toPoint())) {
            LV1->clearSelection();
            OKButton_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrZap::No_kab_Click() {
    answer = 0;
    accept();
}

void frmPrZap::CancelButton_Click() {
    answer.reset();
    reject();
}

void frmPrZap::LV1_ColumnClick(int c) {
    if (c < 2) return;
    if (c == sortedLast_) descending_ = !descending_;
    sortedLast_ = c;
    SkipOnError([&] { SortLV(LV1, c, descending_, SortText, 0); });
}

void frmPrZap::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F1: SkipOnError([] { ShowManual(); }); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: OKButton_Click(); return;
        case Qt::Key_Escape: CancelButton_Click(); return;
        default: QDialog::keyPressEvent(event);
    }
}

void frmPrZap::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LV1->setFocus();
}

std::optional<qint32> ShowPrZap(QWidget* owner, qint32 preselect) {
    frmPrZap dialog(owner, preselect);
    ui::ShowModal(&dialog);
    return dialog.answer;
}
