// What a caller does with an open record set: moving through its rows and finding one, seeking in a table's index,
// adding, editing, updating and deleting a row, its fields, and reading it again. The rows themselves are read and
// kept by the set's implementation (recordset.cpp).
#include "platform/compat/vb.h"
#include "platform/db/db_internal.h"

namespace dao {

using namespace detail;

// Gives callers a cursor over rows held in memory: a position, a flag for a just deleted row and
// an edit buffer together decide what a call acts on. The position runs from -1, before the first
// row, to the row count, after the last. A row is changed in two steps: AddNew or Edit fills the
// buffer, then Update turns the changed columns into one SQL statement and brings the row in
// memory into line. Moving, seeking or deleting drops an edit that was not updated. A FieldRef
// reaches the same buffer and row by column index.
Recordset::Recordset(std::unique_ptr<RecordsetImpl> d) : d_(std::move(d)) {}
Recordset::~Recordset() = default;

void Recordset::Close() {
    // A second Close does nothing. The set leaves the database's list before the pointer to that
    // database is cleared, because the list is reached through it.
    if (!d_->open) return;
    d_->cancelEdit();
    d_->open = false;
    d_->rows.clear();
    if (d_->db) d_->db->recordsets.erase(d_.get());
    d_->db = nullptr;
}

bool Recordset::isOpen() const { return d_->open && d_->db; }
int Recordset::Type() const { return d_->type; }
bool Recordset::Updatable() const { return d_->updatable; }
QString Recordset::Name() const { return d_->source; }

bool Recordset::Bof() const {
    d_->requireOpen();
    // An empty set is at both ends at once. After a delete that leaves rows, neither end is
    // reported, although there is no current row until the next move.
    return d_->rows.empty() || (!d_->currentDeleted && d_->pos < 0);
}

bool Recordset::Eof() const {
    d_->requireOpen();
    return d_->rows.empty() || (!d_->currentDeleted && d_->pos >= int(d_->rows.size()));
}

void Recordset::MoveFirst() {
    d_->requireOpen();
    d_->cancelEdit();
    // Sync comes before the empty test, so the test and the new position are both judged on the
    // rows it leaves.
    d_->sync();
    if (d_->rows.empty()) fail(3021, jetText(3021));
    d_->pos = 0;
    d_->currentDeleted = false;
}

void Recordset::MoveLast() {
    d_->requireOpen();
    d_->cancelEdit();
    d_->sync();
    if (d_->rows.empty()) fail(3021, jetText(3021));
    d_->pos = int(d_->rows.size()) - 1;
    d_->currentDeleted = false;
}

void Recordset::MoveNext() {
    d_->requireOpen();
    d_->cancelEdit();
    const int n = int(d_->rows.size());
    if (d_->currentDeleted) {
        // The deleted record's place is already taken by the one after it.
        d_->currentDeleted = false;
        // Delete leaves the position where the erased row stood. After deleting the last of five
        // rows the position is 4 and n is 4, so this step ends at Eof.
        d_->pos = qMin(d_->pos, n);
        return;
    }
    // Stepping off the last row is allowed and gives Eof; only a further step raises 3021.
    if (d_->pos >= n || n == 0) fail(3021, jetText(3021));
    ++d_->pos;
}

void Recordset::MovePrevious() {
    d_->requireOpen();
    d_->cancelEdit();
    if (d_->currentDeleted) {
        d_->currentDeleted = false;
        // The row before the deleted one has kept its place. Deleting row 2 and moving back gives
        // row 1; deleting row 0 gives -1, the place before the first.
        d_->pos = qMax(d_->pos - 1, -1);
        return;
    }
    if (d_->pos < 0 || d_->rows.empty()) fail(3021, jetText(3021));
    --d_->pos;
}

void Recordset::Move(int rows) {
    d_->requireOpen();
    d_->cancelEdit();
    if (d_->rows.empty()) fail(3021, jetText(3021));
    int p = d_->pos;
    // The following row already stands in the deleted one's slot, so the first forward step is
    // half made. With the position at 2, Move(1) counts from 1 and lands on 2; a backward move
    // needs no such correction.
    if (d_->currentDeleted && rows > 0) --p;
    d_->currentDeleted = false;
    // Going too far is no error here, unlike in MoveNext and MovePrevious: the position stops at
    // -1 or at the row count.
    d_->pos = qBound(-1, p + rows, int(d_->rows.size()));
}

int Recordset::RecordCount() const {
    d_->requireOpen();
    d_->sync();
    return int(d_->rows.size());
}

int Recordset::AbsolutePosition() const {
    d_->requireOpen();
    // Without a current row the answer is -1, whether the row was deleted or the position is past
    // either end.
    if (d_->currentDeleted || d_->pos < 0 || d_->pos >= int(d_->rows.size())) return -1;
    return d_->pos;
}

void Recordset::setAbsolutePosition(int position) {
    d_->requireOpen();
    d_->cancelEdit();
    // Only the place of an existing row is accepted, so the two ends can't be reached this way.
    // The pending edit is already dropped when a position is refused.
    if (position < 0 || position >= int(d_->rows.size())) fail(3001, QStringLiteral("Недопустимый аргумент."));
    d_->pos = position;
    d_->currentDeleted = false;
}

qint64 Recordset::Bookmark() const { return d_->current().bookmark; }

void Recordset::setBookmark(qint64 bookmark) {
    d_->requireOpen();
    d_->cancelEdit();
    // The current row and the newest rows (the set's LastModified) are the likeliest targets.
    if (!d_->currentDeleted && d_->pos >= 0 && d_->pos < int(d_->rows.size()) && d_->rows[d_->pos].bookmark == bookmark)
        return;
    for (int i = int(d_->rows.size()) - 1; i >= 0; --i)
        if (d_->rows[i].bookmark == bookmark) {
            d_->pos = i;
            d_->currentDeleted = false;
            return;
        }
    // An unknown bookmark leaves the position and the deleted flag as they were, so the caller
    // still stands on its old row.
    fail(3159, jetText(3159));
}

qint64 Recordset::LastModified() const {
    d_->requireOpen();
    // Zero means no row has been saved through Update yet, and that is an error rather than a
    // bookmark to return.
    if (d_->lastModified == 0) fail(3021, jetText(3021));
    return d_->lastModified;
}

void Recordset::FindFirst(const QString& criteria) {
    d_->requireOpen();
    d_->sync();
    d_->find(criteria, 0, 1);
}

void Recordset::FindLast(const QString& criteria) {
    d_->requireOpen();
    d_->sync();
    // The size is read after sync, so the search starts on the last row the set now holds; with no
    // rows it starts at -1.
    d_->find(criteria, int(d_->rows.size()) - 1, -1);
}

void Recordset::FindNext(const QString& criteria) {
    d_->requireOpen();
    // After a delete the next row already has the current position, so the search must include it.
    // Otherwise it starts one further on: from row 3 at row 4, and from before the first row at 0.
    const int start = d_->currentDeleted ? d_->pos : qMax(d_->pos + 1, 0);
    d_->find(criteria, start, 1);
}

void Recordset::FindPrevious(const QString& criteria) {
    d_->requireOpen();
    // From the place after the last row this starts at the last row; after a delete it starts at
    // the row before the deleted one.
    const int start = qMin(d_->pos - 1, int(d_->rows.size()) - 1);
    d_->find(criteria, start, -1);
}

bool Recordset::NoMatch() const { return d_->noMatch; }

QString Recordset::Index() const { return d_->indexName; }

void Recordset::setIndex(const QString& name) {
    d_->requireOpen();
    if (d_->type != dbOpenTable) fail(3251, jetText(3251));
    d_->cancelEdit();
    const TableInfo& t = d_->db->tableOrFail(d_->baseTable);
    // The new order is gathered in locals first, so an unknown index or a missing field raises its
    // error while the set still has its old index and rows.
    QList<int> keys;
    QList<bool> desc;
    QString jetName;
    // An empty name means no index: the key columns stay empty, and SeekKeys then refuses with
    // 3019.
    if (!name.isEmpty()) {
        const IndexInfo* ix = t.index(name);
        if (!ix) fail(3800, QStringLiteral("В этой таблице нет индекса «%1».").arg(name));
        for (int i = 0; i < ix->columns.size(); ++i) {
            const int c = d_->column(ix->columns[i]);
            if (c < 0) fail(3265, jetText(3265));
            keys << c;
            // A missing entry in the list of directions reads as false, that is, ascending.
            desc << ix->descending.value(i);
        }
        jetName = ix->name;
    }
    d_->indexName = jetName;
    d_->keyCols = keys;
    d_->keyDesc = desc;
    // SeekKeys searches by halving, which works only on rows that stand in key order. So the rows
    // are loaded anew, after the key columns are set.
    d_->rows.clear();
    d_->loadTableRows();
    d_->pos = 0;
    d_->currentDeleted = false;
}

void Recordset::SeekKeys(const QString& comparison, const QVariantList& keys) {
    d_->requireOpen();
    if (d_->type != dbOpenTable) fail(3251, jetText(3251));
    if (d_->keyCols.isEmpty()) fail(3019, jetText(3019));
    // Fewer keys than the index has columns are allowed: only the leading columns are then
    // compared, and a match is a run of rows that share them.
    if (keys.isEmpty() || keys.size() > d_->keyCols.size()) fail(3001, QStringLiteral("Недопустимый аргумент."));
    d_->cancelEdit();
    d_->sync();
    QVariantList k;
    for (int i = 0; i < keys.size(); ++i) {
        const RsColumn& c = d_->cols[d_->keyCols[i]];
        // The keys take the form in which the column is stored, without the range check, so a
        // number too large for the field finds nothing instead of raising 3349.
        k << toStorage(keys[i], ColumnInfo{c.name, c.type, c.size, c.attributes}, false);
    }
    const int n = int(k.size());
    const QString op = comparison.trimmed();
    auto& rows = d_->rows;
    const auto lower = std::lower_bound(rows.begin(), rows.end(), k, [&](const RsRow& r, const QVariantList& key) {
        return d_->compareKeys(r.keys, key, n) < 0;
    });
    const auto upper = std::upper_bound(rows.begin(), rows.end(), k, [&](const QVariantList& key, const RsRow& r) {
        return d_->compareKeys(key, r.keys, n) < 0;
    });
    int found = -1;
    // The rows equal to the key are those from lo up to, but not including, hi. With keys 1, 3, 3,
    // 5 and 3 sought, lo is 1 and hi is 3, so "=" and ">=" give row 1, ">" row 3, "<=" row 2 and
    // "<" row 0.
    const int lo = int(lower - rows.begin()), hi = int(upper - rows.begin());
    if (op == QLatin1String("=")) {
        if (lo < hi) found = lo;
    } else if (op == QLatin1String(">=")) {
        if (lo < int(rows.size())) found = lo;
    } else if (op == QLatin1String(">")) {
        if (hi < int(rows.size())) found = hi;
    } else if (op == QLatin1String("<=")) {
        // When no row stands at or before the key, hi is 0 and the result is -1, which counts as
        // no match.
        found = hi - 1;
    } else if (op == QLatin1String("<")) {
        found = lo - 1;
    } else {
        fail(3001, QStringLiteral("Недопустимый аргумент."));
    }
    d_->currentDeleted = false;
    d_->noMatch = found < 0;
    // A failed seek leaves the position after the last row, so Eof is true and the old row is no
    // longer current.
    d_->pos = found < 0 ? int(rows.size()) : found;
}

void Recordset::AddNew() {
    d_->requireOpen();
    if (!d_->updatable) fail(3027, jetText(3027));
    d_->cancelEdit();
    const TableInfo& t = d_->db->tableByKey(d_->baseKey);
    for (const auto& c : d_->cols) {
        // A Yes/No field of a new record reads as false until it is set.
        d_->buffer << (c.type == dbBoolean && c.tableColumn >= 0 ? QVariant(qlonglong(0)) : QVariant());
        // The preset false is not marked as changed, so it is left out of the INSERT unless the
        // caller sets the field.
        d_->dirty << false;
    }
    for (int i = 0; i < d_->cols.size(); ++i)
        if (t.counterColumn >= 0 && d_->cols[i].tableColumn == t.counterColumn &&
            d_->cols[i].origin.compare(t.columns[t.counterColumn].name, Qt::CaseInsensitive) == 0) {
            // The key is handed out now, so the caller can write it elsewhere before Update.
            d_->buffer[i] = d_->db->reserveCounter(t);
            d_->dirty[i] = true;
        }
    d_->editMode = dbEditAdd;
}

void Recordset::Edit() {
    d_->requireOpen();
    if (!d_->updatable) fail(3027, jetText(3027));
    RsRow& r = d_->current();
    // The values are copied before cancelEdit, so if reading the row throws, an edit already under
    // way is kept.
    const QVariantList values = d_->rowValues(r);
    d_->cancelEdit();
    d_->buffer = values;
    // Nothing counts as changed yet, so Update right after Edit sends no SQL but still sets
    // LastModified.
    for (int i = 0; i < values.size(); ++i) d_->dirty << false;
    d_->editMode = dbEditInProgress;
}

void Recordset::CancelUpdate() {
    d_->requireOpen();
    d_->cancelEdit();
}

int Recordset::EditMode() const { return d_->editMode; }

void Recordset::Update() {
    d_->requireOpen();
    if (d_->editMode == dbEditNone) fail(3020, jetText(3020));
    DatabaseImpl* db = d_->db;
    const TableInfo& t = db->tableByKey(d_->baseKey);
    QVariantList values;
    // The mask marks the columns to write and is the key to the saved statements: four columns
    // with the second and fourth set give "0101". Values, names and parameter marks all follow
    // column order and so stay matched.
    QByteArray mask(d_->cols.size(), '0');
    for (int i = 0; i < d_->cols.size(); ++i)
        if (d_->dirty[i] && d_->cols[i].tableColumn >= 0) {
            values << d_->buffer[i];
            mask[i] = '1';
        }
    // The statement for a set of columns is made once per record set: a bulk write repeats the same one.
    const auto columnNames = [&] {
        QStringList names;
        for (int i = 0; i < d_->cols.size(); ++i)
            if (mask[i] == '1') names << qid(d_->cols[i].origin);
        return names;
    };
    // This must be read before the write, which may itself change the version; the comparison
    // tells whether the rows were up to date until now.
    const quint64 versionBefore = db->version(d_->baseKey);
    const bool wasSynced = versionBefore == d_->syncedVersion;
    if (d_->editMode == dbEditAdd) {
        QString& sql = d_->insertSql[mask];
        if (!sql.isEmpty()) {
        } else if (values.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qid(t.name));
        } else {
            const QStringList names = columnNames();
            QStringList marks;
            for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(qid(t.name), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
        {
            Stmt st(db->prepare(sql));
            for (int i = 0; i < values.size(); ++i) bindValue(st, i + 1, values[i]);
            const int rc = sqlite3_step(st);
            // An error leaves through here before cancelEdit, so the buffer survives and the
            // caller can correct a value and call Update again.
            if (rc != SQLITE_DONE) failSqlite(db->db, rc);
        }
        RsRow r;
        // The rowid must be taken before another insert on this connection replaces it.
        r.rowid = sqlite3_last_insert_rowid(db->db);
        r.bookmark = r.rowid;
        if (t.counterColumn >= 0) db->keepReservation(d_->baseKey, versionBefore, r.rowid);
        // The row's values are read from the file when they are first asked for, as the file stores them.
        r.stamp = 0;
        d_->lastModified = r.bookmark;
        if (!d_->keyCols.isEmpty()) r.keys = d_->keysOf(d_->rowValues(r));
        d_->insertRow(std::move(r));
    } else {
        RsRow& r = d_->current();
        if (!values.isEmpty()) {
            QString& sql = d_->updateSql[mask];
            if (sql.isEmpty()) {
                QStringList sets;
                for (const auto& n : columnNames()) sets << n + QStringLiteral(" = ?");
                sql =
                    QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(qid(t.name), sets.join(QLatin1String(", ")));
            }
            Stmt st(db->prepare(sql));
            for (int i = 0; i < values.size(); ++i) bindValue(st, i + 1, values[i]);
            // The rowid is the last parameter, after the SET values: with two changed columns it
            // is number 3.
            sqlite3_bind_int64(st, int(values.size()) + 1, r.rowid);
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE) failSqlite(db->db, rc);
            // A row deleted since it was read (by another window or program) takes no change: said, not passed over.
            r.gone = sqlite3_changes(db->db) == 0;
            if (r.gone) fail(3167, jetText(3167));
            for (int i = 0; i < d_->cols.size(); ++i)
                if (d_->dirty[i]) r.values[i] = d_->buffer[i];
            r.stamp = 0;
        }
        d_->lastModified = r.bookmark;
        if (!d_->keyCols.isEmpty()) {
            const QVariantList k = d_->keysOf(d_->rowValues(r));
            // Two keys can rank as equal and still differ as values, so both tests are needed to
            // keep the stored keys exact.
            if (d_->compareKeys(k, r.keys, int(k.size())) != 0 || k != r.keys) {
                r.keys = k;
                // The row is placed by its new keys, so they are set first. It may move, so r must
                // not be used after this call.
                d_->placeRow(d_->pos);
            }
        }
    }
    // If the rows were up to date, they already hold this change, so its version is taken over. If
    // they were behind, the old version stays, and changes made elsewhere are still noticed.
    if (wasSynced && d_->tableMode) d_->syncedVersion = db->version(d_->baseKey);
    d_->cancelEdit();
}

void Recordset::Delete() {
    d_->requireOpen();
    if (!d_->updatable) fail(3027, jetText(3027));
    d_->cancelEdit();
    RsRow& r = d_->current();
    DatabaseImpl* db = d_->db;
    const bool wasSynced = db->version(d_->baseKey) == d_->syncedVersion;
    Stmt st(db->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(qid(d_->baseTable))));
    sqlite3_bind_int64(st, 1, r.rowid);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) failSqlite(db->db, rc);
    // A row that is already gone from the file counts as 0 and raises no error; it still leaves
    // the rows in memory.
    db->recordsAffected = sqlite3_changes(db->db);
    d_->rows.erase(d_->rows.begin() + d_->pos);
    // The position is left alone and now names the next row; the moves and FindNext read this flag
    // to avoid skipping it.
    d_->currentDeleted = true;
    if (wasSynced && d_->tableMode) d_->syncedVersion = db->version(d_->baseKey);
}

