// Writes the SQLite form of a parsed Jet statement.
//
// Names are resolved against the sources of each SELECT (tables through SchemaInfo, derived tables and
// stored queries through their own translated column lists), so that Jet's habits survive the trip: a
// derived table's column named by the inner table ("UROKI.DAT" outside the derived table), a select-list
// alias used again in the same list, "[T.C]" in one pair of brackets, and result columns named "T.C"
// where two tables give the same column name.
//
// It is one file because the writing of every statement kind goes through the same name resolution and
// expression writer, held in one translator object; split apart, each part would need that state opened to it.
#include "jetsql.h"

#include "jetsql_ast.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/jetsql/typecodes.h"

#include <sqlite3.h>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

namespace jetsql {
namespace {
using namespace ast;
using dao::dbBoolean, dao::dbDate, dao::dbDouble, dao::dbLong, dao::dbMemo, dao::dbText;

// Writes a name as an SQLite identifier: it goes between double quotes, and a double quote inside
// it is doubled, so a"b becomes "a""b". The parts of a qualified name must be quoted one by one
// and joined with a dot outside the quotes, because a dot inside them belongs to the name itself,
// as in a result column called "T.C".
QString qid(const QString& name) {
    QString out;
    out.reserve(name.size() + 2);
    out += u'"';
    if (!name.contains(u'"')) {
        out += name;
    } else {
        for (const QChar c : name) {
            out += c;
            if (c == u'"') out += c;
        }
    }
    out += u'"';
    return out;
}

// Names match whatever their letters' case; case folding keeps a name's length, so most names are told apart by that.
bool same(const QString& a, const QString& b) { return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0; }

// Whole values below 1e15 in magnitude are written as integers, so 45000.0 becomes 45000. Others
// get 17 significant digits, enough for SQLite to read back the very same double: 0.1 becomes
// 0.10000000000000001. Dates written as serial numbers and pivot values pass through here, and a
// pivot value is compared for equality, so a shorter text could miss its rows.
QString numberText(double v) {
    if (v == static_cast<double>(static_cast<long long>(v)) && std::abs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 17);
}

// Being noreturn, it may stand as the last statement of a method that must return a value, as at
// the end of binary().
[[noreturn]] void unsupported(const QString& what) {
    throw vb::RuntimeError(3000, QStringLiteral("Эта конструкция SQL не поддерживается: %1").arg(what));
}

// One result column, with the name it has outside and where it came from inside. Both are kept so
// that an enclosing query can use either: for SELECT U.DAT AS D FROM UROKI AS U, the name is D,
// origTable is U (the alias, not UROKI) and column is DAT.
struct OutCol {
    QString name;       // the result column name
    QString origTable;  // the table (as named in the query) the column came from; empty for expressions
    QString column;     // the underlying column name
    // A DAO type code, or 0 when the type is not known. Zero is a normal value here: the
    // expression writer then leaves the decision to a helper that sees the value at run time, such
    // as jet_plus.
    int type = 0;
};

// One leaf of a FROM clause: a base table, a derived table or a stored query. collectSources fills
// it completely before an expression is written. The order of cols matters, because a star is
// expanded in that order.
struct Source {
    QString refName;  // the name that qualifies its columns: the alias, else the name as written
    QString table;    // a base table: its name as written; empty otherwise
    // True for an unknown name too, with cols empty and known false. The lookups that search
    // inside derived tables skip whatever has this set, so an unknown table is not searched as
    // though it were a query.
    bool isTable = false;
    bool known = true;  // false: no such table or query (SQLite reports it)
    std::vector<OutCol> cols;
    QString fromSql;  // its text in a FROM clause
};

// The scope in which the names of one SELECT or data statement are looked up. Subqueries in
// expressions point to the enclosing scope through parent; derived tables and stored queries get
// no parent, so they cannot see the sources next to them. It holds plain pointers into the syntax
// tree and to a scope on the caller's stack, so both must outlive it.
struct Ctx {
    std::vector<Source> sources;
    const Select* sel = nullptr;
    const Ctx* parent = nullptr;
    // How many select-list aliases are being expanded at this moment. column() and typeOf() both
    // raise it on the way in and lower it on the way out; without it, SELECT B+1 AS A, A+1 AS B,
    // with no such columns in the tables, would recurse for ever.
    int aliasDepth = 0;
    std::vector<std::pair<QString, const Expr*>> aliases;  // select-list aliases of this SELECT
    // Holds indexes, not pointers, because sources grows while the leaves are collected and its
    // elements may move. The key is the address of the tree node, so the same table written twice
    // in one FROM clause has two entries.
    QHash<const TableRef*, int> leafIndex;                 // FROM leaves -> sources
};

// What a name was found to mean. Even when found is false, sql holds a text to write, so that
// SQLite itself reports the missing name; column() first checks whether the name is a select-list
// alias.
struct Resolved {
    QString sql;
    int type = 0;
    QString origTable;
    QString column;
    // Decides whether a result column needs the "T.C" form. It is emptied for a column of an
    // enclosing query, which belongs to none of the sources of this SELECT.
    QString srcRef;  // the source of this select it came from
    bool found = false;
};

// What a function of the dialect becomes: a registered helper or an SQLite built-in.
const QHash<QString, QString>& simpleFunctions() {
    // The keys are in lower case, so a name must be lowered before it is looked up. An entry suits
    // a function whose arguments pass over unchanged and in the same order: Mid(x, 2, 3) becomes
    // substr(x, 2, 3), since both count from 1. Functions that need other arguments are written by
    // hand in function(), which tests for them before it comes to this table.
    static const QHash<QString, QString> map = {
        {QStringLiteral("val"), QStringLiteral("jet_val")},
        {QStringLiteral("len"), QStringLiteral("length")},
        {QStringLiteral("trim"), QStringLiteral("trim")},
        {QStringLiteral("ltrim"), QStringLiteral("ltrim")},
        {QStringLiteral("rtrim"), QStringLiteral("rtrim")},
        {QStringLiteral("right"), QStringLiteral("jet_right")},
        {QStringLiteral("mid"), QStringLiteral("substr")},
        {QStringLiteral("instr"), QStringLiteral("jet_instr")},
        {QStringLiteral("ucase"), QStringLiteral("jet_ucase")},
        {QStringLiteral("lcase"), QStringLiteral("jet_lcase")},
        {QStringLiteral("year"), QStringLiteral("jet_year")},
        {QStringLiteral("month"), QStringLiteral("jet_month")},
        {QStringLiteral("day"), QStringLiteral("jet_day")},
        {QStringLiteral("weekday"), QStringLiteral("jet_weekday")},
        {QStringLiteral("hour"), QStringLiteral("jet_hour")},
        {QStringLiteral("minute"), QStringLiteral("jet_minute")},
        {QStringLiteral("second"), QStringLiteral("jet_second")},
        {QStringLiteral("dateserial"), QStringLiteral("jet_dateserial")},
        {QStringLiteral("datediff"), QStringLiteral("jet_datediff")},
        {QStringLiteral("dateadd"), QStringLiteral("jet_dateadd")},
        {QStringLiteral("datepart"), QStringLiteral("jet_datepart")},
        {QStringLiteral("datevalue"), QStringLiteral("jet_cdate")},
        {QStringLiteral("clng"), QStringLiteral("jet_clng")},
        {QStringLiteral("cint"), QStringLiteral("jet_cint")},
        {QStringLiteral("cbyte"), QStringLiteral("jet_cbyte")},
        {QStringLiteral("cdbl"), QStringLiteral("jet_cdbl")},
        {QStringLiteral("csng"), QStringLiteral("jet_cdbl")},
        {QStringLiteral("ccur"), QStringLiteral("jet_cdbl")},
        {QStringLiteral("cdate"), QStringLiteral("jet_cdate")},
        {QStringLiteral("cbool"), QStringLiteral("jet_cbool")},
        {QStringLiteral("int"), QStringLiteral("jet_int")},
        {QStringLiteral("fix"), QStringLiteral("jet_fix")},
        {QStringLiteral("abs"), QStringLiteral("abs")},
        {QStringLiteral("sgn"), QStringLiteral("jet_sgn")},
        {QStringLiteral("round"), QStringLiteral("jet_round")},
        {QStringLiteral("sqr"), QStringLiteral("jet_sqr")},
        {QStringLiteral("str"), QStringLiteral("jet_strf")},
        {QStringLiteral("chr"), QStringLiteral("char")},
        {QStringLiteral("chrw"), QStringLiteral("char")},
        {QStringLiteral("asc"), QStringLiteral("unicode")},
        {QStringLiteral("ascw"), QStringLiteral("unicode")},
        {QStringLiteral("space"), QStringLiteral("jet_space")},
        {QStringLiteral("replace"), QStringLiteral("replace")},
        {QStringLiteral("count"), QStringLiteral("count")},
        {QStringLiteral("sum"), QStringLiteral("sum")},
        {QStringLiteral("avg"), QStringLiteral("avg")},
        {QStringLiteral("min"), QStringLiteral("min")},
        {QStringLiteral("max"), QStringLiteral("max")},
        {QStringLiteral("first"), QStringLiteral("jet_first")},
        {QStringLiteral("last"), QStringLiteral("jet_last")},
    };
    return map;
}

// StDev and Var count as aggregates here but have no entry in simpleFunctions(), so function()
// reports them as unsupported and not as unknown functions.
bool isAggregate(const QString& name) {
    static const QSet<QString> aggs = {QStringLiteral("count"), QStringLiteral("sum"),   QStringLiteral("avg"),
                                       QStringLiteral("min"),   QStringLiteral("max"),   QStringLiteral("first"),
                                       QStringLiteral("last"),  QStringLiteral("stdev"), QStringLiteral("var")};
    return aggs.contains(name.toLower());
}

// Functions whose result is a text.
bool textFunction(const QString& lower) {
    static const QSet<QString> f = {QStringLiteral("cstr"),   QStringLiteral("trim"),  QStringLiteral("ltrim"),
                                    QStringLiteral("rtrim"),  QStringLiteral("left"),  QStringLiteral("right"),
                                    QStringLiteral("mid"),    QStringLiteral("ucase"), QStringLiteral("lcase"),
                                    QStringLiteral("format"), QStringLiteral("str"),   QStringLiteral("chr"),
                                    QStringLiteral("chrw"),   QStringLiteral("space"), QStringLiteral("replace")};
    return f.contains(lower);
}

// typeOf() gives these dbDouble, even those that yield whole numbers. What matters to the writer
// is that they are known not to be text: Len(A) + 1 is then a plain SQLite addition and needs no
// jet_plus.
bool numberFunction(const QString& lower) {
    static const QSet<QString> f = {
        QStringLiteral("val"),    QStringLiteral("len"),      QStringLiteral("instr"),   QStringLiteral("year"),
        QStringLiteral("month"),  QStringLiteral("day"),      QStringLiteral("weekday"), QStringLiteral("hour"),
        QStringLiteral("minute"), QStringLiteral("second"),   QStringLiteral("clng"),    QStringLiteral("cint"),
        QStringLiteral("cbyte"),  QStringLiteral("cdbl"),     QStringLiteral("csng"),    QStringLiteral("int"),
        QStringLiteral("fix"),    QStringLiteral("abs"),      QStringLiteral("sgn"),     QStringLiteral("count"),
        QStringLiteral("round"),  QStringLiteral("datediff"), QStringLiteral("asc"),     QStringLiteral("sum"),
        QStringLiteral("avg")};
    return f.contains(lower);
}

// Translates one statement. Its fields are shared by all the nested queries of that statement, so
// an object serves one translation: the generated names go on counting, and dataDependent, once
// set, stays set. The usual path is statement(), then query(), select(), collectSources(), and
// then expr(), which comes back to query() for subqueries.
class Writer {
public:
    // The schema is held by reference and must outlive the writer. It is asked for columns, types
    // and stored queries, and for a cross-tab without an IN list it also runs a query.
    explicit Writer(const SchemaInfo& schema) : schema_(schema) {}

