#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include "import_fixture.h"
#include "platform/ui/ui.h"

using namespace imp;

// Fields as spreadsheet programs write them: a quoted field may hold separators, doubled quotes and line
// breaks, in any place of the line; a quote inside an unquoted field is an ordinary character.
TEST(ImportSplit, QuotesDoubledQuotesLineBreaksAndTheFieldLimit) {
    const struct {
        const char* line;
        int separators;
        QStringList fields;
        bool unclosed;
    } cases[] = {
        {"a,\"b,c\";d", 2, {"a", "b,c", "d"}, false},
        {"\"a,b\",c", 1, {"a,b", "c"}, false},
        {"\"Всего, час.\";Группа", 1, {"Всего, час.", "Группа"}, false},
        {"x,\"Кавычки \"\"внутри\"\" тут\"", 1, {"x", "Кавычки \"внутри\" тут"}, false},
        {"\"\"\"\",\"\"", 1, {"\"", ""}, false},
        {" a b ,12\" экран", 1, {" a b ", "12\" экран"}, false},
        {"x;\"две\nстроки; одна запись\"", 1, {"x", "две\nстроки; одна запись"}, false},
        {"x;\"начало, без конца", 1, {"x", "начало, без конца"}, true},
        {"", 0, {""}, false},
    };
    std::array<QString, 21> w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        bool unclosed = !c.unclosed;
        EXPECT_EQ(Translation_line_in_words(QString::fromUtf8(c.line), w, &unclosed), c.separators);
        EXPECT_EQ(unclosed, c.unclosed);
        for (int i = 0; i < c.fields.size(); ++i) EXPECT_EQ(w[i], c.fields[i]) << i;
    }
    QStringList many;
    for (int i = 1; i <= 25; ++i) many << QString::number(i);
    EXPECT_EQ(Translation_line_in_words(many.join(u','), w), 24);
    EXPECT_EQ(w[20], QStringLiteral("21"));
}

// One table of records for the two places that apply the quote rules: the reader, which joins a file's lines into
// a record while a quoted field holds a line break, and the splitting of a record into fields. Each record stands
// between a header and a last row: the reader gives its fields and then the last row whole, and the splitting says
// "inside a quoted field" at the end of each of the record's lines but its last, exactly where the reader joined.
TEST_F(ImportDb, TheReaderJoinsLinesWhereTheSplittingFindsAFieldOpen) {
    const struct {
        const char* record;
        const char* note;
        const char* name;
    } cases[] = {
        {"n;\"a \"\"b\"\"\nc\"", "n", "a \"b\"\nc"},  // doubled quotes just before the line break
        {"n;\"a\"\"\n\"\"b\"", "n", "a\"\n\"b"},
        {"n;\"a\"\"\"", "n", "a\""},  // a doubled quote, then the closing one: the next line is a row of its own
        {"a, \"b,c\"", "a", "b,c"},   // a blank between the separator and the opening quote
        {"a,  \"b\nc;d\"", "a", "b\nc;d"},
        {" \"x\ny\",z", "x\ny", "z"},
        {"12\" экран;x", "12\" экран", "x"},  // a quote inside an unquoted field is a character
        {"n;x \"y", "n", "x \"y"},
        {"\"a;b\"c;d", "a;bc", "d"},  // after the closing quote, text and quotes are characters
        {"n;\"a\"b\"c", "n", "ab\"c"},
        {"\"\";\"x\"\"\"", "", "x\""},
    };
    std::array<QString, 21> w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const QString record = QString::fromUtf8(c.record);
        const QStringList lines = record.split(u'\n');
        for (int k = 1; k <= lines.size(); ++k) {
            bool open = false;
            Translation_line_in_words(lines.mid(0, k).join(u'\n'), w, &open);
            EXPECT_EQ(open, k < lines.size()) << "after line " << k;
        }
        EXPECT_EQ(Translation_line_in_words(record, w), 1);
        EXPECT_EQ(w[0], QString::fromUtf8(c.note));
        EXPECT_EQ(w[1], QString::fromUtf8(c.name));
        const auto rows = csv(set(14), "Примечание;Наименование\n" + record + "\nпосле;конец\n");
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].cells, (QStringList{QString::fromUtf8(c.name), QString::fromUtf8(c.note)}));
        EXPECT_EQ(rows[1].cells, (QStringList{QStringLiteral("конец"), QStringLiteral("после")}));
    }
}

