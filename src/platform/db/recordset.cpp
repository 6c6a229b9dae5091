// Opening a record set and the rows it holds: table-type sets (a table's rows in the order of an index, values read
// on demand) and dynasets/snapshots (the rows of a query, read at once; a dynaset over one table keeps each row's key
// so that it can be edited), and finding a row by a criteria. What a caller does with an open set (moves, seeks,
// edits) is in recordset_ops.cpp, and the keys read at once for a long list in readkeys.cpp.
#include <QRegularExpression>
#include <algorithm>

#include "platform/compat/vb.h"
#include "platform/db/db_internal.h"

namespace dao {
namespace detail {

namespace {

// The row key is put in front of a query's own columns under this name. Where loadQueryRows works
// on a keyed set it reads column 0 as the rowid and starts the set's columns at 1, so the name
// never gets into cols.
const char* const kRowidAlias = "__jet_rowid__";

// The word flag is set for bare runs only, so that a quoted name such as "JOIN" or [Group] is not
// taken for a keyword when the statement is examined.
struct SqlToken {
    QString text;
    qsizetype pos = 0;
    bool word = false;
    bool ident = false;  // a quoted or bare name
};

// The top-level tokens of an SQLite statement (text inside parentheses is skipped).
QList<SqlToken> topLevelTokens(const QString& s) {
    QList<SqlToken> out;
    int depth = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            qsizetype j = i + 1;
            while (j < s.size()) {
                if (s[j] == close) {
                    // A doubled closing quote stands for one quote inside the text, so both
                    // characters are stepped over; a square bracket has no such form and ends at
                    // the first closing one. Text without a closing quote runs to the end of the
                    // statement.
                    if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (depth == 0) {
                // A string literal keeps its quotes and is no ident, so it cannot pass for a table
                // name or an alias. A quoted name loses them: "a""b" gives a"b.
                SqlToken t{s.mid(i, j - i + 1), i, false, c != u'\''};
                if (t.ident) t.text = s.mid(i + 1, j - i - 1).replace(QString(2, close), QString(close));
                out << t;
            }
            i = j + 1;
            continue;
        }
        if (c == u'(') {
            ++depth;
            ++i;
            continue;
        }
        if (c == u')') {
            --depth;
            ++i;
            continue;
        }
        if (c.isLetterOrNumber() || c == u'_') {
            qsizetype j = i;
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$')) ++j;
            if (depth == 0) out << SqlToken{s.mid(i, j - i), i, true, true};
            i = j;
            continue;
        }
        if (depth == 0) out << SqlToken{QString(c), i, false, false};
        ++i;
    }
    return out;
}

// For "SELECT ... FROM table [[AS] alias] [WHERE ...] [ORDER BY ...]": the table and the name that
// qualifies its columns. Joins, groups, DISTINCT and unions give rows that cannot be edited.
bool singleTableSource(const QString& sql, const Catalog& cat, QString& table, QString& qualifier,
                       qsizetype& selectEnd) {
    const QList<SqlToken> t = topLevelTokens(sql);
    if (t.isEmpty() || t[0].text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0) return false;
    // The place just after the word SELECT, where the callers put the row key in. For "SELECT a
    // FROM t" it is 6, and the statement becomes SELECT, the rowid with its alias and a comma,
    // then " a FROM t".
    selectEnd = t[0].pos + 6;
    int from = -1;
    for (int i = 1; i < t.size(); ++i) {
        // Quoted names and signs give an empty string here and so match no keyword. The loop goes
        // on after FROM is found, because GROUP or UNION may come later in the statement.
        const QString u = t[i].word ? t[i].text.toUpper() : QString();
        if (u == QLatin1String("DISTINCT") || u == QLatin1String("DISTINCTROW") || u == QLatin1String("UNION") ||
            u == QLatin1String("GROUP") || u == QLatin1String("HAVING") || u == QLatin1String("JOIN") ||
            u == QLatin1String("INTERSECT") || u == QLatin1String("EXCEPT") || u == QLatin1String("WINDOW"))
            return false;
        if (u == QLatin1String("FROM") && from < 0) from = i;
    }
    if (from < 0 || from + 1 >= t.size() || !t[from + 1].ident) return false;
    const TableInfo* ti = cat.table(t[from + 1].text);
    if (!ti) return false;
    table = ti->name;
    qualifier = t[from + 1].text;
    int i = from + 2;
    if (i < t.size() && t[i].text.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) ++i;
    if (i < t.size() && t[i].ident) {
        const QString u = t[i].text.toUpper();
        if (u != QLatin1String("WHERE") && u != QLatin1String("ORDER") && u != QLatin1String("LIMIT")) {
            qualifier = t[i].text;
            ++i;
        }
    }
    if (i >= t.size()) return true;
    // Anything else after the table rules the statement out. In "FROM a, b" the comma is no ident,
    // so it is not taken as an alias, comes to this test and gives false, though the word JOIN is
    // never met.
    const QString u = t[i].text.toUpper();
    return u == QLatin1String("WHERE") || u == QLatin1String("ORDER") || u == QLatin1String("LIMIT") ||
           u == QLatin1String(";");
}

// Brings a caller's spelling to the form the lookups use: "[My Field]" gives My Field, and
// "T!Name" gives T.Name.
QString plainName(const QString& name) {
    QString n = name.trimmed();
    if (n.startsWith(u'[') && n.endsWith(u']')) n = n.mid(1, n.size() - 2);
    n.replace(u'!', u'.');
    return n;
}

}  // namespace

// The database keeps a bare pointer to each set that OpenRecordset hands out, so the set takes
// itself out of that list before it is gone.
RecordsetImpl::~RecordsetImpl() {
    if (db) db->recordsets.erase(this);
}

void RecordsetImpl::requireOpen() const {
    if (!open || !db || !db->db) fail(3420, jetText(3420));
}

int RecordsetImpl::column(const QString& name) const {
    // Callers name the same fields over and over: remember each spelling once looked up.
    auto hit = spellings.constFind(name);
    if (hit != spellings.cend()) return *hit;
    const int i = lookup(name);
    // Only names that were found are remembered; an unknown one goes through lookup again each
    // time. The stored number stays right because cols is filled once and a reload keeps it.
    if (i >= 0) spellings.insert(name, i);
    return i;
}

int RecordsetImpl::lookup(const QString& name) const {
    const QString n = plainName(name).toUpper();
    // The whole name is tried first, since a column whose name occurs twice in the result is
    // itself stored as "Table.Column". Only when that fails is the part after the last dot tried.
    int i = byName.value(n, -1);
    if (i >= 0) return i;
    // "Table.Column" for a column whose name is unique in the result.
    const qsizetype dot = n.lastIndexOf(u'.');
    if (dot > 0) i = byName.value(n.mid(dot + 1), -1);
    return i;
}

int RecordsetImpl::columnOrFail(const QString& name) const {
    const int i = column(name);
    if (i < 0) fail(3265, jetText(3265) + QStringLiteral(" (") + name + u')');
    return i;
}

// Reads the set from the start and drops a pending edit. If the reading throws, pos is left at -1,
// so current() reports no record instead of reaching into a half-filled list.
void RecordsetImpl::load() {
    rows.clear();
    pos = -1;
    currentDeleted = false;
    cancelEdit();
    if (tableMode)
        loadTableRows();
    else
        loadQueryRows();
    // In an empty set 0 equals the number of rows, which is the position after the last row, and
    // current() then fails with 3021.
    pos = 0;
}

// Adds to rows without clearing them, so both callers, load and sync, empty the list first. Only
// row keys and index values are read here; the other values wait for rowValues.
void RecordsetImpl::loadTableRows() {
    const TableInfo& t = db->tableOrFail(baseTable);
    baseTable = t.name;
    baseKey = t.name.toUpper();
    if (cols.isEmpty()) {
        for (int i = 0; i < t.columns.size(); ++i) {
            const auto& c = t.columns[i];
            cols << RsColumn{c.name, c.name.toUpper(), c.type, c.size, c.attributes, i, c.name};
            byName.insert(c.name.toUpper(), i);
        }
    }
    QString sql = QStringLiteral("SELECT rowid");
    QStringList order;
    for (int k = 0; k < keyCols.size(); ++k) {
        sql += QStringLiteral(", ") + qid(cols[keyCols[k]].name);
        order << qid(cols[keyCols[k]].name) + (keyDesc[k] ? QStringLiteral(" DESC") : QString());
    }
    // The rowid comes last, so that rows with equal index values still have a fixed order from one
    // load to the next.
    order << QStringLiteral("rowid");
    sql += QStringLiteral(" FROM ") + qid(baseTable);
    // Without an index the rows come in row-key order. Those keys alone are read from the table's smallest index
    // and sorted here: the engine reads the whole table for them in order (the change journal's is the file's
    // largest, and it is opened at every start), an index a tenth of it otherwise.
    if (!keyCols.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1String(", "));
    // Taken before the rows are read: a change counted during the reading leaves the versions
    // different, and the next sync loads again instead of missing it.
    syncedVersion = db->version(baseKey);
    Stmt st(db->prepare(sql));
    int rc;
    if (keyCols.isEmpty()) {
        // A whole table's row keys (the journal holds a term's lessons): gathered first, so the rows are
        // made once in place instead of being moved each time the list grows.
        std::vector<qint64> ids;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
        if (rc != SQLITE_DONE) failSqlite(db->db, rc);
        std::sort(ids.begin(), ids.end());
        rows.reserve(rows.size() + ids.size());
        for (const qint64 id : ids) {
            RsRow& r = rows.emplace_back();
            r.rowid = id;
            r.bookmark = id;
        }
        return;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        RsRow r;
        r.rowid = sqlite3_column_int64(st, 0);
        r.bookmark = r.rowid;
        for (int k = 0; k < keyCols.size(); ++k) r.keys << columnValue(st, k + 1);
        rows.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) failSqlite(db->db, rc);
}

void RecordsetImpl::loadQueryRows() {
    Stmt st(db->prepare(sqliteSql));
    const int n = sqlite3_bind_parameter_count(st);
    // Too few values is an error that names how many are missing: three placeholders and one value
    // give 2. Values beyond the placeholders are ignored.
    if (params.size() < n) fail(3061, jetText(3061, QString::number(n - params.size())));
    for (int i = 0; i < n; ++i) bindValue(st, i + 1, params[i]);
    const bool keyed = !baseTable.isEmpty();
    const int first = keyed ? 1 : 0;
    const int count = sqlite3_column_count(st);
    if (cols.isEmpty()) {
        // The base table is part of the key because the layout depends on it: it decides whether
        // column 0 is the row key and which columns get a tableColumn and origin.
        const auto key = std::make_pair(static_cast<sqlite3_stmt*>(st), baseTable);
        const auto kept = db->columnLayouts.constFind(key);
        // A statement the engine prepared again after a change of the table shows its columns as they are now.
        if (kept != db->columnLayouts.cend() && kept->cols.size() == count - first) {
            cols = kept->cols;
            byName = kept->byName;
        } else {
            const TableInfo* base = keyed ? db->catalog.table(baseTable) : nullptr;
            QStringList names;
            // All names are gathered before the columns are made, so that the first of two equal
            // names is seen as a duplicate too: ID from A and ID from B become A.ID and B.ID.
            for (int i = first; i < count; ++i) names << QString::fromUtf8(sqlite3_column_name(st, i));
            for (int i = first; i < count; ++i) {
                RsColumn c;
                c.name = names[i - first];
                const char* tbl = sqlite3_column_table_name(st, i);
                const char* org = sqlite3_column_origin_name(st, i);
                if (tbl && org) {
                    const QString tn = QString::fromUtf8(tbl), on = QString::fromUtf8(org);
                    // Two tables giving the same column name: Jet calls them "Table.Column".
                    if (names.count(c.name) > 1 && c.name.compare(on, Qt::CaseInsensitive) == 0)
                        c.name = tn + u'.' + on;
                    if (const TableInfo* ti = db->catalog.table(tn)) {
                        const int ci = ti->column(on);
                        if (ci >= 0) {
                            c.type = ti->columns[ci].type;
                            c.size = ti->columns[ci].size;
                            c.attributes = ti->columns[ci].attributes;
                            // Only columns of the base table get their place in it. set() refuses
                            // a column whose tableColumn is below 0, and rowValues reads again
                            // only those from 0 up.
                            if (base && ti == base) {
                                c.tableColumn = ci;
                                c.origin = ti->columns[ci].name;
                            }
                        }
                    }
                }
                c.upper = c.name.toUpper();
                // Of several columns with the same name the first is the one found by name; the
                // later ones are reached by number only.
                if (!byName.contains(c.upper)) byName.insert(c.upper, int(cols.size()));
                cols << c;
            }
            db->columnLayouts.insert(key, ColumnLayout{cols, byName});
        }
    }
    // Read before the rows, for the same reason as in loadTableRows: a row stamped with an older
    // version is read again by rowValues.
    const quint64 ver = keyed ? db->version(baseKey) : 0;
    int rc;
    qint64 seq = 1;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        RsRow r;
        if (keyed) {
            r.rowid = sqlite3_column_int64(st, 0);
            r.bookmark = r.rowid;
        } else {
            // Rows without a key are numbered 1, 2, 3 and so on as they come, and nextBookmark
            // goes on from there.
            r.bookmark = seq++;
        }
        r.values.reserve(count - first);
        for (int i = first; i < count; ++i) r.values << columnValue(st, i);
        r.stamp = ver;
        rows.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) failSqlite(db->db, rc);
    nextBookmark = seq;
    // Columns the query computes take their type from the first value.
    for (int i = 0; i < cols.size(); ++i) {
        // The layout kept above was stored before this step, so a computed column has type 0 there
        // and each set works the type out from its own rows. A column with nothing but nulls stays
        // at 0.
        if (cols[i].type != 0) continue;
        for (const auto& r : rows) {
            const QVariant& v = r.values[i];
            if (v.isNull()) continue;
            cols[i].type = v.typeId() == QMetaType::QString  ? dbText
                           : v.typeId() == QMetaType::Double ? dbDouble
                                                             : dbLong;
            break;
        }
    }
}

// Gives a row's values as the table has them now, reading the row again when the table's version
// has moved past its stamp. A set without a base table keeps what the query gave. The result
// refers into the row itself, so it must not be used after rows has changed.
const QVariantList& RecordsetImpl::rowValues(RsRow& r) {
    if (r.gone) fail(3167, jetText(3167));
    if (baseTable.isEmpty()) return r.values;
    const quint64 ver = db->version(baseKey);
    // The size test finds a table-type row that has not been read yet: its values are still empty,
    // whatever its stamp says.
    if (r.stamp == ver && r.values.size() == cols.size()) return r.values;
    if (rowSql.isEmpty()) {
        // The statement that reads one row again, made once per set.
        const TableInfo& t = db->tableByKey(baseKey);
        QStringList names;
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].tableColumn >= 0) {
                names << qid(cols[i].origin);
                rowCols << i;
            }
        if (!names.isEmpty())
            rowSql = QStringLiteral("SELECT ") + names.join(QLatin1String(", ")) + QStringLiteral(" FROM ") +
                     qid(t.name) + QStringLiteral(" WHERE rowid = ?");
    }
    const QList<int>& where = rowCols;
    // Only a row never read is filled with nulls. A dynaset row keeps its list, so its computed
    // columns hold the values of the first reading while the table's columns are replaced below.
    if (r.values.size() != cols.size()) {
        r.values.clear();
        for (int i = 0; i < cols.size(); ++i) r.values << QVariant();
    }
    if (!rowSql.isEmpty()) {
        Stmt st(db->prepare(rowSql));
        sqlite3_bind_int64(st, 1, r.rowid);
        const int rc = sqlite3_step(st);
        // No row under this key means it was deleted. The mark makes later calls fail at once, and
        // find passes over such rows.
        if (rc == SQLITE_DONE) {
            r.gone = true;
            fail(3167, jetText(3167));
        }
        if (rc != SQLITE_ROW) failSqlite(db->db, rc);
        for (int k = 0; k < where.size(); ++k) r.values[where[k]] = columnValue(st, k);
    }
    r.stamp = ver;
    return r.values;
}

