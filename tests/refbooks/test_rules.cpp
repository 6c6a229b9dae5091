// The rules of the reference tables at the record editor's save: workload rows, holidays, students, groups,
// classrooms, timetable projects, lesson times, and the stream of a workload row.
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "data/globals.h"
#include "data/lookups.h"
#include "platform/compat/vb.h"
#include "refbooks/frmSD1.h"
#include "window_fixture.h"

namespace {

// In both question styles the default button is the one that goes back to the editor: No to
// "Сохранить?" and Yes to "Изменить аудиторию?". Pressing Enter without reading therefore stores
// nothing.
constexpr int kQuestionNo = ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2;
constexpr int kWarningYes = ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1;
constexpr int kWarning = ui::vbOKOnly + ui::vbExclamation;

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// A test builds the editor with edit(), fills its fields, queues the answers in a ui::Script and
// calls Ok_Click. The outcome is then read from three places: the boxes asked, DialOK with
// unloaded() for whether the row was stored and the editor closed, and the focused field after a
// refusal.
class Rules : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        // The rules come with the editor, as the program installs it.
        frmSD1::rules() = {};
        InstallRecordEditor();
        frmSPRAV::hooks().editor = {};
        // No group filter to begin with; the lesson time tests set it themselves.
        SprFiltrID = 0;
        // The study period that the date rules compare with. Its two ends also appear in the text
        // of the questions, so changing them here means changing the expected messages.
        setRasp("DATNT", day(2026, 9, 1));
        setRasp("DATKT", day(2026, 12, 31));
    }
    void TearDown() override {
        // The rules are static and would otherwise stay in force for tests of other fixtures in
        // the same run.
        frmSD1::rules() = {};
        Window::TearDown();
    }
    // The editor's constructor takes no arguments: which table, which row and whether to copy are
    // passed through globals, so they have to be set before it is built. An `id` of 0 opens a new
    // record; with `copy` the row `id` is only the source, and saving adds another.
    std::unique_ptr<frmSD1> edit(int kind, qint32 id, bool copy = false) {
        TipSpr = static_cast<qint16>(kind);
        SprID = id;
        SprCopy = copy;
        return std::make_unique<frmSD1>();
    }
    // Chooses by the stored key, not by position. A key that is not in the box gives -1 and leaves
    // nothing chosen.
    static void choose(QComboBox* c, int key) { c->setCurrentIndex(c->findData(key)); }
    // The styles of the boxes asked, in order.
    static QList<int> styles(const ui::Script& s) {
        QList<int> out;
        for (const ui::Question& q : s.asked()) out << q.style;
        return out;
    }
    // Reads the database afresh, so it shows what was stored and not what the editor holds. The
    // condition should single out one row.
    QVariant cell(const QString& table, const QString& where, const QString& column) {
        return GetFieldValue("SELECT * FROM " + table + " WHERE " + where + ";", column);
    }
    // The row is made with 72 hours a term and 18 lessons a cycle. Its dates are added in a second
    // step and lie inside the study period, so an untouched row raises no date question. `stream`
    // is the key of the stream's first row, or 0 for a row on its own.
    int studyWorkload(int idp, int idg, int stream = 0) {
        const int idn = workload({idp, idg, idd, idt, 72, 18, 0, stream});
        DB->Execute("UPDATE SPNAGR SET DATNN=?, DATKK=? WHERE IDN=" + QString::number(idn) + ";",
                    {day(2026, 9, 1), day(2026, 12, 25)});
        return idn;
    }
};

// ---- Workload rows ----

