#pragma once
// The record editor: the modal dialog in which one row of any reference table, or one workload row, is
// entered and changed. It builds its fields at run time from the definitions of the row's kind (TipSpr),
// loads the row SprID (or the source row of a copy, SprCopy), checks the input field by field, and saves it,
// handing the outcome back through DialOK, SprID and SprVer.
#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QSet>
#include <functional>
#include <memory>

#include "refbooks/sd1fields.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
namespace dao {
class Recordset;
}

class frmSD1 : public QDialog {
    Q_OBJECT
public:
    // Runs the opening for the hand-over values TipSpr, SprID, SprCopy and SprFiltrID. When the row is missing
    // or a window it needs is not open, the editor unloads itself at once: unloaded() is then true and the
    // dialog is not to be shown.
    explicit frmSD1(QWidget* parent = nullptr);
    ~frmSD1() override;
    bool unloaded() const { return unloaded_; }

    // The rules of the row's table that the save runs after the generic checks: false ends the save (the
    // rule has said why and put the focus on its field). The rules that run after a workload row is stored
    // (its stream) hang here too. InstallRecordEditor installs them with the editor.
    struct Rules {
        std::function<bool(frmSD1&)> check;
        std::function<void(frmSD1&, bool editing)> afterWorkloadStored;
    };
    static Rules& rules();

    // ---- Operations and events ----
    void SetModified();
    QWidget* FieldControl(int i) const;
    void NextField(int i);
    // Puts the focus on field i; a field that cannot take it leaves it where it is.
    void focusField(int i);
    void Text_Change(int i);  // Text1, Text2 and Text4
    void Text1_LostFocus(int i);
    void Cm1_Click(int i);
    void Cm1_LostFocus(int i);
    void Ch1_Click(int i);
    void DT1_Change(int i);
    // Keys of the window, seen before its controls; true when the key is not to reach the control.
    bool Form_KeyDown(int keyCode, int shift);
    void Ok_Click();
    void Cancel_Click();
    void Комманда2_Click();

    // ---- Editor state ----
    int EdKind = 0;
    bool EdModified = false;
    bool EdLoading = true;
    bool EdReadOnly = false;
    QString EdSql;
    std::unique_ptr<dao::Recordset> EdRs;
    QString EdName;

    SprKindDef kindDef;
    Sd1Fields fields;
    Sd1Layout placement;  // in twips, as the definitions give it
    QStringList Tag;      // per field: the value it was loaded with ("" none; combo positions as text)

    QFrame* Frame1 = nullptr;  // the fields of every kind but the lesson times
    QFrame* Frame2 = nullptr;  // the lesson times' fields, with the example LbPrim
    QLabel* LbPrim = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Комманда2 = nullptr;  // "Помощь"
    QMap<int, QLabel*> Label1;         // by field: its caption
    QMap<int, QLineEdit*> Text1;       // by field: a one-line text
    QMap<int, QComboBox*> Cm1;         // by field: a choice from a list, typed into
    QMap<int, QCheckBox*> Ch1;         // by field: a yes/no
    QMap<int, QDateTimeEdit*> DT1;     // by field: a date or a time
    QSet<int> emptyTimes_;             // time fields empty in the row and not touched since
    QMap<int, QPlainTextEdit*> Text2;  // by field: a text of several lines
    QMap<int, QLineEdit*> Text4;       // by field: a number with arrows (UpDn1)
    QMap<int, QWidget*> UpDn1;         // by field: Text4's arrows

    // The height of one row of fields in pixels: 24 (360 twips) unless this machine's fonts need more.
    int pixelsPerRow() const { return rowPx_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    bool openRow();
    void createControls();
    void placeControls();
    void loadField(int i);
    void kindRules();
    bool workloadRules();
    bool studentRules();
    void unloadWindow();
    bool genericChecks();
    bool storeRow();
    bool rowExists() const;
    void setEnabledRule(int field, bool on);
    QDateTime pickerValue(int i) const;
    QString pickerTag(int i) const;

    bool unloaded_ = false;
    bool inLostFocus_ = false;
    bool touched_ = false;    // the user changed a field since the editor opened
    bool newRecord_ = false;  // a new record, not a copy: changed for OK, but not for leaving it
    bool changedByUser() const;
    // The number box and the text whose refusal was last said, so that OK does not say it a second time.
    std::pair<int, QString> refusedShown_{-1, QString()};
    QString lockKey_;
    int rowPx_ = 24;
    QMap<QObject*, int> index_;  // control (or its inner line edit) -> field
};

// Installs the editor as the reference book window's record editor: shows it modally through ShowModal.
void InstallRecordEditor();
