// The module "raspcharts.so": the bar chart drawn by the charts library. The program loads it when the first chart
// is made (platform/charts/barchart.cpp), so the library and the OpenGL libraries it needs stay out of the start.
// Only its factory is seen from outside.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <algorithm>

#include "platform/charts/barchart.h"

namespace {

// The labels and values on show have no copy of their own: the category axis holds the labels and
// the bar set holds the values. The two readers at the end fetch them from there, so a change to
// how bars are drawn also changes what they return.
class BarChartView final : public QChartView, public charts::BarChart {
public:
    // The view owns its chart, and the chart its axes.
    explicit BarChartView(QWidget* parent) : QChartView(new QChart, parent) {
        chart()->legend()->hide();
        categories_ = new QBarCategoryAxis(chart());
        values_ = new QValueAxis(chart());
        values_->setLabelFormat(QStringLiteral("%g"));
        chart()->addAxis(categories_, Qt::AlignBottom);
        chart()->addAxis(values_, Qt::AlignLeft);
        setRenderHint(QPainter::Antialiasing);
    }

    QWidget* view() override { return this; }

    void setTitle(const QString& text, int pointSize) override {
        chart()->setTitle(text);
        if (pointSize <= 0) return;
        QFont f = chart()->titleFont();
        f.setPointSize(pointSize);
        chart()->setTitleFont(f);
    }
    QString title() const override { return chart()->title(); }

    void setAxisTitles(const QString& categories, const QString& values, int pointSize) override {
        // The constructor puts one axis at the bottom and one at the left, so orientation alone
        // decides which text each one gets.
        for (QAbstractAxis* axis : chart()->axes()) {
            axis->setTitleText(axis->orientation() == Qt::Horizontal ? categories : values);
            if (pointSize <= 0) continue;
            QFont f = axis->titleFont();
            f.setPointSize(pointSize);
            axis->setTitleFont(f);
        }
    }

    void showBars(const QString& name, const QStringList& labels, const QList<double>& values) override {
        // This deletes the old series with its bar set, so a second call replaces the bars instead
        // of adding to them. The axes belong to the chart and stay.
        chart()->removeAllSeries();
        auto* set = new QBarSet(name);
        // Starting from 0 means negative values never move the top: 3, 7.5 and -2 give 7.5.
        double top = 0;
        for (double v : values) {
            *set << v;
            top = std::max(top, v);
        }
        auto* series = new QBarSeries;
        series->append(set);
        chart()->addSeries(series);
        categories_->clear();
        categories_->append(labels);
        // With no values, or none above zero, the range becomes 0 to 1, because 0 to 0 would leave
        // the axis without height.
        values_->setRange(0, top > 0 ? top : 1);
        values_->applyNiceNumbers();
        // The series must already be in the chart to be attached, and since each call makes a new
        // one, both axes are attached again.
        series->attachAxis(categories_);
        series->attachAxis(values_);
    }

    void clear() override {
        chart()->removeAllSeries();
        // The value axis keeps its last range until bars are shown again.
        categories_->clear();
    }

    QStringList labels() const override { return categories_->categories(); }

    QList<double> values() const override {
        QList<double> out;
        for (QAbstractSeries* s : chart()->series())
            if (auto* bars = qobject_cast<QBarSeries*>(s))
                for (QBarSet* set : bars->barSets())
                    for (int i = 0; i < set->count(); ++i) out << set->at(i);
        return out;
    }

private:
    QBarCategoryAxis* categories_ = nullptr;
    QValueAxis* values_ = nullptr;
};

}  // namespace

// C linkage keeps the name unmangled, so the program can find it by its plain text. The signature
// must match the Factory type in barchart.cpp, since the cast there checks nothing.
extern "C" __attribute__((visibility("default"))) charts::BarChart* rasp_make_bar_chart(QWidget* parent) {
    return new BarChartView(parent);
}
