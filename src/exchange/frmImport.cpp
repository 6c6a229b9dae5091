// The import dialog: the source asked and loaded before it shows, the list Спр with its sorting, "Проверка" and "OK"
// running the passes, and RunImport for the reference books. The readers are the import_readers.cpp family; the
// passes are import_pass.cpp.
#include "exchange/frmImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/openers.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"

using namespace imp;

frmImport::frmImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Импорт данных"));
    Спр = new QTreeWidget(this);
    Спр->setRootIsDecorated(false);
    Спр->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label1[0] = new QLabel(this);
    Label1[0]->setWordWrap(true);  // the check's result may name what it did not find
    Check1 = new QCheckBox(this);
    Check1->setEnabled(false);  // set by the settings dialog, shown for information
    CheckIt = new QPushButton(QStringLiteral("Проверка"), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addWidget(Label1[0], 1);
    for (QPushButton* b : {CheckIt, OKButton, CancelButton, Комманда2}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Спр, 1);
    layout->addLayout(buttons);
    resize(900, 500);
    connect(CheckIt, &QPushButton::clicked, this, &frmImport::CheckIt_Click);
    connect(OKButton, &QPushButton::clicked, this, &frmImport::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmImport::CancelButton_Click);
    connect(Комманда2, &QPushButton::clicked, this, [] { ShowManual(); });
    Спр->header()->setSectionsClickable(true);
    connect(Спр->header(), &QHeaderView::sectionClicked, this, [this](int section) { Спр_ColumnClick(section + 1); });
    Form_Load();
}

void frmImport::Form_Load() {
    SetStatusText(QStringLiteral("Начат импорт данных."));
    const bool check1 = Check1FromSetting(
        QString::number(IntSetting(QStringLiteral("User"), QStringLiteral("FrmSprav_chk2"), 0, -32768, 32767)));
    Check1->setChecked(check1);
    const int kind = TipSpr;
    if (kind == kRefusedKind) {
        ui::MsgBox(
            QStringLiteral("Данные этого справочника нельзя импортировать, т.к. это нарушит связь между проектом "
                           "расписания и расписанием занятий."),
            ui::vbExclamation);
        SetStatusText(QStringLiteral("Импорт не был выполнен."));
        return;
    }
    const auto set = ImportColumnSet(kind, check1, KolNed);
    if (!set) return;
    set_ = *set;

    const QString start = settings::GetSetting(QStringLiteral("User"), QStringLiteral("frmImpFile"), shell::AppPath());
    // The type chosen last is preselected.
    int type = IntSetting(QStringLiteral("User"), QStringLiteral("frmImpFltr"), 1, 0, 32767);
    const QString path = ui::GetOpenFileName(QStringLiteral("Импорт"), start, ImportFilter(), &type);
    if (path.isEmpty() || path.trimmed().isEmpty()) {
        if (!path.isEmpty()) ui::MsgBox(QStringLiteral("Не было выбрано имя файла."), ui::vbExclamation);
        SetStatusText(QStringLiteral("Файл не был открыт."));
        return;
    }
    // The reader is the one of the type chosen in the dialog, whatever the file's extension; only a dialog that
    // tells no type leaves it to the extension.
    if (type < TypeSpreadsheet || type > TypeDatabase) type = FileTypeOf(path);
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("frmImpFile"), path);
    if (type == 0) {
        ui::MsgBox(QStringLiteral("Тип файла не известен. Выберите тип файла в списке окна \"Импорт\" и повторите "
                                  "импорт."),
                   ui::vbExclamation);
        SetStatusText(QStringLiteral("Файл не был открыт."));
        return;
    }
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("frmImpFltr"), QString::number(type));
    SetStatusText(QStringLiteral("Идет предварительная загрузка данных."));

    ReadTargetTypes(set_);
    const LoadStatus st = LoadImportFile(path, type, set_, rows_);
    if (st == LoadStatus::Closed) {
        // The reader has said why; the dialog is not shown, and the status bar no longer tells of a load going on.
        rows_.clear();
        SetStatusText(QStringLiteral("Импорт не был выполнен."));
        return;
    }
    if (st == LoadStatus::NoTable) {
        // The list is shown empty, without the result line.
        rows_.clear();
        fillList();
        loaded_ = true;
        return;
    }
    if (st != LoadStatus::Ok && st != LoadStatus::WentOn) {
        const QString message = LoadMessage(st);
        if (!message.isEmpty()) ui::MsgBox(message, ui::vbExclamation);
        rows_.clear();
        SetStatusText(QStringLiteral("Файл не был открыт."));
        return;
    }
    fillList();
    Label1[0]->setText(QStringLiteral("Строк: ") + QString::number(rows_.size()) +
                       QStringLiteral(". Требуется проверка качества данных. Нажмите кнопку \"Проверка\"."));
    SetStatusText(QStringLiteral("Данные загружены в окно диалога."));
    loaded_ = true;
}

