#pragma once
// The parsed form of a Jet statement: what the parser builds and the SQLite writer reads.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace jetsql::ast {

struct Query;
struct Expr;
using ExprP = std::shared_ptr<Expr>;
using QueryP = std::shared_ptr<Query>;

struct Expr {
    enum Kind {
        Null,
        Number,    // text: the literal as written
        String,    // text: the value
        Date,      // num: the serial
        Bool,      // num: -1 or 0
        Param,     // a '?' placeholder
        Column,    // names: 1..3 parts as written
        Star,      // names: empty or the qualifier (only inside Count(*) or a select list)
        Unary,     // text: "-", "+", "NOT"; args[0]
        Binary,    // text: operator (upper case for words); args[0], args[1]
        Func,      // text: the name as written; args
        Paren,     // args[0]
        IsNull,    // args[0]; negate for IS NOT NULL
        Between,   // args[0] BETWEEN args[1] AND args[2]; negate
        InList,    // args[0] IN (args[1..]); negate
        InQuery,   // args[0] IN (sub); negate
        Exists,    // sub
        Subquery,  // sub (a scalar subquery)
        Like,      // args[0] LIKE args[1]; negate
    };
    Kind kind = Null;
    QString text;
    double num = 0;
    QStringList names;
    std::vector<ExprP> args;
    bool negate = false;
    bool bracketed = false;  // a one-part name written in brackets (may hold a dot)
    QueryP sub;
};

struct SelectItem {
    ExprP expr;     // a Star expression for * and T.*
    QString alias;  // empty when none
};

struct TableRef;
using TableRefP = std::shared_ptr<TableRef>;
struct TableRef {
    enum Kind { Table, Derived, Join } kind = Table;
    QString name;   // Table: the table or stored query name as written
    QString alias;  // Table/Derived: the alias, may be empty
    QueryP derived;
    QString joinType;  // Join: "INNER", "LEFT", "RIGHT"
    TableRefP left, right;
    ExprP on;
};

struct OrderItem {
    ExprP expr;
    bool desc = false;
};

struct Select {
    bool distinct = false;
    bool distinctRow = false;
    long long top = -1;
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::vector<TableRefP> from;  // comma-separated parts
    ExprP where;
    std::vector<ExprP> groupBy;
    ExprP having;
    std::vector<OrderItem> orderBy;
};
using SelectP = std::shared_ptr<Select>;

// A SELECT or a UNION of SELECTs; the ORDER BY of the last branch belongs to the whole union.
struct Query {
    std::vector<SelectP> branches;
    std::vector<bool> unionAll;      // between branch i and i+1
    std::vector<OrderItem> orderBy;  // of the whole union (branches.size() > 1)
};

struct Transform {
    ExprP aggregate;
    QString aggregateAlias;
    SelectP select;
    ExprP pivot;
    std::vector<ExprP> pivotIn;
    bool hasIn = false;
};

struct Update {
    TableRefP target;                           // a table or a join
    std::vector<std::pair<ExprP, ExprP>> sets;  // column reference, value
    ExprP where;
};

struct Delete {
    QStringList what;  // empty, "*", "T.*" or "T.C" as written (first part holds the qualifier)
    bool star = false;
    std::vector<TableRefP> from;
    ExprP where;
};

struct Insert {
    QString table;
    QStringList columns;
    QueryP select;                           // INSERT ... SELECT
    std::vector<std::vector<ExprP>> values;  // INSERT ... VALUES
};

struct Statement {
    enum Kind { Select, Transform, Update, Delete, Insert } kind = Select;
    QueryP query;
    std::shared_ptr<ast::Transform> transform;
    std::shared_ptr<ast::Update> update;
    std::shared_ptr<ast::Delete> del;
    std::shared_ptr<ast::Insert> insert;
    int parameterCount = 0;
};

// Parses one Jet statement; throws vb::RuntimeError(3075/3131/...) on text it cannot read.
Statement parse(const QString& text);

}  // namespace jetsql::ast
