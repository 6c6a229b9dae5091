// What the builders leave to the user, as the main-timetable window shows it: the rows linked into a stream, which
// no builder places, named in the protocol and in the closing message of a compose run and by a completing run
// that has nothing else to place; and the protocol's text window, closed by its button and by Esc.
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "planner/frmOsnRasp.h"
#include "planner_fixture.h"
#include "platform/ui/ui.h"
#include "shell/frmEditTech.h"

namespace {

class LeftToUser : public PlannerDb {
protected:
    void TearDown() override {
        frmOsnRasp::compactDatabase = nullptr;
        PlannerDb::TearDown();
    }
    std::unique_ptr<frmOsnRasp> window() {
        auto w = std::make_unique<frmOsnRasp>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    int lessonsOf(int idn) {
        return GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDN=? AND ZP=False", "n", {idn}).toInt();
    }
};

}  // namespace

// A stream of two rows (4 lessons each) beside an ordinary row, with either builder: composing places the ordinary
// row, says in the protocol how many stream lessons of how many rows it left and names them, and its closing
// message says the timetable was saved without them. With one stream lesson put on the board by hand, completing
// has nothing else to place: it keeps that lesson and names the 7 left instead of "nothing to place".
TEST_F(LeftToUser, TheBuildersNameTheStreamLessonsTheyLeave) {
    for (const bool newMethod : {true, false}) {
        SCOPED_TRACE(newMethod ? "any number of subgroups" : "two subgroups");
        resetData();
        basics();
        setRasp("NewRaspMetod", newMethod);
        const int petrov = teacher("Петров П.П."), physics = subject("Физика"), is2 = group("ИС-2");
        const int row = item(ivanov, is1, lecture, math, 6);
        const int s1 = item(petrov, is1, lecture, physics, 4), s2 = item(petrov, is2, lecture, physics, 4);
        DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=? OR IDN=?", {s1, s1, s2});
        auto w = window();
        const QString line = QStringLiteral(
            "Занятия строк нагрузки, объединенных в поток, составление расписания не назначает: не назначено %1 "
            "занятий по 2 строкам нагрузки (ИС-1, Физика, Петров П.П. - %2; ИС-2, Физика, Петров П.П. - 4). "
            "Назначьте их на планшете основного расписания вручную: при досоставлении расписания назначенные занятия "
            "остаются на своих местах.");
        {
            ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
            QTest::mouseClick(w->Command1[0], Qt::LeftButton);
            ASSERT_EQ(s.messages().size(), 2) << s.messages().join('\n').toStdString();
            EXPECT_EQ(s.messages()[0],
                      "Расписание составлено и сохранено без занятий потоков: 8 занятий по 2 строкам нагрузки не "
                      "назначено. Назначьте их на планшете основного расписания (см. протокол).");
            EXPECT_TRUE(w->Text2->toPlainText().split('\n').contains(line.arg(8).arg(4)))
                << w->Text2->toPlainText().toStdString();
            EXPECT_EQ(lessonsOf(row), 6);
            EXPECT_EQ(lessonsOf(s1) + lessonsOf(s2), 0);
        }
        lesson(cycleDate(1, 1), 4, petrov, is1, r101, s1, false);
        {
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbNo)};
            QTest::mouseClick(w->Command1[1], Qt::LeftButton);
            ASSERT_EQ(s.messages().size(), 3) << s.messages().join('\n').toStdString();
            EXPECT_EQ(s.messages()[1], line.arg(7).arg(3));
            EXPECT_EQ(s.asked()[1].style, ui::vbInformation);
            EXPECT_TRUE(w->Text2->toPlainText().split('\n').contains(line.arg(7).arg(3)))
                << w->Text2->toPlainText().toStdString();
            EXPECT_EQ(lessonsOf(s1), 1);
            EXPECT_EQ(lessonsOf(row), 6);
        }
    }
}

// A stream row whose lessons are all on the board is nobody's business any more: completing, with another stream row
// still short, names only that row and counts only its lessons, with either builder.
TEST_F(LeftToUser, CompletingNamesOnlyTheStreamRowsStillShort) {
    for (const bool newMethod : {true, false}) {
        SCOPED_TRACE(newMethod ? "any number of subgroups" : "two subgroups");
        resetData();
        basics();
        setRasp("NewRaspMetod", newMethod);
        const int petrov = teacher("Петров П.П."), physics = subject("Физика"), is2 = group("ИС-2");
        item(ivanov, is1, lecture, math, 6);
        const int s1 = item(petrov, is1, lecture, physics, 2), s2 = item(petrov, is2, lecture, physics, 3);
        DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=? OR IDN=?", {s1, s1, s2});
        lesson(cycleDate(1, 1), 4, petrov, is1, r101, s1, false);
        lesson(cycleDate(1, 2), 4, petrov, is1, r101, s1, false);
        auto w = window();
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbNo)};
        QTest::mouseClick(w->Command1[1], Qt::LeftButton);
        const QString line = QStringLiteral(
            "Занятия строк нагрузки, объединенных в поток, составление расписания не назначает: не назначено 3 "
            "занятия по 1 строке нагрузки (ИС-2, Физика, Петров П.П. - 3). Назначьте их на планшете основного "
            "расписания вручную: при досоставлении расписания назначенные занятия остаются на своих местах.");
        EXPECT_TRUE(w->Text2->toPlainText().split('\n').contains(line)) << w->Text2->toPlainText().toStdString();
        EXPECT_EQ(lessonsOf(s1), 2);
    }
}

