// The classroom and teacher picker: what occupies each candidate at the slot, the free-only filter, the
// preselection, the checks of OK, what each ending hands back, the stored view and the sort kept between openings.
#include <sqlite3.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "board/frmKab.h"
#include "board/kabpicker.h"
#include "data/settingvalues.h"
#include "lessondb.h"
#include "override.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

using namespace board;
using lessondb::Lesson;

namespace {

const QDate kSlot(2026, 9, 14);

class Picker : public lessondb::LessonDb {
    // The picker's hand-over and its kept sort, set by SetUp and the tests, put back as the test found them.
    testutil::Override<int> dialModeKept_{DialMode}, nomUrKept_{NomUr}, slotIDRKept_{SlotIDR}, kabFiltrKept_{KabFiltr},
        sortColKept_{frmKab::SortCol};
    testutil::Override<qint32> urokIDKept_{UrokID}, kolChelKept_{KolChel};
    testutil::Override<QDate> slotDateKept_{SlotDate};
    testutil::Override<int[4]> kabPriorKept_{KabPrior};
    testutil::Override<bool> bDescKept_{frmKab::bDesc};

public:
    void SetUp() override {
        LessonDb::SetUp();
        lecture = roomType(QStringLiteral("Лекционная"));
        lab = roomType(QStringLiteral("Лаборатория"));
        r101 = room(QStringLiteral("101"), lecture, 30, QStringLiteral("у окна"));
        r102 = room(QStringLiteral("102"), lecture, 20);
        r103 = room(QStringLiteral("103"), lecture);
        r201 = room(QStringLiteral("201"), lab, 40);
        ivanov = teacher(QStringLiteral("Иванов"));
        petrov = teacher(QStringLiteral("Петров"));
        g1 = group(QStringLiteral("Г1"));
        physics = subject(QStringLiteral("Физика"));
        handOver(1);
        frmKab::SortCol = 0;
        frmKab::bDesc = false;
    }
    // Classroom (1) or teacher (2) mode for lesson 2 of the slot's date in the current timetable.
    void handOver(int mode) {
        DialMode = mode;
        SlotDate = kSlot;
        NomUr = 2;
        SlotIDR = 0;
        UrokID = 0;
        KabFiltr = 0;
        for (int& p : KabPrior) p = 0;
        KolChel = 0;
    }
    KabList build(bool freeOnly = false) { return BuildKabList(KabSlotFromHandOver(freeOnly)); }
    static QStringList names(const KabList& l) {
        QStringList out;
        for (const KabRow& r : l.rows) out << r.sub[1];
        return out;
    }
    static const KabRow* find(const KabList& l, const QString& name) {
        for (const KabRow& r : l.rows)
            if (r.sub[1] == name) return &r;
        return nullptr;
    }
    // The lesson of Иванов with Г1 in a room at the slot.
    qint32 lessonIn(qint32 ida, int idr = 0, int ur = 2) {
        return add(Lesson{kSlot, ur, ivanov, g1, 0, ida, physics, 0, idr});
    }
    // Opens the picker as a lesson operation does; `act` works on it. Returns (the key answered or 0, whether
    // there was an answer).
    std::pair<int, bool> pick(const std::function<void(frmKab&)>& act) {
        ui::Script s{ui::dialog([&](QDialog* d) {
            act(*static_cast<frmKab*>(d));
            return d->result();
        })};
        const std::optional<qint32> answer = ShowKab(nullptr);
        return {answer.value_or(0), answer.has_value()};
    }
    static QStringList column(const frmKab& f, int c) {
        QStringList out;
        for (int i = 0; i < f.LV1->topLevelItemCount(); ++i) out << f.LV1->topLevelItem(i)->text(c);
        return out;
    }