    // Set when the columns of a cross-tab were read from the rows themselves. The SQL then fits
    // the data as it was during translation: a text kept and run again later has no column for a
    // pivot value added since.
    bool dataDependent = false;
    QStringList pivotColumns;

    // Picks the writer by the kind of the statement and reads the member that belongs to that
    // kind. A TRANSFORM counts as a Select for the caller, as it too returns rows. Only a
    // cross-tab that is itself the statement reports its pivot columns; one inside a stored query
    // passes null for them.
    Translation statement(const Statement& st) {
        Translation t;
        std::vector<OutCol> outs;
        switch (st.kind) {
            case Statement::Select:
                t.sql = query(*st.query, outs, nullptr);
                t.kind = StatementKind::Select;
                break;
            case Statement::Transform:
                t.sql = transform(*st.transform, outs, nullptr, &t.pivotColumns);
                t.kind = StatementKind::Select;
                break;
            case Statement::Update:
                t.sql = update(*st.update);
                t.kind = StatementKind::Update;
                break;
            case Statement::Delete:
                t.sql = del(*st.del);
                t.kind = StatementKind::Delete;
                break;
            case Statement::Insert:
                t.sql = insert(*st.insert);
                t.kind = StatementKind::Insert;
                break;
        }
        // Read after the switch because writing sets it, possibly deep down, when a plain SELECT
        // reads a stored query that is a cross-tab.
        t.dataDependent = dataDependent;
        return t;
    }

private:
    const SchemaInfo& schema_;
    // How many stored queries are being written inside one another; storedQuery() uses it to stop
    // a query that reads itself.
    int storedDepth_ = 0;
    // Numbers the derived tables that have no alias. It runs on through the whole statement, so
    // _d1 and _d2 stay different even when one lies inside the other.
    int derivedCounter_ = 0;
    QString pivotCond_;  // while writing a cross-tab's aggregate: the condition of the current pivot value

    // ---------------------------------------------------------------- queries

