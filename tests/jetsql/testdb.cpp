/*
 * Builds an in-memory SQLite database for testing Jet SQL translation, taking its tables from a
 * Markdown schema fixture. schemaTables() parses that fixture once, and both the constructor's DDL
 * and the columns() and columnType() lookups read the result, so they agree on names and types.
 * jet() hands the object itself to the translator as its schema source, then passes the SQLite
 * text to query(), which prepares, binds, steps and converts the rows. exec() reports a failure to
 * the test itself, whereas query() and jet() hand the error text back to the caller.
 */
#include "testdb.h"

#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/collation.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

namespace jettest {

// For example, serial(1999, 9, 6) is 36409, the DAT1 of both SPRASP fixture rows.
double serial(int y, int m, int d) { return vb::ToSerial(QDate(y, m, d)); }

// The lambda runs on the first call only and its result is kept for the whole process. If the
// fixture cannot be opened, the empty map is kept too, and every TestDb then has no tables.
const QMap<QString, QList<Column>>& schemaTables() {
    static const QMap<QString, QList<Column>> tables = [] {
        QMap<QString, QList<Column>> out;
        QFile f(testutil::fixturesDir() + QStringLiteral("/jet-sql-corpus.md"));
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QString text = QString::fromUtf8(f.readAll());
        // Cuts off what precedes the heading, so that similar table rows earlier in the document
        // are not taken for the schema.
        const int at = text.indexOf(QStringLiteral("## The full schema after the first opening"));
        const QStringList lines = text.mid(at).split(u'\n');
        // Capture 1 is the table name in backquotes, capture 2 the cell with its column list.
        // Lines of any other shape are skipped.
        static const QRegularExpression row(QStringLiteral("^\\| `(\\w+)` \\| ([^|]+) \\|"));
        for (const QString& line : lines) {
            auto m = row.match(line);
            if (!m.hasMatch()) continue;
            QList<Column> cols;
            for (QString def : m.captured(2).split(u',')) {
                def = def.trimmed();
                const QString name = def.section(u' ', 0, 0);
                // Everything after the first space is the type, so a definition "NAIM STRING(50)"
                // gives "STRING(50)"; that is why STRING is matched by its beginning and the other
                // types as a whole.
                const QString type = def.section(u' ', 1).toUpper();
                Column c;
                c.name = name;
                // COUNTER and INTEGER share code 4, and only the counter flag tells them apart. A
                // type not listed here keeps code 0, and the constructor makes it an INTEGER
                // column.
                if (type == QLatin1String("COUNTER"))
                    c.type = 4, c.counter = true;
                else if (type == QLatin1String("DATETIME"))
                    c.type = 8;
                else if (type == QLatin1String("BYTE"))
                    c.type = 2;
                else if (type == QLatin1String("BIT"))
                    c.type = 1;
                else if (type == QLatin1String("SMALLINT"))
                    c.type = 3;
                else if (type == QLatin1String("INTEGER"))
                    c.type = 4;
                else if (type == QLatin1String("SINGLE"))
                    c.type = 6;
                else if (type == QLatin1String("MEMO"))
                    c.type = 12;
                else if (type.startsWith(QLatin1String("STRING")))
                    c.type = 10;
                cols << c;
            }
            out.insert(m.captured(1), cols);
        }
        return out;
    }();
    return tables;
}

namespace {

// Converts column i, counted from 0, of the current row by the storage class SQLite reports for
// that value, not by the declared column type. NULL becomes an invalid QVariant, which bind()
// turns back into NULL.
QVariant value(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
        case SQLITE_TEXT: return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
        case SQLITE_NULL: return QVariant();
        // What remains is a blob. Its length is passed explicitly because the bytes may include
        // zeros.
        default:
            return QVariant(
                QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    }
}

// Binds by position: params[0] goes to SQLite parameter 1. Anything that is not null, double or
// string is bound as a 64-bit integer, so a bool true arrives as 1.
void bind(sqlite3_stmt* st, const QList<QVariant>& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // Tested first, since an invalid QVariant would otherwise reach the last branch and be
        // bound as 0.
        if (v.isNull())
            sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::QString) {
            QByteArray b = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; b is destroyed at the end of this
            // block, before the statement is stepped.
            sqlite3_bind_text(st, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        } else
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
    }
}

// The fixture: one institution with a teacher, a group, a classroom, a subject, workload rows, lessons of
// the main timetable (1999, reference cycle) and of the current one (October 2026).
const char* const kRows[] = {
    "INSERT INTO RASP (DATNT, DATKT, FW, SelKab, NAIM, MNJ, MAXPGG, URMAX) VALUES (46266, 46387, 1, 0, 'Колледж', 2, "
    "2, 6)",
    "INSERT INTO MONTH VALUES (1,'Январь'),(2,'Февраль'),(3,'Март'),(4,'Апрель'),(5,'Май'),(6,'Июнь'),(7,'Июль'),"
    "(8,'Август'),(9,'Сентябрь'),(10,'Октябрь'),(11,'Ноябрь'),(12,'Декабрь')",
    "INSERT INTO SPTIPZ (NAIM, MEMO, shname) VALUES ('Лекция','', NULL), ('Практика','', 'Пр'), ('Семинар','', '')",
    "INSERT INTO SPTIPG (NAIM) VALUES ('Очная'), ('Заочная')",
    "INSERT INTO SPPRIH (NAIM, TABEL, ALLDAY, RABDAY) VALUES ('Болезнь','Б',-1,0), ('Командировка','К',-1,-1), "
    "('Прочее','',0,0)",
    "INSERT INTO SPRASP (IDR, DAT1, DAT2, MEMO, DEY, FW) VALUES (1, 36409, 36422, 'Основное', -1, 1), (2, 36409, "
    "36422, 'Второе', 0, 0)",
    "INSERT INTO USERS (NAIM, ROLE, PSSW) VALUES ('Администратор', 1, ''), ('Диспетчер', 2, '')",
    "INSERT INTO SPVID (NAIM) VALUES ('Бюджет')",
    "INSERT INTO SPOTD (IDO, KOD, SOKR, NAIM) VALUES (3, '09.02.07', 'ИС', 'Информационные системы'), (4, '38.02.01', "
    "NULL, 'Экономика')",
    "INSERT INTO SPKAF (IDK, NAIM) VALUES (1, 'Информатики')",
    "INSERT INTO SPAUD (IDT, NAIM, SOKR, IT) VALUES (1, 'Общего пользования', 'О', 0), (2, 'Компьютерный класс', 'К', "
    "0)",
    "INSERT INTO SPKAUD (IDA, IDT, MEMO, IA, KOL, TIM1, KAUDI) VALUES (5, 2, 'Компьютерный', 0, 25, 0.375, '101'), (6, "
    "1, NULL, 0, NULL, NULL, '102')",
    "INSERT INTO SPPREP (IDP, IDK, IDA, IP, MEMO, TABNOM, FAMIO) VALUES (12, 1, 5, 0, 'Преп', '0012', 'Иванов И.И.'), "
    "(14, 1, NULL, 0, NULL, NULL, 'петров П.П.')",
    "INSERT INTO SPGRUP (IDG, IDO, IDA, IDP, IG, IDF, KURS, IDV, FINAL, kolStud, NAIM) VALUES (5, 3, 5, 12, 0, 1, 1, "
    "1, 0, 25, 'ИС-11'), (7, 4, NULL, NULL, 0, NULL, 3, 1, -1, 0, 'ЭК-31')",
    "INSERT INTO SPPRED (IDD, KOD, TRUD, NAIM) VALUES (7, 'М', 3, 'Математика'), (8, 'Ф', 2, 'Физика')",
    // Workload: row 5 a plain row of group 5, rows 6 and 8 a stream (IDNN 7) of groups 5 and 7.
    "INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDT, IDA, CHSEM, DATNN, DATKK, CH, IDGG, NAZNA, Po_Zam, \"IN\", CZP, CUR, "
    "UR_DAY, CPL, PRAKT, WITHD, IDZ, IDNN) VALUES "
    "(5, 12, 5, 7, 2, 5, 40, 46266, 46387, 20, 0, 10, 0, 0, 2, 8, 1.5, 6, 0, 0, 1, 0),"
    "(6, 12, 5, 8, 2, 5, 30, 46266, 46387, 15, 0, 15, 0, 0, 0, 4, 1, 4, 0, 0, 2, 7),"
    "(8, 14, 7, 8, 1, 6, 30, 46266, 46387, 15, 1, 5, 0, 0, 0, 2, 1, 2, 0, 0, 2, 7)",
    // Main timetable (IDR 1) in the reference cycle; current timetable (IDR 0) in October 2026; a ban.
    "INSERT INTO UROKI (ID, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, IDI, IDNN) VALUES "
    "(1001, 36410, 2, 12, 5, 0, 5, 7, 5, 1, 0, 0, NULL, 0),"
    "(1002, 36410, 3, 12, 5, 1, 5, 8, 6, 1, 0, 0, NULL, 7),"
    "(1003, 36417, 255, 12, 0, 0, 0, 0, 0, 1, -1, 0, 2, 0),"
    "(1004, 46309, 2, 12, 5, 0, 5, 7, 5, 0, 0, 0, NULL, 0),"
    "(1005, 46309, 3, 12, 5, 0, 5, 8, 6, 0, 0, 0, NULL, 7),"
    "(1006, 46309, 3, 14, 7, 1, 6, 8, 8, 0, 0, 0, NULL, 7),"
    "(1007, 46310, 1, 12, 5, 0, 5, 7, 5, 0, 0, 0, NULL, 0),"
    "(1008, 46296, 2, 12, 5, 0, 5, 7, 5, 0, 0, 0, NULL, 0),"
    "(1009, 46309, 255, 12, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0)",
    "INSERT INTO LAST (IDUR, DAT, UR, IDP, IDG, IDR, ZP, REC, ONE) VALUES (1001, 36410, 2, 12, 5, 1, 0, 1, 0)",
    "INSERT INTO HOLI (DAY, MN, NAIM) VALUES (4, 11, 'День народного единства'), (1, 5, 'Праздник весны')",
    "INSERT INTO DAY_OFF (DAT) VALUES (46310)",
    "INSERT INTO DAY_PR (DAT, IDG) VALUES (46311, 5)",
    "INSERT INTO UR_TIME (IDUR, NAIM, IDG) VALUES (0, 'Весь день', 0), (2, '10:00-11:30', 0), (3, '11:40-13:10', 5)",
    "INSERT INTO SPSTUD (IDS, FAM, IM, OTCH, IDG, IDGG, POL, D_R, DOC) VALUES (3, 'Иванов', 'Иван', 'Иванович', 5, 1, "
    "0, 38851, '4509 123456'),"
    "(4, 'Петрова', 'Анна', 'Сергеевна', 5, 2, -1, 38900, NULL)",
};

}  // namespace