RsRow& RecordsetImpl::current() {
    requireOpen();
    // Tested before the position, because after a deletion pos may still point at a row, and the
    // caller should hear "deleted" rather than get that row.
    if (currentDeleted) fail(3167, jetText(3167));
    if (pos < 0 || pos >= int(rows.size())) fail(3021, jetText(3021));
    return rows[pos];
}

QVariant RecordsetImpl::get(int col) {
    if (col < 0 || col >= cols.size()) fail(3265, jetText(3265));
    requireOpen();
    // During an edit or an addition the caller reads back what it has set so far. The buffer is
    // used without asking for a current row.
    if (editMode != dbEditNone) return fromStorage(buffer[col], cols[col].type);
    return fromStorage(rowValues(current())[col], cols[col].type);
}

void RecordsetImpl::set(int col, const QVariant& v) {
    requireOpen();
    if (col < 0 || col >= cols.size()) fail(3265, jetText(3265));
    if (editMode == dbEditNone) fail(3020, jetText(3020));
    const RsColumn& c = cols[col];
    if (c.tableColumn < 0) fail(3164, jetText(3164) + QStringLiteral(" (") + c.name + u')');
    // An auto-number column can be given a value while a record is being added, but not changed in
    // an existing one.
    if ((c.attributes & dbAutoIncrField) && editMode != dbEditAdd)
        fail(3164, jetText(3164) + QStringLiteral(" (") + c.name + u')');
    ColumnInfo ci{c.name, c.type, c.size, c.attributes};
    buffer[col] = toStorage(v, ci);
    dirty[col] = true;
}