TEST_F(Rules, WorkloadHoursDatesAndHandEnteredHours) {
    const int idp = teacher("Смирнова А.А.");
    const int g = group("А-1");
    const int idn = studyWorkload(idp, g);
    settings::SaveSetting("User", "Tip", "0");
    auto book = open(0);
    const QString row = "IDN=" + QString::number(idn);
    const QString notWhole =
        "Необходимо ввести целое положительное число в поле \"Часов в семестре\". Другие символы запрещены.";
    const QString outside =
        "Дата начала находится за пределами учебного периода. Скорее всего должна быть дата с "
        "01.09.2026 по 31.12.2026. Сохранить?";
    // `answers` and `messages` run in parallel, one answer for each expected box. `focus` is -1
    // where the row is stored, since the editor has closed by then.
    struct Case {
        const char* name;
        std::function<void(frmSD1&)> input;
        std::vector<int> answers;
        QStringList messages;
        QList<int> styles;
        bool saved;
        int focus;  // the field that has the focus after a refusal
    };
    const auto hours = [](const char* t) { return [t](frmSD1& e) { e.Text1[6]->setText(t); }; };
    // Sets up hours per cycle entered by hand: tick 7 opens the way for field 8. Ticks 12 and 13
    // are taken off first, because an earlier case stores them on this same row. The inner lambda
    // copies both pointers, as the parameters are gone by the time it runs.
    const auto byHand = [](const char* term, const char* cycle) {
        return [term, cycle](frmSD1& e) {
            e.Text1[6]->setText(term);
            e.Ch1[12]->setChecked(false);
            e.Ch1[13]->setChecked(false);
            e.Ch1[7]->setChecked(true);
            e.Text1[8]->setText(cycle);
        };
    };
    // All cases edit one and the same row in turn, so a stored case is the starting point of those
    // after it. The first five refusals are texts a lenient number parser might accept; the rule
    // looks at the characters and not at the value.
    const Case cases[] = {
        {"040", hours("040"), {ui::vbOK}, {notWhole}, {kWarning}, false, 6},
        {"+40", hours("+40"), {ui::vbOK}, {notWhole}, {kWarning}, false, 6},
        {"4,5", hours("4,5"), {ui::vbOK}, {notWhole}, {kWarning}, false, 6},
        {"1e2", hours("1e2"), {ui::vbOK}, {notWhole}, {kWarning}, false, 6},
        {"blank 40", hours(" 40"), {ui::vbOK}, {notWhole}, {kWarning}, false, 6},
        {"40", hours("40"), {}, {}, {}, true, -1},
        {"practice in the current timetable",
         [](frmSD1& e) {
             // "050" would be refused as a number, but with both ticks set the check of the hours
             // is skipped. The next case leaves out the second tick, and the same text is refused
             // again.
             e.Text1[6]->setText("050");
             e.Ch1[12]->setChecked(true);
             e.Ch1[13]->setChecked(true);
         },
         {},
         {},
         {},
         true,
         -1},
        {"practice alone",
         [](frmSD1& e) {
             e.Text1[6]->setText("050");
             e.Ch1[12]->setChecked(true);
             e.Ch1[13]->setChecked(false);
         },
         {ui::vbOK},
         {notWhole},
         {kWarning},
         false,
         6},
        {"odd hours per cycle",
         byHand("40", "7"),
         {ui::vbOK},
         {"Пожалуйста, введите четное числов в поле \"Часов в 2 нед.\"."},
         {kWarning},
         false,
         8},
        {"no hours per cycle",
         byHand("40", ""),
         {ui::vbOK},
         {"Если Вы установили галочку в поле \"Вводить количество часов в 2 нед.\", то, пожалуйста, введите "
          "количество часов в поле \"Часов в 2 нед.\", либо снимите эту галочку и установите галочку \"Только в "
          "текущем расписании\"."},
         {kWarning},
         false,
         8},
        {"more per cycle than in the term",
         byHand("6", "8"),
         {ui::vbOK},
         {"Количество часов в 2 нед. должно быть не больше, чем часов в семестре."},
         {kWarning},
         false,
         8},
        {"start after end",
         [](frmSD1& e) {
             // Both dates lie inside the study period, so the refusal comes from their order alone
             // and no question is asked before it.
             e.DT1[9]->setDateTime(day(2026, 11, 2));
             e.DT1[10]->setDateTime(day(2026, 11, 1));
         },
         {ui::vbOK},
         {"Дата начала должна быть раньше даты окончания."},
         {kWarning},
         false,
         9},
        {"start outside, No",
         [](frmSD1& e) { e.DT1[9]->setDateTime(day(2026, 8, 31)); },
         {ui::vbNo},
         {outside},
         {kQuestionNo},
         false,
         9},
        {"end outside, No",
         [](frmSD1& e) { e.DT1[10]->setDateTime(day(2027, 1, 1)); },
         {ui::vbNo},
         {"Дата окончания находится за пределами учебного периода. Скорее всего должна быть дата с 01.09.2026 по "
          "31.12.2026. Сохранить?"},
         {kQuestionNo},
         false,
         10},
        {"start outside, Yes, then the order",
         [](frmSD1& e) {
             // Shows the order of the checks: the question about the period comes first, and
             // answering Yes to it does not excuse a start later than the end.
             e.DT1[9]->setDateTime(day(2027, 2, 1));
             e.DT1[10]->setDateTime(day(2026, 12, 1));
         },
         {ui::vbYes, ui::vbOK},
         {outside, "Дата начала должна быть раньше даты окончания."},
         {kQuestionNo, kWarning},
         false,
         9},
        {"equal dates", [](frmSD1& e) { e.DT1[10]->setDateTime(e.DT1[9]->dateTime()); }, {}, {}, {}, true, -1},
        {"8 hours per cycle", byHand("40", "8"), {}, {}, {}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DialOK is global and would keep the true left by an earlier stored case.
        DialOK = false;
        auto ed = edit(0, idn);
        ASSERT_FALSE(ed->unloaded());
        c.input(*ed);
        ed->SetModified();
        // Only the expected answers are queued, so a box too many has nothing to answer it, and a
        // box too few shows up in the comparison of messages.
        ui::Script s;
        for (int a : c.answers) s.add(ui::button(a));
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), c.messages);
        EXPECT_EQ(styles(s), c.styles);
        EXPECT_EQ(DialOK, c.saved);
        // A refused save has to leave the editor open, with the entered values still there to
        // correct.
        EXPECT_EQ(ed->unloaded(), c.saved);
        if (c.focus >= 0) {
            EXPECT_EQ(ed->focusWidget(), ed->FieldControl(c.focus));
        }
    }
    // The last case stored 8 hours per cycle as 4 lessons of two hours.
    EXPECT_EQ(vb::Val0(cell("SPNAGR", row, "CH")), 4);
    EXPECT_EQ(vb::Val0(cell("SPNAGR", row, "CHSEM")), 40);

    // With lessons of one hour an odd number of hours is whole lessons.
    ChasUr = 1;
    // The 7 hours refused above as odd now make 7 / 1 = 7 lessons, so CH holds 7.
    auto ed = edit(0, idn);
    byHand("40", "7")(*ed);
    ui::Script s;
    ed->Ok_Click();
    EXPECT_TRUE(s.messages().isEmpty());
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(vb::Val0(cell("SPNAGR", row, "CH")), 7);
}