TEST_F(ImportDb, CsvMapsHeaderAndKeepsAtMost21Fields) {
    QStringList header, line;
    for (int i = 1; i <= 25; ++i) header << QStringLiteral("h%1").arg(i), line << QString::number(i);
    header[1] = QStringLiteral("Наименование");
    header[22] = QStringLiteral("Примечание");  // field 23: beyond the 21 kept
    const auto rows = csv(set(7), header.join(u',') + u'\n' + line.join(u',') + u'\n');
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells, QStringList{QStringLiteral("2")});
    const auto rows2 = csv(set(14), QStringLiteral("# note\n\nПримечание , Наименование\nx,\"a,b\"\ny\n"));
    ASSERT_EQ(rows2.size(), 2);
    EXPECT_EQ(rows2[0].cells, (QStringList{QStringLiteral("a,b"), QStringLiteral("x")}));
    EXPECT_EQ(rows2[1].cells, (QStringList{QString(), QStringLiteral("y")}));  // not the previous line's
}

TEST_F(ImportDb, CsvCutsTextToTheColumnSize) {
    const auto s = set(7);
    ASSERT_EQ(s.columns[0].fieldType, 10);
    const QString longName(s.columns[0].fieldSize + 5, u'я');
    const auto rows = csv(s, QStringLiteral("Наименование\n") + longName + u'\n');
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[0].size(), s.columns[0].fieldSize);
}

TEST_F(ImportDb, TextFileFillsOneColumn) {
    const auto s = set(3);
    ImportList rows;
    EXPECT_EQ(LoadImportFile(write("t.txt",
                                   "\n\xD0\xA4\xD0\xB0\xD0\xBC\xD0\xB8\xD0\xBB\xD0\xB8\xD1\x8F \xD0\x98.\xD0\x9E.\r\n"
                                   "Ann\r\n\r\nBob"),
                             TypeText, s, rows),
              LoadStatus::Ok);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cells[1], QStringLiteral("Ann"));
    EXPECT_EQ(rows[0].cells[0], QStringLiteral(" "));
    EXPECT_EQ(rows[1].cells[1], QStringLiteral(" "));
    EXPECT_EQ(rows[2].cells[1], QStringLiteral("Bob"));
    // A trailing blank after the caption names no column: the file is refused with its reason.
    ui::Script script{ui::button(ui::vbOK)};
    EXPECT_EQ(LoadImportFile(write("t2.txt", QStringLiteral("Фамилия И.О. \nAnn\n").toUtf8()), TypeText, s, rows),
              LoadStatus::Refused);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(script.messages().size(), 1);
}

TEST_F(ImportDb, EveryEncodingLoadsTheSameRows) {
    const QString text = QStringLiteral("Фамилия И.О.;Примечание\r\nИванов И.И.;ёлка\r\nпетрова а.а.;шкаф\r\n");
    const auto s = set(3);
    const auto encode = [&](const char* name) {
        QStringEncoder e(name);
        return QByteArray(e.encode(text));
    };
    QStringEncoder le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    const QByteArray files[] = {text.toUtf8(),         "\xEF\xBB\xBF" + text.toUtf8(), QByteArray(le.encode(text)),
                                QByteArray(be.encode(text)), encode("windows-1251"),     encode("KOI8-R")};
    for (int f = 0; f < int(std::size(files)); ++f) {
        ImportList rows;
        ASSERT_EQ(LoadImportFile(write(QStringLiteral("e%1.csv").arg(f), files[f]), TypeCsv, s, rows), LoadStatus::Ok)
            << f;
        ASSERT_EQ(rows.size(), 2) << f;
        EXPECT_EQ(rows[0].cells[1], QStringLiteral("Иванов И.И.")) << f;
        EXPECT_EQ(rows[1].cells[1], QStringLiteral("петрова а.а.")) << f;
        EXPECT_EQ(rows[1].cells[6], QStringLiteral("шкаф")) << f;
    }
}

