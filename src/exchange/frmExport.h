#pragma once
// "Экспорт данных": sends student counts to the 2-НК and 1-техникум reporting programs' databases and into the
// 76-КД-с spreadsheet form. The window keeps the two databases open while it is open.
#include <QString>
#include <memory>

#include "shell/childwindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace dao {
class Database;
}

class frmExport : public ChildWindow {
    Q_OBJECT
public:
    explicit frmExport(QWidget* parent = nullptr);
    ~frmExport() override;

    QGroupBox* Frame1;       // "Экспорт в 2-НК"
    QGroupBox* Frame2;       // "Экспорт в 1-техникум"
    QGroupBox* Frame3;       // "Экспорт в 76-КД-с"
    QLabel* Label1[3] = {};  // members 0 (Frame2) and 2 (Frame1): "Учебное заведение:"
    QComboBox* cmb_2nk;
    QComboBox* cmb_1teh;
    QPushButton* Command6;  // "Экспортировать данные в 2-НК"
    QPushButton* Command1;  // "Экспортировать данные в 1-техникум (распределение)"
    QPushButton* Command3;  // "Экспортировать данные в 76-КД-с"
    QPushButton* Command5;  // "Помощь"
    QPushButton* Command4;  // "Закрыть"

    void Command6_Click();
    void Command1_Click();
    void Command3_Click();

    dao::Database* ExpDb2NK() const { return db2nk_.get(); }
    dao::Database* ExpDb1Teh() const { return db1teh_.get(); }
    qint64 ExpOKPO = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Fills a list with the institutions of an open database and selects the one named as in the settings.
    void zap_combo_for_export(dao::Database& db, QComboBox* cmb);
    // The chosen institution's code, or 0 after telling the user why there is none.
    qint64 chosenCode(QComboBox* cmb, const QString& missingText);

    std::unique_ptr<dao::Database> db2nk_;
    std::unique_ptr<dao::Database> db1teh_;
};

// Registers the window under "frmExport" for the main window's command.
void InstallExport();
