#pragma once
// A bar chart whose drawing comes from the charts library. The library (and the OpenGL libraries it brings) is
// loaded only when the first chart is made, from the module "raspcharts.so" in the program's folder, so that no
// start of the program pays for it: the interface below is all the program sees of it.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace charts {

class BarChart {
public:
    // The chart's view, a child of the widget it was made in, which owns it (and with it this object).
    virtual QWidget* view() = 0;
    // The title above the chart; a point size of 0 keeps the size the title has.
    virtual void setTitle(const QString& text, int pointSize = 0) = 0;
    virtual QString title() const = 0;
    // The titles of the category axis (below) and of the value axis (left); a point size of 0 keeps theirs.
    virtual void setAxisTitles(const QString& categories, const QString& values, int pointSize = 0) = 0;
    // One bar per label, the labels all different; the value axis goes from 0 to the largest value made round.
    virtual void showBars(const QString& name, const QStringList& labels, const QList<double>& values) = 0;
    // No bars and no labels; the titles stay.
    virtual void clear() = 0;
    // The labels and the values of the bars shown.
    virtual QStringList labels() const = 0;
    virtual QList<double> values() const = 0;

protected:
    ~BarChart() = default;
};

// The module's file name, looked for in the program's folder (the folder of the executable).
QString ChartModuleFileName();

// Makes a bar chart inside `parent`. When the module cannot be loaded (`modulePath` empty: the module in the
// folder of the executable), the chart is a stand-in that says so where the chart would be and keeps what it is
// given; `why` then says what failed, for the usage log, and is left empty otherwise.
BarChart* MakeBarChart(QWidget* parent, QString* why, const QString& modulePath = QString());

}  // namespace charts