    // A SELECT or UNION. Every result column carries an explicit alias.
    QString query(const Query& q, std::vector<OutCol>& outs, const Ctx* parent) {
        if (q.branches.size() == 1) return select(*q.branches[0], outs, parent);
        QStringList parts;
        for (size_t i = 0; i < q.branches.size(); ++i) {
            const Select& b = *q.branches[i];
            // Each branch gets its own column list, and only that of the first is handed on,
            // because the columns of a union are named by its first branch.
            std::vector<OutCol> bo;
            QString sql = select(b, bo, parent);
            // SQLite takes ORDER BY and LIMIT only after the last branch: a branch that has its own
            // becomes a subquery.
            if (!b.orderBy.empty() || b.top >= 0) sql = QStringLiteral("SELECT * FROM (") + sql + u')';
            if (i == 0) outs = bo;
            // unionAll[i - 1] belongs to the operator in front of branch i, so three branches go
            // with two entries.
            if (i > 0) parts << (q.unionAll[i - 1] ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION "));
            parts << sql;
        }
        QString sql = parts.join(QString());
        if (q.orderBy.empty()) return sql;
        // The ORDER BY of a union names the first branch's columns, possibly by the table they came from:
        // order the union as a derived table, where those names resolve.
        Ctx ctx;
        ctx.parent = parent;
        // This source keeps isTable false, which lets the resolver look behind the result names.
        // With ORDER BY UROKI.DAT over a first branch SELECT UROKI.DAT, no source is called UROKI,
        // but the column of _u has origTable UROKI and column DAT, so the name becomes "_u"."DAT".
        Source s;
        s.refName = QStringLiteral("_u");
        s.cols = outs;
        ctx.sources.push_back(s);
        QStringList cols, order;
        for (const auto& o : outs)
            cols << qid(QStringLiteral("_u")) + u'.' + qid(o.name) + QStringLiteral(" AS ") + qid(o.name);
        for (const auto& o : q.orderBy) order << expr(*o.expr, ctx) + (o.desc ? QStringLiteral(" DESC") : QString());
        return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + sql +
               QStringLiteral(") AS \"_u\" ORDER BY ") + order.join(QStringLiteral(", "));
    }

    // One entry of the select list while its final name is still open. Names are settled when all
    // the items are known, because an item that comes later can force an earlier one into the
    // "T.C" form.
    struct Item {
        QString sql;
        QString plain;   // the column name before Jet's T.C naming
        QString srcRef;  // the source it came from (column items)
        // Set only for columns without an alias of their own. These take part in the "T.C" naming;
        // an aliased item keeps the alias it was given.
        bool isColumn = false;
        OutCol out;
    };

    using Extra = std::function<void(Ctx&, std::vector<Item>&)>;

    // The order of steps matters. Aliases and sources come first, as the expressions look names up
    // in them; then the items are written and named; then extra may add columns, already with
    // their final names; and at the end the clauses are put together. On return outs describes the
    // result columns in order, which is what an enclosing query resolves its names against.
    QString select(const Select& s, std::vector<OutCol>& outs, const Ctx* parent, const Extra& extra = {}) {
        if (s.topPercent) unsupported(QStringLiteral("TOP n PERCENT"));
        Ctx ctx;
        ctx.parent = parent;
        ctx.sel = &s;
        for (const auto& it : s.items)
            if (!it.alias.isEmpty()) ctx.aliases.emplace_back(it.alias, it.expr.get());
        // All the sources are collected before any FROM text is asked for, because an ON condition
        // is written by fromSql() and needs the columns of the tables it names.
        for (const auto& f : s.from) collectSources(*f, ctx);
        QStringList fromParts;
        for (const auto& f : s.from) fromParts << fromSql(*f, ctx);

        std::vector<Item> items;
        // Expressions without an alias are called Expr1000, Expr1001 and so on, beginning again in
        // each SELECT. Aliased items and columns use up no number.
        int exprNo = 1000;
        for (const auto& it : s.items) {
            const Expr& e = *it.expr;
            // A star is written out column by column instead of being left to SQLite, so that each
            // column gets an explicit name and a known origin. A bare star takes every source in
            // FROM order, while T.* takes the sources whose reference name is T, whatever the case
            // of its letters.
            if (e.kind == Expr::Star) {
                bool any = false;
                for (const auto& src : ctx.sources) {
                    if (!e.names.isEmpty() && !same(e.names[0], src.refName)) continue;
                    any = true;
                    // An unknown table has no columns to write out, so the error has to come from
                    // here. When no star covers it, its name goes into the FROM clause and SQLite
                    // reports it.
                    if (!src.known)
                        throw vb::RuntimeError(
                            3078, QStringLiteral("В базе данных не найдена таблица или запрос «%1».").arg(src.table));
                    for (const auto& c : src.cols) {
                        Item item;
                        item.sql = qid(src.refName) + u'.' + qid(c.name);
                        item.plain = c.name;
                        item.srcRef = src.refName;
                        item.isColumn = true;
                        item.out = c;
                        if (src.isTable) item.out.origTable = src.refName;
                        items.push_back(std::move(item));
                    }
                }
                if (!any) {
                    // Jet asks for the unknown table as a parameter; SQLite reports "no such table".
                    Item item;
                    // The item gets no result name, so the list below writes it without AS, which
                    // SQL does not allow after a star.
                    item.sql = qid(e.names.value(0)) + QStringLiteral(".*");
                    items.push_back(std::move(item));
                }
                continue;
            }
            Item item;
            const Expr* core = &e;
            while (core->kind == Expr::Paren) core = core->args[0].get();
            // Written as a value and not as a condition, so a comparison in the select list gives
            // Jet's -1 or 0 instead of SQLite's 1 or 0.
            item.sql = expr(e, ctx);
            item.out.type = typeOf(e, ctx);
            // The brackets were taken off above, so (DAT) still counts as the column DAT. The
            // origin is recorded even for an aliased column, which lets an outer query name it by
            // its inner table; only a column that was found and has no alias joins the "T.C"
            // naming.
            if (core->kind == Expr::Column) {
                Resolved r = resolve(*core, ctx);
                item.out.origTable = r.origTable;
                item.out.column = r.column;
                if (it.alias.isEmpty() && r.found) {
                    item.isColumn = true;
                    item.plain = r.column;
                    item.srcRef = r.srcRef;
                }
            }
            if (!it.alias.isEmpty())
                item.out.name = it.alias;
            else if (!item.isColumn)
                item.out.name =
                    core->kind == Expr::Column ? core->names.last() : QStringLiteral("Expr%1").arg(exprNo++);
            items.push_back(std::move(item));
        }
        // Jet names a column "T.C" when the same column name comes from two tables. With every column from one
        // source, as in most queries, no name can, and the names are the plain ones without counting. Sources are
        // told apart as the counting below tells them, whatever the case of their letters.
        const auto columnSource = std::find_if(items.begin(), items.end(), [](const Item& i) { return i.isColumn; });
        // When the list has no plain column, columnSource is the end iterator. The range is then
        // empty, all_of gives true without calling the test, and the iterator is not dereferenced.
        const bool oneSource = std::all_of(columnSource, items.end(), [&](const Item& i) {
            return !i.isColumn || i.srcRef.compare(columnSource->srcRef, Qt::CaseInsensitive) == 0;
        });
        if (oneSource) {
            for (auto& i : items)
                if (i.isColumn) i.out.name = i.plain;
        } else {
            // Per name (lower case) the first source that gives it, and whether another source gives it too.
            struct Givers {
                QString first;
                bool more = false;
            };
            // For SELECT A.KOD, B.KOD, A.NAME the entry for kod has two givers and the one for
            // name has a single one, so the result columns are "A.KOD", "B.KOD" and "NAME". A.KOD
            // written twice does not count as two givers, because the source is the same.
            QHash<QString, Givers> sourcesByName;
            // Runs parallel to items, with an empty key for whatever is not a plain column. The
            // second pass uses it to avoid lowering the names again, so items must not be added or
            // moved between the two passes.
            std::vector<QString> keys(items.size());
            for (size_t k = 0; k < items.size(); ++k) {
                const Item& i = items[k];
                if (!i.isColumn) continue;
                keys[k] = i.plain.toLower();
                const QString source = i.srcRef.toLower();
                const auto at = sourcesByName.find(keys[k]);
                if (at == sourcesByName.end())
                    sourcesByName.insert(keys[k], Givers{source, false});
                else if (at->first != source)
                    at->more = true;
            }
            // A second pass is needed because the first cannot tell, at A.KOD, that B.KOD will
            // follow.
            for (size_t k = 0; k < items.size(); ++k) {
                Item& i = items[k];
                if (!i.isColumn) continue;
                i.out.name = sourcesByName.value(keys[k]).more ? i.srcRef + u'.' + i.plain : i.plain;
            }
        }
        // Comes after the naming, so the columns a cross-tab adds are not renamed, and before the
        // list is written and outs is filled, so they appear in both.
        if (extra) extra(ctx, items);

        QStringList list;
        outs.clear();
        for (const auto& i : items) {
            if (i.out.name.isEmpty())
                list << i.sql;
            else
                list << i.sql + QStringLiteral(" AS ") + qid(i.out.name);
            outs.push_back(i.out);
        }
        QString sql = QStringLiteral("SELECT ");
        if (s.distinct) sql += QStringLiteral("DISTINCT ");
        sql += list.join(QStringLiteral(", "));
        if (!fromParts.isEmpty()) sql += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
        // In a condition SQLite's own 1 and 0 are good enough, so the comparisons are written
        // bare, without the minus that makes them Jet values. The same holds for HAVING and for
        // ON.
        if (s.where) sql += QStringLiteral(" WHERE ") + expr(*s.where, ctx, true);
        if (!s.groupBy.empty()) {
            QStringList g;
            for (const auto& e : s.groupBy) g << expr(*e, ctx);
            sql += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
        }
        if (s.having) sql += QStringLiteral(" HAVING ") + expr(*s.having, ctx, true);
        if (!s.orderBy.empty()) {
            QStringList o;
            for (const auto& e : s.orderBy) {
                QString t = expr(*e.expr, ctx);
                // A computed text carries no collation of its own and would be sorted byte by
                // byte, so JETTEXT is named for it. A plain column is left to the collation it was
                // declared with.
                if (isTextExpr(*e.expr, ctx) && !isPlainColumn(*e.expr)) t += QStringLiteral(" COLLATE JETTEXT");
                o << t + (e.desc ? QStringLiteral(" DESC") : QString());
            }
            sql += QStringLiteral(" ORDER BY ") + o.join(QStringLiteral(", "));
        }
        // A negative top means that no TOP was written; TOP 0 is a real limit and gives LIMIT 0.
        if (s.top >= 0) sql += QStringLiteral(" LIMIT ") + QString::number(s.top);
        return sql;
    }

    // --- sources

    void collectSources(const TableRef& t, Ctx& ctx) {
        // Walks the joins from left to right, so the sources stand in the order they are written
        // in, which is also the order of the columns of a star. A join adds no source itself; only
        // its leaves do.
        switch (t.kind) {
            case TableRef::Join:
                collectSources(*t.left, ctx);
                collectSources(*t.right, ctx);
                return;
            case TableRef::Derived: {
                Source s;
                s.refName = t.alias.isEmpty() ? QStringLiteral("_d%1").arg(++derivedCounter_) : t.alias;
                // The null parent keeps the names of the enclosing query out of the derived table.
                // The call fills s.cols with the result names, which are all that SQLite lets the
                // outside use; the resolver maps other spellings to them.
                QString inner = query(*t.derived, s.cols, nullptr);
                s.fromSql = u'(' + inner + QStringLiteral(") AS ") + qid(s.refName);
                ctx.leafIndex.insert(&t, static_cast<int>(ctx.sources.size()));
                ctx.sources.push_back(s);
                return;
            }
            case TableRef::Table: {
                Source s;
                s.refName = t.alias.isEmpty() ? t.name : t.alias;
                // An empty list means that no base table has this name. Stored queries are tried
                // after that, so a table wins over a query of the same name.
                const std::vector<std::pair<QString, int>> cols = schema_.typedColumns(t.name);
                if (!cols.empty()) {
                    s.isTable = true;
                    s.table = t.name;
                    s.cols.reserve(cols.size());
                    for (const auto& [c, type] : cols) {
                        OutCol o;
                        o.name = c;
                        // The reference name and not the name of the table: when the table has an
                        // alias, the alias is what an outer query can use to name the column's
                        // origin.
                        o.origTable = s.refName;
                        o.column = c;
                        o.type = type;
                        s.cols.push_back(o);
                    }
                    s.fromSql = qid(t.name);
                    if (!t.alias.isEmpty()) s.fromSql += QStringLiteral(" AS ") + qid(t.alias);
                } else if (auto text = schema_.storedQuery(t.name)) {
                    s.fromSql = u'(' + storedQuery(t.name, *text, s.cols) + QStringLiteral(") AS ") + qid(s.refName);
                } else {
                    // The text is still written, so that SQLite reports the missing table when the
                    // statement is prepared.
                    s.known = false;
                    s.isTable = true;
                    s.table = t.name;
                    s.fromSql = qid(t.name);
                    if (!t.alias.isEmpty()) s.fromSql += QStringLiteral(" AS ") + qid(t.alias);
                }
                // The index is taken before the push, when the size of the list equals the
                // position the new source will have.
                ctx.leafIndex.insert(&t, static_cast<int>(ctx.sources.size()));
                ctx.sources.push_back(s);
                return;
            }
        }
    }

    // A stored query is parsed and written out again at each place where it is used, as a subquery
    // in FROM. Its own sources come back here through collectSources(), so a query that reads
    // itself would never end; seventeen levels inside one another are allowed and the eighteenth
    // throws.
    QString storedQuery(const QString& name, const QString& text, std::vector<OutCol>& outs) {
        if (storedDepth_ > 16) throw vb::RuntimeError(3000, QStringLiteral("Циклическая ссылка через «%1».").arg(name));
        ++storedDepth_;
        Statement st = parse(text);
        QString sql;
        if (st.kind == Statement::Select)
            sql = query(*st.query, outs, nullptr);
        else if (st.kind == Statement::Transform)
            sql = transform(*st.transform, outs, nullptr, nullptr);
        else
            throw vb::RuntimeError(3078, QStringLiteral("В базе данных не найдена таблица или запрос «%1».").arg(name));
        --storedDepth_;
        // Columns of a query are known to the outside by their result names.
        for (auto& o : outs) {
            // An expression has no inner table, so its result name is the only name it has.
            // Columns with an origin keep the inner column name, so that Table.Column from inside
            // the query still finds them.
            if (o.origTable.isEmpty()) o.column = o.name;
        }
        return sql;
    }

    // A chain of joins on the left side needs no brackets, as SQL reads joins from left to right.
    // A join on the right side does: A JOIN (B JOIN C ON x) ON y would without them put the two ON
    // clauses one after the other, which SQLite does not accept. It relies on collectSources()
    // having visited the same nodes.
    QString fromSql(const TableRef& t, Ctx& ctx) {
        if (t.kind == TableRef::Join) {
            QString l = fromSql(*t.left, ctx);
            QString r = fromSql(*t.right, ctx);
            if (t.right->kind == TableRef::Join) r = u'(' + r + u')';
            return l + u' ' + t.joinType + QStringLiteral(" JOIN ") + r + QStringLiteral(" ON ") +
                   expr(*t.on, ctx, true);
        }
        return ctx.sources.at(ctx.leafIndex.value(&t)).fromSql;
    }

    // ---------------------------------------------------------------- names

    const OutCol* findCol(const Source& s, const QString& name) const {
        // The pointer leads into the source's own list, so it is good only while that source stays
        // where it is. Of two columns with the same name the first is taken.
        for (const auto& c : s.cols)
            if (same(c.name, name)) return &c;
        return nullptr;
    }

    // Finds what a column name means in this SELECT or in one that encloses it. The whole
    // bracketed name is tried before it is split, because a query's result may really have a
    // column called "T.C"; base tables are left out of that first try. The split is at the first
    // dot, so [A.B.C] becomes A and B.C.
    Resolved resolve(const Expr& e, const Ctx& ctx) const {
        if (e.names.size() == 1 && e.bracketed && e.names.at(0).contains(u'.')) {
            // "[T.C]": a derived column literally named so, or T.C.
            const QString& whole = e.names.at(0);
            for (const auto& s : ctx.sources)
                if (!s.isTable)
                    if (const OutCol* c = findCol(s, whole)) return fromCol(s, *c);
            const int dot = whole.indexOf(u'.');
            return resolveParts(e, ctx, QStringList{whole.left(dot), whole.mid(dot + 1)});
        }
        return resolveParts(e, ctx, e.names);
    }

    // The name's parts only read: a list that is written to would be copied at each reading.
    Resolved resolveParts(const Expr& e, const Ctx& ctx, const QStringList& parts) const {
        // The nearest scope wins: an enclosing SELECT is asked only when this one gives no answer.
        // That step goes through resolve() with the original expression, not with the parts, so a
        // bracketed name gets its whole-name try in the outer scope as well.
        Resolved r;
        if (parts.size() == 1) {
            const QString& c = parts[0];
            const Source* hit = nullptr;
            const OutCol* col = nullptr;
            int count = 0;
            for (const auto& s : ctx.sources) {
                if (const OutCol* oc = findCol(s, c)) {
                    if (!hit) hit = &s, col = oc;
                    ++count;
                }
            }
            if (count == 1) return fromCol(*hit, *col);
            if (count > 1) {
                // Ambiguous: SQLite reports it as Jet would.
                r.sql = qid(c);
                // Counts as found, so that column() does not take a select-list alias for it and
                // the search does not go on to an enclosing query. The name is written without a
                // qualifier, since adding the first source would settle the ambiguity silently.
                r.found = true;
                r.column = col->name;
                r.srcRef = hit->refName;
                r.origTable = col->origTable;
                r.type = col->type;
                return r;
            }
            if (ctx.parent) {
                Resolved pr = resolve(e, *ctx.parent);
                if (pr.found) {
                    pr.srcRef.clear();
                    return pr;
                }
            }
            // An unknown name: Jet takes it for a parameter, SQLite must report "no such column" rather than
            // read a double-quoted word as a text.
            r.sql = bareName(c);
            r.column = c;
            return r;
        }
        if (parts.size() == 2) {
            const QString &q = parts[0], &c = parts[1];
            for (const auto& s : ctx.sources) {
                // The first source with this reference name settles the matter. If it lacks the
                // column, the name is written as it stands for SQLite to report, and neither the
                // derived tables nor the enclosing queries are searched for another match.
                if (!same(s.refName, q)) continue;
                if (const OutCol* oc = findCol(s, c)) return fromCol(s, *oc);
                // A query may have renamed the column: where Q is SELECT UROKI.DAT AS D FROM
                // UROKI, the name Q.DAT is found through the inner column name and written
                // "Q"."D". Expressions have no origin table and are passed over.
                if (!s.isTable)
                    for (const auto& oc : s.cols)
                        if (same(oc.column, c) && !oc.origTable.isEmpty()) return fromCol(s, oc);
                r.sql = qid(s.refName) + u'.' + qid(c);
                r.column = c;
                return r;
            }
            // A derived table's column named by the table it came from inside.
            for (int pass = 0; pass < 3; ++pass) {
                // The passes go from the closest match to the loosest: the inner table and column,
                // then a result column literally named "T.C", then the bare column name whatever
                // the qualifier says. The pass is the outer loop so that a close match in a later
                // source beats a loose one in an earlier source.
                for (const auto& s : ctx.sources) {
                    if (s.isTable) continue;
                    for (const auto& oc : s.cols) {
                        bool hit = pass == 0   ? same(oc.origTable, q) && same(oc.column, c)
                                   : pass == 1 ? same(oc.name, q + u'.' + c)
                                               : same(oc.name, c);
                        if (hit) return fromCol(s, oc);
                    }
                }
            }
            if (ctx.parent) {
                Resolved pr = resolve(e, *ctx.parent);
                if (pr.found) {
                    pr.srcRef.clear();
                    return pr;
                }
            }
            r.sql = qid(q) + u'.' + qid(c);
            r.column = c;
            return r;
        }
        // Query.Table.Column: a stored query's column named "Table.Column".
        const QString &q = parts[0], &t = parts[1], &c = parts[2];
        for (const auto& s : ctx.sources) {
            if (!same(s.refName, q)) continue;
            if (const OutCol* oc = findCol(s, t + u'.' + c)) return fromCol(s, *oc);
            for (const auto& oc : s.cols)
                if (same(oc.origTable, t) && same(oc.column, c)) return fromCol(s, oc);
            if (const OutCol* oc = findCol(s, c)) return fromCol(s, *oc);
        }
        r.sql = qid(q) + u'.' + qid(t + u'.' + c);
        return r;
    }

    // Writes an unresolved name without quotes where SQL allows it. A keyword such as ORDER would
    // be a syntax error when bare, and a name with Cyrillic letters or spaces does not count as
    // plain, so both of these are quoted.
    static QString bareName(const QString& name) {
        // A plain name: a Latin letter or "_", then Latin letters, digits and "_" only (then it is also its own UTF-8).
        const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
        const bool plain = !name.isEmpty() && letter(name.front().unicode()) &&
                           std::all_of(name.begin() + 1, name.end(), [&](QChar c) {
                               return letter(c.unicode()) || (c >= u'0' && c <= u'9');
                           });
        if (plain) {
            const QByteArray latin = name.toLatin1();
            if (!sqlite3_keyword_check(latin.constData(), static_cast<int>(latin.size()))) return name;
        }
        return qid(name);
    }

    // Makes the answer for a column that was found. For a base table the origin is its reference
    // name and the underlying column. For a query the inner origin table is kept but the column
    // becomes the result name, because the next level outward knows it by that name; this is why
    // the last assignment must come after the general one.
    static Resolved fromCol(const Source& s, const OutCol& c) {
        Resolved r;
        r.sql = qid(s.refName) + u'.' + qid(c.name);
        r.type = c.type;
        r.origTable = c.origTable.isEmpty() ? QString() : c.origTable;
        r.column = c.column.isEmpty() ? c.name : c.column;
        if (s.isTable) r.origTable = s.refName;
        r.srcRef = s.refName;
        r.found = true;
        // Outside a derived table its column is known by its result name.
        if (!s.isTable) r.column = c.name;
        return r;
    }

    const Expr* aliasFor(const QString& name, const Ctx& ctx) const {
        // Returns the expression as it stands in the tree, not its SQL, so that it is written
        // afresh in the place where the alias is used. The first alias of that name wins.
        for (const auto& a : ctx.aliases)
            if (same(a.first, name)) return a.second;
        return nullptr;
    }

    QString column(const Expr& e, Ctx& ctx) {
        // Real columns come before aliases. SQLite does not let a select list use its own aliases,
        // so the expression is put in place of the name: in SELECT A*2 AS B, B+1 AS C FROM T the
        // second item becomes ((("T"."A" * 2)) + 1).
        Resolved r = resolve(e, ctx);
        if (r.found) return r.sql;
        // An alias of this select list used again: Jet evaluates its expression.
        if (e.names.size() == 1) {
            if (const Expr* a = aliasFor(e.names[0], ctx)) {
                if (ctx.aliasDepth > 16)
                    throw vb::RuntimeError(
                        3000, QStringLiteral("Циклическая ссылка через псевдоним «%1» в списке SELECT запроса.")
                                  .arg(e.names[0]));
                ++ctx.aliasDepth;
                QString s = u'(' + expr(*a, ctx) + u')';
                --ctx.aliasDepth;
                return s;
            }
        }
        return r.sql;
    }

    // ---------------------------------------------------------------- types

    int typeOf(const Expr& e, const Ctx& ctx) const {
        // Works out the type of an expression without running it; 0 means that it cannot be told.
        // The writer chooses between joining and adding, the text form of dates and the collation
        // by this answer, so a function added to the dialect should be given its type here too, or
        // it falls back on the run-time helpers.
        switch (e.kind) {
            case Expr::Number:
                // The spelling decides: 5 is a Long, while 5.0 and 5E3 are Doubles.
                return e.text.contains(u'.') || e.text.contains(u'e', Qt::CaseInsensitive) ? dbDouble : dbLong;
            case Expr::String: return dbText;
            case Expr::Date: return dbDate;
            case Expr::Bool: return dbBoolean;
            case Expr::Column: {
                Resolved r = resolve(e, ctx);
                if (r.found) return r.type;
                if (e.names.size() == 1)
                    if (const Expr* a = aliasFor(e.names[0], ctx); a && a != &e && ctx.aliasDepth < 8) {
                        Ctx& c = const_cast<Ctx&>(ctx);
                        ++c.aliasDepth;
                        int t = typeOf(*a, ctx);
                        --c.aliasDepth;
                        return t;
                    }
                return 0;
            }
            case Expr::Paren: return typeOf(*e.args[0], ctx);
            case Expr::Binary:
                if (e.text == u'&') return dbText;
                if (e.text == u'+') {
                    int a = typeOf(*e.args[0], ctx), b = typeOf(*e.args[1], ctx);
                    // Two texts give a text. Two known types that are not texts give a number, or
                    // a date if either side is one. A text with a number, or anything with an
                    // unknown side, gives 0, and binary() then writes jet_plus.
                    if ((a == dbText || a == dbMemo) && (b == dbText || b == dbMemo)) return dbText;
                    if (a && b && a != dbText && a != dbMemo && b != dbText && b != dbMemo)
                        return a == dbDate || b == dbDate ? dbDate : dbDouble;
                    return 0;
                }
                if (e.text == u'-' || e.text == u'*' || e.text == u'/' || e.text == u'\\' ||
                    e.text == QLatin1String("MOD") || e.text == u'^') {
                    int a = typeOf(*e.args[0], ctx);
                    // A date less a number of days is still a date, but a date less a date is a
                    // number of days and so falls through to dbDouble.
                    if (e.text == u'-' && a == dbDate && typeOf(*e.args[1], ctx) != dbDate) return dbDate;
                    return dbDouble;
                }
                return dbBoolean;
            case Expr::Unary: return e.text == QLatin1String("NOT") ? dbBoolean : typeOf(*e.args[0], ctx);
            case Expr::Func: {
                const QString f = e.text.toLower();
                if (f == QLatin1String("iif") && e.args.size() == 3) {
                    int a = typeOf(*e.args[1], ctx), b = typeOf(*e.args[2], ctx);
                    // Two branches with different types that are not both text give 0, even when
                    // both are numbers, so an addition with such a result goes through jet_plus.
                    if (a == b) return a;
                    if ((a == dbText || a == dbMemo) && (b == dbText || b == dbMemo)) return dbText;
                    return 0;
                }
                if (f == QLatin1String("nz") && !e.args.empty()) return typeOf(*e.args[0], ctx);
                if ((f == QLatin1String("min") || f == QLatin1String("max") || f == QLatin1String("first") ||
                     f == QLatin1String("last")) &&
                    e.args.size() == 1)
                    return typeOf(*e.args[0], ctx);
                if (f == QLatin1String("dateserial") || f == QLatin1String("dateadd") || f == QLatin1String("cdate") ||
                    f == QLatin1String("datevalue") || f == QLatin1String("date") || f == QLatin1String("now"))
                    return dbDate;
                if (textFunction(f)) return dbText;
                if (f == QLatin1String("left")) return dbText;
                if (numberFunction(f)) return dbDouble;
                if (f == QLatin1String("isnull") || f == QLatin1String("cbool")) return dbBoolean;
                return 0;
            }
            case Expr::IsNull:
            case Expr::Between:
            case Expr::InList:
            case Expr::InQuery:
            case Expr::Exists:
            case Expr::Like: return dbBoolean;
            default: return 0;
        }
    }

    bool isTextExpr(const Expr& e, const Ctx& ctx) const {
        int t = typeOf(e, ctx);
        return t == dbText || t == dbMemo;
    }
    static bool isPlainColumn(const Expr& e) {
        const Expr* p = &e;
        while (p->kind == Expr::Paren) p = p->args[0].get();
        return p->kind == Expr::Column;
    }
    // Dates and truth values count as numbers here, since both are written to SQLite as numbers.
    // An unknown type does not, which keeps it away from the plain + operator.
    static bool isNumberType(int t) { return t != 0 && t != dbText && t != dbMemo; }

    // ---------------------------------------------------------------- expressions

    // A value as text for "&": Null reads as "", a date as its short text.
    QString asText(const Expr& e, Ctx& ctx) {
        // The brackets are taken off so that a bracketed literal or a nested & is still
        // recognised. A nested & needs no guard against Null, as each of its sides has already
        // been turned into text; 'N' & 5 becomes ('N' || jet_str(5)). In SQLite a single Null
        // operand would make the whole || Null, so columns and other texts go through ifnull.
        const Expr* p = &e;
        while (p->kind == Expr::Paren) p = p->args[0].get();
        if (p->kind == Expr::String) return quote(p->text);
        if (p->kind == Expr::Null) return QStringLiteral("''");
        if (p->kind == Expr::Binary && p->text == u'&') return expr(*p, ctx);
        const int t = typeOf(*p, ctx);
        const QString v = expr(*p, ctx);
        if (t == dbText || t == dbMemo) return QStringLiteral("ifnull(") + v + QStringLiteral(", '')");
        if (t == dbDate) return QStringLiteral("jet_datestr(") + v + u')';
        return QStringLiteral("jet_str(") + v + u')';
    }

    // A Jet truth value where SQLite needs a number: comparisons give -1/0 in Jet.
    static QString boolValue(const QString& cond, bool boolCtx) {
        // SQLite's 1 turns into Jet's -1 by the minus sign, while 0 and Null stay as they are. In
        // a condition the sign makes no difference and the bare form is used. The condition passed
        // in must have brackets of its own, because the minus binds tighter than a comparison.
        return boolCtx ? cond : QStringLiteral("(-") + cond + u')';
    }

    QString expr(const Expr& e, Ctx& ctx, bool boolCtx = false) {
        // boolCtx says that the result is used as a condition and not as a value. It is handed
        // down only through brackets, NOT, AND and OR, whose operands are conditions as well; the
        // operands of a comparison are written as values, so that (A = B) = -1 still compares with
        // Jet's True.
        switch (e.kind) {
            case Expr::Null: return QStringLiteral("NULL");
            case Expr::Number: return e.text;
            case Expr::String: return quote(e.text);
            case Expr::Date: return numberText(e.num);
            case Expr::Bool: return e.num != 0 ? QStringLiteral("-1") : QStringLiteral("0");
            case Expr::Param:
                // Numbered, so that an expression written twice (an alias used again) reads the same value.
                return QStringLiteral("?%1").arg(static_cast<int>(e.num));
            case Expr::Column: return column(e, ctx);
            case Expr::Star: return QStringLiteral("*");
            case Expr::Paren: return u'(' + expr(*e.args[0], ctx, boolCtx) + u')';
            case Expr::Unary:
                if (e.text == QLatin1String("NOT")) {
                    // As a condition this is a logical NOT. As a value it is the bitwise ~, which
                    // turns -1 into 0 and 0 into -1 and gives -6 for 5, as Jet's Not does with
                    // numbers; that works because truth values are written as -1 and 0, whereas ~1
                    // would be -2, which is still true.
                    if (boolCtx) return QStringLiteral("(NOT ") + expr(*e.args[0], ctx, true) + u')';
                    return QStringLiteral("(~") + expr(*e.args[0], ctx) + u')';
                }
                if (e.text == u'-') return QStringLiteral("(-") + expr(*e.args[0], ctx) + u')';
                return expr(*e.args[0], ctx);
            case Expr::Binary: return binary(e, ctx, boolCtx);
            case Expr::IsNull:
                return boolValue(u'(' + expr(*e.args[0], ctx) +
                                     (e.negate ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
                                 boolCtx);
            case Expr::Between:
                return boolValue(u'(' + expr(*e.args[0], ctx) + (e.negate ? QStringLiteral(" NOT") : QString()) +
                                     QStringLiteral(" BETWEEN ") + expr(*e.args[1], ctx) + QStringLiteral(" AND ") +
                                     expr(*e.args[2], ctx) + u')',
                                 boolCtx);
            case Expr::InList: {
                QStringList vals;
                // args[0] is the value being tested, so the list begins at 1.
                for (size_t i = 1; i < e.args.size(); ++i) vals << expr(*e.args[i], ctx);
                return boolValue(u'(' + expr(*e.args[0], ctx) +
                                     (e.negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                                     vals.join(QStringLiteral(", ")) + QStringLiteral("))"),
                                 boolCtx);
            }
            case Expr::InQuery: {
                std::vector<OutCol> outs;
                // The current scope goes in as the parent, so the subquery can use the columns of
                // the rows around it. Its own column list is of no use here and is dropped.
                QString sub = query(*e.sub, outs, &ctx);
                return boolValue(u'(' + expr(*e.args[0], ctx) +
                                     (e.negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + sub +
                                     QStringLiteral("))"),
                                 boolCtx);
            }
            case Expr::Exists: {
                std::vector<OutCol> outs;
                return boolValue(QStringLiteral("(EXISTS (") + query(*e.sub, outs, &ctx) + QStringLiteral("))"),
                                 boolCtx);
            }
            case Expr::Subquery: {
                std::vector<OutCol> outs;
                return u'(' + query(*e.sub, outs, &ctx) + u')';
            }
            case Expr::Like: {
                // The helper's result is used as it comes, as a value and as a condition, without
                // boolValue. This relies on jet_like giving -1 for a match: the negated value form
                // is ~, which makes 0 of -1 but would make -2 of 1.
                QString s = QStringLiteral("jet_like(") + expr(*e.args[0], ctx) + QStringLiteral(", ") +
                            expr(*e.args[1], ctx) + u')';
                if (e.negate) return boolCtx ? QStringLiteral("(NOT ") + s + u')' : QStringLiteral("(~") + s + u')';
                return s;
            }
            case Expr::Func: return function(e, ctx, boolCtx);
        }
        return QString();
    }

    QString binary(const Expr& e, Ctx& ctx, bool boolCtx) {
        const QString& op = e.text;
        const Expr& a = *e.args[0];
        const Expr& b = *e.args[1];
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            if (boolCtx) return u'(' + expr(a, ctx, true) + u' ' + op + u' ' + expr(b, ctx, true) + u')';
            // Jet's And/Or on values are bitwise; on -1/0 truth values that is the logical result.
            return u'(' + expr(a, ctx) + (op == QLatin1String("AND") ? QStringLiteral(" & ") : QStringLiteral(" | ")) +
                   expr(b, ctx) + u')';
        }
        if (op == QLatin1String("XOR") || op == QLatin1String("EQV") || op == QLatin1String("IMP")) {
            // Each side is first brought to SQLite's 1 or 0 by comparing it with zero, so any
            // number other than zero counts as true. For 2 XOR 4 both sides become 1, they do not
            // differ, and the result is 0; comparing the numbers directly would call them
            // different.
            QString x = QStringLiteral("((") + expr(a, ctx) + QStringLiteral(") <> 0)");
            QString y = QStringLiteral("((") + expr(b, ctx) + QStringLiteral(") <> 0)");
            const QString c = op == QLatin1String("XOR") ? QString(u'(' + x + QStringLiteral(" <> ") + y + u')')
                              : op == QLatin1String("EQV")
                                  ? QString(u'(' + x + QStringLiteral(" = ") + y + u')')
                                  : QString(QStringLiteral("(NOT ") + x + QStringLiteral(" OR ") + y + u')');
            return boolValue(c, boolCtx);
        }
        if (op == u'=' || op == u'<' || op == u'>' || op == QLatin1String("<>") || op == QLatin1String("<=") ||
            op == QLatin1String(">=")) {
            QString l = expr(a, ctx), r = expr(b, ctx);
            // Text computed by an expression compares in the text order of the columns, as Jet does.
            const bool ta = isTextExpr(a, ctx), tb = isTextExpr(b, ctx);
            // A collation on one operand governs the whole comparison in SQLite, so it is enough
            // to name it on the left. If either side is a plain column, nothing is added and the
            // column's own collation applies.
            if ((ta || tb) && !isPlainColumn(a) && !isPlainColumn(b)) l += QStringLiteral(" COLLATE JETTEXT");
            return boolValue(u'(' + l + u' ' + op + u' ' + r + u')', boolCtx);
        }
        if (op == u'&') return u'(' + asText(a, ctx) + QStringLiteral(" || ") + asText(b, ctx) + u')';
        if (op == u'+') {
            // With both types known, the choice between joining and adding is made here. In the
            // other cases, such as a parameter or a text with a number, it depends on the values,
            // so jet_plus has to make it at run time.
            const int ta = typeOf(a, ctx), tb = typeOf(b, ctx);
            const bool texta = ta == dbText || ta == dbMemo, textb = tb == dbText || tb == dbMemo;
            if (texta && textb) return u'(' + expr(a, ctx) + QStringLiteral(" || ") + expr(b, ctx) + u')';
            if (isNumberType(ta) && isNumberType(tb))
                return u'(' + expr(a, ctx) + QStringLiteral(" + ") + expr(b, ctx) + u')';
            return QStringLiteral("jet_plus(") + expr(a, ctx) + QStringLiteral(", ") + expr(b, ctx) + u')';
        }
        if (op == u'-' || op == u'*') return u'(' + expr(a, ctx) + u' ' + op + u' ' + expr(b, ctx) + u')';
        // SQLite divides two integers as integers, so 5 / 2 would give 2; with the divisor cast to
        // REAL it gives 2.5 as in Jet. Jet's whole-number division is the separate operator \.
        if (op == u'/')
            return u'(' + expr(a, ctx) + QStringLiteral(" / CAST(") + expr(b, ctx) + QStringLiteral(" AS REAL))");
        if (op == u'\\') return QStringLiteral("jet_idiv(") + expr(a, ctx) + QStringLiteral(", ") + expr(b, ctx) + u')';
        if (op == QLatin1String("MOD"))
            return QStringLiteral("jet_mod(") + expr(a, ctx) + QStringLiteral(", ") + expr(b, ctx) + u')';
        if (op == u'^') return QStringLiteral("jet_pow(") + expr(a, ctx) + QStringLiteral(", ") + expr(b, ctx) + u')';
        unsupported(QStringLiteral("operator ") + op);
    }

    [[noreturn]] static void badArgs(const Expr& e) {
        throw vb::RuntimeError(
            3075, QStringLiteral("Неверное число аргументов функции в выражении запроса «%1».").arg(e.text));
    }

    // The special forms come first, then the aggregates, then the table of plain renamings, so a
    // function handled in an early branch is not affected by its table entry. The count of
    // arguments is checked in those branches, while functions from the table pass their arguments
    // on as they are.
    QString function(const Expr& e, Ctx& ctx, bool boolCtx) {
        const QString f = e.text.toLower();
        const size_t n = e.args.size();
        auto arg = [&](size_t i, bool b = false) { return expr(*e.args[i], ctx, b); };
        auto list = [&]() {
            QStringList l;
            for (size_t i = 0; i < n; ++i) l << arg(i);
            return l.join(QStringLiteral(", "));
        };
        if (f == QLatin1String("iif")) {
            if (n != 3) badArgs(e);
            // The first argument is written as a condition and the other two as values. A Null
            // condition takes the ELSE side, as CASE treats Null as not true.
            return QStringLiteral("(CASE WHEN ") + arg(0, true) + QStringLiteral(" THEN ") + arg(1) +
                   QStringLiteral(" ELSE ") + arg(2) + QStringLiteral(" END)");
        }
        if (f == QLatin1String("isnull")) {
            if (n != 1) badArgs(e);
            return boolValue(u'(' + arg(0) + QStringLiteral(" IS NULL)"), boolCtx);
        }
        if (f == QLatin1String("nz")) {
            if (n == 2) return QStringLiteral("ifnull(") + arg(0) + QStringLiteral(", ") + arg(1) + u')';
            if (n != 1) badArgs(e);
            // With one argument the type picks the replacement for Null: an empty text for a text,
            // and 0 for everything else, an unknown type included.
            return QStringLiteral("ifnull(") + arg(0) +
                   (isTextExpr(*e.args[0], ctx) ? QStringLiteral(", '')") : QStringLiteral(", 0)"));
        }
        if (f == QLatin1String("left")) {
            if (n != 2) badArgs(e);
            return QStringLiteral("substr(") + arg(0) + QStringLiteral(", 1, ") + arg(1) + u')';
        }
        if (f == QLatin1String("cstr")) {
            if (n != 1) badArgs(e);
            // SQLite holds a date as a bare number, so the helper cannot tell one from the value
            // alone. The second argument passes on what typeOf() found: 8 for a date, 0 for the
            // rest. The Format call below does the same with its last argument.
            return QStringLiteral("jet_cstr(") + arg(0) +
                   (typeOf(*e.args[0], ctx) == dbDate ? QStringLiteral(", 8)") : QStringLiteral(", 0)"));
        }
        if (f == QLatin1String("format")) {
            if (n < 1 || n > 4) badArgs(e);
            QString mask = n >= 2 ? arg(1) : QStringLiteral("''");
            return QStringLiteral("jet_format(") + arg(0) + QStringLiteral(", ") + mask +
                   (typeOf(*e.args[0], ctx) == dbDate ? QStringLiteral(", 8)") : QStringLiteral(", 0)"));
        }
        if (f == QLatin1String("date") || f == QLatin1String("now") || f == QLatin1String("time")) {
            if (n != 0) badArgs(e);
            // f can be inserted without escaping because the test above admits just three words.
            return QStringLiteral("jet_now('") + f + QStringLiteral("')");
        }
        if (f == QLatin1String("trim") || f == QLatin1String("ltrim") || f == QLatin1String("rtrim")) {
            if (n != 1) badArgs(e);
            return f + QStringLiteral("(") + arg(0) + QStringLiteral(", ' ')");
        }
        if (f == QLatin1String("instr")) {
            // The start position is optional and stands first in Jet, so the two-argument form
            // gets a 1 put in front. A fourth argument, the way of comparing, is accepted but not
            // passed on.
            if (n == 2) return QStringLiteral("jet_instr(1, ") + list() + u')';
            if (n == 3 || n == 4)
                return QStringLiteral("jet_instr(") + arg(0) + QStringLiteral(", ") + arg(1) + QStringLiteral(", ") +
                       arg(2) + u')';
            badArgs(e);
        }
        if (isAggregate(f)) {
            if (n != 1) badArgs(e);
            auto it = simpleFunctions().find(f);
            if (it == simpleFunctions().end()) unsupported(e.text);
            const QString name = it.value();
            const bool star = e.args[0]->kind == Expr::Star;
            // For the pivot value 2, Sum(X) becomes sum(CASE WHEN (K = 2) THEN X END): rows of
            // other values give Null, which the aggregate skips. The star of Count(*) is replaced
            // by 1, since a star cannot stand inside CASE.
            if (!pivotCond_.isEmpty()) {
                // One cell of a cross-tab: the aggregate over the rows of the current pivot value; Null where
                // the group has no such rows.
                const QString cond = pivotCond_;
                // The condition is put aside while the argument is written, so that it is not
                // applied again inside, and then put back, because the same expression may hold
                // another aggregate, as in Sum(A) / Count(B).
                pivotCond_.clear();
                QString x = star ? QStringLiteral("1") : arg(0);
                pivotCond_ = cond;
                QString cell = name + QStringLiteral("(CASE WHEN ") + cond + QStringLiteral(" THEN ") + x +
                               QStringLiteral(" END)");
                // count gives 0 where there are no rows, while a cell without rows should be Null.
                // So the rows of the pivot value are counted first, and the count itself is used
                // only if there are some; a group whose rows all have Null in the counted column
                // still shows 0.
                if (name == QLatin1String("count"))
                    cell = QStringLiteral("(CASE WHEN count(CASE WHEN ") + cond +
                           QStringLiteral(" THEN 1 END) > 0 THEN ") + cell + QStringLiteral(" END)");
                return cell;
            }
            return name + u'(' + (star ? QStringLiteral("*") : arg(0)) + u')';
        }
        auto it = simpleFunctions().find(f);
        if (it == simpleFunctions().end())
            throw vb::RuntimeError(3085, QStringLiteral("Неизвестная функция «%1» в выражении.").arg(e.text));
        return it.value() + u'(' + list() + u')';
    }

    // ---------------------------------------------------------------- cross-tab

    QString pivotName(const QVariant& v, int type) const {
        // Makes the heading of a cross-tab column from its pivot value. Null is called "<>", and a
        // date, which arrives as a serial number, is written with underscores, so 5 March 2024
        // gives 05_03_2024. A value that should be a date but does not read as a number falls
        // through and is named like any other.
        if (v.isNull() || !v.isValid()) return QStringLiteral("<>");
        if (type == dbDate) {
            bool ok = false;
            double d = v.toDouble(&ok);
            if (ok) return vb::DateFromSerial(d).toString(QStringLiteral("dd_MM_yyyy"));
        }
        switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float: return vb::NumText(v.toDouble());
            case QMetaType::QString: return v.toString();
            case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
            default: return v.toString();
        }
    }

    // Numbers stay bare and everything else becomes a quoted text, because SQLite does not treat 5
    // and '5' as equal without a column's affinity to convert them. Null must not come here:
    // transform() writes IS NULL for it.
    static QString literal(const QVariant& v) {
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Bool: return QString::number(v.toLongLong());
            case QMetaType::Double:
            case QMetaType::Float: return numberText(v.toDouble());
            default: return quote(v.toString());
        }
    }

    // A cross-tab is written as its ordinary grouped SELECT, which gives the row headings, with
    // one more column for each pivot value added through the extra hook. The hook runs inside
    // select(), when the sources are already collected, so the pivot and the aggregate resolve
    // their names in the same scope as the rest.
    QString transform(const Transform& t, std::vector<OutCol>& outs, const Ctx* parent, QStringList* pivotCols) {
        const Select& s = *t.select;
        if (!s.groupBy.size())
            throw vb::RuntimeError(3122,
                                   QStringLiteral("Перекрёстный запрос должен содержать группировку (GROUP BY)."));
        Extra extra = [&](Ctx& ctx, std::vector<Item>& items) {
            const QString pivotSql = expr(*t.pivot, ctx);
            const int pivotType = typeOf(*t.pivot, ctx);
            QList<QVariant> values;
            // With an IN list the columns are fixed: they come in the order written, a value
            // without rows still gets its column, and the rows need not be read.
            if (t.hasIn) {
                for (const auto& v : t.pivotIn) {
                    const Expr* p = v.get();
                    while (p->kind == Expr::Paren) p = p->args[0].get();
                    switch (p->kind) {
                        case Expr::String: values << QVariant(p->text); break;
                        case Expr::Number:
                            // A whole number is kept as an integer and one written with a point as
                            // a double, so each is named and compared in the form it was given in.
                            values << (p->text.contains(u'.') ? QVariant(p->num)
                                                              : QVariant(static_cast<qlonglong>(p->num)));
                            break;
                        case Expr::Date: values << QVariant(p->num); break;
                        case Expr::Bool: values << QVariant(static_cast<qlonglong>(p->num)); break;
                        case Expr::Null: values << QVariant(); break;
                        default: unsupported(QStringLiteral("a computed value in PIVOT ... IN"));
                    }
                }
            } else {
                // The pivot values present in the rows the query reads, in sort order.
                QString sql = QStringLiteral("SELECT DISTINCT ") + pivotSql + QStringLiteral(" AS \"p\"");
                QStringList fromParts;
                // The same FROM and WHERE as in the main query, so a value that occurs only in
                // rows filtered out gets no column.
                for (const auto& f : s.from) fromParts << fromSql(*f, ctx);
                if (!fromParts.isEmpty()) sql += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
                if (s.where) sql += QStringLiteral(" WHERE ") + expr(*s.where, ctx, true);
                sql += QStringLiteral(" ORDER BY 1");
                values = schema_.firstColumn(sql, {});
                dataDependent = true;
            }
            for (const auto& v : values) {
                const QString name = pivotName(v, pivotType);
                // Null has a form of its own, since a comparison with = NULL is never true and its
                // column would stay empty.
                pivotCond_ = v.isNull() ? QString(u'(' + pivotSql + QStringLiteral(" IS NULL)"))
                                        : QString(u'(' + pivotSql + QStringLiteral(" = ") + literal(v) + u')');
                Item item;
                item.sql = expr(*t.aggregate, ctx);
                // Cleared at once, because HAVING and ORDER BY are written after this hook
                // returns, and their aggregates must run over the whole group and not over the
                // last pivot value.
                pivotCond_.clear();
                item.out.name = name;
                item.out.type = typeOf(*t.aggregate, ctx);
                items.push_back(std::move(item));
                if (pivotCols) pivotCols->push_back(name);
            }
        };
        return select(s, outs, parent, extra);
    }

    // ---------------------------------------------------------------- data statements

    QString update(const Update& u) {
        Ctx ctx;
        collectSources(*u.target, ctx);
        // A single table is updated directly. Its sources are collected all the same, so that the
        // columns in SET and WHERE resolve and a wrong qualifier can be noticed.
        if (u.target->kind == TableRef::Table) {
            const TableRef& t = *u.target;
            QString sql = QStringLiteral("UPDATE ") + qid(t.name);
            if (!t.alias.isEmpty()) sql += QStringLiteral(" AS ") + qid(t.alias);
            QStringList sets;
            for (const auto& [col, val] : u.sets) {
                // A column qualified by a name that is not the table's would otherwise set the table's own column.
                if (col->names.size() >= 2 && !setTarget(*col, ctx))
                    throw vb::RuntimeError(3073, QStringLiteral("Операция требует обновляемого запроса."));
                // SQLite takes a bare column name on the left side of SET, so the qualifier is
                // dropped there; the value on the right is a normal expression and keeps its own.
                sets << qid(setColumn(*col, ctx)) + QStringLiteral(" = ") + expr(*val, ctx);
            }
            sql += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
            if (u.where) sql += QStringLiteral(" WHERE ") + expr(*u.where, ctx, true);
            return sql;
        }
        // UPDATE over a join: the new values are computed by a SELECT over the join, keyed by the rowid
        // of the updated table.
        const Source* target = nullptr;
        // All the assignments must lead to the same source, because one UPDATE changes one table.
        // The pointers compared here are into ctx.sources, which no longer grows at this point.
        for (const auto& [col, val] : u.sets) {
            Q_UNUSED(val);
            const Source* s = setTarget(*col, ctx);
            if (!s) throw vb::RuntimeError(3073, QStringLiteral("Операция требует обновляемого запроса."));
            if (target && target != s) unsupported(QStringLiteral("UPDATE of two tables at once"));
            target = s;
        }
        if (!target || !target->isTable)
            throw vb::RuntimeError(3073, QStringLiteral("Операция требует обновляемого запроса."));
        QStringList values, sets;
        int i = 0;
        // The computed values are called v1, v2 and so on, so they cannot clash even when the
        // joined tables share column names. The two lists are built in step: the value named v1
        // inside is the one that the first SET item reads as "_u"."v1".
        for (const auto& [col, val] : u.sets) {
            const QString v = QStringLiteral("v%1").arg(++i);
            values << expr(*val, ctx) + QStringLiteral(" AS ") + qid(v);
            sets << qid(setColumn(*col, ctx)) + QStringLiteral(" = \"_u\".") + qid(v);
        }
        // Inside, the table goes by its reference name, which may be an alias; the outer UPDATE
        // uses its real name, as the alias does not exist there. The rowid, carried out as _rid,
        // ties each computed row to the record it belongs to.
        QString inner = QStringLiteral("SELECT ") + qid(target->refName) + QStringLiteral(".rowid AS \"_rid\", ") +
                        values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromSql(*u.target, ctx);
        if (u.where) inner += QStringLiteral(" WHERE ") + expr(*u.where, ctx, true);
        return QStringLiteral("UPDATE ") + qid(target->table) + QStringLiteral(" SET ") +
               sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + inner +
               QStringLiteral(") AS \"_u\" WHERE ") + qid(target->table) + QStringLiteral(".rowid = \"_u\".\"_rid\"");
    }

    // Gives the name for the left side of SET, spelt as in the schema. A column that is not found
    // keeps the name as written, which leaves the complaint to SQLite.
    QString setColumn(const Expr& col, const Ctx& ctx) const {
        Resolved r = resolve(col, ctx);
        if (r.found) return r.column;
        return col.names.last();
    }

    // Finds the source that an assignment changes, or null. A qualified name is matched by its
    // qualifier alone, without checking that the column exists there; an unqualified one goes to
    // the first source, in FROM order, that has such a column.
    const Source* setTarget(const Expr& col, const Ctx& ctx) const {
        if (col.names.size() >= 2) {
            for (const auto& s : ctx.sources)
                if (same(s.refName, col.names[0])) return &s;
            return nullptr;
        }
        for (const auto& s : ctx.sources)
            if (findCol(s, col.names[0])) return &s;
        return nullptr;
    }

    QString del(const Delete& d) {
        Ctx ctx;
        for (const auto& f : d.from) collectSources(*f, ctx);
        // One table by itself can be deleted from directly. Everything else goes through a list of
        // rowids, because SQLite's DELETE accepts no join.
        if (d.from.size() == 1 && d.from[0]->kind == TableRef::Table) {
            const TableRef& t = *d.from[0];
            QString sql = QStringLiteral("DELETE FROM ") + qid(t.name);
            if (!t.alias.isEmpty()) sql += QStringLiteral(" AS ") + qid(t.alias);
            if (d.where) sql += QStringLiteral(" WHERE ") + expr(*d.where, ctx, true);
            return sql;
        }
        // Rows of one table chosen through a join or a comma list.
        const Source* target = nullptr;
        if (!d.what.isEmpty()) {
            // Takes what stands before the first dot, so the T.* of DELETE T.* FROM ... gives T.
            // It is compared with the reference names, so a table that has an alias must be named
            // by it.
            QString q = d.what[0].section(u'.', 0, 0);
            for (const auto& s : ctx.sources)
                if (same(s.refName, q)) target = &s;
        } else if (ctx.sources.size() == 1) {
            target = &ctx.sources.front();
        }
        // Several sources and none named: which table loses its rows is not for the engine to guess.
        if (!target || !target->isTable)
            throw vb::RuntimeError(3128, QStringLiteral("Укажите таблицу, из которой удаляются записи."));
        QStringList fromParts;
        for (const auto& f : d.from) fromParts << fromSql(*f, ctx);
        // The subquery may give the same rowid several times when a record matches several joined
        // rows; IN does not mind, and the record is deleted once. Here too the alias is used
        // inside and the real table name outside.
        QString inner = QStringLiteral("SELECT ") + qid(target->refName) + QStringLiteral(".rowid FROM ") +
                        fromParts.join(QStringLiteral(", "));
        if (d.where) inner += QStringLiteral(" WHERE ") + expr(*d.where, ctx, true);
        return QStringLiteral("DELETE FROM ") + qid(target->table) + QStringLiteral(" WHERE rowid IN (") + inner + u')';
    }

    QString insert(const Insert& ins) {
        QString sql = QStringLiteral("INSERT INTO ") + qid(ins.table);
        const QStringList tableCols = schema_.columns(ins.table);
        // Turns a column name into the spelling the schema has for it. A name the table lacks
        // comes back unchanged, and SQLite reports it.
        auto stored = [&](const QString& c) {
            for (const auto& t : tableCols)
                if (same(t, c)) return t;
            return c;
        };
        if (ins.select) {
            std::vector<OutCol> outs;
            QString sel = query(*ins.select, outs, nullptr);
            QStringList cols;
            for (const auto& c : ins.columns) cols << qid(stored(c));
            if (cols.isEmpty() && !tableCols.isEmpty()) {
                // Without a column list the values go to the columns of the same names when every result
                // column names one; else by position.
                bool byName = !outs.empty();
                for (const auto& o : outs) {
                    // Result columns that select() had to call "T.C" are compared by the part
                    // after the last dot, so "UROKI.DAT" can go into DAT. A single column without
                    // a counterpart, such as an unnamed expression called Expr1000, is enough to
                    // drop the whole list and go by position.
                    QString plain = o.name.contains(u'.') ? o.name.section(u'.', -1) : o.name;
                    bool hit = false;
                    for (const auto& t : tableCols) hit = hit || same(t, plain);
                    byName = byName && hit;
                    cols << qid(stored(plain));
                }
                if (!byName) cols.clear();
            }
            if (!cols.isEmpty()) sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
            return sql + u' ' + sel;
        }
        QStringList cols;
        for (const auto& c : ins.columns) cols << qid(stored(c));
        if (!cols.isEmpty()) sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        // Left without sources, as there is no row that VALUES could read. A column name in it
        // therefore resolves to nothing and is written as it stands, for SQLite to reject.
        Ctx ctx;
        QStringList rows;
        for (const auto& row : ins.values) {
            QStringList v;
            for (const auto& e : row) v << expr(*e, ctx);
            rows << u'(' + v.join(QStringLiteral(", ")) + u')';
        }
        return sql + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
    }
};

}  // namespace

std::vector<std::pair<QString, int>> SchemaInfo::typedColumns(const QString& table) const {
    // Keeps the order in which the schema lists the columns, as the expansion of a star depends on
    // it. For a name that is not a table an empty result is expected: collectSources() then goes
    // on to look for a stored query.
    std::vector<std::pair<QString, int>> out;
    for (const QString& c : columns(table)) out.emplace_back(c, columnType(table, c));
    return out;
}

Translation translate(const QString& jetSql, const SchemaInfo& schema) {
    // The tree must live until statement() returns, since the writer keeps pointers to its nodes
    // and copies none of them. The number of parameters is known to the parser and not to the
    // writer, so it is filled in afterwards.
    ast::Statement st = ast::parse(jetSql);
    Writer w(schema);
    Translation t = w.statement(st);
    t.parameterCount = st.parameterCount;
    return t;
}

// Writes a text as an SQL string literal: a single quote inside it is doubled, so a'b becomes
// 'a''b', and nothing else needs escaping in SQLite. It is meant for values; names go through
// qid(), which uses double quotes.
QString quote(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

}  // namespace jetsql
