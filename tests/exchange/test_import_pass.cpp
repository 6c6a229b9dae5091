#include <sqlite3.h>

#include "data/utils.h"
#include "import_fixture.h"

using namespace imp;

namespace {
QString teacherCsv(const QStringList& names) { return QStringLiteral("Фамилия И.О.\n") + names.join(u'\n') + u'\n'; }
}  // namespace

TEST_F(ImportDb, CheckRemovesRepeatedAndStoredTeachers) {
    teacher(QStringLiteral("Иванов И.И."));
    auto s = set(3);
    auto rows =
        csv(s, teacherCsv({QStringLiteral("Петров П.П."), QStringLiteral("Иванов И.И."), QStringLiteral("Петров П.П."),
                           QStringLiteral("иванов и.и."), QStringLiteral("Сидоров С.С.")}));
    const PassResult r = ImportRows(s, rows, true);
    EXPECT_EQ(CheckResultText(r), QStringLiteral("Строк к добавлению: 3"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cells[1], QStringLiteral("Петров П.П."));
    EXPECT_EQ(rows[1].cells[1], QStringLiteral("иванов и.и."));  // must be new: letter case counts
    EXPECT_EQ(count("SPPREP"), 1);
    const PassResult w = ImportRows(s, rows, false);
    EXPECT_EQ(ImportResultText(w), QStringLiteral("Импортировано строк: 3."));
    EXPECT_EQ(count("SPPREP"), 4);
}

TEST_F(ImportDb, HostileNamesImportAsPlainText) {
    teacher(QStringLiteral("Иванов И.И."));
    auto s = set(3);
    ImportList rows;
    ASSERT_EQ(
        LoadImportFile(
            write("h.txt", QStringLiteral("Фамилия И.О.\nx\") OR (\"1\"=\"1\n'; DROP TABLE SPPREP; --\n").toUtf8()),
            TypeText, s, rows),
        LoadStatus::Ok);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(ImportRows(s, rows, false).accepted, 2);
    EXPECT_EQ(count("SPPREP"), 3);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP WHERE FAMIO=?;"), {QStringLiteral("x\") OR (\"1\"=\"1")}),
              1);
    EXPECT_EQ(
        RecCount(QStringLiteral("SELECT * FROM SPPREP WHERE FAMIO=?;"), {QStringLiteral("'; DROP TABLE SPPREP; --")}),
        1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP WHERE FAMIO=?;"), {QStringLiteral("Иванов И.И.")}), 1);
}

TEST_F(ImportDb, WorkloadLookupsChecksAndHours) {
    const int idp = teacher(QStringLiteral("Иванов И.И."));
    const int idg = group(QStringLiteral("ИС-21"));
    subject(QStringLiteral("Алгебра"));
    const int idt = roomType(QStringLiteral("Лекционная"));
    add("SPTIPZ", "IDZ", {{"NAIM", QStringLiteral("Лекция")}});
    setRasp("MNJ", 2);
    auto s = set(0, true);
    const QString head = QStringLiteral(
        "Преподаватель;Группа;П/г;Дисциплина;Аудитория;Тип аудитории;\"Всего, час.\";План в 2 нед.;Начало;Окончание;"
        "Тип занятия;Часов в 2 нед.\n");
    auto rows =
        csv(s, head + QStringLiteral("иванов и.и.;ИС-21;;Алгебра;999;Лекционная;72;8;01.09.2026;30.12.2026;"
                                     "Лекция;\n"
                                     "Никто Н.Н.;ИС-21;;Алгебра;;Лекционная;72;8;01.09.2026;30.12.2026;Лекция;\n"
                                     "Иванов И.И.;ИС-21;1;Алгебра;;Лекционная;36;8;01.09.2026;30.12.2026;Лекция;5\n"
                                     "Иванов И.И.;ИС-21;;Алгебра;;Лекционная;72;8;01.09.2026;30.12.2026;Лекция;\n"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].cells[7], QStringLiteral("4"));  // plan as lessons
    const PassResult r = ImportRows(s, rows, false);
    // The unknown teacher is rejected; the last row repeats the first (empty subgroup as 0).
    EXPECT_EQ(r.accepted, 2);
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPNAGR ORDER BY IDN;"), dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->value("IDP").toInt(), idp);
    EXPECT_EQ(rs->value("IDG").toInt(), idg);
    EXPECT_EQ(rs->value("IDT").toInt(), idt);
    EXPECT_EQ(rs->value("IDA").toInt(), 0);  // unknown classroom: no mandatory one
    EXPECT_TRUE(rs->value("NO_CALC").toBool());
    EXPECT_EQ(rs->value("CH").toInt(), 4);
    rs->MoveNext();
    EXPECT_EQ(rs->value("CH").toInt(), 5);  // the hours column wins when filled
    EXPECT_EQ(rs->value("IDGG").toInt(), 1);
}