// A binary file of no kind the import knows by its first bytes (a picture, a PDF are refused as no text before).
TEST_F(ImportDb, BinaryFileIsRefusedWithTheCodePageMessage) {
    ImportList rows;
    const QByteArray bin("\x01\x02\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x01", 18);
    const LoadStatus st = LoadImportFile(write("b.csv", bin), TypeCsv, set(3), rows);
    EXPECT_EQ(st, LoadStatus::BadEncoding);
    EXPECT_EQ(LoadMessage(st), QStringLiteral("Не удалось определить кодировку файла. Сохраните его в UTF-8 или "
                                              "Windows-1251 и повторите импорт."));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(ImportDb, MillionRowFileIsRefusedUnreadPastTheLimit) {
    QByteArray bytes = "Наименование\n";
    bytes.reserve(8 * 1000000);
    for (int i = 0; i < 1000000; ++i) bytes += "n" + QByteArray::number(i) + '\n';
    const QString p = write("big.csv", bytes);
    bytes.clear();
    ImportList rows;
    const LoadStatus st = LoadImportFile(p, TypeCsv, set(7), rows);
    EXPECT_EQ(st, LoadStatus::TooLarge);
    EXPECT_EQ(LoadMessage(st),
              QStringLiteral("Файл содержит больше 200 000 строк данных. Разделите его и повторите импорт."));
    EXPECT_TRUE(rows.isEmpty());
    // Exactly the limit still loads.
    QByteArray limit = "Наименование\n";
    for (int i = 0; i < kMaxImportRows; ++i) limit += "n\n";
    EXPECT_EQ(LoadImportFile(write("limit.csv", limit), TypeCsv, set(7), rows), LoadStatus::Ok);
    EXPECT_EQ(rows.size(), kMaxImportRows);
}

// A file of one line that never ends (line breaks lost, or a file of another kind) is refused once the line passes
// the reader's limit, saying so, instead of being gathered whole into memory and ending in "0 rows".
TEST_F(ImportDb, ALineThatNeverEndsIsRefusedAtTheLimit) {
    const QByteArray line = "Наименование;" + QByteArray(17 << 20, 'n');
    for (const int type : {int(TypeCsv), int(TypeText)}) {
        SCOPED_TRACE(type);
        ImportList rows;
        ui::Script script;
        const LoadStatus st =
            LoadImportFile(write(type == TypeCsv ? "line.csv" : "line.txt", line), type, set(7), rows);
        EXPECT_EQ(st, LoadStatus::LineTooLong);
        EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join('\n').toStdString();
        EXPECT_TRUE(rows.isEmpty());
    }
    EXPECT_EQ(
        LoadMessage(LoadStatus::LineTooLong),
        QStringLiteral("В файле есть строка длиннее 16 МБ текста (без перевода строки): такой строки не бывает в "
                       "таблице для импорта. Импорт не выполнен. Проверьте, что выбран нужный файл и что строки в "
                       "нём разделены."));
}

// A stray quote joins the lines after it into one record; once that record passes the reader's limit (16 MB of
// text) still inside the quote, the file is refused as for one endless line, whether the quote stands in the header
// or in a data row, and no row of it is kept. The reader stops reading there: of a file eight times the limit it
// reads little more than the limit, not the whole rest of the file. A quoted field with line breaks that closes
// below the limit is read as one field.
TEST_F(ImportDb, AQuoteThatJoinsLinesPastTheLimitIsRefusedWhereItPassesIt) {
    constexpr qint64 kLimit = qint64(16) << 20;
    // What this thread has read from files so far, in bytes.
    const auto bytesRead = [] {
        for (const QByteArray& line : testutil::readFile(QStringLiteral("/proc/thread-self/io")).split('\n'))
            if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
        ADD_FAILURE() << "no count of the bytes read";
        return qint64(0);
    };
    // The head, then lines of 64 bytes up to eight times the limit, then the tail; written a block at a time.
    const auto writeLong = [&](const QByteArray& head, const QByteArray& tail) {
        const QString p = dir_.file(QStringLiteral("joined.csv"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(head);
        QByteArray block;
        for (int i = 0; i < (1 << 20) / 64; ++i) block += QByteArray(63, 'n') + '\n';
        for (qint64 written = 0; written < 8 * kLimit; written += block.size()) f.write(block);
        f.write(tail);
        return p;
    };
    const struct {
        const char* name;
        QByteArray head, tail;
        LoadStatus status;
        qsizetype rows;
    } cases[] = {
        {"in a data row", "Наименование\nалгебра\n\"геометрия\n", "физика\n", LoadStatus::LineTooLong, 0},
        {"in the header", "\"Наименование\n", "", LoadStatus::LineTooLong, 0},
        {"closed below the limit", "Наименование\n\"гео\nметрия\"\nфизика\n", {}, LoadStatus::Ok, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p =
            c.status == LoadStatus::Ok ? write(QStringLiteral("joined.csv"), c.head) : writeLong(c.head, c.tail);
        ImportList rows;
        ui::Script script;
        const qint64 before = bytesRead();
        EXPECT_EQ(LoadImportFile(p, TypeCsv, set(7), rows), c.status);
        const qint64 read = bytesRead() - before;
        EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join('\n').toStdString();
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_LT(read, 2 * kLimit) << "read " << read << " bytes of a file of " << QFileInfo(p).size();
        QFile::remove(p);
    }
}

// Blank lines between the rows of a CSV file are no rows, however the lines end; a last line ended by a carriage
// return alone, as a file saved on an old Macintosh ends, loses the return.
TEST_F(ImportDb, BlankLinesBetweenCsvRowsAreNoRowsAndALastCarriageReturnIsNoText) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"a blank line", "Наименование\nалгебра\n\nфизика\n"},
        {"blank lines of Windows", "Наименование\r\nалгебра\r\n\r\n\r\nфизика\r\n"},
        {"a blank line after a comment", "Наименование\nалгебра\n# от кафедры\n\nфизика"},
        {"a last carriage return", "Наименование\r\nалгебра\r\nфизика\r"},
        {"a blank line and a last carriage return", "Наименование\nалгебра\n\nфизика\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportList rows;
        ui::Script script;
        ASSERT_EQ(LoadImportFile(write(QStringLiteral("blank.csv"), QByteArray(c.text)), TypeCsv, set(7), rows),
                  LoadStatus::Ok);
        QStringList names;
        for (const ImportRow& r : rows) names << r.cells.value(0);
        EXPECT_EQ(names, (QStringList{QStringLiteral("алгебра"), QStringLiteral("физика")}));
        EXPECT_TRUE(script.messages().isEmpty());
    }
}

TEST_F(ImportDb, FileCutMidLineLoadsItsWholeLines) {
    QByteArray bytes = QStringLiteral("Наименование\nалгебра\nгеометрия\nфиз").toUtf8();
    bytes.chop(1);  // cut inside the last letter
    ImportList rows;
    EXPECT_EQ(LoadImportFile(write("cut.csv", bytes), TypeCsv, set(7), rows), LoadStatus::Ok);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0].cells[0], QStringLiteral("алгебра"));
    EXPECT_EQ(rows[1].cells[0], QStringLiteral("геометрия"));
}

