// The program's side of the bar chart: the module's file name, its factory loaded once, and a chart made through
// it or the reason it could not be. The drawing itself is in module/barchartview.cpp.
#include "barchart.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>

namespace charts {

namespace {

using Factory = BarChart* (*)(QWidget* parent);

// Where the module is missing or does not load: the place of the chart says why there is none, and what the
// chart is given is kept, so that the window around it works on.
class MissingChart final : public QLabel, public BarChart {
public:
    MissingChart(QWidget* parent, const QString& why) : QLabel(parent) {
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setText(QStringLiteral("Диаграмма не может быть построена: не загружена библиотека диаграмм (") + why +
                QStringLiteral(")."));
    }
    QWidget* view() override { return this; }
    void setTitle(const QString& text, int) override { title_ = text; }
    QString title() const override { return title_; }
    void setAxisTitles(const QString&, const QString&, int) override {}
    void showBars(const QString&, const QStringList& labels, const QList<double>& values) override {
        labels_ = labels;
        values_ = values;
    }
    void clear() override {
        labels_.clear();
        values_.clear();
    }
    QStringList labels() const override { return labels_; }
    QList<double> values() const override { return values_; }

private:
    QString title_;
    QStringList labels_;
    QList<double> values_;
};

// The module's factory, loaded once; a module that failed is tried again at the next chart.
Factory factoryOf(const QString& path, QString* why) {
    static QHash<QString, Factory> loaded;
    if (const Factory f = loaded.value(path)) return f;
    // The library stays loaded to the end of the run: the charts made from it live in windows until then.
    QLibrary module(path);
    if (!module.load()) {
        if (why) *why = module.errorString();
        return nullptr;
    }
    // The toolkit gives no reason of its own for a missing function ("Unknown error"): the file is named instead.
    auto f = reinterpret_cast<Factory>(module.resolve("rasp_make_bar_chart"));
    if (!f) {
        if (why) *why = QStringLiteral("в файле ") + path + QStringLiteral(" нет функции построения диаграммы");
        return nullptr;
    }
    loaded.insert(path, f);
    return f;
}

}  // namespace

QString ChartModuleFileName() { return QStringLiteral("raspcharts.so"); }

BarChart* MakeBarChart(QWidget* parent, QString* why, const QString& modulePath) {
    if (why) why->clear();
    const QString path = modulePath.isEmpty()
                             ? QCoreApplication::applicationDirPath() + u'/' + ChartModuleFileName()
                             : modulePath;
    QString error;
    if (const Factory make = factoryOf(path, &error))
        if (BarChart* chart = make(parent)) return chart;
    if (error.isEmpty()) error = QStringLiteral("модуль не построил диаграмму");
    if (why) *why = error;
    return new MissingChart(parent, error);
}

}  // namespace charts