TEST_F(Rules, WorkloadClassroomTooSmallAndTheSameWorkloadTwice) {
    const int idp = teacher("Смирнова А.А.");
    // 30 people against the 25 places of the small classroom. A KOL of 0 means the size is not
    // stated.
    const int g = add("SPGRUP", "IDG", {{"NAIM", "А-1"}, {"IDO", 0}, {"IDA", 0}, {"kolStud", 30}});
    const int small = add("SPKAUD", "IDA", {{"KAUDI", "101"}, {"IDT", idt}, {"KOL", 25}});
    const int noSize = add("SPKAUD", "IDA", {{"KAUDI", "102"}, {"IDT", idt}, {"KOL", 0}});
    const int idn = studyWorkload(idp, g);
    settings::SaveSetting("User", "Tip", "0");
    auto book = open(0);
    const QString tooSmall =
        "Количество человек группы \"А-1\" (30 чел.) больше, чем вместимость выбранной аудитории (25 чел.). Изменить "
        "аудиторию?\n\"Да\" - изменить аудиторию, \"Нет\" - сохранить.";
    {
        // Yes goes back to the classroom.
        auto ed = edit(0, idn);
        // Nothing else on the row is changed: the classroom alone is enough to raise the question.
        choose(ed->Cm1[4], small);
        ui::Script s{ui::button(ui::vbYes)};
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), QStringList{tooSmall});
        EXPECT_EQ(styles(s), QList<int>{kWarningYes});
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(ed->focusWidget(), ed->Cm1[4]);
    }
    // A subgroup, or a classroom of no stated size, is not compared.
    for (int ida : {small, noSize}) {
        auto ed = edit(0, idn);
        choose(ed->Cm1[4], ida);
        // Position 1 of this box is a subgroup, which may well fit where the whole group does not,
        // so its size is not compared.
        if (ida == small) ed->Cm1[2]->setCurrentIndex(1);
        ui::Script s;
        ed->Ok_Click();
        EXPECT_TRUE(s.messages().isEmpty()) << ida;
        EXPECT_TRUE(DialOK);
    }
    {
        // No saves the row with the small classroom.
        auto ed = edit(0, idn);
        choose(ed->Cm1[4], small);
        // The loop above stored the row with a subgroup. The whole group has to be chosen again,
        // or the sizes would not be compared and no question would come.
        ed->Cm1[2]->setCurrentIndex(0);
        ui::Script s{ui::button(ui::vbNo)};
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), QStringList{tooSmall});
        EXPECT_TRUE(DialOK);
        EXPECT_EQ(cell("SPNAGR", "IDN=" + QString::number(idn), "IDA").toInt(), small);
    }

    // The same teacher, group, subgroup and subject: editing the row does not find itself, a copy finds its
    // source; No goes back to the teacher, Yes stores the second row.
    const QString twice =
        "Такая нагрузка уже имеется в другой строке справочника (преподаватель, группа, п/г и "
        "дисциплина). Сохранить?";
    // Takes the small classroom and any subgroup off the source row, so the capacity question does
    // not come up before the one about the double.
    DB->Execute("UPDATE SPNAGR SET IDA=0, IDGG=0 WHERE IDN=" + QString::number(idn) + ";");
    {
        auto ed = edit(0, idn, true);
        ui::Script s{ui::button(ui::vbNo)};
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), QStringList{twice});
        EXPECT_EQ(styles(s), QList<int>{kQuestionNo});
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(ed->focusWidget(), ed->Cm1[0]);
        // A second script is opened while the first still exists. The newer one answers the box
        // that follows, which is why the text is looked for in `yes` and not in `s`.
        ui::Script yes{ui::button(ui::vbYes)};
        ed->Ok_Click();
        EXPECT_EQ(yes.messages(), QStringList{twice});
        EXPECT_TRUE(DialOK);
    }
    // The source row and the copy kept by Yes; the refused attempt added nothing.
    EXPECT_EQ(RecCount("SELECT * FROM SPNAGR WHERE IDP=" + QString::number(idp) + ";"), 2);
}

// ---- Holidays ----

TEST_F(Rules, HolidayDaysOfTheMonthAndTheSameDateTwice) {
    // The `month` is a key of the month box, chosen through choose(), and not a position in it.
    struct Case {
        const char* day;
        int month;
        const char* refusal;  // nullptr: stored
    };
    // February allows 29 days whatever the year, as a holiday has no year. "07" and " 7" are
    // refused although their value is in range: the day must be written without leading zeros or
    // blanks. The last two cases belong together, the first storing 1 May and the second meeting
    // it.
    const Case cases[] = {
        {"29", 2, nullptr},
        {"30", 2, "День может иметь значение от 1 до 29."},
        {"31", 4, "День может иметь значение от 1 до 30."},
        {"30", 4, nullptr},
        {"07", 1, "День может иметь значение от 1 до 31."},
        {" 7", 1, "День может иметь значение от 1 до 31."},
        {"0", 1, "День может иметь значение от 1 до 31."},
        {"7,5", 1, "День может иметь значение от 1 до 31."},
        {"1", 1, nullptr},
        {"1", 5, nullptr},
        {"1", 5, "Нерабочий день \"1 Май\" уже имеется в другой строке. Измените день или месяц."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.day) + "/" + std::to_string(c.month));
        DialOK = false;
        // Key 0 opens a new record, so each accepted case adds a row, which the next cases can
        // collide with.
        auto ed = edit(8, 0);
        ed->Text1[0]->setText(QString::fromUtf8(c.day));
        choose(ed->Cm1[1], c.month);
        ui::Script s;
        if (c.refusal) s.add(ui::button(ui::vbOK));
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
        EXPECT_EQ(DialOK, c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(styles(s), QList<int>{kWarning});
            EXPECT_EQ(ed->focusWidget(), ed->Text1[0]);
        }
    }
    // The stored 1 May itself is no other row.
    const int may = cell("HOLI", "DAY=1 AND MN=5", "IDH").toInt();
    auto ed = edit(8, may);
    ed->Text1[2]->setText("Праздник весны и труда");
    ui::Script s;
    ed->Ok_Click();
    EXPECT_TRUE(DialOK);
    // 29 February, 30 April, 1 January and 1 May were stored; the edit of 1 May adds no fifth row.
    EXPECT_EQ(RecCount("SELECT * FROM HOLI;"), 4);
}

// ---- Students ----