TEST(ImportFinish, PlanColumnAndSex) {
    auto s = *ImportColumnSet(0, true, 2);
    struct Case {
        const char* in;
        const char* out;
    } plan[] = {{"72", "36"}, {"", "0"}, {"12,5", "6"}};
    ImportList rows;
    for (const Case& c : plan) {
        ImportRow r;
        r.cells = QStringList(16, QString());
        r.cells[7] = QString::fromUtf8(c.in);
        r.cells[15] = QStringLiteral("72");
        rows.append(r);
    }
    FinishImportRows(s, rows, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].cells[7], QString::fromUtf8(plan[i].out)) << plan[i].in;
        EXPECT_EQ(rows[i].cells[15], QStringLiteral("72"));
    }
    ImportList zero{rows[0]};
    zero[0].cells[7] = QStringLiteral("72");
    FinishImportRows(s, zero, 0);  // no lesson length: two academic hours
    EXPECT_EQ(zero[0].cells[7], QStringLiteral("36"));

    auto st = *ImportColumnSet(15, false, 2);
    struct Sex {
        const char* in;
        const char* out;
    } sexes[] = {{"Истина", "Ж"}, {"ДА", "Ж"},      {"Ж", "Ж"},     {"женский", "Ж"}, {"Женщина", "Ж"},
                 {"М", "М"},      {"мужской", "М"}, {"false", "М"}, {"", "М"}};
    ImportList people;
    for (const Sex& c : sexes) {
        ImportRow r;
        r.cells = QStringList(9, QString());
        r.cells[5] = QString::fromUtf8(c.in);
        people.append(r);
    }
    FinishImportRows(st, people, 2);
    for (int i = 0; i < people.size(); ++i)
        EXPECT_EQ(people[i].cells[5], QString::fromUtf8(sexes[i].out)) << sexes[i].in;
}

