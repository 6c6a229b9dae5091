// The catalog of Jet metadata a database file carries beside its tables: each column's Jet type, size and
// attributes, each index's Jet name and fields, the stored queries; read into memory when the file is opened and
// written back when the structure changes.
#include <QRegularExpression>
#include <QUrl>

#include "platform/db/db_internal.h"

namespace dao {
namespace detail {

namespace {

QString keyOf(const QString& name) { return name.toUpper(); }

// Jet type from an SQLite declaration, for tables the catalog does not describe.
ColumnInfo guessColumn(const QString& name, const QString& decl, bool pk) {
    ColumnInfo c;
    c.name = name;
    const QString d = decl.toUpper();
    if (d.contains(QLatin1String("INT"))) {
        c.type = dbLong;
    } else if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) ||
               d.contains(QLatin1String("DOUB"))) {
        c.type = dbDouble;
    } else if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
               d.contains(QLatin1String("CLOB"))) {
        c.type = dbText;
    } else {
        c.type = dbDouble;
    }
    c.size = c.type == dbText ? 255 : defaultSize(c.type);
    c.attributes = defaultAttributes(c.type, pk && c.type == dbLong);
    return c;
}

}  // namespace

bool CarriesCatalog(const QString& path) {
    // Read as it lies, without locks or the engine's journal, which is never played back into it.
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(QStringLiteral("immutable=1"));
    sqlite3* db = nullptr;
    bool carries = false;
    if (sqlite3_open_v2(uri.toEncoded().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                               "('_jet_columns', '_jet_indexes', '_jet_queries')",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            carries = sqlite3_column_int(st, 0) == 3;
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return carries;
}

void DatabaseImpl::ensureCatalogTables(bool temporary) {
    // A file opened read-only without a catalog gets an empty one in memory; so does any file without one until
    // the first change of its structure, so that a file the opening refuses is left exactly as it was.
    static const char* const tables[][2] = {
        {"_jet_columns",
         "(tkey TEXT NOT NULL, ckey TEXT NOT NULL, tbl TEXT, name TEXT, type INTEGER, size INTEGER, "
         "attributes INTEGER, PRIMARY KEY (tkey, ckey))"},
        {"_jet_indexes",
         "(id INTEGER PRIMARY KEY AUTOINCREMENT, tkey TEXT NOT NULL, ikey TEXT NOT NULL, tbl TEXT, name TEXT, "
         "fields TEXT, is_primary INTEGER, is_unique INTEGER, required INTEGER, ignore_nulls INTEGER, "
         "sqlite_name TEXT)"},
        {"_jet_queries", "(qkey TEXT PRIMARY KEY, name TEXT, sql TEXT)"},
    };
    QString sql;
    for (const auto& [name, columns] : tables) {
        // A table in memory hides the file's own of that name: a file that lost only part of its catalog keeps
        // reading the rest of it from the file.
        if (temporary) {
            Stmt st(prepare(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = '%1'")
                                .arg(QLatin1String(name))));
            if (sqlite3_step(st) == SQLITE_ROW) continue;
        }
        sql += (temporary ? QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ")
                          : QStringLiteral("CREATE TABLE IF NOT EXISTS main.")) +
               QLatin1String(name) + u' ' + QLatin1String(columns) + u';';
    }
    if (!sql.isEmpty()) exec(sql);
}

void DatabaseImpl::persistCatalog() {
    requireOpen();
    // A file open for reading takes no change of its structure. Its catalog may live in memory only (a file without
    // one), where a query made or dropped would seem done and be gone at the close: refused here, for every change.
    if (mode == dbReadOnly) fail(3027, jetText(3027));
    bool inMemory = false;
    {
        Stmt st(prepare(
            QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = '_jet_columns'")));
        inMemory = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    }
    if (!inMemory) return;
    // The structure is about to change: from now on the file carries its catalog. A rollback of the change
    // takes the file's catalog away again and brings the one in memory back.
    resetAll();
    exec(QStringLiteral("SAVEPOINT jet_catalog"));
    try {
        ensureCatalogTables(false);
        exec(
            QStringLiteral("INSERT INTO main._jet_columns SELECT * FROM temp._jet_columns;"
                           "INSERT INTO main._jet_indexes SELECT * FROM temp._jet_indexes;"
                           "INSERT INTO main._jet_queries (rowid, qkey, name, sql) SELECT rowid, qkey, name, sql "
                           "FROM temp._jet_queries;"
                           "DROP TABLE temp._jet_columns; DROP TABLE temp._jet_indexes; DROP TABLE temp._jet_queries;"
                           "RELEASE jet_catalog;"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO jet_catalog; RELEASE jet_catalog;", nullptr, nullptr, nullptr);
        throw;
    }
}

namespace {
int g_catalogReads = 0;
}  // namespace

void DatabaseImpl::loadCatalog() {
    ++g_catalogReads;
    lastHookCount = nullptr;  // the hash may grow: the cached place is not kept
    Catalog c;
    QHash<QString, ColumnInfo> described;
    {
        Stmt st(prepare(QStringLiteral("SELECT tkey, ckey, name, type, size, attributes FROM _jet_columns")));
        while (sqlite3_step(st) == SQLITE_ROW) {
            ColumnInfo ci;
            ci.name = columnValue(st, 2).toString();
            ci.type = sqlite3_column_int(st, 3);
            ci.size = sqlite3_column_int(st, 4);
            ci.attributes = sqlite3_column_int(st, 5);
            described.insert(columnValue(st, 0).toString() + u'\x1f' + columnValue(st, 1).toString(), ci);
        }
    }
    QStringList names;
    {
        Stmt st(prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '\\_jet\\_%' ESCAPE '\\' "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) names << columnValue(st, 0).toString();
        if (rc != SQLITE_DONE) failSqlite(db, rc);
    }
    for (const QString& name : names) {
        TableInfo t;
        t.name = name;
        // table_info tells the real column order; the catalog tells the Jet type of each column.
        Stmt st(prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)")));
        bindValue(st, 1, name);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString cname = columnValue(st, 0).toString();
            auto it = described.constFind(keyOf(name) + u'\x1f' + keyOf(cname));
            ColumnInfo ci = it != described.cend()
                                ? *it
                                : guessColumn(cname, columnValue(st, 1).toString(), sqlite3_column_int(st, 2) == 1);
            ci.name = cname;
            if (ci.counter()) t.counterColumn = int(t.columns.size());
            t.byName.insert(keyOf(cname), int(t.columns.size()));
            t.columns << ci;
        }
        c.byName.insert(keyOf(name), int(c.tables.size()));
        c.tables << t;
    }
    {
        Stmt st(
            prepare(QStringLiteral("SELECT tkey, name, fields, is_primary, is_unique, required, ignore_nulls, "
                                   "sqlite_name FROM _jet_indexes ORDER BY id")));
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int ti = c.byName.value(columnValue(st, 0).toString(), -1);
            if (ti < 0) continue;
            IndexInfo ix;
            ix.name = columnValue(st, 1).toString();
            for (const QString& part : columnValue(st, 2).toString().split(u';', Qt::SkipEmptyParts)) {
                ix.descending << part.startsWith(u'-');
                ix.columns << ((part.startsWith(u'-') || part.startsWith(u'+')) ? part.mid(1) : part);
            }
            ix.primary = sqlite3_column_int(st, 3) != 0;
            ix.unique = sqlite3_column_int(st, 4) != 0;
            ix.required = sqlite3_column_int(st, 5) != 0;
            ix.ignoreNulls = sqlite3_column_int(st, 6) != 0;
            ix.sqliteName = columnValue(st, 7).toString();
            c.tables[ti].indexes << ix;
        }
    }
    {
        Stmt st(prepare(QStringLiteral("SELECT name, sql FROM _jet_queries ORDER BY rowid")));
        while (sqlite3_step(st) == SQLITE_ROW)
            c.queries << QueryDef{columnValue(st, 0).toString(), columnValue(st, 1).toString()};
    }
    catalog = std::move(c);
    // The column types and names record sets took from the old catalog.
    columnLayouts.clear();
}

void DatabaseImpl::schemaChanged() {
    translations.clear();
    loadCatalog();
    touch();
}

const TableInfo& DatabaseImpl::tableOrFail(const QString& name) const {
    const TableInfo* t = catalog.table(name);
    if (!t) fail(3078, jetText(3078, name));
    return *t;
}

QStringList CatalogSchema::columns(const QString& table) const {
    QStringList out;
    if (const TableInfo* t = d_->catalog.table(table))
        for (const auto& c : t->columns) out << c.name;
    return out;
}

int CatalogSchema::columnType(const QString& table, const QString& column) const {
    const TableInfo* t = d_->catalog.table(table);
    if (!t) return 0;
    const int i = t->column(column);
    return i < 0 ? 0 : t->columns[i].type;
}

std::vector<std::pair<QString, int>> CatalogSchema::typedColumns(const QString& table) const {
    std::vector<std::pair<QString, int>> out;
    if (const TableInfo* t = d_->catalog.table(table)) {
        out.reserve(static_cast<size_t>(t->columns.size()));
        for (const auto& c : t->columns) out.emplace_back(c.name, c.type);
    }
    return out;
}

std::optional<QString> CatalogSchema::storedQuery(const QString& name) const {
    if (const QueryDef* q = d_->catalog.query(name)) return q->SQL;
    return std::nullopt;
}

QList<QVariant> CatalogSchema::firstColumn(const QString& sqliteSql, const QList<QVariant>& params) const {
    QList<QVariant> out;
    Stmt st(d_->prepare(sqliteSql));
    for (int i = 0; i < params.size() && i < sqlite3_bind_parameter_count(st); ++i) bindValue(st, i + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) out << fromStorage(columnValue(st, 0), 0);
    if (rc != SQLITE_DONE) failSqlite(d_->db, rc);
    return out;
}

}  // namespace detail

int CatalogReads() { return detail::g_catalogReads; }

QString EngineVersion() { return QString::fromLatin1(sqlite3_libversion()); }


}  // namespace dao