// One list element per INSERT statement, in the order in which the constructor runs them.
QStringList fixtureRows() {
    QStringList out;
    for (const char* sql : kRows) out << QString::fromUtf8(sql);
    return out;
}

// The order matters: the collation has to be registered before the CREATE TABLE statements that
// name it, and the tables have to exist before the rows go in. A failing statement marks the test
// as failed but does not stop the construction.
TestDb::TestDb(bool withRows) {
    // Each such connection has its own private database, so instances do not see one another's
    // rows.
    sqlite3_open(":memory:", &db_);
    // A double-quoted name is a name: no fallback to a text literal.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The program's own text order, the one its files are written with.
    sqlite3_create_collation_v2(db_, dao::detail::kTextOrderName, SQLITE_UTF16_ALIGNED, nullptr,
                                dao::detail::jetTextCollation, nullptr);
    // SQL functions belong to a connection, so every new database has to register them again.
    jetsql::registerFunctions(db_);
    for (auto it = schemaTables().begin(); it != schemaTables().end(); ++it) {
        QStringList defs;
        for (const Column& c : it.value()) {
            // Names are quoted because some, such as the column IN of SPNAGR, are SQLite keywords.
            // The counter test comes first, as a counter also has type 4. A DATETIME column
            // becomes REAL, so a date inserted as 46266 is read back as the double 46266.0.
            QString d = u'"' + c.name + QStringLiteral("\" ");
            if (c.counter)
                d += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            else if (c.type == 10 || c.type == 12)
                d += QStringLiteral("TEXT COLLATE JETTEXT");
            else if (c.type == 6 || c.type == 7 || c.type == 8)
                d += QStringLiteral("REAL");
            else
                d += QStringLiteral("INTEGER");
            defs << d;
        }
        exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(it.key(), defs.join(QStringLiteral(", "))));
    }
    // The INSERT into MONTH names no columns, so it works only while the schema gives that table
    // exactly two, the number before the name.
    if (withRows)
        for (const char* sql : kRows) exec(QString::fromUtf8(sql));
}