QVariantList RecordsetImpl::keysOf(const QVariantList& values) const {
    QVariantList k;
    for (int c : keyCols) k << values.value(c);
    return k;
}

// Compares the first count key values, so a shorter list of leading keys can be used as well. A
// descending column turns the sign round: 5 against 3 then comes out below zero and 5 sorts first.
// The result must agree with the ORDER BY of loadTableRows, since insertRow searches the rows by
// it.
int RecordsetImpl::compareKeys(const QVariantList& a, const QVariantList& b, int count) const {
    for (int i = 0; i < count; ++i) {
        int c = compareStored(a.value(i), b.value(i));
        if (keyDesc.value(i)) c = -c;
        if (c) return c;
    }
    return 0;
}

int RecordsetImpl::indexOfRowid(qint64 rowid) const {
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[i].rowid == rowid) return i;
    return -1;
}

// Puts a row in its place by index order, after those with equal keys, or at the end when the set
// has no index. The row's keys must be filled in beforehand.
void RecordsetImpl::insertRow(RsRow r) {
    const bool atEnd = pos >= int(rows.size());
    int at = int(rows.size());
    if (tableMode && !keyCols.isEmpty()) {
        auto it = std::upper_bound(rows.begin(), rows.end(), r, [&](const RsRow& x, const RsRow& y) {
            return compareKeys(x.keys, y.keys, int(keyCols.size())) < 0;
        });
        at = int(it - rows.begin());
    }
    rows.insert(rows.begin() + at, std::move(r));
    // The same record stays current: with pos 2, a row put in at 1 moves pos to 3, and one put in
    // at 3 leaves it. A position after the last row stays after the last row.
    if (atEnd)
        pos = int(rows.size());
    else if (at <= pos)
        ++pos;
}