    qint32 lecture = 0, lab = 0, r101 = 0, r102 = 0, r103 = 0, r201 = 0, ivanov = 0, petrov = 0, g1 = 0, physics = 0;
};

TEST_F(Picker, EachClassroomShowsWhatOccupiesItAtTheSlot) {
    lessonIn(r101);
    add(Lesson{kSlot, 255, 0, 0, 0, r102, 0, 0, 0, true});   // a whole-day ban, no reason
    add(Lesson{kSlot, 3, 0, 0, 0, r103, 0, 0, 0, true, 1});  // a ban at another lesson number
    add(Lesson{kSlot, 2, 0, 0, 0, r201, 0, 0, 0, true, reason(QStringLiteral("Ремонт"))});
    const KabList l = build();
    ASSERT_EQ(names(l), (QStringList{"101", "102", "103", "201"}));
    const KabRow& a = l.rows[0];
    EXPECT_EQ(a.sub,
              (QStringList{"101", "101", "30", "у окна", "Иванов", "Г1", "0", "Физика", "", QString::number(r101)}));
    EXPECT_FALSE(a.banned);
    // A whole-day ban whatever the lesson number; without a reason the column stays empty and the tip says so.
    EXPECT_TRUE(l.rows[1].banned);
    EXPECT_EQ(l.rows[1].banTip, QStringLiteral("Запрет: Причина не указана"));
    EXPECT_EQ(l.rows[1].sub[8], QString());
    EXPECT_TRUE(KabFree(l.rows[1], true));
    EXPECT_FALSE(l.rows[2].banned);
    EXPECT_EQ(l.rows[3].sub[8], QStringLiteral("Ремонт"));
    EXPECT_EQ(l.rows[3].banTip, QStringLiteral("Запрет: Ремонт"));
}

TEST_F(Picker, TheLessonBeingChangedAndOtherVersionsOccupyNothing) {
    testutil::Override<qint32> urokIDKept(UrokID, lessonIn(r101));
    lessonIn(r102, 1);                                    // the main timetable's lesson
    add(Lesson{kSlot, 2, 0, 0, 0, r103, 0, 0, 1, true});  // a ban of the main timetable
    const KabList current = build();
    for (const KabRow& r : current.rows) {
        EXPECT_TRUE(KabFree(r, true)) << r.sub[1].toStdString();
        EXPECT_FALSE(r.banned) << r.sub[1].toStdString();
    }
    UrokID = 0;
    EXPECT_FALSE(KabFree(*find(build(), "101"), true)) << "with no lesson being changed every lesson counts";
    testutil::Override<int> slotIDRKept(SlotIDR, 1);
    const KabList project = build();
    EXPECT_FALSE(KabFree(*find(project, "102"), true));
    EXPECT_TRUE(find(project, "103")->banned);
    EXPECT_TRUE(KabFree(*find(project, "101"), true));
}

TEST_F(Picker, OnlyFreeDropsOccupiedRowsAndKeepsBannedOnes) {
    lessonIn(r101);
    add(Lesson{kSlot, 2, 0, 0, 0, r102, 0, 0, 0, true});
    lessonIn(r103);
    add(Lesson{kSlot, 2, 0, 0, 0, r103, 0, 0, 0, true});
    const KabList l = build(true);
    EXPECT_EQ(names(l), (QStringList{"102", "201"}));
    EXPECT_TRUE(l.rows[0].banned);
}

TEST_F(Picker, PreselectionFollowsItsRules) {
    struct Case {
        const char* what;
        std::function<void(Picker&)> setUp;
        const char* expected;  // nullptr: none
    };
    const Case cases[] = {
        {"(a) the first preference that is free and large enough",
         [](Picker& t) {
             KabPrior[0] = t.r201;  // occupied below
             KabPrior[1] = t.r102;
             KolChel = 15;
             t.lessonIn(t.r201);
         },
         "102"},
        {"(a) a banned preference still wins",
         [](Picker& t) {
             KabPrior[2] = t.r103;
             t.add(Lesson{kSlot, 2, 0, 0, 0, t.r103, 0, 0, 0, true});
         },
         "103"},
        {"(b) the first free, unbanned row large enough",
         [](Picker& t) {
             KolChel = 25;
             KabPrior[0] = t.r102;  // too small
             t.lessonIn(t.r101);
         },
         "201"},
        {"(c) a banned row when no unbanned one is large enough",
         [](Picker& t) {
             KolChel = 35;
             t.add(Lesson{kSlot, 2, 0, 0, 0, t.r201, 0, 0, 0, true});
         },
         "201"},
        {"(d) the first free row when none is large enough",
         [](Picker& t) {
             KolChel = 50;
             t.lessonIn(t.r101);
         },
         "102"},
        {"nothing when every row is occupied",
         [](Picker& t) {
             for (qint32 r : {t.r101, t.r102, t.r103, t.r201}) t.lessonIn(r);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        DB->Execute("DELETE FROM UROKI");
        handOver(1);
        c.setUp(*this);
        const KabList l = build();
        const QString got = l.preselected >= 0 ? l.rows[static_cast<size_t>(l.preselected)].sub[1] : QString();
        EXPECT_EQ(got, c.expected ? QString::fromUtf8(c.expected) : QString()) << c.what;
    }
}

TEST_F(Picker, TeacherModeListsTeachersWithTheirLessonAndBan) {
    handOver(2);
    add(Lesson{kSlot, 2, ivanov, g1, 1, r101, physics, 0, 0});
    add(Lesson{kSlot, 255, petrov, 0, 0, 0, 0, 0, 0, true});
    testutil::Override<int> kabPrior0Kept(KabPrior[0], ivanov);  // read in classroom mode only
    const KabList l = build();
    ASSERT_EQ(names(l), (QStringList{"Иванов", "Петров"}));
    EXPECT_EQ(l.rows[0].sub,
              (QStringList{"Иванов", "Иванов", "Г1", "1", "Физика", "101", "", QString::number(ivanov)}));
    EXPECT_TRUE(l.rows[1].banned);
    EXPECT_EQ(l.preselected, 1) << "the only free teacher is banned: rule (c) takes him";
}

TEST_F(Picker, OkRefusesAsksOrAccepts) {
    auto row = [](const char* occupant, bool banned, const char* capacity, const char* reason = "") {
        KabRow r;
        r.sub = QStringList{"x", "x", capacity, "", occupant, "", "", "", reason, "7"};
        r.banned = banned;
        return r;
    };
    const QString occupied = QStringLiteral(
        "Выбранная аудитория занята! Выберите другую аудиторию или нажмите кнопку \"Отмена\", либо \"Без "
        "аудитории\".");
    const QString small = QStringLiteral(
        "Предлагаемая аудитория по вместимости меньше, чем количество человек в занятии. Выбрать другую аудиторию? "
        "\"Да\" - выбрать, \"Нет\" - назначить занятие.");
    struct Case {
        const char* what;
        KabRow row;
        qint32 kolChel;
        std::vector<ui::Answer> answers;
        QString asked;
        int style;
        bool accepted;
    };
    const Case cases[] = {
        {"occupied, even when banned", row("Иванов", true, "30"), 0, {ui::button(ui::vbOK)}, occupied, 48, false},
        {"banned, Yes",
         row("", true, "20", "Ремонт"),
         25,
         {ui::button(ui::vbYes)},
         "Выбранная аудитория находится под запретом: Ремонт. Продолжить?",
         4 + 48 + 256,
         true},
        {"banned for a reason that ends its sentence itself",
         row("", true, "20", "Ремонт до 1 октября."),
         25,
         {ui::button(ui::vbYes)},
         "Выбранная аудитория находится под запретом: Ремонт до 1 октября. Продолжить?",
         4 + 48 + 256,
         true},
        {"banned without a reason, No",
         row("", true, "30"),
         0,
         {ui::button(ui::vbNo)},
         "Выбранная аудитория находится под запретом: Причина не указана. Продолжить?",
         4 + 48 + 256,
         false},
        {"too small, No assigns it", row("", false, "20"), 25, {ui::button(ui::vbNo)}, small, 4 + 48, true},
        {"too small, Yes chooses another", row("", false, "20"), 25, {ui::button(ui::vbYes)}, small, 4 + 48, false},
        {"capacity not given", row("", false, ""), 25, {}, QString(), 0, true},
        {"people not given", row("", false, "20"), 0, {}, QString(), 0, true},
        {"large enough", row("", false, "25"), 25, {}, QString(), 0, true},
    };
    for (const Case& c : cases) {
        ui::Script s;
        for (const ui::Answer& a : c.answers) s.add(a);
        EXPECT_EQ(KabAccept(c.row, true, c.kolChel), c.accepted) << c.what;
        if (c.asked.isEmpty()) {
            EXPECT_TRUE(s.asked().empty()) << c.what;
        } else {
            ASSERT_EQ(s.asked().size(), 1u) << c.what;
            EXPECT_EQ(s.asked()[0].text, c.asked) << c.what;
            EXPECT_EQ(s.asked()[0].style, c.style) << c.what;
        }
    }
    // Teacher mode: its own texts, never a capacity question.
    KabRow busy;
    busy.sub = QStringList{"x", "x", "Г1", "", "", "", "", "3"};
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbYes)};
    EXPECT_FALSE(KabAccept(busy, false, 100));
    KabRow banned;
    banned.sub = QStringList{"x", "x", "", "", "", "", "Болезнь", "3"};
    banned.banned = true;
    EXPECT_TRUE(KabAccept(banned, false, 100));
    EXPECT_EQ(s.messages(), (QStringList{"Преподаватель занят! Сначала отмените занятие.",
                                         "По выбранному преподавателю установлен запрет: Болезнь. Продолжить?"}));
}

TEST_F(Picker, EachEndingHandsBackItsAnswer) {
    testutil::Override<qint32> kolChelKept(KolChel, 25);
    // OK on a room too small: "Нет" still returns it.
    auto chooseRoom = [](frmKab& f, const QString& name) {
        for (int i = 0; i < f.LV1->topLevelItemCount(); ++i)
            if (f.LV1->topLevelItem(i)->text(1) == name) f.LV1->setCurrentItem(f.LV1->topLevelItem(i));
    };
    {
        auto got = pick([&](frmKab& f) {
            chooseRoom(f, QStringLiteral("102"));
            ui::Script q{ui::button(ui::vbYes), ui::button(ui::vbNo)};
            f.OKButton->click();
            EXPECT_EQ(f.result(), 0) << "Yes: the window stays for another choice";
            EXPECT_EQ(f.LV1->currentItem()->text(1), QStringLiteral("102"));
            f.OKButton->click();
        });
        EXPECT_EQ(got, std::make_pair(int(r102), true));
    }
    EXPECT_EQ(pick([](frmKab& f) { f.No_kab->click(); }), std::make_pair(0, true));
    EXPECT_EQ(pick([](frmKab& f) { f.CancelButton->click(); }), std::make_pair(0, false));
    EXPECT_EQ(pick([](frmKab& f) { f.close(); }), std::make_pair(0, false)) << "closed by its frame";
    // The preselected row (101, the first one large enough) is taken by Enter, and a double click is OK.
    EXPECT_EQ(pick([](frmKab& f) {
                  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                  QCoreApplication::sendEvent(&f, &enter);
              }),
              std::make_pair(int(r101), true));
    lessonIn(r101);
    EXPECT_EQ(pick([&](frmKab& f) {
                  ui::Script q{ui::button(ui::vbOK)};
                  QTreeWidgetItem* occupied = f.LV1->topLevelItem(0);
                  emit f.LV1->itemDoubleClicked(occupied, 1);
                  EXPECT_EQ(q.messages().size(), 1);
                  EXPECT_EQ(f.result(), 0);
                  f.CancelButton->click();
              }),
              std::make_pair(0, false));
}

// Driven from the keyboard and the mouse: Escape cancels the picker, and a double click on a row takes that
// classroom as OK does; a classroom whose capacity is not known is not questioned about its size.
TEST_F(Picker, EscapeCancelsAndADoubleClickedRoomOfUnknownCapacityIsTakenUnasked) {
    testutil::Override<qint32> kolChelKept(KolChel, 25);
    EXPECT_EQ(pick([](frmKab& f) {
                  f.show();
                  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
                  f.LV1->setFocus();
                  QTest::keyClick(f.LV1, Qt::Key_Escape);
                  EXPECT_FALSE(f.isVisible());
              }),
              std::make_pair(0, false));
    EXPECT_EQ(pick([&](frmKab& f) {
                  f.show();
                  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
                  QTreeWidgetItem* item = nullptr;
                  for (int i = 0; i < f.LV1->topLevelItemCount(); ++i)
                      if (f.LV1->topLevelItem(i)->text(1) == QStringLiteral("103")) item = f.LV1->topLevelItem(i);
                  ASSERT_TRUE(item);
                  const QPoint at = f.LV1->visualItemRect(item).center();
                  ui::Script q;
                  QTest::mouseClick(f.LV1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                  QTest::mouseDClick(f.LV1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                  EXPECT_TRUE(q.asked().empty()) << q.messages().join("\n").toStdString();
              }),
              std::make_pair(int(r103), true));
}

TEST_F(Picker, AKeyAboveSixteenBitsIsHandedBackWhole) {
    DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI, IDT, IA, KOL) VALUES (40000, '999', 0, 0, 10)");
    EXPECT_EQ(pick([](frmKab& f) {
                  for (int i = 0; i < f.LV1->topLevelItemCount(); ++i)
                      if (f.LV1->topLevelItem(i)->text(1) == QStringLiteral("999"))
                          f.LV1->setCurrentItem(f.LV1->topLevelItem(i));
                  f.OKButton->click();
              }),
              std::make_pair(40000, true));
}

TEST_F(Picker, TheWindowOfEachMode) {
    testutil::Override<qint32> kolChelKept(KolChel, 25);
    testutil::Override<int> kabFiltrKept(KabFiltr, lab);
    testutil::Override<int> slotIDRKept(SlotIDR, 1);
    pick([&](frmKab& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Аудитории на количество чел: 25"));
        EXPECT_EQ(f.Метка1->text(), QStringLiteral("Тип ауд.:"));
        EXPECT_EQ(f.Ck1->currentText(), QStringLiteral("Лаборатория"));
        EXPECT_EQ(f.Ck1->itemText(0), QStringLiteral("Все аудитории"));
        // A project's classroom type cannot be changed, nor the room left out.
        EXPECT_FALSE(f.Ck1->isEnabled());
        EXPECT_FALSE(f.No_kab->isEnabled());
        EXPECT_EQ(column(f, 1), QStringList{"201"});
        EXPECT_EQ(f.LV1->headerItem()->text(2), QStringLiteral("Вместимость, чел."));
        EXPECT_TRUE(f.LV1->isColumnHidden(0));
        EXPECT_TRUE(f.LV1->isColumnHidden(9));
        f.CancelButton->click();
    });
    handOver(2);
    const qint32 kaf = department(QStringLiteral("Физики"));
    DB->Execute("UPDATE SPPREP SET IDK=? WHERE IDP=?", {kaf, petrov});
    pick([&](frmKab& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Преподаватели"));
        EXPECT_EQ(f.Метка1->text(), QStringLiteral("Кафедра:"));
        EXPECT_EQ(f.Ck1->currentText(), QStringLiteral("Все преподаватели"));
        EXPECT_TRUE(f.No_kab->isHidden());
        EXPECT_EQ(column(f, 1), (QStringList{"Иванов", "Петров"}));
        f.Ck1->setCurrentIndex(1);
        emit f.Ck1->activated(1);
        EXPECT_EQ(KabFiltr, kaf);
        EXPECT_EQ(column(f, 1), QStringList{"Петров"});
        f.CancelButton->click();
    });
}

TEST_F(Picker, ViewAndFreeOnlyAreStoredPerUserUnderTheirOwnName) {
    lessonIn(r101);
    pick([&](frmKab& f) {
        EXPECT_TRUE(f.LV1->isVisibleTo(&f)) << "the table is the default view";
        f.Cd1[0]->click();
        EXPECT_TRUE(f.names->isVisibleTo(&f));
        EXPECT_FALSE(f.LV1->isVisibleTo(&f));
        f.all_k->click();
        EXPECT_EQ(column(f, 1), (QStringList{"102", "103", "201"}));
        f.CancelButton->click();
    });
    EXPECT_EQ(settings::GetAppSetting("Vemrak", "User", "ViewKab"), QStringLiteral("0"));
    EXPECT_EQ(settings::GetAppSetting("Vemrak", "User", "All_k"), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting("User", "ViewKab"), QString()) << "not in the program's own store";
    pick([&](frmKab& f) {
        EXPECT_TRUE(f.names->isVisibleTo(&f));
        EXPECT_TRUE(f.all_k->isChecked());
        EXPECT_EQ(column(f, 1), (QStringList{"102", "103", "201"}));
        f.CancelButton->click();
    });
    handOver(2);
    pick([&](frmKab& f) {
        EXPECT_TRUE(f.LV1->isVisibleTo(&f)) << "teacher mode keeps its own keys";
        EXPECT_FALSE(f.all_k->isChecked());
        f.CancelButton->click();
    });
}

// A view or a «Только свободные» written by hand that the picker cannot read (a word, `inf`, `nan`, a number out of
// its range) opens the picker as nothing stored does, the table of every entry, and the usage log names the setting
// with what it held; the picker stores nothing back on its own.
TEST_F(Picker, ADamagedViewOrFilterOpensTheTableOfAllAndIsLogged) {
    lessonIn(r101);
    const struct {
        const char* key;
        const char* stored;
        bool logged;
    } cases[] = {{"ViewKab", "abc", true}, {"ViewKab", "300", true}, {"ViewKab", "inf", true},
                 {"ViewKab", "nan", true}, {"ViewKab", "-1", true},  {"ViewKab", "", false},
                 {"All_k", "abc", true},   {"All_k", "300", true},   {"All_k", "inf", true},
                 {"All_k", "nan", true},   {"All_k", "-1", true},    {"All_k", "", false}};
    const QString logger = dir_.file("logger");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        ForgetToldSettings();
        QFile::remove(logger);
        settings::SaveAppSetting("Vemrak", "User", "ViewKab", "1");
        settings::SaveAppSetting("Vemrak", "User", "All_k", "0");
        settings::SaveAppSetting("Vemrak", "User", c.key, QString::fromUtf8(c.stored));
        pick([&](frmKab& f) {
            EXPECT_TRUE(f.LV1->isVisibleTo(&f)) << "the table view";
            EXPECT_FALSE(f.names->isVisibleTo(&f));
            EXPECT_FALSE(f.all_k->isChecked());
            EXPECT_EQ(column(f, 1), (QStringList{"101", "102", "103", "201"}));
            f.CancelButton->click();
        });
        const QString log = QString::fromUtf8(testutil::readFile(logger));
        EXPECT_EQ(log.count(QStringLiteral("Параметр Vemrak\\User\\") + QString::fromLatin1(c.key) +
                            QStringLiteral(" не прочитан (\"") + QString::fromUtf8(c.stored) + u'"'),
                  c.logged ? 1 : 0)
            << log.toStdString();
        EXPECT_EQ(settings::GetAppSetting("Vemrak", "User", c.key), QString::fromUtf8(c.stored));
    }
}

// The lessons table renamed by another program: the picker still lists every candidate, none shown occupied,
// and the usage log keeps why the occupancy is missing.
TEST_F(Picker, LessonsThatCannotBeReadLeaveEveryCandidateListedAndTheErrorLogged) {
    const qint32 lesson = lessonIn(r101);
    const QString logger = dir_.file("logger");
    const struct {
        int mode;
        bool changing;  // a lesson being changed, whose teacher is read
        QStringList names;
    } cases[] = {{1, false, {"101", "102", "103", "201"}}, {2, true, {"Иванов", "Петров"}}};
    auto sql = [](const char* text) {
        ASSERT_EQ(sqlite3_exec(DB->handle(), text, nullptr, nullptr, nullptr), SQLITE_OK);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        handOver(c.mode);
        UrokID = c.changing ? lesson : 0;
        QFile::remove(logger);
        WriteLog(QStringLiteral("Выбор"));
        sql("ALTER TABLE UROKI RENAME TO UROKI_AWAY");
        const KabList l = build();
        sql("ALTER TABLE UROKI_AWAY RENAME TO UROKI");
        EXPECT_EQ(names(l), c.names);
        for (const KabRow& r : l.rows) EXPECT_TRUE(KabFree(r, c.mode == 1)) << r.sub[1].toStdString();
        EXPECT_EQ(l.preselected, 0);
        const QStringList lines = QString::fromUtf8(testutil::readFile(logger))
                                      .split(u'\n', Qt::SkipEmptyParts)
                                      .filter(QStringLiteral("Пропущена ошибка (команда \"Выбор\""));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].contains(QStringLiteral("UROKI"))) << lines[0].toStdString();
    }
}

