// Jet DDL: CREATE TABLE / INDEX, ALTER TABLE, DROP, carried out on SQLite with the Jet metadata kept in
// the layer's catalog.
#include <QRegularExpression>

#include "platform/db/db_internal.h"

namespace dao::detail {

namespace {

// Reads Jet DDL text one token at a time and carries it out twice over: as SQLite schema
// statements, and as rows in _jet_columns and _jet_indexes that keep what the SQLite declarations
// leave out. executeDdl drives the Lexer, the parse helpers fill ColumnInfo and IndexInfo, and the
// DatabaseImpl methods apply them; constraints end up as createIndex calls. Each branch of
// executeDdl reads its statement to the end before it changes anything. The methods look names up
// in the in-memory catalog, so it must follow a schema change before the next lookup. Errors leave
// through fail with a Jet error number.
struct Token {
    // Word is a bare identifier, which may be a keyword; Name is one given in brackets or quotes.
    // End is the default, so a fresh Token means that nothing is left.
    enum Kind { End, Word, Name, Number, Punct, String } kind = End;
    QString text;
    bool is(const char* word) const {
        // Only a Word can match a keyword. That is what lets [PRIMARY] or "Index" serve as a table
        // or column name where the bare word would be read as syntax.
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool punct(char c) const { return kind == Punct && text.size() == 1 && text[0] == QLatin1Char(c); }
};

// Holds exactly one token of lookahead in tok_. The accept methods consume it only on a match,
// while the expect methods, name(), number() and end() fail with the current error number when the
// token does not fit.
class Lexer {
public:
    // The first token is read here, so even construction can fail, for instance on text that
    // starts with an unclosed bracket. err_ is already set by then, because the members are
    // initialised before the body runs.
    Lexer(const QString& s, int syntaxError) : s_(s), err_(syntaxError) { advance(); }
    const Token& peek() const { return tok_; }
    Token take() {
        Token t = tok_;
        advance();
        return t;
    }
    bool accept(const char* word) {
        if (!tok_.is(word)) return false;
        advance();
        return true;
    }
    bool acceptPunct(char c) {
        if (!tok_.punct(c)) return false;
        advance();
        return true;
    }
    void expect(const char* word) {
        if (!accept(word)) error();
    }
    void expectPunct(char c) {
        if (!acceptPunct(c)) error();
    }
    // Takes bare words as well as quoted names, so a keyword in this position is accepted as a
    // name. Callers must therefore test for optional keywords before they call this.
    QString name() {
        if (tok_.kind != Token::Word && tok_.kind != Token::Name) error();
        return take().text;
    }
    int number() {
        if (tok_.kind != Token::Number) error();
        return take().text.toInt();
    }
    // One closing semicolon is allowed; anything after it is a syntax error, so a second statement
    // in the same text is refused and not silently dropped.
    void end() {
        acceptPunct(';');
        if (tok_.kind != Token::End) error();
    }
    [[noreturn]] void error() const { fail(err_, jetText(err_)); }
    // Sets the number reported by later failures, which lets one lexer report different errors for
    // different clauses. The token already in tok_ was read under the previous number.
    void setError(int e) { err_ = e; }

private:
    // Skips white space and cuts the next token. TEXT(50) comes out as Word TEXT, Punct (, Number
    // 50, Punct ). A bare name cannot start with a digit: 2nd gives Number 2 and then Word nd, so
    // such a name has to be bracketed.
    void advance() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
        // Reset before the end test, so at the end of the text the token is End and stays End
        // however often advance() is called again.
        tok_ = Token{};
        if (i_ >= s_.size()) return;
        const QChar c = s_[i_];
        if (c == u'[' || c == u'"' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            const qsizetype j = s_.indexOf(close, i_ + 1);
            // An opening bracket or quote without its partner fails at once, while the token is
            // being read ahead, and so before the grammar gets to it.
            if (j < 0) error();
            tok_ = {Token::Name, s_.mid(i_ + 1, j - i_ - 1)};
            i_ = j + 1;
        } else if (c == u'\'') {
            const qsizetype j = s_.indexOf(u'\'', i_ + 1);
            if (j < 0) error();
            tok_ = {Token::String, s_.mid(i_ + 1, j - i_ - 1)};
            i_ = j + 1;
        } else if (c.isDigit()) {
            qsizetype j = i_;
            while (j < s_.size() && s_[j].isDigit()) ++j;
            // Digits only: a sign or a decimal point becomes a Punct of its own, so number()
            // refuses -5 on its first token.
            tok_ = {Token::Number, s_.mid(i_, j - i_)};
            i_ = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i_;
            while (j < s_.size() && (s_[j].isLetterOrNumber() || s_[j] == u'_')) ++j;
            tok_ = {Token::Word, s_.mid(i_, j - i_)};
            i_ = j;
        } else {
            tok_ = {Token::Punct, QString(c)};
            ++i_;
        }
    }
    QString s_;
    qsizetype i_ = 0;
    Token tok_;
    int err_;
};

// The Jet type words of the DDL and what they make.
bool typeOf(const QString& word, int& type, bool& counter) {
    const QString w = word.toUpper();
    counter = false;
    // The keys are upper case and the word is upper-cased before the lookup, so the type words
    // match in any case. A new entry in lower case would never be found.
    static const QHash<QString, int> types = {
        {"INTEGER", dbLong},      {"LONG", dbLong},          {"INT", dbLong},          {"INTEGER4", dbLong},
        {"SMALLINT", dbInteger},  {"SHORT", dbInteger},      {"INTEGER2", dbInteger},  {"BYTE", dbByte},
        {"TINYINT", dbByte},      {"INTEGER1", dbByte},      {"BIT", dbBoolean},       {"YESNO", dbBoolean},
        {"LOGICAL", dbBoolean},   {"LOGICAL1", dbBoolean},   {"BOOLEAN", dbBoolean},   {"SINGLE", dbSingle},
        {"REAL", dbSingle},       {"FLOAT4", dbSingle},      {"IEEESINGLE", dbSingle}, {"DOUBLE", dbDouble},
        {"FLOAT", dbDouble},      {"FLOAT8", dbDouble},      {"IEEEDOUBLE", dbDouble}, {"NUMBER", dbDouble},
        {"NUMERIC", dbDouble},    {"CURRENCY", dbCurrency},  {"MONEY", dbCurrency},    {"DATETIME", dbDate},
        {"DATE", dbDate},         {"TIME", dbDate},          {"TIMESTAMP", dbDate},    {"TEXT", dbText},
        {"STRING", dbText},       {"VARCHAR", dbText},       {"CHAR", dbText},         {"CHARACTER", dbText},
        {"ALPHANUMERIC", dbText}, {"NVARCHAR", dbText},      {"NCHAR", dbText},        {"MEMO", dbMemo},
        {"LONGTEXT", dbMemo},     {"LONGCHAR", dbMemo},      {"NOTE", dbMemo},         {"NTEXT", dbMemo},
        {"COUNTER", dbLong},      {"AUTOINCREMENT", dbLong}, {"IDENTITY", dbLong},
    };
    auto it = types.constFind(w);
    if (it == types.cend()) return false;
    type = *it;
    // The counter words map to dbLong like LONG does; this flag is the only thing that tells them
    // apart, and defaultAttributes gets it in parseColumn.
    counter = w == QLatin1String("COUNTER") || w == QLatin1String("AUTOINCREMENT") || w == QLatin1String("IDENTITY");
    return true;
}

// Builds the column's part of CREATE TABLE or ADD COLUMN. The declared size is not in it: a
// TEXT(50) column is plain TEXT to SQLite, and the 50 lives in _jet_columns.
QString sqliteDecl(const ColumnInfo& c, bool notNull) {
    QString s = qid(c.name) + u' ';
    // INTEGER PRIMARY KEY makes the column an alias of SQLite's rowid, and AUTOINCREMENT keeps
    // numbers of deleted rows from being handed out again. It returns early because NOT NULL adds
    // nothing here.
    if (c.counter()) return s + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (c.type) {
        // With the default, a row inserted without a value for a yes/no column reads as 0 and not
        // as null.
        case dbBoolean: s += QStringLiteral("INTEGER DEFAULT 0"); break;
        case dbByte:
        case dbInteger:
        case dbLong: s += QStringLiteral("INTEGER"); break;
        case dbText:
        // SQLite finds a collation by name on the connection, so JETTEXT has to be registered
        // there before a statement compares or indexes such a column.
        case dbMemo: s += QStringLiteral("TEXT COLLATE JETTEXT"); break;
        // Single, double, currency and date columns all come here and are stored as floating-point
        // numbers; which of them a column is can be told only from its type in _jet_columns.
        default: s += QStringLiteral("REAL");
    }
    if (notNull) s += QStringLiteral(" NOT NULL");
    return s;
}

// notNull travels beside the column, since it is taken from the constraint clauses and not from
// the type's default attributes.
struct ParsedColumn {
    ColumnInfo col;
    bool notNull = false;
};

// Skips "REFERENCES table [(columns)]": the file declares no relations.
void skipReferences(Lexer& lx) {
    lx.name();
    if (lx.acceptPunct('(')) {
        while (!lx.acceptPunct(')')) {
            // take() at the end of the text yields End for ever, so without this test an unclosed
            // parenthesis would loop endlessly.
            if (lx.peek().kind == Token::End) lx.error();
            lx.take();
        }
    }
}

// Reads a parenthesised list of at least one name, each with an optional ASC or DESC. When desc is
// given it gains one entry per name, so both lists keep the same length: (A, B DESC) gives A, B
// and false, true.
QStringList nameList(Lexer& lx, QList<bool>* desc = nullptr) {
    QStringList out;
    lx.expectPunct('(');
    do {
        out << lx.name();
        bool d = false;
        if (lx.accept("DESC"))
            d = true;
        else
            lx.accept("ASC");
        if (desc) *desc << d;
    } while (lx.acceptPunct(','));
    lx.expectPunct(')');
    return out;
}

// A column-level or table-level constraint after CONSTRAINT name (or without a name).
void parseConstraintBody(Lexer& lx, const QString& cname, const QStringList& ownColumn, QList<IndexInfo>& out,
                         bool* notNull) {
    // Only PRIMARY and UNIQUE reach the end of this function and add an index to out. NOT NULL,
    // FOREIGN KEY and REFERENCES return early, so a foreign key is checked for syntax and leaves
    // nothing behind.
    IndexInfo ix;
    ix.name = cname;
    if (lx.accept("PRIMARY")) {
        lx.expect("KEY");
        // A Jet primary key is unique and admits no nulls, so the three flags are set together;
        // CREATE INDEX ... WITH PRIMARY does the same.
        ix.primary = ix.unique = ix.required = true;
        if (ix.name.isEmpty()) ix.name = QStringLiteral("PrimaryKey");
    } else if (lx.accept("UNIQUE")) {
        ix.unique = true;
    } else if (lx.accept("NOT")) {
        lx.expect("NULL");
        if (notNull) *notNull = true;
        return;
    } else if (lx.accept("FOREIGN")) {
        lx.expect("KEY");
        nameList(lx);
        lx.expect("REFERENCES");
        skipReferences(lx);
        return;
    } else if (lx.accept("REFERENCES")) {
        skipReferences(lx);
        return;
    } else {
        lx.error();
    }
    // An empty ownColumn marks a constraint on the whole table, which must bring its own column
    // list. A constraint written behind a column covers just that column, in ascending order.
    if (ownColumn.isEmpty()) {
        ix.columns = nameList(lx, &ix.descending);
    } else {
        ix.columns = ownColumn;
        ix.descending = {false};
    }
    // An unnamed UNIQUE is called after its columns run together: UNIQUE (A, B) becomes AB. Two
    // unnamed ones over the same column get the same name, and createIndex then refuses the
    // second.
    if (ix.name.isEmpty()) ix.name = ix.columns.join(QString());
    out << ix;
}

// Reads a name, a type, an optional size and then any run of column constraints. NOT NULL comes
// back in the result, while key and unique constraints are appended to the caller's list, because
// they can be made into indexes only once the column exists.
ParsedColumn parseColumn(Lexer& lx, QList<IndexInfo>& constraints) {
    ParsedColumn p;
    p.col.name = lx.name();
    const Token t = lx.take();
    int type = 0;
    bool counter = false;
    if (t.kind != Token::Word || !typeOf(t.text, type, counter)) lx.error();
    p.col.type = type;
    // Text without a size gets 255, the largest that Jet text allows. For the other types a size
    // in parentheses is read and then replaced by the type's own, so COUNTER(1, 1) parses but the
    // two numbers have no effect.
    int size = type == dbText ? 255 : defaultSize(type);
    if (lx.acceptPunct('(')) {
        size = lx.number();
        if (lx.acceptPunct(',')) lx.number();  // counter seed and step, or a precision's scale
        lx.expectPunct(')');
        if (type != dbText) size = defaultSize(type);
    }
    // TEXT(0) and TEXT(256) fail here. So does a number too large for an int, since toInt()
    // returns 0 for it.
    if (type == dbText && (size < 1 || size > 255)) lx.error();
    p.col.size = size;
    p.col.attributes = defaultAttributes(type, counter);
    // The clauses may come in any order and number. The loop stops at the first token that starts
    // none of them, usually the comma or closing parenthesis, and leaves it to the caller.
    for (;;) {
        if (lx.accept("NOT")) {
            lx.expect("NULL");
            p.notNull = true;
        } else if (lx.accept("NULL")) {
        } else if (lx.accept("CONSTRAINT")) {
            const QString cname = lx.name();
            parseConstraintBody(lx, cname, {p.col.name}, constraints, &p.notNull);
        } else if (lx.peek().is("PRIMARY") || lx.peek().is("UNIQUE") || lx.peek().is("REFERENCES")) {
            parseConstraintBody(lx, {}, {p.col.name}, constraints, &p.notNull);
        } else {
            break;
        }
    }
    return p;
}

}  // namespace

bool DatabaseImpl::isDdl(const QString& sql) const {
    // Asked of every statement run, bulk inserts row by row included: a look at the first word.
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    // The word ends at the first character that cannot belong to an identifier, so CREATED or
    // DROP_X is compared whole and does not pass for a keyword.
    qsizetype end = i;
    while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_')) ++end;
    const QStringView word = QStringView(sql).mid(i, end - i);
    for (const auto* kw : {"CREATE", "ALTER", "DROP"})
        if (word.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Picks the branch by the leading keywords and sets the error number that fits the statement.
// createTable, dropColumn and dropTable open their own savepoint, whereas createIndex and
// dropIndex do not, which is why the calls to those two are wrapped here.
void DatabaseImpl::executeDdl(const QString& sql) {
    requireOpen();
    Lexer lx(sql, 3290);
    if (lx.accept("CREATE")) {
        bool unique = lx.accept("UNIQUE");
        // After UNIQUE the word TABLE is not tried, so CREATE UNIQUE TABLE falls through to the
        // INDEX branch and fails there.
        if (!unique && lx.accept("TABLE")) {
            const QString table = lx.name();
            QList<ColumnInfo> cols;
            QList<bool> notNull;
            QList<IndexInfo> constraints;
            lx.expectPunct('(');
            // Each item is a table constraint or a column, told apart by its first word. A column
            // named Primary, Unique or Constraint must be bracketed to be taken as a column.
            do {
                if (lx.accept("CONSTRAINT")) {
                    // A fault inside a named table constraint is reported as 3289 and one inside a
                    // column as 3292; after either, the number goes back to that of the statement
                    // as a whole.
                    lx.setError(3289);
                    const QString cname = lx.name();
                    parseConstraintBody(lx, cname, {}, constraints, nullptr);
                    lx.setError(3290);
                } else if (lx.peek().is("PRIMARY") || lx.peek().is("UNIQUE")) {
                    parseConstraintBody(lx, {}, {}, constraints, nullptr);
                } else {
                    lx.setError(3292);
                    ParsedColumn p = parseColumn(lx, constraints);
                    lx.setError(3290);
                    cols << p.col;
                    notNull << p.notNull;
                }
            } while (lx.acceptPunct(','));
            lx.expectPunct(')');
            lx.end();
            for (int i = 0; i < cols.size(); ++i)
                if (notNull[i]) cols[i].attributes |= 0x10000;  // carried to createTable only
            createTable(table, cols, constraints);
            return;
        }
        lx.setError(3290);
        lx.expect("INDEX");
        IndexInfo ix;
        ix.name = lx.name();
        ix.unique = unique;
        lx.expect("ON");
        const QString table = lx.name();
        ix.columns = nameList(lx, &ix.descending);
        if (lx.accept("WITH")) {
            // The options may be joined by AND or simply follow one another, hence the peeks in
            // the loop condition. WITH or AND that no option follows is an error.
            do {
                if (lx.accept("PRIMARY")) {
                    ix.primary = ix.unique = ix.required = true;
                } else if (lx.accept("DISALLOW")) {
                    lx.expect("NULL");
                    ix.required = true;
                } else if (lx.accept("IGNORE")) {
                    lx.expect("NULL");
                    ix.ignoreNulls = true;
                } else {
                    lx.error();
                }
            } while (lx.accept("AND") || lx.peek().is("PRIMARY") || lx.peek().is("DISALLOW") || lx.peek().is("IGNORE"));
        }
        lx.end();
        inSavepoint([&] { createIndex(table, ix); });
        return;
    }
    if (lx.accept("ALTER")) {
        lx.setError(3293);
        lx.expect("TABLE");
        const QString table = lx.name();
        if (lx.accept("ADD")) {
            if (lx.accept("CONSTRAINT")) {
                const QString cname = lx.name();
                // The list stays empty for a foreign key, and the loop below then creates nothing.
                QList<IndexInfo> cons;
                parseConstraintBody(lx, cname, {}, cons, nullptr);
                lx.end();
                inSavepoint([&] {
                    for (const auto& ix : cons) createIndex(table, ix);
                });
                return;
            }
            lx.accept("COLUMN");
            QList<IndexInfo> cons;
            ParsedColumn p = parseColumn(lx, cons);
            lx.end();
            // One savepoint covers the column and its indexes, so that a UNIQUE or PRIMARY KEY
            // that cannot be built does not leave the new column behind.
            inSavepoint([&] {
                addColumn(table, p.col);
                for (const auto& ix : cons) createIndex(table, ix);
            });
            return;
        }
        if (lx.accept("DROP")) {
            if (lx.accept("CONSTRAINT")) {
                const QString name = lx.name();
                lx.end();
                // Key and unique constraints are kept as indexes under the constraint's name, so
                // dropping one is dropping that index.
                inSavepoint([&] { dropIndex(table, name); });
                return;
            }
            lx.accept("COLUMN");
            const QString column = lx.name();
            lx.end();
            dropColumn(table, column);
            return;
        }
        if (lx.peek().is("ALTER"))
            fail(3293, jetText(3293) + QStringLiteral(" (changing a column's type is not supported)"));
        lx.error();
    }
    if (lx.accept("DROP")) {
        lx.setError(3295);
        if (lx.accept("TABLE")) {
            const QString table = lx.name();
            lx.end();
            dropTable(table);
            return;
        }
        lx.expect("INDEX");
        const QString name = lx.name();
        lx.expect("ON");
        const QString table = lx.name();
        lx.end();
        inSavepoint([&] { dropIndex(table, name); });
        return;
    }
    lx.error();
}

void DatabaseImpl::createTable(const QString& name, const QList<ColumnInfo>& colsIn,
                               const QList<IndexInfo>& constraints) {
    requireOpen();
    // The _jet_ prefix belongs to the layer's own tables, such as _jet_columns; the test ignores
    // case because SQLite's table names do too.
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1String("_jet_"), Qt::CaseInsensitive))
        fail(3290, jetText(3290));
    // Tables and stored queries share one set of names, so a query of that name blocks the table
    // as well.
    if (catalog.table(name) || catalog.query(name)) fail(3010, jetText(3010, name));
    QList<ColumnInfo> cols = colsIn;
    QStringList decls;
    QSet<QString> seen;
    int counters = 0;
    for (auto& c : cols) {
        // Bit 0x10000 is how executeDdl passes NOT NULL along, and the mask takes it off again
        // before the attributes are stored: 0x10002 gives notNull and leaves 2.
        const bool notNull = (c.attributes & 0x10000) != 0;
        c.attributes &= 0xffff;
        // Names are compared in upper case, so Id and ID count as the same column.
        if (seen.contains(c.name.toUpper())) fail(3191, jetText(3191));
        seen.insert(c.name.toUpper());
        if (c.counter()) ++counters;
        decls << sqliteDecl(c, notNull);
    }
    // Each counter is declared as PRIMARY KEY, and SQLite allows only one of those in a table.
    if (counters > 1) fail(3292, jetText(3292) + QStringLiteral(" (more than one counter)"));
    if (cols.isEmpty()) fail(3290, jetText(3290));
    // Order matters inside: the SQLite table and its column rows first, then the catalog entry,
    // and only then writeChecks and createIndex, which both need to find the table in the catalog.
    inSavepoint([&] {
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(qid(name), decls.join(QLatin1String(", "))));
        Stmt st(
            prepare(QStringLiteral("INSERT OR REPLACE INTO _jet_columns (tkey, ckey, tbl, name, type, size, "
                                   "attributes) VALUES (?, ?, ?, ?, ?, ?, ?)")));
        for (const auto& c : cols) {
            bindValue(st, 1, name.toUpper());
            bindValue(st, 2, c.name.toUpper());
            bindValue(st, 3, name);
            bindValue(st, 4, c.name);
            bindValue(st, 5, c.type);
            bindValue(st, 6, c.size);
            bindValue(st, 7, c.attributes);
            const int rc = sqlite3_step(st);
            // The result is saved before the reset, and the reset is needed because SQLite does
            // not accept new bindings on a statement that has been stepped and not reset.
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) failSqlite(db, rc);
        }
        // Leftovers of an earlier table of that name.
        Stmt del(prepare(QStringLiteral("DELETE FROM _jet_indexes WHERE tkey = ?")));
        bindValue(del, 1, name.toUpper());
        sqlite3_step(del);
        // While schemaBatch is set the new table is added to the catalog in memory and the reload
        // is skipped; createIndex has the matching branch for indexes. Both must produce what
        // loadCatalog would.
        if (schemaBatch) {
            // What reading the catalog back would give: the columns as declared, in order.
            TableInfo t;
            t.name = name;
            for (const auto& c : cols) {
                if (c.counter()) t.counterColumn = int(t.columns.size());
                t.byName.insert(c.name.toUpper(), int(t.columns.size()));
                t.columns << c;
            }
            // The position is taken before the table is appended, so it is the index the table is
            // about to get. Swapping the two lines would make the name point one past it.
            catalog.byName.insert(name.toUpper(), int(catalog.tables.size()));
            catalog.tables << t;
            lastHookCount = nullptr;
        } else {
            loadCatalog();
        }
        writeChecks(tableOrFail(name));
        for (const auto& ix : constraints) createIndex(name, ix);
    });
}