TEST_F(Rules, StudentTheSamePersonAndTheSameDocument) {
    const int g1 = group("А-1");
    group("Б-1");
    setRasp("DATR", day(2026, 12, 12));
    auto book = open(15);
    book->Cm1[0]->setCurrentIndex(0);
    // `groupPos` is a position in the group box, 0 for "А-1" and 1 for "Б-1"; `focus` is the index
    // of the field the refusal goes back to.
    struct Case {
        const char *fam, *im, *otch, *doc;
        int groupPos;
        const char* refusal;  // nullptr: stored
        int focus;
    };
    // The cases build on each other, a stored student being the double that a later one meets. The
    // quotes in the surname and in the document are there for the search: a quote must neither
    // break it nor hide the double. The document is compared across different people, while a name
    // is compared within one group.
    const Case cases[] = {
        {"Иванов", "Иван", "Иванович", "", 0, nullptr, -1},
        {"Иванов", "Иван", "Иванович", "", 0,
         "Студент \"Иванов Иван Иванович\" уже добавлен в группу \"А-1\". Измените введенные значения.", 0},
        {"Иванов", "Иван", "Иванович", "", 1, nullptr, -1},  // another group
        {"Д\"Артаньян", "Шарль", "Ог", "", 0, nullptr, -1},
        {"Д\"Артаньян", "Шарль", "Ог", "", 0,
         "Студент \"Д\"Артаньян Шарль Ог\" уже добавлен в группу \"А-1\". Измените введенные значения.", 0},
        {"Петров", "Пётр", "Петрович", "AB \"1\"", 0, nullptr, -1},
        {"Сидоров", "Сидор", "Сидорович", "AB \"1\"", 0,
         "Значение \"AB \"1\"\" поля \"Удостоверение личности\" уже имеется в другой строке справочника. Измените "
         "введенное значение.",
         7},
        {"Сидоров", "Сидор", "Сидорович", "", 0, nullptr, -1},  // an empty document is not compared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fam) + " " + c.doc);
        DialOK = false;
        auto ed = edit(15, 0);
        ASSERT_FALSE(ed->unloaded());
        // All three parts of the name are set, because they are compared together: a namesake with
        // another patronymic would be someone else.
        ed->Text1[0]->setText(QString::fromUtf8(c.fam));
        ed->Text1[1]->setText(QString::fromUtf8(c.im));
        ed->Text1[2]->setText(QString::fromUtf8(c.otch));
        ed->Text1[7]->setText(QString::fromUtf8(c.doc));
        ed->Cm1[3]->setCurrentIndex(c.groupPos);
        ui::Script s;
        if (c.refusal) s.add(ui::button(ui::vbOK));
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
        EXPECT_EQ(DialOK, c.refusal == nullptr);
        if (c.refusal) {
            // The focus tells which rule refused: field 0, the surname, for the same person, and
            // field 7 for the document.
            EXPECT_EQ(ed->focusWidget(), ed->Text1[c.focus]);
        }
    }
    // Иванов, Д"Артаньян, Петров and Сидоров; the other Иванов went to "Б-1".
    EXPECT_EQ(RecCount("SELECT * FROM SPSTUD WHERE IDG=" + QString::number(g1) + ";"), 4);

    // Editing a stored student does not find the student itself; a woman of the same name is another person.
    const int ids = cell("SPSTUD", "FAM='Петров'", "IDS").toInt();
    {
        auto ed = edit(15, ids);
        // Only a remark is changed on a student who has a document. Neither his name nor his
        // document may be reported as a double of itself.
        ed->Text1[8]->setText("староста");
        ui::Script s;
        ed->Ok_Click();
        EXPECT_TRUE(DialOK);
    }
    auto ed = edit(15, 0);
    ed->Text1[0]->setText("Иванов");
    ed->Text1[1]->setText("Иван");
    ed->Text1[2]->setText("Иванович");
    // The name is the one stored first in "А-1"; only this second position of the box, the sex,
    // makes the record a different person.
    ed->Cm1[5]->setCurrentIndex(1);
    ui::Script s;
    ed->Ok_Click();
    EXPECT_TRUE(DialOK);
}

// ---- Groups and classrooms ----

