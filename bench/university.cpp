#include "university.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "data/globals.h"
#include "data/schema.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "sample/sample.h"
#include "shell/startupfile.h"

namespace university {
namespace {

// The tables of one institution, parents before children, each with its own key column (empty: none) and the
// columns that point at a row of another copied table (0 in them means "none" and stays 0). A column that
// holds a name gets the copy's mark; every other column is copied as it is. Rows whose group is 0 belong to
// every institution and are not copied (the common lesson times).
struct Link {
    const char* column;
    const char* table;  // the copied table its values are keys of
};
struct CopiedTable {
    const char* name;
    const char* key;
    std::initializer_list<Link> links;
    std::initializer_list<const char*> names;
    bool ownGroupOnly = false;  // rows with IDG 0 are shared, not copied
};

const CopiedTable kTables[] = {
    {"SPOTD", "IDO", {}, {"KOD", "SOKR", "NAIM"}},
    {"SPKAF", "IDK", {}, {"NAIM"}},
    {"SPKAUD", "IDA", {}, {"KAUDI"}},
    {"SPPRED", "IDD", {}, {"NAIM"}},
    {"SPPREP", "IDP", {{"IDK", "SPKAF"}, {"IDA", "SPKAUD"}}, {"FAMIO"}},
    {"SPGRUP", "IDG", {{"IDO", "SPOTD"}, {"IDA", "SPKAUD"}, {"IDP", "SPPREP"}}, {"NAIM"}},
    {"SPNAGR",
     "IDN",
     {{"IDP", "SPPREP"}, {"IDG", "SPGRUP"}, {"IDD", "SPPRED"}, {"IDA", "SPKAUD"}, {"IDNN", "SPNAGR"}},
     {}},
    {"UROKI",
     "ID",
     {{"IDP", "SPPREP"},
      {"IDG", "SPGRUP"},
      {"IDA", "SPKAUD"},
      {"IDD", "SPPRED"},
      {"IDN", "SPNAGR"},
      {"IDNN", "SPNAGR"}},
     {}},
    {"LAST",
     "ID",
     {{"IDUR", "UROKI"},
      {"IDP", "SPPREP"},
      {"IDG", "SPGRUP"},
      {"IDA", "SPKAUD"},
      {"IDD", "SPPRED"},
      {"IDN", "SPNAGR"},
      {"IDNN", "SPNAGR"}},
     {}},
    {"ZAPR",
     "",
     {{"ID", "UROKI"},
      {"IDP", "SPPREP"},
      {"IDG", "SPGRUP"},
      {"IDA", "SPKAUD"},
      {"IDD", "SPPRED"},
      {"IDN", "SPNAGR"},
      {"IDNN", "SPNAGR"}},
     {}},
    {"SPSTUD", "IDS", {{"IDG", "SPGRUP"}}, {}},
    {"UR_TIME", "", {{"IDG", "SPGRUP"}}, {}, true},
    {"DAY_PR", "", {{"IDG", "SPGRUP"}}, {}, true},
};

class Failure {
public:
    explicit Failure(QString what) : what_(std::move(what)) {}
    const QString& what() const { return what_; }

private:
    QString what_;
};

void exec(sqlite3* h, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : "?") + QStringLiteral(" in ") + sql;
        sqlite3_free(error);
        throw Failure(text);
    }
}

qint64 scalar(sqlite3* h, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(h)) + QStringLiteral(" in ") + sql);
    const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    return v;
}

// The columns of a table as the file has them, in order, with their text sizes (0 for other types).
QList<std::pair<QString, int>> columnsOf(sqlite3* h, const QString& table) {
    const schema::Table* def = schema::findTable(table);
    QList<std::pair<QString, int>> out;
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table);
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(h)));
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const schema::Column* c = def ? schema::findColumn(*def, name) : nullptr;
        out.append({name, c && c->type == int(dao::dbText) ? c->size : 0});
    }
    sqlite3_finalize(st);
    return out;
}