void DatabaseImpl::addColumn(const QString& table, const ColumnInfo& col) {
    inSavepoint([&] {
        const TableInfo& t = tableOrFail(table);
        if (t.column(col.name) >= 0)
            fail(3380, QStringLiteral("Поле «%1» уже есть в таблице «%2».").arg(col.name, t.name));
        // SQLite's ADD COLUMN cannot add a PRIMARY KEY column, and a counter is declared as one.
        if (col.counter())
            fail(3000, QStringLiteral("В существующую таблицу «%1» нельзя добавить поле-счётчик.").arg(t.name));
        if (col.type == dbText && (col.size < 1 || col.size > 255)) fail(3292, jetText(3292));
        // The name is copied because loadCatalog runs further down, and nothing after it should
        // depend on t.
        const QString tname = t.name;
        // NOT NULL is left out of the declaration: SQLite refuses to add such a column without a
        // non-null default, as existing rows would have no value for it.
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(qid(tname), sqliteDecl(col, false)));
        Stmt st(
            prepare(QStringLiteral("INSERT OR REPLACE INTO _jet_columns (tkey, ckey, tbl, name, type, size, "
                                   "attributes) VALUES (?, ?, ?, ?, ?, ?, ?)")));
        bindValue(st, 1, tname.toUpper());
        bindValue(st, 2, col.name.toUpper());
        bindValue(st, 3, tname);
        bindValue(st, 4, col.name);
        bindValue(st, 5, col.type);
        bindValue(st, 6, col.size);
        bindValue(st, 7, col.attributes);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) failSqlite(db, rc);
        loadCatalog();
        writeChecks(tableOrFail(tname));
    });
}