TEST_F(Rules, GroupLargerThanItsClassroomAndAClassroomLoweredBelowItsGroups) {
    const int ido = add("SPOTD", "IDO", {{"Kod", "01"}, {"Naim", "Информатика"}, {"Sokr", "ИНФ"}});
    const int room = add("SPKAUD", "IDA", {{"KAUDI", "101"}, {"IDT", idt}, {"KOL", 25}});
    const QString tooSmall =
        "Количество человек группы \"Б-2\" (30 чел.) больше, чем вместимость выбранной аудитории (25 чел.). Изменить "
        "аудиторию?\n\"Да\" - изменить аудиторию, \"Нет\" - сохранить.";
    {
        // The question is also asked for a group that is not stored yet, from the number and the
        // classroom entered in the editor.
        auto ed = edit(2, 0);
        choose(ed->Cm1[0], ido);
        ed->Text1[2]->setText("Б-2");
        choose(ed->Cm1[3], room);
        ed->Text1[11]->setText("30");
        ui::Script s{ui::button(ui::vbYes)};
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), QStringList{tooSmall});
        EXPECT_EQ(styles(s), QList<int>{kWarningYes});
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(ed->focusWidget(), ed->Cm1[3]);
        // The same editor goes on after the refusal. 25 people in 25 places fit, so only a larger
        // number raises the question.
        ed->Text1[11]->setText("25");
        ui::Script fits;
        ed->Ok_Click();
        EXPECT_TRUE(DialOK);
    }
    // Two more groups, both too large for the room. The dates of their workloads decide which of
    // them counts.
    const int big = add("SPGRUP", "IDG", {{"NAIM", "В-3"}, {"IDO", ido}, {"IDA", 0}, {"kolStud", 40}});
    const int other = add("SPGRUP", "IDG", {{"NAIM", "Г-4"}, {"IDO", ido}, {"IDA", 0}, {"kolStud", 50}});
    const int idp = teacher("Смирнова А.А.");
    const int inside = studyWorkload(idp, big);
    const int outside = studyWorkload(idp, other);
    DB->Execute("UPDATE SPNAGR SET IDA=" + QString::number(room) + ";");
    // This workload now ends on 15 January 2027, after the study period, and that keeps "Г-4" with
    // its 50 people out of the list below. The other one still ends on 25 December.
    DB->Execute("UPDATE SPNAGR SET DATKK=? WHERE IDN=" + QString::number(outside) + ";", {day(2027, 1, 15)});
    Q_UNUSED(inside);
    // "Б-2" is tied to the classroom by its own record and "В-3" by a workload row, so the list
    // has to gather groups from both places.
    DB->Execute("UPDATE SPGRUP SET IDA=" + QString::number(room) + " WHERE NAIM='Б-2';");
    {
        auto ed = edit(4, room);
        // 24 is below both 25 and 40, so both groups are named, each with its number of people.
        ed->Text1[2]->setText("24");
        ui::Script s{ui::button(ui::vbYes)};
        ed->Ok_Click();
        EXPECT_EQ(s.messages(),
                  QStringList{"Вместимость аудитории меньше количества человек в группах, для которых она выбрана:\n"
                              "\"Б-2\" - 25\n\"В-3\" - 40\n\nИзменить значение поля \"Вместимость, чел.\"? \"Да\" - "
                              "изменить, \"Нет\" - сохранить."});
        EXPECT_EQ(styles(s), QList<int>{kWarningYes});
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(ed->focusWidget(), ed->Text1[2]);
        // 40 equals the largest group that counts and passes without a question; the 50 people of
        // "Г-4" still do not matter.
        ed->Text1[2]->setText("40");
        ui::Script fits;
        ed->Ok_Click();
        EXPECT_TRUE(DialOK);
    }
    // A new classroom is not compared.
    auto ed = edit(4, room, true);
    // Opened as a copy, so 10 places go to a new room that no group or workload refers to yet.
    ed->Text1[0]->setText("102");
    ed->Text1[2]->setText("10");
    ui::Script s;
    ed->Ok_Click();
    EXPECT_TRUE(DialOK);
}

// ---- Timetable projects ----

TEST_F(Rules, ProjectDatesAskInOrder) {
    const QString period = " Скорее всего должна быть дата с 01.09.2026 по 31.12.2026. Сохранить?";
    // One question covers both ends of the project. It is worded for the start date and is
    // expected in the same words, with the focus on the start, when only the end lies outside the
    // period.
    const QString outside = "Дата начала проекта расписания находится за пределами учебного периода." + period;
    struct Case {
        const char* name;
        QDate start, end;
        std::vector<int> answers;
        QStringList messages;
        bool saved;
        int focus;
    };
    // The checks go from the study period to the years of the start, then to the years of the end,
    // and last to the order of the dates. Each Yes moves on to the next check and a No stops
    // there. For "2051" the third question is about the end, so its No puts the focus on field 1.
    const Case cases[] = {
        {"inside", {2026, 9, 1}, {2026, 12, 31}, {}, {}, true, -1},
        {"equal", {2026, 10, 1}, {2026, 10, 1}, {}, {}, true, -1},
        {"1999",
         {1999, 12, 31},
         {2026, 12, 31},
         {ui::vbYes, ui::vbNo},
         {outside, "Дата начала проекта расписания раньше 2000 года." + period},
         false,
         0},
        {"end outside, No", {2026, 9, 1}, {2027, 1, 1}, {ui::vbNo}, {outside}, false, 0},
        {"2051",
         {2051, 1, 1},
         {2051, 12, 31},
         {ui::vbYes, ui::vbYes, ui::vbNo},
         {outside, "Дата начала проекта расписания позже 2050 года." + period,
          "Дата окончания проекта расписания позже 2050 года." + period},
         false,
         1},
        {"end 1999",
         {2026, 9, 1},
         {1999, 1, 1},
         {ui::vbYes, ui::vbYes, ui::vbOK},
         {outside, "Дата окончания проекта расписания раньше 2000 года." + period,
          "Дата начала должна быть раньше даты окончания."},
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialOK = false;
        // Each case is a new project, so no case depends on what an earlier one stored.
        auto ed = edit(16, 0);
        ed->DT1[0]->setDateTime(QDateTime(c.start, QTime(0, 0)));
        ed->DT1[1]->setDateTime(QDateTime(c.end, QTime(0, 0)));
        ui::Script s;
        for (int a : c.answers) s.add(ui::button(a));
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), c.messages);
        // The expected style follows from the text: whatever ends in "Сохранить?" is a question
        // with No as its default, and the rest is a plain warning with OK.
        for (const ui::Question& q : s.asked())
            EXPECT_EQ(q.style, q.text.endsWith("Сохранить?") ? kQuestionNo : kWarning) << q.text.toStdString();
        EXPECT_EQ(DialOK, c.saved);
        if (c.focus >= 0) {
            EXPECT_EQ(ed->focusWidget(), ed->DT1[c.focus]);
        }
    }
    // The years 2000 and 2050 themselves pass.
    setRasp("DATNT", day(1999, 1, 1));
    // The study period is widened to take in both limits. Without this the question about the
    // period would come first and the script has no answer for it.
    setRasp("DATKT", day(2051, 12, 31));
    auto ed = edit(16, 0);
    ed->DT1[0]->setDateTime(day(2000, 1, 1));
    ed->DT1[1]->setDateTime(day(2050, 12, 31));
    ui::Script s;
    ed->Ok_Click();
    EXPECT_TRUE(s.messages().isEmpty());
    EXPECT_TRUE(DialOK);
}