// Russian text in either single-byte code page, in capitals or small letters, is read in the page it was written
// in; the captions of the header decide when the text itself is too short to tell.
TEST(ImportEncoding, SingleByteCodePagesWhateverTheLetterCase) {
    struct Case {
        const char* name;
        QString text;
        QStringList captions;
    };
    const Case cases[] = {
        {"capitals", QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ\r\nПЕТРОВА АННА СЕРГЕЕВНА\r\nСИДОРОВ С.С.\r\n"), {}},
        {"small letters", QStringLiteral("иванов иван иванович\r\nпетрова анна сергеевна\r\n"), {}},
        {"mixed", QStringLiteral("Математика;Физическая культура;Русский язык\r\n"), {}},
        {"capitals under a header",
         QStringLiteral("Фамилия И.О.;Примечание\r\nЯКОВЛЕВ Ю.Ю.;ЩУКИН\r\nЮДИН;ЭЙХ\r\n"),
         {QStringLiteral("Фамилия И.О."), QStringLiteral("Примечание")}},
        // Names of rare letters read better in the wrong page; the caption tells the right one.
        {"rare letters under a header",
         QStringLiteral("Фамилия И.О.\r\nЭЙХ Э.Э.\r\nЯХЬЯ Ю.Ю.\r\n"),
         {QStringLiteral("Фамилия И.О.")}},
    };
    for (const Case& c : cases) {
        for (const char* page : {"windows-1251", "KOI8-R"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + page);
            QStringEncoder e(page);
            const QByteArray bytes = e.encode(c.text);
            EXPECT_EQ(DetectEncoding(bytes, c.captions),
                      QByteArray(page) == "KOI8-R" ? TextEncoding::Koi8R : TextEncoding::Windows1251);
        }
    }
}

// Bad text and CSV files: each says what is wrong and loads nothing, or loads what the database can take.
TEST_F(ImportDb, BadTextFilesSayWhatIsWrong) {
    const auto cp1251 = [](const QString& text) {
        QStringEncoder e("windows-1251");
        return QByteArray(e.encode(text));
    };
    const QString missingTeacher = QStringLiteral(
        "В файле не найдена строка заголовков: ни один заголовок не совпадает с названием столбца импорта. В файле "
        "нет обязательного столбца: \"Фамилия И.О.\". Импорт не выполнен.");
    const QString nul = QStringLiteral(
        "Файл повреждён: в нём есть нулевые байты, каких не бывает в текстовом файле. Импорт не выполнен. Сохраните "
        "файл заново как текст в UTF-8 или Windows-1251 и повторите импорт.");
    // More than the part of a file read to find its code page, then a name with a NUL inside.
    QByteArray filler;
    for (int i = 0; filler.size() <= (1 << 20); ++i) filler += "Преподаватель " + QByteArray::number(i) + '\n';
    const QByteArray nulLine("Нулев\0ой\n", sizeof("Нулев\0ой\n") - 1);
    const QByteArray longName = QByteArray(300, 'x') + '\n' + QByteArray(1 << 20, 'y') + '\n';
    struct Case {
        const char* name;
        int kind;
        int type;
        QByteArray bytes;
        LoadStatus status;
        QString message;  // what the user is told; "" nothing
        int rows;
    };
    const Case cases[] = {
        {"text line of 300 characters and of 1 MB", 3, TypeText, "Фамилия И.О.\n" + longName, LoadStatus::Ok, {}, 2},
        {"Windows-1251 in capitals under the captions",
         3,
         TypeCsv,
         cp1251(QStringLiteral("Фамилия И.О.;Примечание\r\nЯКОВЛЕВ Ю.Ю.;ЩУКИН\r\nЮДИН Ю.Ю.;ЭЙХ\r\n")),
         LoadStatus::Ok,
         {},
         2},
        {"Windows-1251 all in capitals", 3, TypeCsv,
         cp1251(QStringLiteral("ФАМИЛИЯ И.О.;ПРИМЕЧАНИЕ\r\nЯКОВЛЕВ Ю.Ю.;ЩУКИН\r\n")), LoadStatus::Refused,
         missingTeacher, 0},
        {"NUL after the first MiB, CSV", 3, TypeCsv, "Фамилия И.О.\n" + filler + nulLine + "Петров П.П.\n",
         LoadStatus::NulBytes, nul, 0},
        {"NUL after the first MiB, text", 3, TypeText, "Фамилия И.О.\n" + filler + nulLine, LoadStatus::NulBytes, nul,
         0},
        {"CSV without the teacher column", 3, TypeCsv, "Кафедра;Телефон\nИнформатика;22-33\n", LoadStatus::Refused,
         QStringLiteral("В файле нет обязательного столбца: \"Фамилия И.О.\". Импорт не выполнен."), 0},
        {"CSV of comments only", 3, TypeCsv, "# список\n\n# конец\n", LoadStatus::Refused, missingTeacher, 0},
        {"empty text file", 3, TypeText, "", LoadStatus::Refused, missingTeacher, 0},
        {"text header not a caption", 3, TypeText, "Фамилия И.О. \nИванов И.И.\n", LoadStatus::Refused, missingTeacher,
         0},
        {"workload CSV without group and subject", 0, TypeCsv,
         "Преподаватель;Тип аудитории;\"Всего, час.\";Начало;Окончание;Тип занятия\nИванов И.И.;Лекционная;72;"
         "01.09.2026;30.12.2026;Лекция\n",
         LoadStatus::Refused,
         QStringLiteral("В файле нет обязательных столбцов: \"Группа\", \"Дисциплина\". Импорт не выполнен."), 0},
        {"workload text file of one column", 0, TypeText, "Группа\nИС-21\n", LoadStatus::Refused,
         QStringLiteral("В файле нет обязательных столбцов: \"Преподаватель\", \"Дисциплина\", \"Тип аудитории\", "
                        "\"Всего, час.\", \"Начало\", \"Окончание\", \"Тип занятия\". Импорт не выполнен."),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportSet s = set(c.kind);
        ui::Script script{ui::button(ui::vbOK)};
        ImportList rows;
        const LoadStatus st = LoadImportFile(
            write(QString::fromUtf8(c.name) + (c.type == TypeText ? QStringLiteral(".txt") : QStringLiteral(".csv")),
                  c.bytes),
            c.type, s, rows);
        EXPECT_EQ(st, c.status);
        QStringList told = script.messages();
        if (!LoadMessage(st).isEmpty()) told << LoadMessage(st);
        EXPECT_EQ(told, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(rows.size(), c.rows);
        // Whatever was loaded fits the database's columns and reads as written.
        for (const ImportRow& r : rows) {
            for (int i = 0; i < s.columns.size(); ++i) {
                if (s.columns[i].fieldType == 10) {
                    EXPECT_LE(r.cells[i].size(), s.columns[i].fieldSize) << i;
                }
            }
        }
        if (c.rows == 2 && c.type == TypeCsv) {
            EXPECT_EQ(rows[0].cells[1], QStringLiteral("ЯКОВЛЕВ Ю.Ю."));
            EXPECT_EQ(rows[1].cells[6], QStringLiteral("ЭЙХ"));
        }
    }
}
