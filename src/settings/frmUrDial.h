#pragma once
// The column chooser: a modal list of check boxes through which a printed list lets the user pick its
// columns, and through which the clearing command picks the parts of the database to clear. The choice lives in the
// per-user store as a flag string, one "0" or "1" per item, under a key the caller names; the caller reads it back
// after OK.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QGroupBox;
class QPushButton;

// The items offered for a caller's column list: sc(1) .. sc(L - 1 - minus), element nper replaced by naim
// or, with rper, expanded into the captions of the list it holds. An element of sc is a caption (text) or
// a list of captions (QStringList).
QStringList UrDialItems(const QVariantList& sc, int nper, const QString& naim, int minus, bool rper);

// The ticks of n items from a stored flag string: a string shorter than n (or none) ticks every item;
// a character that is not "1" leaves its item clear.
QList<bool> UrDialFlags(const QString& stored, int n);

class frmUrDial : public QDialog {
public:
    // What the list is for, fixed when the dialog is made.
    enum class Use { Columns, Clearing };
    explicit frmUrDial(QWidget* parent = nullptr, Use use = Use::Columns);

    // Prepares the list and the settings key; the next Show builds the boxes from them.
    void univers(const QVariantList& sc, const QString& optt, int nper, const QString& naim, int minus, bool rper);

    // Builds the boxes for the dialog's use and the stored choice, shows the dialog modally and
    // returns when it has closed; DialOK tells whether OK closed it.
    void Show();

    const QStringList& items() const { return items_; }
    const QString& key() const { return key_; }
    QList<QCheckBox*> boxes() const { return boxes_; }
    QGroupBox* frame() const { return frame_; }

    void OKButton_Click();
    void CancelButton_Click();
    // The close box and Esc: the same as "Отмена".
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    void Ch1_Click(int index);
    void applyClearingRule();

    Use use_ = Use::Columns;
    QStringList items_;
    QString key_;
    QGroupBox* frame_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    QList<QCheckBox*> boxes_;
};

// The clearing command's question: which parts of the database to clear. Shows the chooser in mode 5 over
// "Текущее расписание", "Основное расписание", "Проекты расписания", "Нагрузка" with the key "MnuDel" and
// returns DialOK; the choice is then in the per-user key MnuDel.
bool AskClearingChoice();
