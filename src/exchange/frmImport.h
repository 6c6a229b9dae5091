#pragma once
// The import dialog: chooses the column set of the reference table it was opened for, asks for the source
// file, loads its rows into the list Спр, and runs the check pass ("Проверка") and the import pass ("OK")
// on them. All loading happens before the dialog is shown; when loading ends without rows to show (kind
// refused, no file, file refused) the dialog is not shown at all.
#include <QDialog>

#include "exchange/import_pass.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class frmImport : public QDialog {
    Q_OBJECT
public:
    explicit frmImport(QWidget* parent = nullptr);

    // True when loading ended with the list ready and the dialog is to be shown.
    bool loaded() const { return loaded_; }

    void CheckIt_Click();
    void OKButton_Click();
    void CancelButton_Click();
    void Спр_ColumnClick(int column);  // 1-based header position

    QTreeWidget* Спр;   // the loaded rows
    QLabel* Label1[1];  // the row count, then the check's result
    QCheckBox* Check1;  // the plan column's workload set (FrmSprav_chk2), shown only
    QPushButton* CheckIt;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* Комманда2;  // "Помощь"

    const imp::ImportList& rows() const { return rows_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void fillList();
    void takeSelection();

    imp::ImportSet set_;
    imp::ImportList rows_;
    bool loaded_ = false;
    int ImpSortCol = 0;
    bool ImpSortDesc = false;
};

// Shows the import dialog for the kind in TipSpr, modally; what the reference book window's import key runs.
void RunImport();
// Plugs the import into the reference book window.
void InstallImport();