TEST_F(Picker, AHeaderSortSurvivesReopening) {
    auto click = [](frmKab& f, int section) { emit f.LV1->header()->sectionClicked(section); };
    pick([&](frmKab& f) {
        click(f, 2);  // capacity, as text: "" < "20" < "30" < "40"
        EXPECT_EQ(column(f, 1), (QStringList{"103", "102", "101", "201"}));
        click(f, 2);
        EXPECT_EQ(column(f, 1), (QStringList{"201", "101", "102", "103"}));
        click(f, 0);  // the hidden column sorts nothing
        EXPECT_EQ(column(f, 1), (QStringList{"201", "101", "102", "103"}));
        f.CancelButton->click();
    });
    pick([&](frmKab& f) {
        EXPECT_EQ(column(f, 1), (QStringList{"201", "101", "102", "103"}));
        EXPECT_EQ(column(f, 9).last(), QString::number(r103)) << "each row keeps its own columns";
        // "Список" goes back to the names, ascending.
        f.Cd1[0]->click();
        EXPECT_EQ(column(f, 0), (QStringList{"101", "102", "103", "201"}));
        f.CancelButton->click();
    });
    EXPECT_EQ(frmKab::SortCol, 2);
    EXPECT_FALSE(frmKab::bDesc);
}

TEST_F(Picker, ItGivesUpOnlyForAnotherWindowOfTheProgram) {
    QWidget picker, other, question(&picker, Qt::Dialog);
    EXPECT_TRUE(frmKab::ClosesOnDeactivation(&picker, &other, false));
    EXPECT_FALSE(frmKab::ClosesOnDeactivation(&picker, &question, false)) << "a window of its own";
    EXPECT_FALSE(frmKab::ClosesOnDeactivation(&picker, &other, true)) << "while it asks its own question";
    EXPECT_FALSE(frmKab::ClosesOnDeactivation(&picker, nullptr, false)) << "another program came in front";
}

}  // namespace