// ---- Lesson times ----

TEST_F(Rules, LessonNumberTakenInTheGroup) {
    const int g1 = group("А-1");
    const int g2 = group("Б-2");
    // Lesson 1 exists in both groups and lesson 3 only among the common times, whose group is 0.
    for (const QString& v : {"1, " + QString::number(g1) + ", '8.00-8.45'",
                             "1, " + QString::number(g2) + ", '9.00-9.45'", QString("3, 0, '11.00-11.45'")})
        DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (" + v + ");");
    const QString taken =
        "Занятие с таким номером в группе \"Б-2\" уже имеется в другой строке справочника. "
        "Измените номер занятия или нажмите кнопку \"Отмена\".";
    {
        // Moving lesson 1 of А-1 to Б-2, which has a lesson 1 of its own.
        SprFiltrID = g1;
        // The key passed is the lesson number, which two rows share. The filter set above tells
        // the editor which group's lesson 1 is meant.
        auto ed = edit(10, 1);
        choose(ed->Cm1[0], g2);
        ui::Script s{ui::button(ui::vbOK)};
        ed->Ok_Click();
        EXPECT_EQ(s.messages(), QStringList{taken});
        EXPECT_EQ(styles(s), QList<int>{kWarning});
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(ed->focusWidget(), ed->Text4[1]);
        // Its own group and number are the row itself.
        choose(ed->Cm1[0], g1);
        // The refused editor is used again. Back in its own group the only lesson 1 is the row
        // being edited, so the search must not count it.
        ed->Text2[2]->setPlainText("8.05-8.50");
        ui::Script own;
        ed->Ok_Click();
        EXPECT_TRUE(own.messages().isEmpty());
        EXPECT_TRUE(DialOK);
    }
    // The refused move left "Б-2" with the one lesson 1 it had.
    EXPECT_EQ(RecCount("SELECT * FROM UR_TIME WHERE IDUR=1 AND IDG=" + QString::number(g2) + ";"), 1);
    // Lesson 3 of the common times (group 0) leaves lesson 3 of a group free; a second one is refused.
    for (bool second : {false, true}) {
        // The first pass stores lesson 3 for the group, and the second enters exactly the same and
        // meets that row.
        SprFiltrID = g2;
        DialOK = false;
        auto ed = edit(10, 0);
        choose(ed->Cm1[0], g2);
        ed->Text4[1]->setText("3");
        ed->Text2[2]->setPlainText("11.10-11.55");
        ui::Script s;
        if (second) s.add(ui::button(ui::vbOK));
        ed->Ok_Click();
        EXPECT_EQ(DialOK, !second);
        EXPECT_EQ(s.messages(), second ? QStringList{taken} : QStringList{});
    }
    // One lesson 3 of the common times and one of "Б-2"; the refused entry is not among them.
    EXPECT_EQ(RecCount("SELECT * FROM UR_TIME WHERE IDUR=3;"), 2);
}

// ---- Streams ----

TEST_F(Rules, SavingOneRowOfAStreamChangesTheWholeStream) {
    const int p1 = teacher("Смирнова А.А."), p2 = teacher("Орлов Б.Б.");
    const int g1 = group("А-1"), g2 = group("Б-2"), g3 = group("В-3"), g4 = group("Г-4");
    const int first = studyWorkload(p1, g1);
    const QString s0 = QString::number(first);
    const int second = studyWorkload(p1, g2, first);
    const int third = studyWorkload(p2, g3, first);
    const int alone = studyWorkload(p2, g4);
    // Rows of a stream share one IDNN, the key of its first row. That row has to point to itself
    // as well, which is only possible once its key is known, hence this separate update.
    DB->Execute("UPDATE SPNAGR SET IDNN=" + s0 + " WHERE IDN=" + s0 + ";");
    settings::SaveSetting("User", "Tip", "0");
    auto book = open(0);
    // Reads one column of a row by its key; everything but the function arguments is captured by
    // reference, and the lambda does not leave the test.
    const auto at = [&](int idn, const char* column) {
        return cell("SPNAGR", "IDN=" + QString::number(idn), QString::fromLatin1(column));
    };

    // The editor is opened on a linked row directly.
    auto ed = edit(0, second);
    ASSERT_FALSE(ed->unloaded());
    // Hours and end date are changed on the second row, not on the first one, so the change has to
    // travel from any member of the stream and not just from its head.
    ed->Text1[6]->setText("36");
    ed->DT1[10]->setDateTime(day(2026, 12, 18));
    ui::Script s{ui::button(ui::vbOK)};
    ed->Ok_Click();
    ASSERT_TRUE(DialOK);
    // Exactly one box: the notice is given once for the whole stream and not once for each linked
    // row.
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].text,
              "Поскольку эта нагрузка связана, то аналогичные данные были внесены во все связанные с ней нагрузки.");
    EXPECT_EQ(s.asked()[0].style, ui::vbOKOnly + ui::vbInformation);
    const double lessons = vb::Val0(at(second, "CH"));
    // The exact count is not fixed here. A value between 0 and 18 is enough to show it was worked
    // out anew, and the loop below checks that all three rows got the same one.
    EXPECT_GT(lessons, 0);
    EXPECT_LT(lessons, 18);  // recounted from 36 hours instead of the 18 lessons the rows were made with
    for (int idn : {first, second, third}) {
        EXPECT_EQ(vb::Val0(at(idn, "CHSEM")), 36) << idn;
        EXPECT_EQ(at(idn, "DATKK").toDateTime().date(), QDate(2026, 12, 18)) << idn;
        EXPECT_EQ(vb::Val0(at(idn, "CH")), lessons) << idn;
    }
    // Each row keeps its own teacher and group; a row outside the stream is untouched.
    EXPECT_EQ(at(third, "IDP").toInt(), p2);
    EXPECT_EQ(at(third, "IDG").toInt(), g3);
    EXPECT_EQ(at(first, "IDG").toInt(), g1);
    EXPECT_EQ(vb::Val0(at(alone, "CHSEM")), 72);
    EXPECT_EQ(vb::Val0(at(alone, "CH")), 18);

    // A copy of a stream row is a row of its own and changes none of the stream.
    auto copy = edit(0, second, true);
    // Teacher, group and subject stay as in the source, so the only box to expect is the one about
    // the same workload twice; there must be no notice about linked rows.
    copy->Text1[6]->setText("20");
    ui::Script c{ui::button(ui::vbYes)};  // the same workload twice: keep it
    copy->Ok_Click();
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(c.messages().size(), 1);
    // After the save SprID holds the key of the row just added. Its IDNN is 0, so later changes to
    // the stream pass it by.
    EXPECT_EQ(vb::Val0(cell("SPNAGR", "IDN=" + QString::number(SprID), "IDNN")), 0);
    // The three rows of the stream still have 36 hours and not the 20 of the copy.
    EXPECT_EQ(RecCount("SELECT * FROM SPNAGR WHERE IDNN=" + s0 + " AND CHSEM=36;"), 3);

    // A stream of one row still tells the user.
    DB->Execute("UPDATE SPNAGR SET IDNN=IDN WHERE IDN=" + QString::number(alone) + ";");
    auto single = edit(0, alone);
    single->Text1[6]->setText("70");
    ui::Script one{ui::button(ui::vbOK)};
    single->Ok_Click();
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(one.messages(), QStringList{"Поскольку эта нагрузка связана, то аналогичные данные были внесены во все "
                                          "связанные с ней нагрузки."});
}