// The SELECT list that makes copy `k` (2..8) of a table's rows of the first copy.
QString copyExpressions(const CopiedTable& t, const QList<std::pair<QString, int>>& columns,
                        const QHash<QString, qint64>& shift, int k) {
    QStringList select;
    for (const auto& [column, size] : columns) {
        const QString c = QStringLiteral("\"%1\"").arg(column);
        QString e = c;
        for (const Link& l : t.links)
            if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
                e = QStringLiteral("CASE WHEN %1 > 0 THEN %1 + %2 ELSE %1 END").arg(c).arg(shift[l.table] * (k - 1));
        if (column.compare(QLatin1String(t.key), Qt::CaseInsensitive) == 0 && *t.key)
            e = QStringLiteral("%1 + %2").arg(c).arg(shift[t.name] * (k - 1));
        for (const char* n : t.names)
            if (column.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
                const QString mark = QStringLiteral(" к%1").arg(k);
                // A name near its column's size gives way at its end, so the mark always shows.
                e = size > 0 ? QStringLiteral("substr(%1, 1, %2) || '%3'").arg(c).arg(size - mark.size()).arg(mark)
                             : QStringLiteral("%1 || '%2'").arg(c, mark);
            }
        select << e;
    }
    return select.join(QStringLiteral(", "));
}

void addCopies(sqlite3* h) {
    // Each table's keys are shifted by its largest key, so copy k's keys follow copy k − 1's.
    QHash<QString, qint64> shift;
    for (const CopiedTable& t : kTables)
        if (*t.key) shift[t.name] = scalar(h, QStringLiteral("SELECT Max(\"%1\") FROM \"%2\"").arg(t.key, t.name));
    exec(h, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const CopiedTable& t : kTables) {
            const auto columns = columnsOf(h, t.name);
            QStringList names;
            for (const auto& c : columns) names << QStringLiteral("\"%1\"").arg(c.first);
            // Only the first copy's rows are read, whichever copies are already written.
            QString where = *t.key ? QStringLiteral(" WHERE \"%1\" <= %2").arg(t.key).arg(shift[t.name]) : QString();
            if (!*t.key) {
                const Link& first = *t.links.begin();
                where = QStringLiteral(" WHERE \"%1\" <= %2").arg(first.column).arg(shift[first.table]);
                if (t.ownGroupOnly) where += QStringLiteral(" AND \"IDG\" > 0");
            }
            for (int k = 2; k <= kCopies; ++k)
                exec(h,
                     QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %3 FROM \"%1\"%4 ORDER BY rowid")
                         .arg(t.name, names.join(QStringLiteral(", ")), copyExpressions(t, columns, shift, k), where));
        }
        exec(h, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void report(const QString& what) { std::fprintf(stderr, "university file: %s\n", what.toUtf8().constData()); }

// Runs a step on the file; false, with the reason on the error output, when it failed.
template <class Step>
bool reported(Step&& step) {
    try {
        step();
    } catch (const Failure& f) {
        report(f.what());
        return false;
    } catch (const vb::RuntimeError& e) {
        report(e.description());
        return false;
    }
    return true;
}

}  // namespace

bool MakeUniversityFile(const QString& path) {
    if (!CreateSampleBD(path)) {
        report(QStringLiteral("the sample was not built at ") + path);
        return false;
    }
    CloseProgramDatabase();
    return reported([&] {
        // The layer's own connection, for the file's text order on its named columns.
        auto db = dao::OpenDatabase(path, true);
        addCopies(db->handle());
        db->Close();
    });
}

void UseAtStart(const QString& path) {
    settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), QFileInfo(path).absoluteFilePath());
    settings::Flush();
}

bool GrowJournal(const QString& path, int rows) {
    return reported([&] {
        auto db = dao::OpenDatabase(path, true);
        sqlite3* h = db->handle();
        const auto columns = columnsOf(h, QStringLiteral("LAST"));
        QStringList names;
        for (const auto& c : columns)
            if (c.first.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                names << QStringLiteral("\"%1\"").arg(c.first);
        const QString list = names.join(QStringLiteral(", "));
        exec(h, QStringLiteral("BEGIN IMMEDIATE"));
        for (qint64 have = scalar(h, QStringLiteral("SELECT Count(*) FROM LAST")); have > 0 && have < rows;) {
            const qint64 take = std::min<qint64>(have, rows - have);
            exec(h,
                 QStringLiteral("INSERT INTO LAST (%1) SELECT %1 FROM LAST ORDER BY ID LIMIT %2").arg(list).arg(take));
            have += take;
        }
        exec(h, QStringLiteral("COMMIT"));
        db->Close();
    });
}

long MemoryKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace university