// A stream of six rows: the protocol names the first five and counts the one more.
TEST_F(LeftToUser, AStreamOfMoreThanFiveRowsIsNamedByItsFirstFiveAndTheRestCounted) {
    basics();
    const int petrov = teacher("Петров П.П."), physics = subject("Физика");
    const int row = item(ivanov, is1, lecture, math, 6);
    QList<int> stream;
    for (int k = 1; k <= 6; ++k) {
        const int g = k == 1 ? is1 : group(QStringLiteral("ИС-%1").arg(k));
        stream << item(petrov, g, lecture, physics, 1);
    }
    DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN>=?", {stream.first(), stream.first()});
    auto w = window();
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    QStringList named;
    for (int k = 1; k <= 5; ++k) named << QStringLiteral("ИС-%1, Физика, Петров П.П. - 1").arg(k);
    const QString line =
        "Занятия строк нагрузки, объединенных в поток, составление расписания не назначает: не назначено 6 занятий по "
        "6 строкам нагрузки (" +
        named.join("; ") +
        "; и еще 1). Назначьте их на планшете основного расписания вручную: при досоставлении расписания назначенные "
        "занятия остаются на своих местах.";
    EXPECT_TRUE(w->Text2->toPlainText().split('\n').contains(line)) << w->Text2->toPlainText().toStdString();
    EXPECT_EQ(lessonsOf(row), 6);
}

// "Открыть протокол" shows the run's protocol in the text window, which has a close button and closes on Esc typed
// in its text, as a user leaves it.
TEST_F(LeftToUser, TheProtocolWindowClosesByItsButtonAndByEsc) {
    basics();
    item(ivanov, is1, lecture, math, 6);
    auto w = window();
    {
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
        QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    }
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Закрыть");
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QPointer<frmEditTech> viewer = frmEditTech::openInstance();
        ASSERT_TRUE(viewer && viewer->isVisible());
        EXPECT_TRUE(viewer->Text2->toPlainText().contains("Расчет успешно завершен."));
        ASSERT_TRUE(viewer->CloseButton->isVisible());
        EXPECT_FALSE(viewer->Ok->isVisible());
        if (byEsc) {
            viewer->activateWindow();
            viewer->Text2->setFocus();
            ASSERT_EQ(viewer->focusWidget(), viewer->Text2);
            QTest::keyClick(viewer->Text2, Qt::Key_Escape);
        } else {
            QTest::mouseClick(viewer->CloseButton, Qt::LeftButton);
        }
        EXPECT_TRUE(!viewer || !viewer->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmEditTech::openInstance(), nullptr);
    }
}

// Seven stream rows short of lessons: the protocol names the first five and counts the other two, so a large stream
// does not flood the protocol, while the count of lessons covers them all.
TEST_F(LeftToUser, BeyondFiveStreamRowsTheRestAreCounted) {
    basics();
    const int petrov = teacher("Петров П.П."), physics = subject("Физика");
    item(ivanov, is1, lecture, math, 2);
    QList<int> groups{is1};
    for (int g = 2; g <= 7; ++g) groups << group(QStringLiteral("ИС-%1").arg(g));
    QList<int> rows;
    for (const int g : groups) rows << item(petrov, g, lecture, physics, 1);
    for (const int idn : rows) DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=?", {rows.first(), idn});
    auto w = window();
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    const QString line = QStringLiteral(
        "Занятия строк нагрузки, объединенных в поток, составление расписания не назначает: не назначено 7 "
        "занятий по 7 строкам нагрузки (ИС-1, Физика, Петров П.П. - 1; ИС-2, Физика, Петров П.П. - 1; ИС-3, Физика, "
        "Петров П.П. - 1; ИС-4, Физика, Петров П.П. - 1; ИС-5, Физика, Петров П.П. - 1; и еще 2). Назначьте их на "
        "планшете основного расписания вручную: при досоставлении расписания назначенные занятия остаются на своих "
        "местах.");
    EXPECT_TRUE(w->Text2->toPlainText().split('\n').contains(line)) << w->Text2->toPlainText().toStdString();
}
