// The lesson journal of the workload window: the query it hands over and when a journal window opens.
#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>

#include "data/lookups.h"
#include "window_fixture.h"

namespace {

// The journal window of a later part: it takes the query when it is created, as the real one does.
struct JournalProbe : ChildWindow {
    static inline QStringList queries;
    JournalProbe() : ChildWindow(QStringLiteral("frmUROKI")) {
        queries << JurSQL;
        JurSQL.clear();
        setWindowTitle(QStringLiteral("Журнал занятий"));
    }
};

class Journal : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        JournalProbe::queries.clear();
        RegisterChildWindow(QStringLiteral("frmUROKI"), [] { return new JournalProbe; });
    }
    void TearDown() override {
        UnregisterChildWindow(QStringLiteral("frmUROKI"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmUROKI")) delete w;
        Window::TearDown();
    }
    void pressJournalButton(frmSPRAV& w) {
        for (QAction* a : w.Toolbar1->actions())
            if (a->objectName() == QLatin1String("keyJur")) a->trigger();
    }
};

const QString kHead =
    "SELECT UROKI.*, SPPREP.*, SPGRUP.*, SPKAUD.*, SPOTD.*, SPKAF.*, SPAUD.*, SPPRED.*, IIf([IDR]=0,\"Текущее\","
    "\"Основное (вер.\" & [IDR] & \")\") AS TRASP, IIf([ZP]=False,\"Занятие\",\"Запрет\") AS TZAP, "
    "IIf([UR]=255,\"День\",[UR]) AS URT, [SPGRUP]![NAIM] AS GRUP FROM (SPAUD RIGHT JOIN (SPKAF RIGHT JOIN ((((SPPREP "
    "RIGHT JOIN UROKI ON SPPREP.IDP = UROKI.IDP) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPKAUD ON "
    "UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) ON SPKAF.IDK = SPPREP.IDK) ON SPAUD.IDT = "
    "SPKAUD.IDT) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD  WHERE ((((UROKI.IDR)=";

}  // namespace

TEST_F(Journal, TheToolBarHandsOverTheChosenTeachersLessons) {
    const int idp = teacher("Смирнова А.А.");
    const int idg = group("А");
    const int idn = workload({idp, idg, idd, idt});
    lesson(idn, 1, false, idp, idg);
    lesson(idn, 0, false, idp, idg);
    lesson(idn, 2, false, idp, idg);  // another version
    lesson(idn, 0, true, idp, idg);   // a ban
    setRasp("VEROS", 1);
    OsnIDR = 7;
    auto w = open(0);
    w->show();
    pressJournalButton(*w);
    ASSERT_EQ(JournalProbe::queries.size(), 1);
    EXPECT_EQ(JournalProbe::queries[0], kHead + "1) OR ((UROKI.IDR)=0)) AND ((UROKI.ZP)=FALSE) AND ((UROKI.IDP)=" +
                                            QString::number(idp) + ")) ORDER BY UROKI.IDR DESC, UROKI.DAT, UROKI.UR;");
    EXPECT_EQ(OsnIDR, 1);   // read afresh from the settings row
    EXPECT_EQ(JurSQL, "");  // the journal took it
    // The query lists the lessons of the version in use first, then the current timetable's, and no bans.
    auto rs = DB->OpenRecordset(JournalProbe::queries[0], dao::dbOpenSnapshot);
    QStringList kinds;
    for (; !rs->Eof(); rs->MoveNext()) kinds << rs->value("TRASP").toString() + "/" + rs->value("TZAP").toString();
    EXPECT_EQ(kinds, (QStringList{"Основное (вер.1)/Занятие", "Текущее/Занятие"}));

    // Each request opens a further journal.
    pressJournalButton(*w);
    EXPECT_EQ(JournalProbe::queries.size(), 2);
}

// The settings row removed by another program: the version in use cannot be read afresh, the journal still opens on
// the teacher's lessons with the version known before, and the usage log says what was passed over.
TEST_F(Journal, WithoutTheSettingsRowTheJournalKeepsTheVersionKnownBefore) {
    const int idp = teacher("Смирнова А.А.");
    workload({idp, group("А"), idd, idt});
    OsnIDR = 7;
    auto w = open(0);
    w->show();
    ASSERT_EQ(sqlite3_exec(DB->handle(), "DELETE FROM RASP;", nullptr, nullptr, nullptr), SQLITE_OK);
    QFile::remove(dir_.file("logger"));
    pressJournalButton(*w);
    ASSERT_EQ(JournalProbe::queries.size(), 1);
    EXPECT_EQ(JournalProbe::queries[0], kHead + "7) OR ((UROKI.IDR)=0)) AND ((UROKI.ZP)=FALSE) AND ((UROKI.IDP)=" +
                                            QString::number(idp) + ")) ORDER BY UROKI.IDR DESC, UROKI.DAT, UROKI.UR;");
    EXPECT_EQ(OsnIDR, 7);
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_TRUE(log.contains("шаг frmSPRAV_commands.cpp:")) << log.toStdString();
}