// A workload file imported again: the check leaves only the rows the reference book does not hold yet (teacher,
// group, subject, lesson type and subgroup, an empty subgroup as 0), and the import adds only those.
TEST_F(ImportDb, AWorkloadFileImportedAgainAddsOnlyTheRowsNotStoredYet) {
    teacher(QStringLiteral("Иванов И.И."));
    group(QStringLiteral("ИС-21"));
    subject(QStringLiteral("Алгебра"));
    roomType(QStringLiteral("Лекционная"));
    add("SPTIPZ", "IDZ", {{"NAIM", QStringLiteral("Лекция")}});
    setRasp("MNJ", 2);
    const ImportSet s = set(0);
    const QString head = QStringLiteral(
        "Преподаватель;Группа;П/г;Дисциплина;Аудитория;Тип аудитории;\"Всего, час.\";План в 2 нед.;Начало;Окончание;"
        "Тип занятия;Часов в 2 нед.\n");
    const auto line = [](const char* subgroup) {
        return QStringLiteral("Иванов И.И.;ИС-21;%1;Алгебра;;Лекционная;72;8;01.09.2026;30.12.2026;Лекция;\n")
            .arg(QString::fromLatin1(subgroup));
    };
    ImportList first = csv(s, head + line("") + line("1"));
    ASSERT_EQ(ImportRows(s, first, false).accepted, 2);
    ASSERT_EQ(count(QStringLiteral("SPNAGR")), 2);

    ImportList again = csv(s, head + line("0") + line("1") + line("2"));
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(ImportRows(s, again, true).accepted, 1);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].cells[s.indexOfField(QStringLiteral("IDGG"))], QStringLiteral("2"));
    EXPECT_EQ(ImportRows(s, again, false).accepted, 1);
    EXPECT_EQ(count(QStringLiteral("SPNAGR")), 3);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPNAGR WHERE IDGG=2;")), 1);
}

TEST_F(ImportDb, HolidayDaysAndMonths) {
    auto s = set(8);
    auto rows = csv(s, QStringLiteral("День;Месяц;Наименование\n29;Февраль;a\n30;Февраль;b\n05;Май;c\n1;Мартобрь;d\n"
                                      "7;Ноябрь;e\n7;Ноябрь;f\n"));
    ASSERT_EQ(rows.size(), 6);
    const PassResult r = ImportRows(s, rows, true);
    EXPECT_EQ(r.accepted, 2);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].cells[2], QStringLiteral("a"));
    EXPECT_EQ(rows[1].cells[2], QStringLiteral("e"));
}

TEST_F(ImportDb, YesNoCells) {
    struct Case {
        const char* cell;
        bool yes;
    } cases[] = {{"да", true},   {"  Истина ", true}, {"true", true}, {"1", true}, {"ж", true},
                 {"нет", false}, {"0", false},        {"-1", false},  {"М", false}};
    for (const Case& c : cases) EXPECT_EQ(YesNoCell(QString::fromUtf8(c.cell).trimmed()), c.yes) << c.cell;
    auto s = set(9);
    auto rows = csv(s, QStringLiteral("Наименование;Весь день\nболезнь;да\nотпуск;нет\n"));
    EXPECT_EQ(ImportRows(s, rows, false).accepted, 2);
    EXPECT_EQ(
        RecCount(QStringLiteral("SELECT * FROM SPPRIH WHERE ALLDAY=False AND NAIM=?;"), {QStringLiteral("отпуск")}), 1);
    EXPECT_EQ(
        RecCount(QStringLiteral("SELECT * FROM SPPRIH WHERE ALLDAY=True AND NAIM=?;"), {QStringLiteral("болезнь")}), 1);
}