void DatabaseImpl::dropColumn(const QString& table, const QString& column) {
    inSavepoint([&] {
        const TableInfo& t = tableOrFail(table);
        const int ci = t.column(column);
        if (ci < 0) fail(3265, jetText(3265) + QStringLiteral(" (") + column + u')');
        const QString cname = t.columns[ci].name, tname = t.name;
        // A column used by an index cannot go before the index does. The search runs over the Jet
        // indexes, so it also finds one on the counter, which has no SQLite index of its own.
        for (const auto& ix : t.indexes)
            for (const auto& c : ix.columns)
                if (c.compare(cname, Qt::CaseInsensitive) == 0) fail(3280, jetText(3280));
        // A table must keep at least one column; SQLite would refuse to drop the last one too.
        if (t.columns.size() == 1) fail(3280, jetText(3280));
        // The value checks name every column; they are made again without this one.
        exec(QStringLiteral("DROP TRIGGER IF EXISTS %1; DROP TRIGGER IF EXISTS %2;")
                 .arg(qid(QStringLiteral("_jet_chk_") + tname + QStringLiteral("_i")),
                      qid(QStringLiteral("_jet_chk_") + tname + QStringLiteral("_u"))));
        resetAll();
        exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(qid(tname), qid(cname)));
        Stmt st(prepare(QStringLiteral("DELETE FROM _jet_columns WHERE tkey = ? AND ckey = ?")));
        bindValue(st, 1, tname.toUpper());
        bindValue(st, 2, cname.toUpper());
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) failSqlite(db, rc);
        loadCatalog();
        writeChecks(tableOrFail(tname));
    });
}