void frmImport::fillList() {
    Спр->clear();
    QStringList headers{QStringLiteral("Сортировка")};
    for (const ImportColumn& c : set_.columns) headers << c.caption;
    Спр->setHeaderLabels(headers);
    const int listWidth = std::max(Спр->viewport()->width(), 600);
    // The sort-key column holds the marks of the check, not for the eye: a header keeps any shown column at
    // its least width, so the column is hidden rather than narrowed.
    Спр->setColumnHidden(0, true);
    for (int i = 0; i < set_.columns.size(); ++i) {
        const double w = set_.columns[i].width;
        Спр->setColumnWidth(i + 1, w > 0 ? int(listWidth / w) : 0);
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(rows_.size());
    for (int r = 0; r < rows_.size(); ++r) {
        auto* item = new QTreeWidgetItem(QStringList{QString()} + rows_[r].cells);
        item->setData(0, Qt::UserRole, r);
        for (int i = 0; i < set_.columns.size(); ++i)
            if (set_.columns[i].align == 2) item->setTextAlignment(i + 1, Qt::AlignCenter);
        items.append(item);
    }
    Спр->addTopLevelItems(items);
}

void frmImport::takeSelection() {
    for (ImportRow& r : rows_) r.selected = false;
    for (QTreeWidgetItem* item : Спр->selectedItems()) {
        const int r = item->data(0, Qt::UserRole).toInt();
        if (r >= 0 && r < rows_.size()) rows_[r].selected = true;
    }
}

void frmImport::CheckIt_Click() {
    SetStatusText(QStringLiteral("Идет проверка данных."));
    const PassResult r = ImportRows(set_, rows_, true);
    fillList();
    Label1[0]->setText(CheckResultText(r));
    SetStatusText(QStringLiteral("Проверка завершена."));
    Спр->setFocus();
}

void frmImport::OKButton_Click() {
    SetStatusText(QStringLiteral("Идет импорт данных."));
    takeSelection();
    const PassResult r = ImportRows(set_, rows_, false);
    accept();
    const bool failed = !r.commitError.isEmpty();
    ui::MsgBox(ImportResultText(r), failed ? ui::vbCritical : ui::vbInformation);
    SetStatusText(failed ? QStringLiteral("Импорт не был выполнен.") : QStringLiteral("Импорт завершен."));
}

void frmImport::CancelButton_Click() { reject(); }

void frmImport::Спр_ColumnClick(int column) {
    // Only the workload columns have sort kinds.
    if (column < 2 || set_.kind != BookWorkload) return;
    if (column == ImpSortCol) ImpSortDesc = !ImpSortDesc;
    ImpSortCol = column;
    const int kind = set_.columns.value(ImpSortCol - 2).sortKind;
    SortLV(Спр, ImpSortCol, ImpSortDesc, kind < 0 ? 0 : kind, 0);
    // The rows follow the list's new order.
    ImportList ordered;
    ordered.reserve(rows_.size());
    for (int i = 0; i < Спр->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Спр->topLevelItem(i);
        ordered.append(rows_.value(item->data(0, Qt::UserRole).toInt()));
        item->setData(0, Qt::UserRole, i);
    }
    rows_ = ordered;
}

void frmImport::keyPressEvent(QKeyEvent* event) {
    if (!TakeManualAndEscapeKeys(event)) QDialog::keyPressEvent(event);
}

void RunImport() {
    frmImport dialog(QApplication::activeWindow());
    if (!dialog.loaded()) return;
    // Left without importing (Отмена, Esc, the frame): the line about the loaded or checked rows is over.
    if (ui::ShowModal(&dialog) != QDialog::Accepted &&
        (StatusText() == QStringLiteral("Данные загружены в окно диалога.") ||
         StatusText() == QStringLiteral("Проверка завершена.")))
        SetStatusText(QStringLiteral("Импорт не был выполнен."));
}

void InstallImport() { frmSPRAV::hooks().import = &RunImport; }