// Moves a row whose index values have changed. The caller must already have put the new keys in
// the row and, if it is the current one, its bookmark in lastModified, by which it is found again
// below.
void RecordsetImpl::placeRow(int index) {
    if (!tableMode || keyCols.isEmpty()) return;
    RsRow r = std::move(rows[index]);
    const bool wasCurrent = index == pos;
    rows.erase(rows.begin() + index);
    if (pos > index) --pos;
    insertRow(std::move(r));
    if (wasCurrent) {
        // The edited record stays current at its new place.
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[i].bookmark == lastModified) pos = i;
    }
}

// Loads a table-type set again when the table has changed since the last load, and finds the
// current record by its rowid, since its number in the list may be another one now.
void RecordsetImpl::sync() {
    if (!tableMode || db->version(baseKey) == syncedVersion) return;
    const qint64 cur = (pos >= 0 && pos < int(rows.size())) ? rows[pos].rowid : -1;
    const int oldPos = pos;
    rows.clear();
    loadTableRows();
    pos = cur >= 0 ? indexOfRowid(cur) : -1;
    // Before the first row stays before the first row; a vanished current row leaves the position
    // where it was, as near as the rows now allow.
    if (pos < 0 && oldPos >= 0) pos = qBound(0, oldPos, int(rows.size()));
}