// A row of the stream that refuses the change (another program holds it) is passed over and named in the usage log;
// the rest of the stream still takes the change, and the row saved in the editor is stored.
TEST_F(Rules, AStreamRowThatRefusesTheChangeIsPassedOverAndLogged) {
    const int p1 = teacher("Смирнова А.А.");
    const int first = studyWorkload(p1, group("А-1"));
    const int second = studyWorkload(p1, group("Б-2"), first);
    const int third = studyWorkload(p1, group("В-3"), first);
    DB->Execute("UPDATE SPNAGR SET IDNN=" + QString::number(first) + " WHERE IDN=" + QString::number(first) + ";");
    // The trigger stands in for the other program: any update of the first row is aborted with
    // this text. It is created after the update above, which it would otherwise have stopped as
    // well.
    const QString trigger = "CREATE TRIGGER held BEFORE UPDATE ON SPNAGR WHEN NEW.IDN = " + QString::number(first) +
                            " BEGIN SELECT RAISE(ABORT, 'строка занята'); END;";
    ASSERT_EQ(sqlite3_exec(DB->handle(), trigger.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    settings::SaveSetting("User", "Tip", "0");
    auto book = open(0);
    auto ed = edit(0, second);
    ASSERT_FALSE(ed->unloaded());
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    // The old hours are selected first, so that the typed digits replace them and do not join
    // them.
    ed->Text1[6]->selectAll();
    QTest::keyClicks(ed->Text1[6], "36");
    // The log is emptied just before the save, so the text looked for below belongs to it.
    QFile::remove(dir_.file("logger"));
    ui::Script s{ui::button(ui::vbOK)};
    QTest::mouseClick(ed->Ok, Qt::LeftButton);
    // A row that could not be changed does not turn the save into a failure: the editor still
    // reports success, and the user gets the usual single notice.
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(s.messages().size(), 1);
    const auto hours = [&](int idn) { return vb::Val0(cell("SPNAGR", "IDN=" + QString::number(idn), "CHSEM")); };
    EXPECT_EQ(hours(second), 36);
    EXPECT_EQ(hours(third), 36);
    // The held row keeps its 72 hours while the row edited and the other linked row both have 36,
    // so the refusal neither undoes the change nor ends the pass over the stream.
    EXPECT_EQ(hours(first), 72);
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_TRUE(log.contains("строка занята")) << log.toStdString();
}

// Hours per cycle entered by hand on one row of a stream go to every row of it, with the lessons they make: the
// other rows are not recounted from their own figures.
TEST_F(Rules, HoursEnteredByHandOnAStreamRowGoToTheWholeStream) {
    const int p1 = teacher("Смирнова А.А."), p2 = teacher("Орлов Б.Б.");
    const int first = studyWorkload(p1, group("А-1"));
    const int second = studyWorkload(p2, group("Б-2"), first);
    DB->Execute("UPDATE SPNAGR SET IDNN=" + QString::number(first) + " WHERE IDN=" + QString::number(first) + ";");
    settings::SaveSetting("User", "Tip", "0");
    auto book = open(0);
    auto ed = edit(0, second);
    ASSERT_FALSE(ed->unloaded());
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    // A click flips the box, so it is made only when the state differs. The point near the left
    // edge falls on the little square itself and not on the empty space of a wide control.
    const auto tick = [](QCheckBox* c, bool on) {
        if (c->isChecked() != on) QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, c->height() / 2));
        EXPECT_EQ(c->isChecked(), on);
    };
    tick(ed->Ch1[12], false);
    tick(ed->Ch1[13], false);
    // This tick comes after the other two are off, in the same order as in the workload test, and
    // before anything is typed into field 8.
    tick(ed->Ch1[7], true);
    ed->Text1[8]->selectAll();
    QTest::keyClicks(ed->Text1[8], "4");
    ui::Script s{ui::button(ui::vbOK)};
    QTest::mouseClick(ed->Ok, Qt::LeftButton);
    // On failure the texts of the boxes are printed, since the refusing rule is then the quickest
    // clue.
    ASSERT_TRUE(DialOK) << s.messages().join(u'|').toStdString();
    ASSERT_EQ(s.messages(), QStringList{"Поскольку эта нагрузка связана, то аналогичные данные были внесены во все "
                                        "связанные с ней нагрузки."});
    // The count the editor stored for its own row is what the linked row is compared with. It must
    // differ from 18, or two rows that were simply left alone would pass as equal.
    const double lessons = vb::Val0(cell("SPNAGR", "IDN=" + QString::number(second), "CH"));
    EXPECT_NE(lessons, 18);
    EXPECT_EQ(vb::Val0(cell("SPNAGR", "IDN=" + QString::number(first), "CH")), lessons);
    // The mark of hand-entered hours has to travel with the count.
    EXPECT_NE(vb::Val0(cell("SPNAGR", "IDN=" + QString::number(first), "NO_CALC")), 0);
}

}  // namespace

