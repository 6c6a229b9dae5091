// The criteria of FindFirst and its kin, evaluated on the rows a record set already holds: comparisons,
// AND/OR/NOT, LIKE, IS NULL, IN, BETWEEN and simple arithmetic over field values and Jet literals.
#include <cmath>

#include "platform/compat/vb.h"
#include "platform/db/db_internal.h"
#include "platform/jetsql/jetsql.h"

namespace dao::detail {

// One node of the parsed criterion. eval relies on the order of kids that the parser sets: Unary
// and IsNull have one, Binary has left and right, Like has the text and then the pattern, In has
// the tested value followed by the list, and Between has the value, the low bound and the high
// bound. Literal uses only value, FieldRef only name.
struct Criterion::Node {
    enum Kind { Literal, FieldRef, Unary, Binary, Like, IsNull, In, Between } kind = Literal;
    QString op;
    QVariant value;
    QString name;
    // Set for the NOT written inside IS NOT NULL, NOT LIKE, NOT IN and NOT BETWEEN; a NOT before a
    // whole condition becomes a Unary node instead.
    bool negate = false;
    std::vector<std::shared_ptr<Node>> kids;
};

namespace {

using NodeP = std::shared_ptr<Criterion::Node>;

// Reports the whole criterion, not the place of the error. It never returns, so callers go on
// without a check of their own.
[[noreturn]] void syntax(const QString& text) {
    fail(3077, QStringLiteral("Синтаксическая ошибка (пропущен оператор) в условии отбора. (%1)").arg(text));
}

// Recursive descent, one method per precedence level, loosest first: OR, AND, NOT, comparison,
// additive, multiplicative, sign, primary. Each level calls the next tighter one for its operands
// and leaves i_ just after what it consumed.
class Parser {
public:
    explicit Parser(const QString& s) : s_(s) {}
    NodeP parse() {
        NodeP n = orExpr();
        skip();
        // Text left over after a complete expression is an error: in "a = 1 b" the trailing b
        // would otherwise be dropped silently.
        if (i_ < s_.size()) syntax(s_);
        return n;
    }

private:
    void skip() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    // Takes a keyword in any letter case. On a mismatch only spaces have been passed, so the
    // caller can try another word at the same place.
    bool word(const char* w) {
        skip();
        const QLatin1StringView v(w);
        if (s_.mid(i_, v.size()).compare(v, Qt::CaseInsensitive) != 0) return false;
        const qsizetype e = i_ + v.size();
        // The keyword must end here: without this test a field named Order would be read as OR
        // followed by "der".
        if (e < s_.size() && (s_[e].isLetterOrNumber() || s_[e] == u'_')) return false;
        i_ = e;
        return true;
    }
    // Takes a symbol by its prefix alone, so where one symbol begins another the caller must try
    // the longer one first.
    bool sym(const char* w) {
        skip();
        const QLatin1StringView v(w);
        if (s_.mid(i_, v.size()) != v) return false;
        i_ += v.size();
        return true;
    }
    static NodeP make(Criterion::Node::Kind k, const QString& op = {}) {
        auto n = std::make_shared<Criterion::Node>();
        n->kind = k;
        n->op = op;
        return n;
    }
    NodeP binary(const QString& op, NodeP a, NodeP b) {
        NodeP n = make(Criterion::Node::Binary, op);
        n->kids = {std::move(a), std::move(b)};
        return n;
    }
    // Loops here and in the other binary levels build left-leaning trees. As AND binds tighter, "a
    // OR b AND c" becomes a OR (b AND c).
    NodeP orExpr() {
        NodeP n = andExpr();
        while (word("OR")) n = binary(QStringLiteral("OR"), n, andExpr());
        return n;
    }
    NodeP andExpr() {
        NodeP n = notExpr();
        while (word("AND")) n = binary(QStringLiteral("AND"), n, notExpr());
        return n;
    }
    // NOT stands above the comparisons, so "NOT a = 1" negates the result of a = 1 and not the
    // field. The recursion accepts repeated NOTs.
    NodeP notExpr() {
        if (word("NOT")) {
            NodeP n = make(Criterion::Node::Unary, QStringLiteral("NOT"));
            n->kids = {notExpr()};
            return n;
        }
        return compare();
    }
    // At most one comparison or test follows an operand: in "a = b = c" the second "=" is left
    // unread and ends as a syntax error.
    NodeP compare() {
        NodeP a = additive();
        // Two-character operators come first; with "<" ahead of "<=", the "=" would be left where
        // an operand is expected.
        for (const char* op : {"<=", ">=", "<>", "=", "<", ">"})
            if (sym(op)) return binary(QString::fromLatin1(op), a, additive());
        if (word("IS")) {
            NodeP n = make(Criterion::Node::IsNull);
            n->negate = word("NOT");
            if (!word("NULL")) syntax(s_);
            n->kids = {a};
            return n;
        }
        // NOT may belong to the LIKE, IN or BETWEEN after it. When none follows, the position goes
        // back, so that a NOT is not swallowed unnoticed.
        const qsizetype save = i_;
        const bool neg = word("NOT");
        if (word("LIKE")) {
            NodeP n = make(Criterion::Node::Like);
            n->negate = neg;
            n->kids = {a, additive()};
            return n;
        }
        if (word("IN")) {
            NodeP n = make(Criterion::Node::In);
            n->negate = neg;
            n->kids = {a};
            if (!sym("(")) syntax(s_);
            do n->kids.push_back(additive());
            while (sym(","));
            if (!sym(")")) syntax(s_);
            return n;
        }
        if (word("BETWEEN")) {
            NodeP n = make(Criterion::Node::Between);
            n->negate = neg;
            // The bounds are read below the AND level, so the AND between them is still there to
            // be taken here. In "a BETWEEN 1 AND 5 AND b = 2" only the first AND belongs to the
            // range.
            NodeP lo = additive();
            if (!word("AND")) syntax(s_);
            n->kids = {a, lo, additive()};
            return n;
        }
        i_ = save;
        return a;
    }
    // "+", "-" and "&" share one level and group from the left: 10 - 4 - 3 is (10 - 4) - 3 = 3.
    NodeP additive() {
        NodeP n = multiplicative();
        for (;;) {
            if (sym("+"))
                n = binary(QStringLiteral("+"), n, multiplicative());
            else if (sym("-"))
                n = binary(QStringLiteral("-"), n, multiplicative());
            else if (sym("&"))
                n = binary(QStringLiteral("&"), n, multiplicative());
            else
                return n;
        }
    }
    NodeP multiplicative() {
        NodeP n = unary();
        for (;;) {
            if (sym("*"))
                n = binary(QStringLiteral("*"), n, unary());
            else if (sym("/"))
                n = binary(QStringLiteral("/"), n, unary());
            else if (word("MOD"))
                n = binary(QStringLiteral("MOD"), n, unary());
            else
                return n;
        }
    }
    // The sign binds tighter than multiplication and is never part of a number literal. Minus
    // signs may repeat, a plus is dropped.
    NodeP unary() {
        if (sym("-")) {
            NodeP n = make(Criterion::Node::Unary, QStringLiteral("-"));
            n->kids = {unary()};
            return n;
        }
        sym("+");
        return primary();
    }
    NodeP literal(const QVariant& v) {
        NodeP n = make(Criterion::Node::Literal);
        n->value = v;
        return n;
    }
    NodeP primary() {
        skip();
        if (i_ >= s_.size()) syntax(s_);
        const QChar c = s_[i_];
        if (c == u'(') {
            ++i_;
            NodeP n = orExpr();
            if (!sym(")")) syntax(s_);
            return n;
        }
        if (c == u'\'' || c == u'"') {
            QString out;
            ++i_;
            for (;;) {
                if (i_ >= s_.size()) syntax(s_);
                if (s_[i_] == c) {
                    // A doubled quote of the kind that opened the text stands for one such quote:
                    // 'a''b' gives a'b. The other kind needs no doubling.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == c) {
                        out += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                out += s_[i_++];
            }
            return literal(out);
        }
        if (c == u'#') {
            const qsizetype e = s_.indexOf(u'#', i_ + 1);
            if (e < 0) syntax(s_);
            const QString body = s_.mid(i_ + 1, e - i_ - 1).trimmed();
            i_ = e + 1;
            // The same literals as in a query: ISO dates, two-digit years and times included.
            double serial = 0;
            if (!jetsql::parseDateLiteral(body, serial)) syntax(s_);
            // A date goes on as a plain double, so arithmetic treats it like any number: adding 1
            // adds 1 to the serial.
            return literal(serial);
        }
        if (c.isDigit() || c == u'.') {
            qsizetype e = i_;
            while (e < s_.size() && (s_[e].isDigit() || s_[e] == u'.')) ++e;
            if (e < s_.size() && (s_[e] == u'e' || s_[e] == u'E')) {
                ++e;
                if (e < s_.size() && (s_[e] == u'+' || s_[e] == u'-')) ++e;
                while (e < s_.size() && s_[e].isDigit()) ++e;
            }
            const QString num = s_.mid(i_, e - i_);
            i_ = e;
            bool ok = false;
            // Without a point or exponent the number stays an integer. One too large for 64 bits,
            // such as 9223372036854775808, falls through to double.
            if (!num.contains(u'.') && !num.contains(u'e', Qt::CaseInsensitive)) {
                const qlonglong v = num.toLongLong(&ok);
                if (ok) return literal(v);
            }
            const double v = num.toDouble(&ok);
            // The scan above takes any run of digits and points, so malformed numbers such as
            // 1.2.3 or 1e are refused only here.
            if (!ok) syntax(s_);
            return literal(v);
        }
        // These words are tried before field names, so a field called True can be reached only as
        // [True].
        if (word("TRUE")) return literal(qlonglong(-1));
        if (word("FALSE")) return literal(qlonglong(0));
        if (word("NULL")) return literal(QVariant());
        // A field name: plain, [bracketed], or qualified with "." or "!".
        QString name;
        for (;;) {
            skip();
            if (i_ < s_.size() && s_[i_] == u'[') {
                const qsizetype e = s_.indexOf(u']', i_);
                if (e < 0) syntax(s_);
                name += s_.mid(i_ + 1, e - i_ - 1);
                i_ = e + 1;
            } else {
                qsizetype e = i_;
                while (e < s_.size() && (s_[e].isLetterOrNumber() || s_[e] == u'_')) ++e;
                // An empty name means that no operand stands here, as in "a = )" or after a
                // trailing point.
                if (e == i_) syntax(s_);
                name += s_.mid(i_, e - i_);
                i_ = e;
            }
            if (i_ < s_.size() && (s_[i_] == u'.' || s_[i_] == u'!')) {
                // Both separators become a point and the brackets go: [T]![F] is asked of the
                // field callback as T.F.
                name += u'.';
                ++i_;
                continue;
            }
            break;
        }
        NodeP n = make(Criterion::Node::FieldRef);
        n->name = name;
        return n;
    }

    QString s_;
    qsizetype i_ = 0;
};

bool isNull(const QVariant& v) { return v.isNull() || !v.isValid(); }

// Text counts as a number only when all of it, spaces around it aside, reads as one; empty text
// does not.
bool asNumber(const QVariant& v, double& out) {
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    bool ok = false;
    out = v.toDouble(&ok);
    return ok;
}

// <0, 0, >0; a text compared with a number compares as a number when it reads as one.
int compareValues(const QVariant& a, const QVariant& b) {
    // Only a text against a non-text takes the numeric way: '10' against 9 compares as 10 > 9,
    // while '10' against '9' goes to compareStored.
    const bool at = a.typeId() == QMetaType::QString, bt = b.typeId() == QMetaType::QString;
    if (at != bt) {
        double x = 0, y = 0;
        if (asNumber(a, x) && asNumber(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
    }
    return compareStored(a, b);
}

// True is -1, the same value the TRUE literal gets, so "(a = 1) = TRUE" holds when a is 1.
QVariant truth(bool b) { return qlonglong(b ? -1 : 0); }

// Null counts as false here, as does text that is no number, so callers that must tell null from
// false test isNull first.
bool isTrue(const QVariant& v) {
    if (isNull(v)) return false;
    double d = 0;
    return asNumber(v, d) && d != 0;
}

// Computes a node's value from its kids, bottom up. An empty QVariant stands for null, and most
// operators pass it on; "&", IS NULL and, when one side decides, AND and OR do not.
QVariant eval(const Criterion::Node& n, const std::function<QVariant(const QString&)>& field) {
    using K = Criterion::Node::Kind;
    switch (n.kind) {
        case K::Literal: return n.value;
        case K::FieldRef: return field(n.name);
        case K::Unary: {
            const QVariant v = eval(*n.kids[0], field);
            if (isNull(v)) return QVariant();
            if (n.op == QLatin1String("NOT")) return truth(!isTrue(v));
            double d = 0;
            if (!asNumber(v, d)) fail(3464, QStringLiteral("Несоответствие типов данных в условии отбора."));
            return -d;
        }
        case K::Binary: {
            if (n.op == QLatin1String("AND") || n.op == QLatin1String("OR")) {
                // Both sides are evaluated whatever the first one gives, so an error raised by the
                // right side surfaces even when the left is false.
                const QVariant a = eval(*n.kids[0], field), b = eval(*n.kids[1], field);
                const bool and_ = n.op == QLatin1String("AND");
                if (!isNull(a) && !isNull(b)) return truth(and_ ? (isTrue(a) && isTrue(b)) : (isTrue(a) || isTrue(b)));
                // Three-valued logic: a known false decides AND, a known true decides OR.
                const QVariant& known = isNull(a) ? b : a;
                // With AND and a known 0, isTrue gives false, which differs from and_, and the
                // result is 0; with OR and a known -1 the result is -1. Otherwise the null leaves
                // the answer open.
                if (!isNull(known) && isTrue(known) != and_) return truth(!and_);
                return QVariant();
            }
            const QVariant a = eval(*n.kids[0], field), b = eval(*n.kids[1], field);
            if (n.op == QLatin1String("&")) {
                // Null joins as empty text, so null & 'x' is 'x'; this has to come before the null
                // test below.
                return (isNull(a) ? QString() : a.toString()) + (isNull(b) ? QString() : b.toString());
            }
            if (isNull(a) || isNull(b)) return QVariant();
            // The first character tells comparisons from arithmetic. The last return of this block
            // is reached only by ">=".
            if (n.op.size() <= 2 && (n.op[0] == u'=' || n.op[0] == u'<' || n.op[0] == u'>')) {
                const int c = compareValues(a, b);
                if (n.op == QLatin1String("=")) return truth(c == 0);
                if (n.op == QLatin1String("<>")) return truth(c != 0);
                if (n.op == QLatin1String("<")) return truth(c < 0);
                if (n.op == QLatin1String(">")) return truth(c > 0);
                if (n.op == QLatin1String("<=")) return truth(c <= 0);
                return truth(c >= 0);
            }
            double x = 0, y = 0;
            // Two texts are joined, '1' + '2' giving '12', but a text and a number are added: '1'
            // + 2 is 3.
            if (n.op == QLatin1String("+") && a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
                return a.toString() + b.toString();
            if (!asNumber(a, x) || !asNumber(b, y))
                fail(3464, QStringLiteral("Несоответствие типов данных в условии отбора."));
            if (n.op == QLatin1String("+")) return x + y;
            if (n.op == QLatin1String("-")) return x - y;
            if (n.op == QLatin1String("*")) return x * y;
            if (y == 0) fail(11, QStringLiteral("Деление на ноль"));
            if (n.op == QLatin1String("/")) return x / y;
            return std::fmod(vb::RoundHalfEven(x), vb::RoundHalfEven(y));
        }
        case K::Like: {
            const QVariant a = eval(*n.kids[0], field), p = eval(*n.kids[1], field);
            if (isNull(a) || isNull(p)) return QVariant();
            // Raising both sides to upper case makes the match ignore letter case.
            const bool m = vb::Like(a.toString().toUpper(), p.toString().toUpper());
            return truth(m != n.negate);
        }
        case K::IsNull: return truth(isNull(eval(*n.kids[0], field)) != n.negate);
        case K::In: {
            const QVariant a = eval(*n.kids[0], field);
            if (isNull(a)) return QVariant();
            bool found = false;
            // Starts at 1 because kids[0] is the tested value. A null in the list matches nothing,
            // and items after the first match are not evaluated.
            for (size_t i = 1; i < n.kids.size() && !found; ++i) {
                const QVariant v = eval(*n.kids[i], field);
                found = !isNull(v) && compareValues(a, v) == 0;
            }
            return truth(found != n.negate);
        }
        case K::Between: {
            const QVariant a = eval(*n.kids[0], field), lo = eval(*n.kids[1], field), hi = eval(*n.kids[2], field);
            if (isNull(a) || isNull(lo) || isNull(hi)) return QVariant();
            // Both bounds belong to the range.
            const bool in = compareValues(a, lo) >= 0 && compareValues(a, hi) <= 0;
            return truth(in != n.negate);
        }
    }
    return QVariant();
}

}  // namespace

// Parses once, so a syntax error is raised on construction, before any row is tested; matches then
// only walks the tree.
Criterion::Criterion(const QString& text) : root_(Parser(text).parse()) {}
Criterion::~Criterion() = default;

// A row whose criterion comes out null is not a match, just like one that comes out false.
bool Criterion::matches(const std::function<QVariant(const QString&)>& field) const {
    return isTrue(eval(*root_, field));
}

}  // namespace dao::detail
