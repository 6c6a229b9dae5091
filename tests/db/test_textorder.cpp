// The text order in both forms the engine may call: on UTF-8 (the file's own) and on UTF-16 it orders every text
// alike, byte runs that are not UTF-8 too (read as the engine reads them), so that an index written under one form is
// sound under the other.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <random>

#include "platform/db/collation.h"
#include "platform/db/db.h"
#include "testutil.h"

namespace {

int sign(int x) { return (x > 0) - (x < 0); }

int compare8(const QByteArray& a, const QByteArray& b) {
    return dao::detail::compareUtf8(reinterpret_cast<const unsigned char*>(a.constData()), a.size(),
                                    reinterpret_cast<const unsigned char*>(b.constData()), b.size());
}

int compare16(const QString& a, const QString& b) {
    return dao::detail::compareUtf16(reinterpret_cast<const char16_t*>(a.utf16()), a.size(),
                                     reinterpret_cast<const char16_t*>(b.utf16()), b.size());
}

// The UTF-16 text the engine makes of a run of bytes taken as UTF-8, as it hands it to the UTF-16 form.
QString engineText(sqlite3* db, const QByteArray& bytes) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CAST(? AS TEXT)", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(st, 0));
    const QString text = QString::fromUtf16(units, sqlite3_column_bytes16(st, 0) / 2);
    sqlite3_finalize(st);
    return text;
}

// Byte runs of up to seven bytes, most of them not UTF-8: lead bytes without their continuation, stray continuation
// bytes, overlong forms, surrogates, U+FFFE, characters past U+FFFF and past U+10FFFF, and Cyrillic and Latin letters.
QList<QByteArray> byteRuns(int count) {
    static const unsigned char bytes[] = {0x41, 0x61, 0x20, 0x31, 0xD0, 0xD1, 0x81, 0x91, 0xB5, 0x95, 0x80, 0xBF,
                                          0xC0, 0xC1, 0xC2, 0xE0, 0xED, 0xA0, 0xEF, 0xBE, 0xBF, 0xF0, 0x9F, 0x98,
                                          0xF4, 0x90, 0xF7, 0xF8, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0x8F};
    std::mt19937 random(20240305);
    std::uniform_int_distribution<int> length(0, 7), pick(0, int(sizeof bytes) - 1);
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        QByteArray run;
        for (int n = length(random); n > 0; --n) run.append(char(bytes[pick(random)]));
        out << run;
    }
    return out;
}

sqlite3* openWith(const QString& path, bool utf8Form) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    if (utf8Form)
        sqlite3_create_collation_v2(db, dao::detail::kTextOrderName, SQLITE_UTF8, nullptr,
                                    dao::detail::jetTextCollationUtf8, nullptr);
    else
        sqlite3_create_collation_v2(db, dao::detail::kTextOrderName, SQLITE_UTF16_ALIGNED, nullptr,
                                    dao::detail::jetTextCollation, nullptr);
    return db;
}

}  // namespace

TEST(TextOrder, BothFormsOrderEveryTextAlike) {
    // Texts: the Russian alphabet in both cases with ё and Ё, Latin with and without accents, letters whose case
    // folds in several ways, characters past U+FFFF, figures, blanks and punctuation.
    QStringList texts{QString(), " ", "0", "10", "9", "A", "a", "Z", "z", "é", "É", "ß", "ẞ", "Σ", "σ", "ς", "İ", "ı",
                      "中", "😀", "𝔸", "\u00A0", "\uFFFD", "ё", "Ё", "е", "Е", "всё", "все", "всех", "Ёлкин", "елкин",
                      "Петров\r\nА.", "Петров А.", "ИС-2", "ис-2", "ИС-11"};
    for (char16_t c = 0x410; c <= 0x44F; ++c) texts << QString(QChar(c)) << QString(QChar(c)) + QStringLiteral("ж");
    for (const QString& a : texts)
        for (const QString& b : texts)
            ASSERT_EQ(sign(compare8(a.toUtf8(), b.toUtf8())), sign(compare16(a, b)))
                << a.toStdString() << " against " << b.toStdString();

    // Byte runs that are not all UTF-8, against the text the engine makes of them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const QList<QByteArray> runs = byteRuns(4000);
    QStringList engine;
    for (const QByteArray& r : runs) engine << engineText(db, r);
    sqlite3_close(db);
    int apart = 0;
    for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
        for (qsizetype j : {i + 1, (i * 7919) % runs.size()}) {
            const int want = sign(compare16(engine[i], engine[j]));
            ASSERT_EQ(sign(compare8(runs[i], runs[j])), want)
                << runs[i].toHex(' ').toStdString() << " against " << runs[j].toHex(' ').toStdString();
            apart += want != 0;
        }
    }
    EXPECT_GT(apart, 3000);
}