QSet<qint64> RecordsetImpl::matchingRowids(const QString& criteria) {
    // Criteria beyond the record set's own evaluator (functions, sub-queries) run as SQL on the table.
    const jetsql::Translation tr =
        db->translate(QStringLiteral("SELECT * FROM [") + baseTable + QStringLiteral("] WHERE ") + criteria);
    // The translated statement goes through the same test as a dynaset's source, which gives the
    // place for the row key. Criteria that turn it into a union or a grouping are refused with
    // 3219.
    QString table, qualifier;
    qsizetype selectEnd = 0;
    if (!singleTableSource(tr.sql, db->catalog, table, qualifier, selectEnd)) fail(3219, jetText(3219));
    const QString sql = tr.sql.left(selectEnd) + u' ' + qid(qualifier) + QStringLiteral(".rowid AS ") +
                        qid(QString::fromLatin1(kRowidAlias)) + u',' + tr.sql.mid(selectEnd);
    QSet<qint64> out;
    Stmt st(db->prepare(sql));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) out.insert(sqlite3_column_int64(st, 0));
    if (rc != SQLITE_DONE) failSqlite(db->db, rc);
    return out;
}

// Looks from start in steps of step until a row matches or the list ends. Without a match noMatch
// stays true and the position is left as it was.
void RecordsetImpl::find(const QString& criteria, int start, int step) {
    requireOpen();
    cancelEdit();
    std::optional<QSet<qint64>> bySql;
    if (!criterion || criteriaText != criteria) {
        // The old criterion goes before the new one is built, so that a failure cannot leave it
        // behind to be used with other text.
        criterion.reset();
        criteriaText.clear();
        try {
            criterion = std::make_shared<Criterion>(criteria);
            criteriaText = criteria;
        } catch (const DbError& e) {
            // Error 3077 sends the criteria to SQL, which needs a base table to run on; otherwise
            // the error goes to the caller. No criterion is kept in this case, so the rowids are
            // gathered anew at each call.
            if (e.number() != 3077 || baseTable.isEmpty()) throw;
            bySql = matchingRowids(criteria);
        }
    }
    noMatch = true;
    int i = start;
    const auto field = [&](const QVariantList* values) {
        return [this, values](const QString& name) -> QVariant {
            const int c = column(name);
            if (c < 0) fail(3070, QStringLiteral("«%1» не является именем поля или допустимым выражением.").arg(name));
            return values->value(c);
        };
    };
    for (; i >= 0 && i < int(rows.size()); i += step) {
        RsRow& r = rows[i];
        if (r.gone) continue;
        bool match = false;
        if (bySql) {
            match = bySql->contains(r.rowid);
        } else {
            const QVariantList* values = nullptr;
            try {
                values = &rowValues(r);
            } catch (const DbError& e) {
                // A row deleted since the set was loaded is no match, and the search goes on to
                // the next; any other error ends it.
                if (e.number() == 3167) continue;
                throw;
            }
            match = criterion->matches(field(values));
        }
        if (match) {
            pos = i;
            currentDeleted = false;
            noMatch = false;
            return;
        }
    }
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------------------

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& source, int type, const QVariantList& params) {
    if (!d_) fail(3420, jetText(3420));
    auto impl = std::make_unique<RecordsetImpl>();
    impl->db = d_.get();
    impl->source = source;
    impl->params = params;
    const QString name = plainName(source);
    static const QRegularExpression single(QStringLiteral("^[\\w$]+$"));
    QString jetSql;
    if (const TableInfo* t = d_->catalog.table(name)) {
        // A table's name gives a table-type set even when a dynaset or a snapshot is asked for:
        // the type is only noted, and a snapshot is marked as not updatable.
        impl->tableMode = true;
        impl->baseTable = t->name;
        impl->type = type == dbOpenDefault ? dbOpenTable : type;
        impl->updatable = impl->type != dbOpenSnapshot;
    } else {
        if (type == dbOpenTable) {
            // A saved query or SQL text cannot be opened as a table and gives 3219, while a single
            // word that names nothing gives 3078.
            if (d_->catalog.query(name) || !single.match(name).hasMatch()) fail(3219, jetText(3219));
            fail(3078, jetText(3078, name));
        }
        impl->type = type == dbOpenDefault ? dbOpenDynaset : type;
        if (const QueryDef* q = d_->catalog.query(name))
            jetSql = q->SQL;
        else if (single.match(name).hasMatch())
            fail(3078, jetText(3078, name));
        else
            jetSql = source;
        const jetsql::Translation tr = d_->translate(jetSql);
        if (tr.kind != jetsql::StatementKind::Select) fail(3219, jetText(3219));
        impl->sqliteSql = tr.sql;
        QString table, qualifier;
        qsizetype selectEnd = 0;
        // A snapshot is left without a base table even when it reads just one, so rowValues
        // returns its rows as they were at the opening. A dynaset that fails the test is treated
        // the same way.
        if (impl->type == dbOpenDynaset && singleTableSource(tr.sql, d_->catalog, table, qualifier, selectEnd)) {
            impl->baseTable = table;
            impl->baseKey = table.toUpper();
            impl->sqliteSql = tr.sql.left(selectEnd) + u' ' + qid(qualifier) + QStringLiteral(".rowid AS ") +
                              qid(QString::fromLatin1(kRowidAlias)) + u',' + tr.sql.mid(selectEnd);
            impl->updatable = true;
        }
    }
    impl->load();
    // Entered only after a successful load, so the database's list never gets a set whose opening
    // failed.
    d_->recordsets.insert(impl.get());
    return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
}

}  // namespace dao