// The index is passed by value because its column names are rewritten to the table's own spelling
// and sqliteName is filled in. It opens no savepoint, so callers must supply one to keep the
// SQLite index and its metadata row together.
void DatabaseImpl::createIndex(const QString& table, IndexInfo ix) {
    persistCatalog();
    const TableInfo& t = tableOrFail(table);
    if (t.index(ix.name)) fail(3375, jetText(3375, t.name + u'|' + ix.name));
    // SQLite does not see this rule: a primary index is an ordinary UNIQUE index to it, and only
    // is_primary in _jet_indexes marks it.
    if (ix.primary)
        for (const auto& other : t.indexes)
            if (other.primary) fail(3283, jetText(3283));
    QStringList parts;
    for (int i = 0; i < ix.columns.size(); ++i) {
        const int ci = t.column(ix.columns[i]);
        if (ci < 0) fail(3265, jetText(3265) + QStringLiteral(" (") + ix.columns[i] + u')');
        ix.columns[i] = t.columns[ci].name;
        // value(i) gives false past the end of the list, so a caller may leave descending empty or
        // short to get ascending order.
        parts << qid(ix.columns[i]) + (ix.descending.value(i) ? QStringLiteral(" DESC") : QString());
    }
    if (ix.columns.isEmpty()) fail(3290, jetText(3290));
    // The counter is the row key: an index on it alone exists already.
    const bool onKey = ix.columns.size() == 1 && t.counterColumn >= 0 &&
                       ix.columns[0].compare(t.columns[t.counterColumn].name, Qt::CaseInsensitive) == 0;
    if (!onKey) {
        // SQLite names indexes per database, Jet per table.
        ix.sqliteName = QStringLiteral("_jetix_") + t.name + u'.' + ix.name;
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), qid(ix.sqliteName), qid(t.name),
                      parts.join(QLatin1String(", "))));
    }
    Stmt st(
        prepare(QStringLiteral("INSERT INTO _jet_indexes (tkey, ikey, tbl, name, fields, is_primary, is_unique, "
                               "required, ignore_nulls, sqlite_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
    bindValue(st, 1, t.name.toUpper());
    bindValue(st, 2, ix.name.toUpper());
    bindValue(st, 3, t.name);
    bindValue(st, 4, ix.name);
    bindValue(st, 5, ix.fieldString());
    bindValue(st, 6, int(ix.primary));
    bindValue(st, 7, int(ix.unique));
    bindValue(st, 8, int(ix.required));
    bindValue(st, 9, int(ix.ignoreNulls));
    // Null is stored for an index on the counter alone, which has no SQLite index behind it;
    // dropIndex relies on the empty name to skip its DROP INDEX.
    bindValue(st, 10, ix.sqliteName.isEmpty() ? QVariant() : QVariant(ix.sqliteName));
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) failSqlite(db, rc);
    if (schemaBatch)
        catalog.tables[catalog.byName.value(t.name.toUpper())].indexes << ix;
    else
        loadCatalog();
}

void DatabaseImpl::dropIndex(const QString& table, const QString& name) {
    persistCatalog();
    const TableInfo& t = tableOrFail(table);
    const IndexInfo* ix = t.index(name);
    if (!ix) fail(3371, jetText(3371));
    if (!ix->sqliteName.isEmpty()) {
        // SQLite will not drop an index while a statement is still running on the connection, so
        // the reset has to come first. dropTable follows the same order.
        resetAll();
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(qid(ix->sqliteName)));
    }
    Stmt st(prepare(QStringLiteral("DELETE FROM _jet_indexes WHERE tkey = ? AND ikey = ?")));
    bindValue(st, 1, t.name.toUpper());
    bindValue(st, 2, ix->name.toUpper());
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) failSqlite(db, rc);
    loadCatalog();
}