TEST_F(ImportDb, SelectedRowsAndLessonTimesOfTwoGroups) {
    auto s = set(7);
    auto rows = csv(s, QStringLiteral("Наименование\nа\nб\nв\n"));
    rows[1].selected = true;
    EXPECT_EQ(ImportRows(s, rows, false).accepted, 3);  // one selected: all
    auto rows2 = csv(s, QStringLiteral("Наименование\nг\nд\nе\n"));
    rows2[0].selected = rows2[2].selected = true;
    EXPECT_EQ(ImportRows(s, rows2, false).accepted, 2);
    EXPECT_EQ(count("SPKAF"), 5);

    group(QStringLiteral("А-1"));
    group(QStringLiteral("Б-1"));
    auto t = set(10);
    auto times = csv(t, QStringLiteral("Группа;Номер пары;Время\nА-1;1;8:30\nБ-1;1;8:30\nА-1;1;9:00\n"));
    EXPECT_EQ(ImportRows(t, times, true).accepted, 2);  // the other group's lesson 1 stays
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(times[1].cells[0], QStringLiteral("Б-1"));
}

// A lesson number already stored is stored for its group only: the same number of another group is still new.
TEST_F(ImportDb, AStoredLessonNumberRefusesOnlyItsOwnGroupsRow) {
    const int a = group(QStringLiteral("А-1"));
    group(QStringLiteral("Б-1"));
    add("UR_TIME", "IDUR", {{"IDG", a}, {"IDUR", 1}, {"NAIM", QStringLiteral("8:30")}});
    auto t = set(10);
    auto times = csv(t, QStringLiteral("Группа;Номер пары;Время\nА-1;1;8:30\nБ-1;1;8:30\nА-1;2;10:10\n"));
    EXPECT_EQ(ImportRows(t, times, true).accepted, 2);
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(times[0].cells[0] + u' ' + times[0].cells[1], QStringLiteral("Б-1 1"));
    EXPECT_EQ(times[1].cells[0] + u' ' + times[1].cells[1], QStringLiteral("А-1 2"));
}

TEST_F(ImportDb, StudentsCompareEmptySubgroupAsZero) {
    const int idg = group(QStringLiteral("ИС-21"));
    add("SPSTUD", "IDS",
        {{"FAM", QStringLiteral("Петрова")},
         {"IM", QStringLiteral("Анна")},
         {"OTCH", QStringLiteral("Ивановна")},
         {"IDG", idg},
         {"IDGG", 0},
         {"POL", true},
         {"D_R", QDate(2005, 3, 4)},
         {"DOC", QString()}});
    add("SPSTUD", "IDS",
        {{"FAM", QStringLiteral("Смирнов")},
         {"IM", QStringLiteral("Олег")},
         {"OTCH", QStringLiteral("Ильич")},
         {"IDG", idg},
         {"DOC", QStringLiteral("1234 567890")}});
    auto s = set(15);
    auto rows = csv(s, QStringLiteral("Фамилия;Имя;Отчество;Группа;П/г;Пол;Дата рождения;Удостоверение личности\n"
                                      "Петрова;Анна;Ивановна;ИС-21;;женский;04.03.2005;\n"
                                      "Петрова;Анна;Ивановна;ИС-21;;женский;05.03.2005;\n"
                                      "Новиков;Олег;Ильич;ИС-21;;м;;1234 567890\n"));
    EXPECT_EQ(ImportRows(s, rows, true).accepted, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[6], QStringLiteral("05.03.2005"));
}

// Two rows of one file with the same identity document are one student, even when another column differs: the
// import writes the first only, whatever the letters' case; rows without a document are told apart by their other
// columns.
TEST_F(ImportDb, AnIdentityDocumentRepeatedInTheFileIsWrittenOnce) {
    group(QStringLiteral("ИС-21"));
    auto s = set(15);
    auto rows = csv(s, QStringLiteral("Фамилия;Имя;Отчество;Группа;П/г;Пол;Дата рождения;Удостоверение личности\n"
                                      "Петрова;Анна;Ивановна;ИС-21;;ж;04.03.2005;АБ 123\n"
                                      "Петрова;Анна;Ивановна;ИС-21;;ж;05.03.2005;аб 123\n"
                                      "Смирнов;Олег;Ильич;ИС-21;;м;01.02.2005;\n"
                                      "Новиков;Олег;Ильич;ИС-21;;м;01.02.2005;\n"));
    ASSERT_EQ(rows.size(), 4);
    const PassResult r = ImportRows(s, rows, false);
    EXPECT_EQ(r.accepted, 3);
    EXPECT_EQ(r.failedWrites, 0);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPSTUD WHERE FAM=?;"), {QStringLiteral("Петрова")}), 1);
    EXPECT_EQ(count(QStringLiteral("SPSTUD")), 3);
}