// sqlite3_close refuses to close while a statement is still open. query() finalizes its own; code
// that prepares statements through handle() must finalize them before this runs.
TestDb::~TestDb() { sqlite3_close(db_); }

// Scans the map instead of looking the key up, because the map's keys are case-sensitive and the
// names asked for may be in any case. An unknown table gives an empty list. Tables created later
// through exec() are not seen here.
QStringList TestDb::columns(const QString& table) const {
    QStringList out;
    for (auto it = schemaTables().begin(); it != schemaTables().end(); ++it)
        if (it.key().compare(table, Qt::CaseInsensitive) == 0)
            for (const Column& c : it.value()) out << c.name;
    return out;
}

// Returns 0 for an unknown table or column, the same value as for a column whose type was not
// recognised.
int TestDb::columnType(const QString& table, const QString& column) const {
    for (auto it = schemaTables().begin(); it != schemaTables().end(); ++it)
        if (it.key().compare(table, Qt::CaseInsensitive) == 0)
            for (const Column& c : it.value())
                if (c.name.compare(column, Qt::CaseInsensitive) == 0) return c.type;
    return 0;
}

// The key is lowered here as in setStoredQuery(), so the case of the name does not matter. No
// entry gives nullopt, which differs from a query stored with empty text.
std::optional<QString> TestDb::storedQuery(const QString& name) const {
    auto it = queries_.find(name.toLower());
    if (it == queries_.end()) return std::nullopt;
    return it.value();
}

