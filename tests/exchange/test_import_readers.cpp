#include <QStringEncoder>

#include "import_fixture.h"

using namespace imp;

TEST(ImportSplit, QuotesAndFieldLimit) {
    std::array<QString, 21> w;
    EXPECT_EQ(Translation_line_in_words(QStringLiteral("a,\"b,c\";d"), w), 2);
    EXPECT_EQ(w[0], QStringLiteral("a"));
    EXPECT_EQ(w[1], QStringLiteral("\"b,c\""));
    EXPECT_EQ(w[2], QStringLiteral("d"));
    // In the first field quotes are ordinary: it ends at the comma, and the quote closing it opens the next.
    EXPECT_EQ(Translation_line_in_words(QStringLiteral("\"a,b\",c"), w), 1);
    EXPECT_EQ(w[0], QStringLiteral("\"a"));
    EXPECT_EQ(w[1], QStringLiteral("b\",c"));
    QStringList many;
    for (int i = 1; i <= 25; ++i) many << QString::number(i);
    EXPECT_EQ(Translation_line_in_words(many.join(u','), w), 24);
    EXPECT_EQ(w[20], QStringLiteral("21"));
    EXPECT_EQ(Translation_line_in_words(QString(), w), 0);
    EXPECT_EQ(w[0], QString());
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
    EXPECT_EQ(rows2[0].cells, (QStringList{QStringLiteral("\"a,b\""), QStringLiteral("x")}));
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
    // A trailing blank after the caption names no column.
    EXPECT_EQ(LoadImportFile(write("t2.txt", QStringLiteral("Фамилия И.О. \nAnn\n").toUtf8()), TypeText, s, rows),
              LoadStatus::Ok);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(ImportDb, EveryEncodingLoadsTheSameRows) {
    const QString text = QStringLiteral("Фамилия И.О.;Примечание\r\nИванов И.И.;ёлка\r\nпетрова а.а.;шкаф\r\n");
    const auto s = set(3);
    const auto encode = [&](const char* name) {
        QStringEncoder e(name);
        return QByteArray(e.encode(text));
    };
    QStringEncoder le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray files[] = {text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8(), QByteArray(le.encode(text)),
                                encode("windows-1251"), encode("KOI8-R")};
    for (int f = 0; f < 5; ++f) {
        ImportList rows;
        ASSERT_EQ(LoadImportFile(write(QStringLiteral("e%1.csv").arg(f), files[f]), TypeCsv, s, rows), LoadStatus::Ok)
            << f;
        ASSERT_EQ(rows.size(), 2) << f;
        EXPECT_EQ(rows[0].cells[1], QStringLiteral("Иванов И.И.")) << f;
        EXPECT_EQ(rows[1].cells[1], QStringLiteral("петрова а.а.")) << f;
        EXPECT_EQ(rows[1].cells[6], QStringLiteral("шкаф")) << f;
    }
}

TEST_F(ImportDb, BinaryFileIsRefusedWithTheCodePageMessage) {
    ImportList rows;
    const QByteArray bin("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x01", 20);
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
    FinishImportRows(s, rows, 2, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].cells[7], QString::fromUtf8(plan[i].out)) << plan[i].in;
        EXPECT_EQ(rows[i].cells[15], QStringLiteral("72"));
    }
    ImportList zero{rows[0]};
    zero[0].cells[7] = QStringLiteral("72");
    FinishImportRows(s, zero, 0, 0);  // no lesson length: two academic hours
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
    FinishImportRows(st, people, 2, 0);
    for (int i = 0; i < people.size(); ++i)
        EXPECT_EQ(people[i].cells[5], QString::fromUtf8(sexes[i].out)) << sexes[i].in;
}