// An index of texts written under one form, checked by the engine under the other: every row in its place.
TEST(TextOrder, AnIndexWrittenUnderOneFormIsSoundUnderTheOther) {
    testutil::TempAppDir dir;
    const QList<QByteArray> runs = byteRuns(3000);
    for (const bool writtenUtf8 : {true, false}) {
        SCOPED_TRACE(writtenUtf8 ? "written under the UTF-8 form" : "written under the UTF-16 form");
        const QString path = dir.file(writtenUtf8 ? "utf8.db" : "utf16.db");
        sqlite3* db = openWith(path, writtenUtf8);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (x TEXT COLLATE JETTEXT); CREATE INDEX tx ON t (x); BEGIN;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (CAST(? AS TEXT))", -1, &st, nullptr);
        for (const QByteArray& r : runs) {
            sqlite3_bind_blob(st, 1, r.constData(), int(r.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        for (const char* w : {"Ёлкин", "елкин", "Елкин", "ёж", "Ежов", "Иванов", "иванов", "Zeta", "alpha", "😀"}) {
            const QByteArray bytes(w);
            sqlite3_bind_blob(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        db = openWith(path, !writtenUtf8);
        QStringList report;
        sqlite3_exec(
            db, "PRAGMA integrity_check;",
            [](void* out, int, char** values, char**) {
                static_cast<QStringList*>(out)->append(QString::fromUtf8(values[0]));
                return 0;
            },
            &report, nullptr);
        sqlite3_close(db);
        EXPECT_EQ(report, QStringList{"ok"});
    }
}

// A query's keys read without a record set come in the query's order, JETTEXT on its texts, parameters bound, Null as
// 0; a query the engine cannot run fails as a record set's does.
TEST(TextOrder, KeysReadWithoutARecordSetComeInTheQuerysOrder) {
    testutil::TempAppDir dir;
    auto db = dao::CreateDatabase(dir.file("keys.db"));
    db->Execute(QStringLiteral("CREATE TABLE T ([ID] COUNTER, [NAIM] STRING(20), [K] LONG)"));
    for (const char* w : {"ёлка", "Елена", "ель", "арбуз", "Ёж", "Борис"})
        db->Execute(QStringLiteral("INSERT INTO T (NAIM, K) VALUES (?, 1)"), {QString::fromUtf8(w)});
    db->Execute(QStringLiteral("INSERT INTO T (NAIM) VALUES ('ель')"));
    EXPECT_EQ(db->ReadKeys(QStringLiteral("SELECT ID FROM T WHERE K=? ORDER BY NAIM DESC, ID"), {1}),
              (QList<qint64>{3, 1, 2, 5, 6, 4}));
    EXPECT_EQ(db->ReadKeys(QStringLiteral("SELECT K FROM T WHERE NAIM='ЕЛЬ' ORDER BY ID")), (QList<qint64>{1, 0}));
    // Each row's text as its place among the texts met, each text kept once as it is written (letter case kept), a
    // Null as -1.
    db->Execute(QStringLiteral("INSERT INTO T (K) VALUES (2)"));
    QStringList texts;
    QList<qint32> textOf;
    EXPECT_EQ(db->ReadKeys(QStringLiteral("SELECT ID, NAIM FROM T WHERE ID>=? ORDER BY ID"), texts, textOf, {3}),
              (QList<qint64>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(texts, (QStringList{"ель", "арбуз", "Ёж", "Борис"}));
    EXPECT_EQ(textOf, (QList<qint32>{0, 1, 2, 3, 0, -1}));
    const auto error = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const vb::RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    const int missing = error([&] { db->ReadKeys(QStringLiteral("SELECT ID FROM NoSuchTable")); });
    EXPECT_NE(missing, 0);
    EXPECT_EQ(missing, error([&] { db->OpenRecordset(QStringLiteral("SELECT ID FROM NoSuchTable"), dao::dbOpenSnapshot); }));
}

// Loaded into another SQLite tool, the extension gives that tool the text order; loaded again while a statement of
// the connection runs, the engine refuses to replace the order, and the extension says which it could not register.
TEST(TextOrderExtension, RegistersTheOrderAndSaysWhenItCannot) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_load_extension(db, RASP_TEXT_ORDER_EXTENSION, "sqlite3_jettext_init", &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT 'ёж' < 'Жук' COLLATE JETTEXT, 'б' = 'Б' COLLATE JETTEXT", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    EXPECT_EQ(sqlite3_column_int(st, 1), 1);
    sqlite3_finalize(st);

    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT 1 UNION ALL SELECT 2", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);  // the statement stays active
    EXPECT_NE(sqlite3_load_extension(db, RASP_TEXT_ORDER_EXTENSION, "sqlite3_jettext_init", &error), SQLITE_OK);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(QByteArray(error).endsWith("cannot register the collation JETTEXT")) << error;
    sqlite3_free(error);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