TEST_F(Journal, NothingChosenOrAnotherKindOpensNothing) {
    auto w = open(0);  // no teachers: nothing can be chosen
    w->show();
    pressJournalButton(*w);
    w->Jurnal();
    auto book = open(7);
    book->Jurnal();
    EXPECT_TRUE(JournalProbe::queries.isEmpty());
    EXPECT_EQ(JurSQL, "");
}

TEST_F(Journal, AListRowHandsOverItsOwnLessons) {
    const int idp = teacher("Смирнова А.А.");
    const int idn = workload({idp, group("А"), idd, idt});
    setRasp("VEROS", 1);
    OsnIDR = 3;
    auto w = open(0);
    w->show();
    w->Спр->setFocus();
    ASSERT_EQ(w->Спр->topLevelItemCount(), 1);
    ASSERT_EQ(w->focusWidget(), w->Спр);
    w->Toolbar1_ButtonClick("keyJur");  // the Действия entry: the list has the focus
    ASSERT_EQ(JournalProbe::queries.size(), 1);
    EXPECT_EQ(JournalProbe::queries[0], kHead + "3) OR ((UROKI.IDR)=0)) AND ((UROKI.ZP)=FALSE) AND ((UROKI.IDN)=" +
                                            QString::number(idn) + ")) ORDER BY UROKI.IDR DESC, UROKI.DAT, UROKI.UR;");
    EXPECT_EQ(OsnIDR, 3);

    // With the focus on the filter nothing opens; with no journal window registered neither.
    w->Cm1[0]->setFocus();
    w->Jurnal();
    EXPECT_EQ(JournalProbe::queries.size(), 1);
    UnregisterChildWindow(QStringLiteral("frmUROKI"));
    w->Спр->setFocus();
    w->Jurnal();
    EXPECT_EQ(JournalProbe::queries.size(), 1);
}

// In the groups' and the classrooms' views the tool bar hands over the lessons of the group or the classroom the
// filter has chosen; Ctrl+F9 in the linked rows' list those of the linked row the user clicked.
TEST_F(Journal, EachViewHandsOverItsObjectsLessonsAndTheLinkedListItsRow) {
    const int idp = teacher("Смирнова А.А.");
    const int idg = group("А-1");
    Load first{idp, idg, idd, idt};
    first.ida = room("101", idt);
    const int a = workload(first);
    const int b = workload({idp, group("Б-2"), idd, idt, 72, 36, 0, a});
    DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=?", {a, a});
    setRasp("VEROS", 2);
    const auto query = [](const char* column, int key) {
        return kHead + "2) OR ((UROKI.IDR)=0)) AND ((UROKI.ZP)=FALSE) AND ((UROKI." + column + ")=" +
               QString::number(key) + ")) ORDER BY UROKI.IDR DESC, UROKI.DAT, UROKI.UR;";
    };
    const struct {
        const char* view;
        const char* column;
        int key;
    } cases[] = {{"1", "IDG", idg}, {"2", "IDA", first.ida}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        JournalProbe::queries.clear();
        settings::SaveSetting("User", "Tip", c.view);
        settings::SaveSetting("User", "ListIndex", "0");
        auto w = open(0);
        w->show();
        pressJournalButton(*w);
        EXPECT_EQ(JournalProbe::queries, QStringList{query(c.column, c.key)});
    }

    JournalProbe::queries.clear();
    settings::SaveSetting("User", "Tip", "0");
    auto w = open(0);
    w->resize(1000, 560);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTreeWidget* list = w->Спр;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Спр2->topLevelItemCount() == 2; }, 5000));
    QTreeWidgetItem* linked = nullptr;
    for (int r = 0; r < 2; ++r)
        if (w->Спр2->topLevelItem(r)->text(2) == "Б-2") linked = w->Спр2->topLevelItem(r);
    ASSERT_NE(linked, nullptr);
    QTest::mouseClick(w->Спр2->viewport(), Qt::LeftButton, {}, w->Спр2->visualItemRect(linked).center());
    ASSERT_EQ(w->focusWidget(), w->Спр2);
    QTest::keyClick(w->Спр2, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(JournalProbe::queries, QStringList{query("IDN", b)});
}