TEST_F(ImportDb, FailedWritesAreCountedApartAndUndone) {
    auto s = set(7);
    auto rows = csv(s, QStringLiteral("Наименование\nа\nб\nв\n"));
    // A row that passes every test but that the file refuses to take.
    ASSERT_EQ(sqlite3_exec(
                  DB->handle(),
                  "CREATE TRIGGER no_b BEFORE INSERT ON SPKAF WHEN NEW.NAIM='б' BEGIN SELECT RAISE(ABORT,'no'); END;",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    const PassResult r = ImportRows(s, rows, false);
    EXPECT_EQ(ImportResultText(r), QStringLiteral("Импортировано строк: 2. Не записано из-за ошибок: 1."));
    EXPECT_EQ(count("SPKAF"), 2);
    EXPECT_EQ(DB->transactionLevel(), 0);
}

TEST_F(ImportDb, ImportPassSeesTheRowsItWrote) {
    group(QStringLiteral("ИС-21"));
    auto s = set(15);
    auto rows = csv(s, QStringLiteral("Фамилия;Имя;Отчество;Группа;Удостоверение личности\n"
                                      "Орлов;Иван;Петрович;ИС-21;77 01\nОрлова;Анна;Петровна;ИС-21;77 01\n"
                                      "Орлов;Иван;Петрович;ИС-21;77 02\n"));
    EXPECT_EQ(ImportRows(s, rows, false).accepted, 2);  // the second repeats a document written just before
    EXPECT_EQ(count("SPSTUD"), 2);
}

// Names longer than the teachers' column, in a text file (one of 300 characters, one of 1 MB): they are cut to the
// column as in every other reader, the check and the import say how many, and the rows written carry their names.
TEST_F(ImportDb, OverlongTextFileNamesAreCutAndImportedWhole) {
    auto s = set(3);
    const int size = s.columns[1].fieldSize;
    ASSERT_GT(size, 0);
    ImportList rows;
    ASSERT_EQ(LoadImportFile(write("long.txt", "Фамилия И.О.\n" + QByteArray(300, 'x') + '\n' +
                                                   QByteArray(1 << 20, 'y') + "\nИванов И.И.\n"),
                             TypeText, s, rows),
              LoadStatus::Ok);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(CheckResultText(ImportRows(s, rows, true)),
              QStringLiteral("Строк к добавлению: 3. Значений длиннее поля, которые будут обрезаны: 2."));
    EXPECT_EQ(ImportResultText(ImportRows(s, rows, false)),
              QStringLiteral("Импортировано строк: 3. Значений длиннее поля, записанных обрезанными: 2."));
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP WHERE FAMIO IS NULL;")), 0);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP WHERE FAMIO=?;"), {QString(size, u'x')}), 1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP WHERE FAMIO=?;"), {QString(size, u'y')}), 1);
}

