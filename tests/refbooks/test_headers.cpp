// The reference book lists sort on every click of their headers, shown and clicked as a user does: the
// teachers book, the lesson times, the workload's linked list and a list after a deletion.
#include <QTest>

#include "rowcmd_fixture.h"

namespace {

// Adds nothing to RowCmd; the empty subclass only gives these tests a suite name of their own on
// the same fixture.
class Headers : public RowCmd {};

// Each case opens its window, looks up the column by its caption and passes it to the shared
// header check as both the clicked and the compared column. The cases run in order within one
// fixture instance, and a caption that is not found ends the whole test, so later cases do not
// run.
TEST_F(Headers, EveryClickSortsAndASecondClickOnTheSameColumnReverses) {
    // Nothing is created until the loop calls open, so each window is closed before the next case
    // fills its data. The list is a plain pointer into the window and is usable only while the
    // returned unique_ptr lives.
    struct Case {
        // Goes into the failure trace, to tell which case broke.
        const char* name;
        // Fills the data, opens the window shown and active and returns it with the list to click.
        std::function<std::pair<std::unique_ptr<frmSPRAV>, QTreeWidget*>()> open;
        // Must equal the header text exactly; the leftmost match wins.
        QString caption;  // the clicked and compared column
    };
    // The size is set before showing, so the later mouse clicks meet a laid out list.
    auto shownBook = [this](int kind) {
        auto w = open(kind);
        w->resize(900, 500);
        testutil::showActive(w.get());
        return w;
    };
    // Rows go in unsorted so that a sort shows: lessons 2, 3, 1 must become 1, 2, 3 or 3, 2, 1.
    // The linked case points the head row's IDNN at itself and gives two more rows the same head,
    // then clicks the main list's first row before using the second list. The deletion case sets
    // up the Yes answer before pressing Delete.
    const Case cases[] = {
        {"teachers",
         [&] {
             for (const char* name : {"Борисов Б.Б.", "Волков В.В.", "Андреев А.А."}) teacher(name);
             auto w = shownBook(3);
             QTreeWidget* list = w->Спр;
             return std::make_pair(std::move(w), list);
         },
         "Фамилия И.О."},
        {"lesson times",
         [&] {
             for (int ur : {2, 3, 1}) add("UR_TIME", "IDUR", {{"IDUR", ur}, {"NAIM", "общее"}, {"IDG", 0}});
             auto w = shownBook(10);
             w->Cm1[0]->setCurrentIndex(-1);
             w->Ref();
             QTreeWidget* list = w->Спр;
             return std::make_pair(std::move(w), list);
         },
         "Номер пары"},
        {"linked workload rows",
         [&] {
             const int idp = teacher("Смирнова А.А.");
             const int head = workload({idp, group("Б-1"), idd, idt});
             DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=?", {head, head});
             for (const char* name : {"В-1", "А-1"}) workload({idp, group(name), idd, idt, 72, 36, 0, head});
             auto w = shownBook(0);
             w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findText("Смирнова А.А."));
             EXPECT_GT(w->Спр->topLevelItemCount(), 0);
             if (w->Спр->topLevelItemCount() == 0) return std::make_pair(std::move(w), w->Спр2);
             const QRect row = w->Спр->visualItemRect(w->Спр->topLevelItem(0));
             QTest::mouseClick(w->Спр->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
             QTreeWidget* list = w->Спр2;
             return std::make_pair(std::move(w), list);
         },
         "Группа"},
        {"groups after a deletion",
         [&] {
             const int gone = group("Д-2");
             for (const char* name : {"Б-2", "В-2", "А-2"}) group(name);
             auto w = shownBook(2);
             select(*w, w->Спр, {gone});
             ui::Script s{ui::button(ui::vbYes)};
             QTest::keyClick(w->Спр, Qt::Key_Delete);
             EXPECT_EQ(s.messages(), QStringList{"Удалить выделенную строку?"});
             QTreeWidget* list = w->Спр;
             return std::make_pair(std::move(w), list);
         },
         "Группа"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [window, list] = c.open();
        int column = -1;
        for (int i = 0; i < list->columnCount() && column < 0; ++i)
            if (list->headerItem()->text(i) == c.caption) column = i;
        ASSERT_GE(column, 0);
        testutil::expectHeaderSortsOnEachClick(list, column, column);
        window->close();
    }
}

}  // namespace