// Turns an SQLite error into an exception, because this interface has no error argument. Thrown
// during a translation started by jet(), it is caught there and becomes text beginning with 3000.
QList<QVariant> TestDb::firstColumn(const QString& sqliteSql, const QList<QVariant>& params) const {
    QString error;
    QList<QVariant> out;
    for (const Row& r : query(sqliteSql, nullptr, &error, params)) out << r.value(0);
    if (!error.isEmpty()) throw vb::RuntimeError(3000, error);
    return out;
}

// Runs all statements in the text, separated by semicolons, up to the first that fails. It can be
// const because only the database behind the pointer changes.
void TestDb::exec(const QString& sql) const {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << "\n" << sql.toStdString();
    sqlite3_free(err);
}

// Runs only the first statement of the text. The error argument is written on failure and never
// cleared, so the caller should pass an empty string to tell success from failure.
QList<Row> TestDb::query(const QString& sql, QStringList* names, QString* error, const QList<QVariant>& params) const {
    QList<Row> rows;
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // A failed prepare leaves st null, so the early return has nothing to finalize.
    if (sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &st, nullptr) != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(db_));
        return rows;
    }
    bind(st, params);
    // Names are taken before the first step, so a SELECT without rows still reports its columns,
    // and an INSERT gives an empty list.
    if (names) {
        names->clear();
        for (int i = 0; i < sqlite3_column_count(st); ++i) *names << QString::fromUtf8(sqlite3_column_name(st, i));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r;
        for (int i = 0; i < sqlite3_column_count(st); ++i) r << value(st, i);
        rows << r;
    }
    // A statement can fail after giving some rows; those are returned along with the error.
    if (rc != SQLITE_DONE && error) *error = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    return rows;
}

// The parameters go unchanged to the translated statement, by position. If the translation fails,
// nothing is run and names is left as it was.
QList<Row> TestDb::jet(const QString& jetSql, QStringList* names, QString* error, const QList<QVariant>& params) const {
    QString sql;
    try {
        sql = jetsql::translate(jetSql, *this).sql;
    } catch (const vb::RuntimeError& e) {
        if (error) *error = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        return {};
    }
    // A local string detects the failure even when the caller passed no error pointer, and lets
    // the translated SQL be appended to the message.
    QString err;
    QList<Row> rows = query(sql, names, &err, params);
    if (!err.isEmpty() && error) *error = err + QStringLiteral("\n  in: ") + sql;
    return rows;
}

}  // namespace jettest