// The "Только свободные" caption takes the room it needs, and the "Список" and "Таблица" buttons lie beside it,
// so a click on either lands on the button and switches the view.
TEST_F(Picker, TheViewButtonsLieBesideTheFreeOnlyCaption) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        handOver(mode);
        frmKab f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_GE(f.all_k->width(), f.all_k->sizeHint().width());
        for (QToolButton* b : f.Cd1) {
            EXPECT_FALSE(f.all_k->geometry().intersects(b->geometry()))
                << b->toolTip().toStdString() << " under the caption";
            EXPECT_TRUE(f.rect().contains(b->geometry())) << b->toolTip().toStdString();
        }
        EXPECT_EQ(f.LV1->geometry().right(), f.names->geometry().right());
        EXPECT_LE(f.LV1->geometry().right(), f.width());
        // A click on the middle of "Список" shows the names; on "Таблица" the table again.
        QWidget* hit = f.childAt(f.Cd1[0]->geometry().center());
        ASSERT_EQ(hit, f.Cd1[0]) << (hit ? hit->metaObject()->className() : "none");
        QTest::mouseClick(hit, Qt::LeftButton);
        EXPECT_TRUE(f.names->isVisible());
        EXPECT_FALSE(f.LV1->isVisible());
        QTest::mouseClick(f.childAt(f.Cd1[1]->geometry().center()), Qt::LeftButton);
        EXPECT_TRUE(f.LV1->isVisible());
    }
}