// Lesson 0 of a group, opened from the list (key -1), is stored again under its own number; a copy of a lesson into
// its own group takes a number the group already has, and is refused.
TEST_F(Rules, LessonZeroOfAGroupIsItselfAndACopyIntoTheSameGroupIsRefused) {
    const int g = group("А-1");
    for (const QString& v : {"0, " + QString::number(g) + ", '7.45-8.30'", "1, " + QString::number(g) + ", '8.40-9.25'"})
        DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (" + v + ");");
    SprFiltrID = g;
    {
        // Key 0 already means a new record, so the lesson whose number really is 0 is passed as
        // -1. The field must then show "0" and not the key.
        auto ed = edit(10, -1);
        ASSERT_FALSE(ed->unloaded());
        EXPECT_EQ(ed->Text4[1]->text(), "0");
        ed->Text2[2]->setPlainText("7.50-8.35");
        ui::Script none;
        ed->Ok_Click();
        EXPECT_TRUE(none.messages().isEmpty());
        EXPECT_TRUE(DialOK);
        EXPECT_TRUE(ed->unloaded());
    }
    // The new time is under number 0 in the same group, so the row was changed in place and not
    // stored as a new lesson.
    EXPECT_EQ(cell("UR_TIME", "IDUR=0 AND IDG=" + QString::number(g), "NAIM").toString(), "7.50-8.35");
    DialOK = false;
    {
        // Only the time is altered. The copy keeps number 1 and its group, and unlike an edit it
        // may not treat the source row as itself.
        auto copy = edit(10, 1, true);
        ASSERT_FALSE(copy->unloaded());
        copy->Text2[2]->setPlainText("8.45-9.30");
        ui::Script s{ui::button(ui::vbOK)};
        copy->Ok_Click();
        EXPECT_EQ(s.messages(), QStringList{"Занятие с таким номером в группе \"А-1\" уже имеется в другой строке "
                                            "справочника. Измените номер занятия или нажмите кнопку \"Отмена\"."});
        EXPECT_FALSE(DialOK);
        EXPECT_FALSE(copy->unloaded());
        // The refused editor is still open and counts as changed; the mark is taken off before the
        // editor is destroyed at the end of the block.
        copy->EdModified = false;
    }
    // Still the two lessons from the start, and lesson 1 has its old time.
    EXPECT_EQ(RecCount("SELECT * FROM UR_TIME WHERE IDG=" + QString::number(g) + ";"), 2);
    EXPECT_EQ(cell("UR_TIME", "IDUR=1 AND IDG=" + QString::number(g), "NAIM").toString(), "8.40-9.25");
}

// The capacity questions answered No store the row as entered; a classroom whose capacity is left blank is not
// compared with its groups at all.
TEST_F(Rules, NoToTheCapacityQuestionsStoresTheRowAsEntered) {
    const int ido = add("SPOTD", "IDO", {{"Kod", "01"}, {"Naim", "Информатика"}, {"Sokr", "ИНФ"}});
    const int room = add("SPKAUD", "IDA", {{"KAUDI", "101"}, {"IDT", idt}, {"KOL", 25}});
    {
        auto ed = edit(2, 0);
        choose(ed->Cm1[0], ido);
        ed->Text1[2]->setText("Б-2");
        choose(ed->Cm1[3], room);
        ed->Text1[11]->setText("30");
        // No means "keep the classroom", so the group is stored with 30 people for 25 places.
        ui::Script s{ui::button(ui::vbNo)};
        ed->Ok_Click();
        EXPECT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(DialOK);
        EXPECT_EQ(cell("SPGRUP", "NAIM='Б-2'", "kolStud").toInt(), 30);
    }
    // Ties the stored group to the classroom, so that lowering the capacity has somebody to
    // compare with.
    DB->Execute("UPDATE SPGRUP SET IDA=" + QString::number(room) + ";");
    for (const char* capacity : {"20", ""}) {
        SCOPED_TRACE(capacity);
        DialOK = false;
        auto ed = edit(4, room);
        ed->Text1[2]->setText(capacity);
        ui::Script s;
        // For "" the first character is the end of the string, so no answer is queued and any box
        // would be one too many. With "20" the 30 people of the group do not fit, and the question
        // is answered No.
        if (*capacity) s.add(ui::button(ui::vbNo));
        ed->Ok_Click();
        EXPECT_EQ(s.messages().size(), *capacity ? 1 : 0);
        EXPECT_TRUE(DialOK);
        // The refused advice still stores 20, and a blank capacity reads back as 0, the value that
        // counts as not stated.
        EXPECT_EQ(cell("SPKAUD", "IDA=" + QString::number(room), "KOL").toInt(), *capacity ? 20 : 0);
    }
}