// The reference keeps the set and the column, not the row, so it reads and writes whatever row is
// current when it is used.
FieldRef Recordset::operator[](const QString& name) { return FieldRef(this, d_->columnOrFail(name)); }
FieldRef Recordset::operator[](int index) {
    if (index < 0 || index >= d_->cols.size()) fail(3265, jetText(3265));
    return FieldRef(this, index);
}
QVariant Recordset::value(const QString& name) const { return d_->get(d_->columnOrFail(name)); }
QVariant Recordset::value(int index) const { return d_->get(index); }
void Recordset::setValue(const QString& name, const QVariant& value) { d_->set(d_->columnOrFail(name), value); }
void Recordset::setValue(int index, const QVariant& value) { d_->set(index, value); }
int Recordset::FieldCount() const { return int(d_->cols.size()); }
QStringList Recordset::fieldNames() const {
    QStringList out;
    for (const auto& c : d_->cols) out << c.name;
    return out;
}
bool Recordset::hasField(const QString& name) const { return d_->column(name) >= 0; }
// Gives a negative number for an unknown name, where access by name raises an error instead.
int Recordset::fieldIndex(const QString& name) const { return d_->column(name); }
Field Recordset::fieldInfo(int index) const {
    if (index < 0 || index >= d_->cols.size()) fail(3265, jetText(3265));
    const RsColumn& c = d_->cols[index];
    return Field{c.name, c.type, c.size, c.attributes};
}

