// The charts module found but not usable: a library in its place that has no chart factory.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/charts/barchart.h"

// A library found where the charts module should be that is another library (a file left from another program, an
// old module without the factory) makes no chart and breaks nothing: the chart's place says why, naming the file
// that lacks the module's function (the toolkit's own words would be «Неизвестная ошибка»), and keeps what the
// window hands it (its title, its bars, a clear) so that the window works on. The failure is not remembered as a
// module: the next chart asks again, and the real module then draws.
TEST(ChartModule, ALibraryWithoutTheFactoryIsSaidWhereTheChartWouldBe) {
    QWidget parent;
    // The compression library: always there (the toolkit needs it), and with no chart in it.
    const QString other = QStringLiteral("libz.so.1");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        QString why;
        charts::BarChart* chart = charts::MakeBarChart(&parent, &why, other);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(why, QStringLiteral("в файле libz.so.1 нет функции построения диаграммы"));
        EXPECT_FALSE(chart->view()->inherits("QChartView"));
        EXPECT_EQ(chart->view()->parentWidget(), &parent);
        const QString said = chart->view()->property("text").toString();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Диаграмма не может быть построена: не загружена библиотека "
                                                   "диаграмм (")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(why)) << said.toStdString();
        chart->setTitle(QStringLiteral("График суммарной трудности"), 19);
        chart->setAxisTitles(QStringLiteral("Дни"), QStringLiteral("Трудность"), 14);
        chart->showBars(QStringLiteral("Трудность"), {QStringLiteral("пн"), QStringLiteral("вт")}, {3, 5});
        EXPECT_EQ(chart->title(), QStringLiteral("График суммарной трудности"));
        EXPECT_EQ(chart->labels(), QStringList({QStringLiteral("пн"), QStringLiteral("вт")}));
        EXPECT_EQ(chart->values(), QList<double>({3, 5}));
        // The label goes on saying why: the title is the window's, not the place's text.
        EXPECT_EQ(chart->view()->property("text").toString(), said);
        chart->clear();
        EXPECT_TRUE(chart->labels().isEmpty());
        EXPECT_TRUE(chart->values().isEmpty());
    }
    QString why;
    charts::BarChart* chart = charts::MakeBarChart(&parent, &why);
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_TRUE(chart->view()->inherits("QChartView"));
}