namespace {

// Replacing the teacher of a lesson: with «Только свободные» ticked by the mouse, the teacher being replaced is not
// listed (he is no substitute for his own lesson), a free colleague is, and the colleague is preselected; the full
// list still shows him.
TEST_F(Picker, OnlyFreeLeavesOutTheTeacherBeingReplaced) {
    const qint32 sidorov = teacher(QStringLiteral("Сидоров"));
    add(Lesson{kSlot, 2, petrov, g1, 0, r102, physics, 0, 0});  // Петров teaches elsewhere at the slot
    handOver(2);
    testutil::Override<qint32> urokIDKept(UrokID, add(Lesson{kSlot, 2, ivanov, g1, 0, r101, physics, 0, 0}));
    pick([&](frmKab& f) {
        f.show();
        if (f.all_k->isChecked()) QTest::mouseClick(f.all_k, Qt::LeftButton);
        EXPECT_EQ(column(f, 1), (QStringList{"Иванов", "Петров", "Сидоров"}));
        QTest::mouseClick(f.all_k, Qt::LeftButton);
        ASSERT_TRUE(f.all_k->isChecked());
        EXPECT_EQ(column(f, 1), QStringList{"Сидоров"});
        f.CancelButton->click();
    });
    const KabList all = build(false);
    ASSERT_GE(all.preselected, 0);
    EXPECT_EQ(all.rows[size_t(all.preselected)].id(), sidorov);
}

// Replacing a teacher with «Только свободные» ticked: a teacher under a ban at the hour is left out with the busy
// ones, so that the teacher offered is one that OK takes without a question; with none free the list is empty, and
// Enter says why nothing is chosen instead of doing nothing.
TEST_F(Picker, OnlyFreeTeachersAreFreeOfBansToo) {
    add(Lesson{kSlot, 2, petrov, 0, 0, 0, 0, 0, 0, true, reason(QStringLiteral("Методический день"))});
    handOver(2);
    testutil::Override<qint32> urokIDKept(UrokID, add(Lesson{kSlot, 2, ivanov, g1, 0, r101, physics, 0, 0}));
    const auto freeOnly = [](frmKab& f) {
        f.show();
        if (!f.all_k->isChecked()) QTest::mouseClick(f.all_k, Qt::LeftButton);
        ASSERT_TRUE(f.all_k->isChecked());
    };
    const auto none = pick([&](frmKab& f) {
        freeOnly(f);
        EXPECT_EQ(column(f, 1), QStringList{}) << "Петров is banned, Иванов is the one replaced";
        ui::Script q{ui::button(ui::vbOK)};
        QTest::keyClick(&f, Qt::Key_Return);
        EXPECT_EQ(q.messages(), QStringList{QStringLiteral(
                                    "В списке нет преподавателей. Снимите отметку «Только свободные», чтобы увидеть "
                                    "всех.")});
        EXPECT_EQ(f.result(), 0) << "the window stays for another choice";
        // Unticked, the banned teacher shows in red.
        QTest::mouseClick(f.all_k, Qt::LeftButton);
        EXPECT_EQ(column(f, 1), (QStringList{"Иванов", "Петров"}));
        EXPECT_EQ(f.LV1->topLevelItem(1)->foreground(1).color(), QColor(255, 0, 0));
        f.CancelButton->click();
    });
    EXPECT_FALSE(none.second);
    const qint32 sidorov = teacher(QStringLiteral("Сидоров"));
    const auto got = pick([&](frmKab& f) {
        freeOnly(f);
        EXPECT_EQ(column(f, 1), QStringList{"Сидоров"});
        ui::Script q{};
        QTest::keyClick(&f, Qt::Key_Return);
        EXPECT_EQ(q.messages(), QStringList{}) << "a free teacher is taken without a question";
    });
    EXPECT_EQ(got, std::make_pair(int(sidorov), true));
}

// At the smallest screen the program is made for, «Все преподаватели» chosen by keys lists the long names and texts
// of every department; the window grows to show them and stays on the screen.
TEST_F(Picker, TheTeacherWindowGrownToAllTeachersStaysOnTheScreenOnEveryScreen) {
    const qint32 kaf = department(QStringLiteral("Физики"));
    DB->Execute("UPDATE SPPREP SET IDK=? WHERE IDP=?", {kaf, ivanov});
    const qint32 other = department(QStringLiteral("Общеобразовательных дисциплин"));
    const qint32 long1 =
        teacher(QStringLiteral("Константинопольская-Преображенская Александра Вениаминовна (совместитель)"), other);
    const qint32 sub = subject(QStringLiteral("Основы проектирования баз данных и информационных систем предприятия"));
    add(Lesson{kSlot, 2, long1, group(QStringLiteral("Программисты 3 курса (ИСиП)")), 1, r201, sub, 0, 0});
    add(Lesson{kSlot, 2, petrov, 0, 0, 0, 0, 0, 0, true,
               reason(QStringLiteral("Повышение квалификации в методическом центре"))});
    handOver(2);
    KabFiltr = kaf;
    testutil::Override<qint32> urokIDKept(UrokID, add(Lesson{kSlot, 2, ivanov, g1, 0, r101, physics, 0, 0}));
    pick([&](frmKab& f) {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        if (f.all_k->isChecked()) QTest::mouseClick(f.all_k, Qt::LeftButton);
        const QRect area = f.screen()->availableGeometry();
        const int before = f.width();
        f.Ck1->setFocus();
        QTest::keyClick(f.Ck1, Qt::Key_Home);
        ASSERT_EQ(f.Ck1->currentText(), QStringLiteral("Все преподаватели"));
        ASSERT_EQ(f.LV1->topLevelItemCount(), 3);
        EXPECT_GT(f.width(), before) << "the window grew to the long texts";
        EXPECT_GE(f.frameGeometry().left(), area.left());
        EXPECT_LE(f.frameGeometry().right(), area.right())
            << "the window reaches past the screen: " << f.frameGeometry().right() << " of " << area.right();
        f.CancelButton->click();
    });
}

// For a lesson of the main timetable that asks a type of classroom the type cannot be changed and "no classroom" is
// not offered; Enter on an empty list says why nothing is chosen, and tells to untick «Только свободные» only when it
// is ticked.
TEST_F(Picker, EnterOnAnEmptyClassroomListSaysWhyAndAMainLessonsTypeIsFixed) {
    const qint32 gym = roomType(QStringLiteral("Спортзал"));
    struct Case {
        const char* name;
        int version;
        qint32 type;
        bool freeOnly;
        QString message;
    } cases[] = {
        {"a type without classrooms", 1, gym, false, "В списке нет аудиторий."},
        {"every classroom of the type busy", 0, lab, true,
         "В списке нет аудиторий. Снимите отметку «Только свободные», чтобы увидеть всех."},
    };
    lessonIn(r201);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handOver(1);
        SlotIDR = c.version;
        KabFiltr = c.type;
        const auto got = pick([&](frmKab& f) {
            f.show();
            EXPECT_EQ(f.Ck1->isEnabled(), c.version == 0);
            EXPECT_EQ(f.No_kab->isEnabled(), c.version == 0);
            EXPECT_EQ(f.Ck1->currentData().toInt(), c.type);
            if (f.all_k->isChecked() != c.freeOnly) QTest::mouseClick(f.all_k, Qt::LeftButton);
            ASSERT_EQ(f.all_k->isChecked(), c.freeOnly);
            EXPECT_EQ(column(f, 1), QStringList{});
            ui::Script q{ui::button(ui::vbOK)};
            QTest::keyClick(&f, Qt::Key_Return);
            EXPECT_EQ(q.messages(), QStringList{c.message});
            EXPECT_EQ(f.result(), 0) << "the window stays for another choice";
            f.CancelButton->click();
        });
        EXPECT_FALSE(got.second);
    }
}

}  // namespace