void Recordset::Requery() {
    d_->requireOpen();
    d_->load();
}

QVariant FieldRef::Value() const { return rs_->d_->get(index_); }
FieldRef& FieldRef::operator=(const QVariant& value) {
    rs_->d_->set(index_, value);
    return *this;
}
QString FieldRef::Name() const { return rs_->d_->cols[index_].name; }
int FieldRef::Type() const { return rs_->d_->cols[index_].type; }
int FieldRef::Size() const { return rs_->d_->cols[index_].size; }
QDateTime FieldRef::toDateTime() const {
    const QVariant v = Value();
    // A number is taken as a day serial. Other types go through Qt's conversion, which gives an
    // invalid date for an empty field.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return vb::DateTimeFromSerial(v.toDouble());
    return v.toDateTime();
}
qlonglong FieldRef::toLongLong() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (v.typeId() == QMetaType::Double) return qlonglong(vb::RoundHalfEven(v.toDouble()));
    return v.toLongLong();
}
double FieldRef::toDouble() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    if (v.typeId() == QMetaType::QDateTime) return vb::ToSerial(v.toDateTime());
    return v.toDouble();
}
QDate FieldRef::toDate() const { return toDateTime().date(); }
bool FieldRef::toBool() const {
    const QVariant v = Value();
    // Text needs its own conversion, since a word such as "True" would read as the number 0 below.
    if (v.typeId() == QMetaType::QString) return vb::CBool(v);
    return v.toDouble() != 0;
}

}  // namespace dao
