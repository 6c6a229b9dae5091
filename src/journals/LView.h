#pragma once
// The difficulty chart "Динамика трудности расписания": for one class, the sum of its subjects' difficulty
// scores per day, over the week cycle of a main-timetable version (tab "Основное расписание") or over a
// period of the current timetable (tab "Текущее расписание"). A class split into subgroups gets a subgroup
// list; the chart then counts the whole class's lessons with those of the chosen subgroup. The window only
// reads the database; it has no refresh and no print of its own.
#include "shell/childwindow.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QTabBar;
struct DaySum;
namespace charts {
class BarChart;
}

class LView : public ChildWindow {
    Q_OBJECT
public:
    explicit LView(QWidget* parent = nullptr);
    ~LView() override;

    // The main-timetable version to chart.
    int CurRasp() const;
    // Refills the subgroup list for version idosr (0: the current timetable).
    void Cm2fill(int idosr);

    // Wide enough for the chart's title in its large font.
    QSize sizeHint() const override { return QSize(1000, 620); }

    QTabBar* tabs() const { return Tb1; }
    QComboBox* classes() const { return Cm1; }
    QComboBox* subgroups() const { return Cm2; }
    QDateEdit* startPicker() const { return DT1; }
    QDateEdit* endPicker() const { return DT2; }
    QLabel* message() const { return Label4; }
    QWidget* chartView() const { return MSChart2; }
    // The chart's title, its category labels and values as drawn last.
    QString chartTitle() const;
    QStringList chartLabels() const;
    QList<double> chartValues() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void RefGr();
    void GrOsn(int g);
    void GrTek(int g, const QDate& start, const QDate& end);
    void draw(const QList<DaySum>& rows);
    void showMessage(const QString& text);  // Label4 in place of the chart
    // No subject of group `g` has a difficulty score: says so in place of the chart (true) or leaves it (false).
    bool toldUnscored(int g);
    void clearChart();
    void classChosen();
    void subgroupChosen();
    void startChanged();
    void endChanged();
    int subgroup() const;
    void saveSettings();

    QTabBar* Tb1 = nullptr;  // "Основное расписание", "Текущее расписание"
    QFrame* selector = nullptr;
    QFrame* chartFrame = nullptr;
    QLabel* Label1 = nullptr;            // "По:"
    QLabel* Label2 = nullptr;            // "С:"
    QLabel* Label3 = nullptr;            // "Выберите класс:"
    QLabel* Label4 = nullptr;            // a message in the chart's place
    QLabel* Label6 = nullptr;            // "Выберите подгруппу:"
    QComboBox* Cm1 = nullptr;            // the class
    QComboBox* Cm2 = nullptr;            // the subgroup
    QDateEdit* DT1 = nullptr;            // the period's first day ("С:")
    QDateEdit* DT2 = nullptr;            // the period's last day ("По:")
    QWidget* MSChart2 = nullptr;         // the chart's view
    charts::BarChart* chart_ = nullptr;  // owned by its view
    bool filling_ = false;
    bool saved_ = false;
};