// A banned classroom is listed in red with its ban as the tip; OK on it asks about the ban (No keeps the window
// for another choice, Yes hands it back); F1 shows the manual without closing the window.
TEST_F(Picker, ABannedRowIsRedAndOkOnItAsksAboutTheBan) {
    add(Lesson{kSlot, 2, 0, 0, 0, r102, 0, 0, 0, true, reason(QStringLiteral("Ремонт"))});
    const auto got = pick([&](frmKab& f) {
        QTreeWidgetItem* banned = nullptr;
        for (int i = 0; i < f.LV1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = f.LV1->topLevelItem(i);
            const bool isBanned = item->text(1) == QStringLiteral("102");
            if (isBanned) banned = item;
            EXPECT_EQ(item->foreground(1).color() == QColor(255, 0, 0), isBanned) << item->text(1).toStdString();
            EXPECT_EQ(item->toolTip(2).isEmpty(), !isBanned) << item->text(1).toStdString();
        }
        ASSERT_NE(banned, nullptr);
        EXPECT_EQ(banned->toolTip(1), QStringLiteral("Запрет: Ремонт"));
        {
            ui::Script q{ui::button(ui::vbOK)};
            QTest::keyClick(&f, Qt::Key_F1);
            ASSERT_EQ(q.messages().size(), 1);
            EXPECT_TRUE(q.messages()[0].startsWith(QStringLiteral("Руководство пользователя не найдено.")));
            EXPECT_EQ(f.result(), 0);
        }
        f.LV1->setCurrentItem(banned);
        ui::Script q{ui::button(ui::vbNo), ui::button(ui::vbYes)};
        QTest::mouseClick(f.OKButton, Qt::LeftButton);
        EXPECT_EQ(f.result(), 0) << "No: the window stays for another choice";
        QTest::mouseClick(f.OKButton, Qt::LeftButton);
        EXPECT_EQ(q.messages(),
                  QStringList(2, QStringLiteral("Выбранная аудитория находится под запретом: Ремонт. Продолжить?")));
    });
    EXPECT_EQ(got, std::make_pair(int(r102), true));
}

// Another window of the program coming in front closes the picker with no answer; a window of its own (its
// question) leaves it open.
TEST_F(Picker, AnotherWindowInFrontClosesTheOpenPickerButItsOwnWindowDoesNot) {
    frmKab f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QDialog own(&f);
    own.show();
    own.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    // The picker looks at the window in front once the activation has settled: on the next turn of the loop.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isVisible());
    own.close();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 10000));
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

// Without a database the picker lists nothing and preselects nothing; a row without its key stands for no object.
TEST(PickerWithoutDatabase, ListsNothing) {
    testutil::Override<int> dialModeKept(DialMode, 1);
    ASSERT_FALSE(DB);
    const KabList list = BuildKabList(KabSlotFromHandOver(false));
    EXPECT_TRUE(list.rows.empty());
    EXPECT_LT(list.preselected, 0);
    EXPECT_EQ(KabRow{}.id(), 0);
}