// A required cell that its column cannot take (hours that are no number, a date that is no date, a name longer than
// its column in rows that bypass the readers): the check removes the row, and the import reports it as not
// written instead of storing it without the value.
TEST_F(ImportDb, RowsWhoseRequiredValueCannotBeStoredAreNotCountedAsImported) {
    teacher(QStringLiteral("Иванов И.И."));
    group(QStringLiteral("ИС-21"));
    subject(QStringLiteral("Алгебра"));
    roomType(QStringLiteral("Лекционная"));
    add("SPTIPZ", "IDZ", {{"NAIM", QStringLiteral("Лекция")}});
    const auto workload = [](const char* hours, const char* start) {
        ImportRow r;
        r.cells = QStringList{QStringLiteral("Иванов И.И."),
                              QStringLiteral("ИС-21"),
                              QString(),
                              QStringLiteral("Алгебра"),
                              QString(),
                              QStringLiteral("Лекционная"),
                              QString::fromUtf8(hours),
                              QString::fromUtf8(start),
                              QStringLiteral("30.12.2026"),
                              QString(),
                              QString(),
                              QString(),
                              QStringLiteral("Лекция"),
                              QString(),
                              QString()};
        return r;
    };
    struct Case {
        const char* name;
        int kind;
        ImportRow bad;
    };
    ImportRow longName;
    longName.cells = QStringList(7, QString());
    longName.cells[1] = QString(300, u'я');
    const Case cases[] = {
        {"hours that are no number", 0, workload("много", "01.09.2026")},
        {"start that is no date", 0, workload("72", "первое сентября")},
        {"teacher's name longer than its column", 3, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = set(c.kind);
        ASSERT_EQ(s.columns.size(), c.bad.cells.size());
        const QString table = s.table;
        const int before = count(table);
        ImportList checked{c.bad};
        EXPECT_EQ(CheckResultText(ImportRows(s, checked, true)), QStringLiteral("Строк к добавлению: 0"));
        EXPECT_TRUE(checked.isEmpty());
        ImportList imported{c.bad};
        EXPECT_EQ(ImportResultText(ImportRows(s, imported, false)),
                  QStringLiteral("Импортировано строк: 0. Не записано из-за ошибок: 1."));
        EXPECT_EQ(count(table), before);
    }
}

// A workload row with an empty teacher or group leaves the list in the check, is counted out of the rows to add,
// and the import writes no row for it.
TEST_F(ImportDb, EmptyRequiredCellsOfAWorkloadRowLeaveTheList) {
    teacher(QStringLiteral("Иванов И.И."));
    group(QStringLiteral("ИС-21"));
    subject(QStringLiteral("Алгебра"));
    roomType(QStringLiteral("Лекционная"));
    add("SPTIPZ", "IDZ", {{"NAIM", QStringLiteral("Лекция")}});
    auto s = set(0);
    const QString text = QStringLiteral(
        "Преподаватель;Группа;П/г;Дисциплина;Тип аудитории;\"Всего, час.\";Начало;Окончание;Тип занятия\n"
        "Иванов И.И.;ИС-21;;Алгебра;Лекционная;72;01.09.2026;30.12.2026;Лекция\n"
        ";ИС-21;1;Алгебра;Лекционная;36;01.09.2026;30.12.2026;Лекция\n"
        "Иванов И.И.; ;2;Алгебра;Лекционная;36;01.09.2026;30.12.2026;Лекция\n");
    auto rows = csv(s, text);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(CheckResultText(ImportRows(s, rows, true)), QStringLiteral("Строк к добавлению: 1"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[2], QString());  // the whole group's row stays
    auto all = csv(s, text);
    EXPECT_EQ(ImportResultText(ImportRows(s, all, false)), QStringLiteral("Импортировано строк: 1."));
    EXPECT_EQ(count("SPNAGR"), 1);
}

// Rows the file refuses are counted as not written, and why is in the usage log: one line for the pass's command,
// however many rows failed for the same reason.
TEST_F(ImportDb, WhyRowsWereNotWrittenIsInTheUsageLogOncePerCommand) {
    auto s = set(7);
    auto rows = csv(s, QStringLiteral("Наименование\nа\nб\nв\nб\n"));
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TRIGGER no_b BEFORE INSERT ON SPKAF WHEN NEW.NAIM='б' BEGIN SELECT "
                           "RAISE(ABORT,'строка отвергнута'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    WriteLog(QStringLiteral("Кнопка OK (Импорт)"));
    const PassResult r = ImportRows(s, rows, false);
    EXPECT_EQ(r.failedWrites, 2);
    const QStringList lines = QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))))
                                  .split(u'\n', Qt::SkipEmptyParts)
                                  .filter(QStringLiteral("Пропущена ошибка"));
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("команда \"Кнопка OK (Импорт)\""))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("строка отвергнута"))) << lines[0].toStdString();
}

// A value a column that may be empty cannot take leaves the row written without it, and the usage log says which.
TEST_F(ImportDb, AValueAnOptionalColumnCannotTakeIsLeftOutAndLogged) {
    group(QStringLiteral("ИС-21"));
    auto s = set(15);
    auto rows = csv(s, QStringLiteral("Фамилия;Имя;Отчество;Группа;П/г;Пол;Дата рождения;Удостоверение личности\n"
                                      "Орлов;Иван;Петрович;ИС-21;;м;неизвестно;77 01\n"));
    EXPECT_EQ(ImportRows(s, rows, false).accepted, 1);
    EXPECT_TRUE(GetFieldValue(QStringLiteral("SELECT D_R FROM SPSTUD WHERE FAM=\"Орлов\";"), QStringLiteral("D_R"))
                    .isNull());
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_TRUE(log.contains(QStringLiteral("Импорт: значение «неизвестно» столбца «Дата рождения» не записано (")))
        << log.toStdString();
}