void DatabaseImpl::dropTable(const QString& table) {
    inSavepoint([&] {
        // The name is taken in the catalog's spelling, and an unknown table fails here before
        // anything is touched.
        const QString tname = tableOrFail(table).name;
        resetAll();
        exec(QStringLiteral("DROP TABLE %1").arg(qid(tname)));
        for (const char* sql : {"DELETE FROM _jet_columns WHERE tkey = ?", "DELETE FROM _jet_indexes WHERE tkey = ?"}) {
            Stmt st(prepare(QString::fromLatin1(sql)));
            bindValue(st, 1, tname.toUpper());
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE) failSqlite(db, rc);
        }
    });
}

// Changes the stored metadata only; the SQLite column is not altered. Asking for a different
// counter bit fails with 3219, while differences in the other bits outside the fixed and variable
// pair are ignored.
void DatabaseImpl::setAttributes(const QString& table, const QString& column, int attributes) {
    persistCatalog();
    const TableInfo& t = tableOrFail(table);
    const int ci = t.column(column);
    if (ci < 0) fail(3265, jetText(3265));
    const ColumnInfo& c = t.columns[ci];
    // Only the fixed/variable bits can change once the column exists.
    const int keep = c.attributes & ~(dbFixedField | dbVariableField);
    // Takes the two changeable bits from the request and the rest from the stored value. With
    // DAO's values 1, 2 and 16 for fixed, variable and counter, a stored 17 and a requested 18
    // give keep 16 and next 18.
    const int next = keep | (attributes & (dbFixedField | dbVariableField));
    if ((attributes & dbAutoIncrField) != (c.attributes & dbAutoIncrField)) fail(3219, jetText(3219));
    // No other write may come between this update and the sqlite3_changes test below, because that
    // function reports on the latest one.
    Stmt st(prepare(QStringLiteral("UPDATE _jet_columns SET attributes = ? WHERE tkey = ? AND ckey = ?")));
    bindValue(st, 1, next);
    bindValue(st, 2, t.name.toUpper());
    bindValue(st, 3, c.name.toUpper());
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) failSqlite(db, rc);
    // A column the catalog did not know (made outside the layer) gets its row now.
    if (sqlite3_changes(db) == 0) {
        Stmt ins(
            prepare(QStringLiteral("INSERT OR REPLACE INTO _jet_columns (tkey, ckey, tbl, name, type, size, "
                                   "attributes) VALUES (?, ?, ?, ?, ?, ?, ?)")));
        bindValue(ins, 1, t.name.toUpper());
        bindValue(ins, 2, c.name.toUpper());
        bindValue(ins, 3, t.name);
        bindValue(ins, 4, c.name);
        bindValue(ins, 5, c.type);
        bindValue(ins, 6, c.size);
        bindValue(ins, 7, next);
        const int rc2 = sqlite3_step(ins);
        if (rc2 != SQLITE_DONE) failSqlite(db, rc2);
    }
    loadCatalog();
}

}  // namespace dao::detail
