#pragma once
// The multi-level chooser: the user ticks specialties, groups or subgroups (or departments and
// teachers, or classroom types and classrooms) at one of two or three levels. Callers reach it only
// through SetVibNom (data/openers.h), which hands over the previous choice in VibTip, VibKol and VibIDs
// and takes back VibTip, VibKol, VibIDs, VibText and VibSvyaz after OK.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The lines a caption needs when wrapped at spaces into `width`; `measure` gives a text's width in the
// same unit. A word wider than a line takes a line of its own and the count still ends.
int CountLines(const QString& text, int width, const std::function<int(const QString&)>& measure);
// The text with its wrapping spaces turned into line breaks, as a check box shows a caption of several lines.
QString WrapCaption(const QString& text, int width, const std::function<int(const QString&)>& measure);

// Paging of one level: page p shows items p*rows+1 .. (p+2)*rows (1-based, as far as they exist).
int VibNextPage(int page, int n, int rows);
int VibPrevPage(int page);
// The 1-based numbers of the items that page p shows.
QList<int> VibPageItems(int page, int rows, int n);
// Rows per column from the tallest box of a level and its frame's height (twips).
int VibRows(int boxHeight, int frameHeight);

class VibNom : public QDialog {
public:
    explicit VibNom(QWidget* parent = nullptr);

    int bMod = 0;
    bool bPgg = false;
    bool bSvs = false;
    qint32 DataNoUse = 0;

    // Builds the levels from the reference tables and the previous choice (VibTip, VibKol, VibIDs).
    void Form_Load();

    void Выбор_Click(int index);
    void Cmd1_Click(int index);
    void Отметить_Click(int index);
    void OKButton_Click();
    void CancelButton_Click();

    // ---- What a test or a caller may look at ----
    int selectedLevel() const { return selected_; }
    QList<QCheckBox*> boxes(int level) const { return levels_[level - 1].boxes; }
    int rows(int level) const { return levels_[level - 1].rows; }
    int page(int level) const { return levels_[level - 1].page; }
    QRadioButton* option(int level) const { return options_[level - 1]; }
    QGroupBox* frame(int level) const { return levels_[level - 1].frame; }
    QPushButton* pageButton(int index) const { return index == 0 ? prev_ : next_; }
    QCheckBox* linkBox() const { return Check1_; }
    int columnWidth(int level, int column) const { return levels_[level - 1].widths[column]; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    struct Level {
        QStringList texts;
        QList<qint32> ids;
        QList<QCheckBox*> boxes;
        QGroupBox* frame = nullptr;
        int page = 0;
        int rows = 0;
        int boxHeight = 0;
        int widths[2] = {};  // the left and the right column's width in pixels; the right one 0 when unused
    };
    void fillLevel(int level, int listKind);
    void makeBoxes(int level);
    void measureLevel(int level);
    void layoutPages();
    void Form_Resize();

    Level levels_[3];
    QRadioButton* options_[3] = {};
    QPushButton* tickAll_ = nullptr;
    QPushButton* untickAll_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
    QCheckBox* Check1_ = nullptr;  // "Связать нагрузки", handed back in VibSvyaz
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    int selected_ = 1;
};

// Makes SetVibNom open this chooser.
void InstallVibNom();