// A file that lacks the reference book's table (an older file, or one another program changed): the rows still load,
// the check finds none to add, and the import writes nothing and says why instead of a count.
TEST_F(ImportDb, AFileWithoutTheBooksTableTakesNoRowAndTheImportSaysWhy) {
    const struct {
        int kind;
        const char* table;
        const char* text;
    } cases[] = {
        {17, "SPVID", "Наименование\nочная\nзаочная\n"},
        {9, "SPPRIH", "Наименование;Весь день\nболезнь;да\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        DB->Execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(c.table) + u';');
        const ImportSet s = set(c.kind);
        for (const ImportColumn& col : s.columns) EXPECT_EQ(col.fieldType, 0) << col.caption.toStdString();
        ImportList rows = csv(s, QString::fromUtf8(c.text));
        ASSERT_FALSE(rows.isEmpty());
        ImportList checked = rows;
        EXPECT_EQ(CheckResultText(ImportRows(s, checked, true)), QStringLiteral("Строк к добавлению: 0"));
        const PassResult r = ImportRows(s, rows, false);
        EXPECT_EQ(r.accepted, 0);
        const QString said = ImportResultText(r);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Импорт не выполнен: строки не удалось сохранить в базе данных (")))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("). Ничего не записано."))) << said.toStdString();
        EXPECT_FALSE(DB->TableDefs.contains(QString::fromLatin1(c.table)));
        const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.table))) << log.toStdString();
    }
}

// A column of the reference book that another program dropped from the file: a value for a column that may stay
// empty is left out and the usage log says which, a required one keeps its row from being written, the workload's
// "not counted" mark that cannot be set leaves the row written and a line in the log, and a row the duplicate test
// cannot read is counted as not written.
TEST_F(ImportDb, AColumnDroppedFromTheTableLeavesItsValueOutOrTheRowUnwritten) {
    teacher(QStringLiteral("Иванов И.И."));
    group(QStringLiteral("ИС-21"));
    subject(QStringLiteral("Алгебра"));
    roomType(QStringLiteral("Лекционная"));
    add("SPTIPZ", "IDZ", {{"NAIM", QStringLiteral("Лекция")}});
    add("SPKAF", "IDK", {{"NAIM", QStringLiteral("Математика")}});
    const struct {
        const char* name;
        int kind;
        bool check1;
        const char* table;
        const char* column;
        const char* text;
        const char* said;
        int written;
        const char* logged;
    } cases[] = {
        {"a teacher's department", 3, false, "SPPREP", "IDK", "Фамилия И.О.;Кафедра\nПетров П.П.;Математика\n",
         "Импортировано строк: 1.", 1, "значение «Математика» столбца «Кафедра» не записано"},
        {"a room's type", 4, false, "SPKAUD", "IDT", "Аудитория;Тип аудитории\n101;Лекционная\n",
         "Импортировано строк: 0. Не записано из-за ошибок: 1.", 0, nullptr},
        {"the workload's mark of rows not counted", 0, true, "SPNAGR", "NO_CALC",
         "Преподаватель;Группа;П/г;Дисциплина;Тип аудитории;\"Всего, час.\";План в 2 нед.;Начало;Окончание;"
         "Тип занятия\nИванов И.И.;ИС-21;;Алгебра;Лекционная;72;8;01.09.2026;30.12.2026;Лекция\n",
         "Импортировано строк: 1.", 1, "NO_CALC"},
        // The stored rows cannot be read for the duplicate test, nor the new row's subgroup: it is reported unwritten.
        {"the workload's subgroup", 0, false, "SPNAGR", "IDGG",
         "Преподаватель;Группа;П/г;Дисциплина;Тип аудитории;\"Всего, час.\";Начало;Окончание;Тип занятия\n"
         "Иванов И.И.;ИС-21;;Алгебра;Лекционная;72;01.09.2026;30.12.2026;Лекция\n",
         "Импортировано строк: 0. Не записано из-за ошибок: 1.", 0, "IDGG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        DB->Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") +
                    QString::fromLatin1(c.column) + u';');
        const ImportSet s = set(c.kind, c.check1);
        const int before = count(table);
        auto rows = csv(s, QString::fromUtf8(c.text));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(ImportResultText(ImportRows(s, rows, false)), QString::fromUtf8(c.said));
        EXPECT_EQ(count(table), before + c.written);
        EXPECT_EQ(DB->transactionLevel(), 0);
        if (!c.logged) continue;
        const QString log = QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))));
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.toStdString();
    }
}
