// Tokenizer and recursive-descent parser of the Jet SQL dialect.
#include "jetsql.h"
#include "jetsql_ast.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace jetsql {

// Takes the text between the # signs and returns false if it is no date or time; serial is written
// on success alone. "12/31/2024 6:00 PM" splits at the first blank into 45657 for the date and
// 0.75 for the time.
bool parseDateLiteral(const QString& body, double& serial) {
    QString s = body.trimmed();
    // Nothing between the signs is no date: a caller that wrote a date it did not have ("#" + an empty text + "#")
    // is told so, instead of its query quietly comparing with the calendar's day zero.
    if (s.isEmpty()) return false;
    QString timePart;
    int sp = s.indexOf(u' ');
    // For a bare time such as "6:00 PM" this split is wrong, leaving "6:00" as the date. The colon
    // test below notices that and takes the time from the whole body again.
    if (sp > 0) {
        timePart = s.mid(sp + 1).trimmed();
        s = s.left(sp);
    }
    double value = 0;
    if (!s.isEmpty() && !s.contains(u':')) {
        // Day, month and year between any of / , - . (an empty part is a part, and fails as a number).
        QStringList parts;
        // The loop runs one step past the last character so that the final part is closed too.
        // "1//2024" yields an empty middle part, which fails as a number below.
        for (qsizetype i = 0, from = 0; i <= s.size(); ++i)
            if (i == s.size() || s[i] == u'/' || s[i] == u',' || s[i] == u'-' || s[i] == u'.') {
                parts << s.mid(from, i - from);
                from = i + 1;
            }
        if (parts.size() != 3) return false;
        bool ok1, ok2, ok3;
        int a = parts[0].toInt(&ok1), b = parts[1].toInt(&ok2), c = parts[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3) return false;
        int y, m, d;
        // Four characters in front mean year, month, day, as in 2024-12-31. Otherwise the month
        // comes first whatever the separator is, so 01.02.2024 is 2 January.
        if (parts[0].size() == 4) {
            y = a, m = b, d = c;
        } else {
            m = a, d = b, y = c;
            // The same window as in DateSerial: 29 is 2029 and 30 is 1930.
            if (parts[2].size() <= 2) y += (y < 30 ? 2000 : 1900);
        }
        QDate date(y, m, d);
        // Parts in the right form may still name no day, such as 02/30/2024.
        if (!date.isValid()) return false;
        value = vb::ToSerial(date);
    } else if (!s.isEmpty()) {
        // No date: the whole literal is the time, its AM or PM included.
        timePart = body.trimmed();
    }
    if (!timePart.isEmpty()) {
        QString t = timePart;
        bool pm = false, am = false;
        // The mark is cut off before the split, with or without a blank in front of it; otherwise
        // it would stay stuck to the last part.
        if (t.endsWith(QLatin1String("PM"), Qt::CaseInsensitive))
            pm = true, t.chop(2);
        else if (t.endsWith(QLatin1String("AM"), Qt::CaseInsensitive))
            am = true, t.chop(2);
        QStringList tp = t.trimmed().split(u':');
        if (tp.size() < 2 || tp.size() > 3) return false;
        int h = tp[0].toInt(), mi = tp[1].toInt(), se = tp.size() == 3 ? tp[2].toInt() : 0;
        // Twelve is the special hour: 12 PM stays 12 and 12 AM becomes 0, while 6 PM becomes 18.
        if (pm && h < 12) h += 12;
        if (am && h == 12) h = 0;
        if (h > 23 || mi > 59 || se > 59) return false;
        // The time is added as a fraction of the day. Without a date the value is still 0, so
        // "6:00 PM" alone gives 0.75.
        value += (h * 3600 + mi * 60 + se) / 86400.0;
    }
    serial = value;
    return true;
}

}  // namespace jetsql

namespace jetsql::ast {
namespace {

// Ident and Bracket are separate because a bracketed name is never a keyword: isWord looks at
// Ident tokens alone, so [Select] can name a column.
enum class Tok { End, Ident, Bracket, String, Number, Date, Op, Param };

struct Token {
    Tok type = Tok::End;
    QString text;  // identifier/bracket content, string value, operator, number text
    // Set for Number, as its value, and for Date, as its serial.
    double num = 0;
    // Offset of the token in the statement, from which error messages quote the text.
    int pos = 0;
};

// The message quotes up to 40 characters from the failing token. Being noreturn, it lets parser
// methods end with a failure and no return value.
[[noreturn]] void syntaxError(const QString& text, int pos, int number = 3075) {
    QString near = text.mid(pos, 40).trimmed();
    throw vb::RuntimeError(
        number, QStringLiteral("Синтаксическая ошибка (пропущен оператор) в выражении запроса «%1».").arg(near));
}

// isLetter covers letters of any script, so Cyrillic names need no brackets.
bool identStart(QChar c) { return c.isLetter() || c == u'_'; }
// The $ is taken inside a name so that a word such as Left$ stays one token.
bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Splits the whole statement before parsing starts, so an unclosed string, bracket or bad date is
// reported ahead of any grammar error. The list ends with an End token, on which the parser's
// look-ahead relies.
std::vector<Token> tokenize(const QString& text) {
    std::vector<Token> out;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == u'[') {
            int j = text.indexOf(u']', i + 1);
            if (j < 0)
                throw vb::RuntimeError(
                    3075,
                    QStringLiteral("Пропущена скобка или элемент в выражении запроса «%1».").arg(text.mid(i, 40)));
            t.type = Tok::Bracket;
            // The content is kept exactly, blanks included, up to the first closing bracket; there
            // is no escape for a bracket inside a name.
            t.text = text.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == u'"' || c == u'\'') {
            QString v;
            int j = i + 1;
            // A string ends at the same quote that opened it, so the other kind is an ordinary
            // character inside. A doubled quote stands for one: 'it''s' is read as it's.
            for (;;) {
                if (j >= n)
                    throw vb::RuntimeError(3075,
                                           QStringLiteral("Синтаксическая ошибка в строке в выражении запроса «%1».")
                                               .arg(text.mid(i, 40)));
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += text[j++];
            }
            t.type = Tok::String;
            t.text = v;
            i = j + 1;
        } else if (c == u'#') {
            int j = text.indexOf(u'#', i + 1);
            double serial = 0;
            // The test for the closing sign must come first, as the length passed to mid is
            // computed from its position.
            if (j < 0 || !parseDateLiteral(text.mid(i + 1, j - i - 1), serial))
                throw vb::RuntimeError(
                    3075,
                    QStringLiteral("Синтаксическая ошибка в дате в выражении запроса «%1».").arg(text.mid(i, 40)));
            t.type = Tok::Date;
            t.num = serial;
            // The text keeps the # signs, as they stood in the statement; the value is in num.
            t.text = text.mid(i, j - i + 1);
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            // A sign is not part of the number: "1-2" must give three tokens, and a leading minus
            // is left to the parser's unary().
            int j = i;
            while (j < n && text[j].isDigit()) ++j;
            if (j < n && text[j] == u'.') {
                ++j;
                while (j < n && text[j].isDigit()) ++j;
            }
            if (j < n && (text[j] == u'e' || text[j] == u'E')) {
                // The exponent is tried ahead with k and accepted if a digit follows. "2e3" is
                // 2000, while in "2e" the number ends at 2 and e starts a name.
                int k = j + 1;
                if (k < n && (text[k] == u'+' || text[k] == u'-')) ++k;
                if (k < n && text[k].isDigit()) {
                    j = k;
                    while (j < n && text[j].isDigit()) ++j;
                }
            }
            t.type = Tok::Number;
            t.text = text.mid(i, j - i);
            t.num = t.text.toDouble();
            i = j;
        } else if (identStart(c)) {
            int j = i;
            while (j < n && identChar(text[j])) ++j;
            t.type = Tok::Ident;
            t.text = text.mid(i, j - i);
            i = j;
        } else if (c == u'?') {
            t.type = Tok::Param;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            // Pairs are tried before single characters, or "<=" would come out as two operators.
            // "==" is listed just to be refused below, since it would otherwise pass as two equal
            // signs.
            static const char* two[] = {"<>", "<=", ">=", "=<", "=>", "><", "=="};
            QString op;
            // At the last character the view holds a single one, so no pair matches and nothing is
            // read past the end.
            const QStringView next = QStringView(text).mid(i, 2);
            for (const char* tw : two) {
                if (next == QLatin1String(tw)) {
                    op = QLatin1String(tw);
                    break;
                }
            }
            if (op == QLatin1String("==")) syntaxError(text, i);
            // The swapped spellings are brought to one form here, so compare() has to know three
            // two-character operators and not six.
            if (op == QLatin1String("=<")) op = QStringLiteral("<=");
            if (op == QLatin1String("=>")) op = QStringLiteral(">=");
            if (op == QLatin1String("><")) op = QStringLiteral("<>");
            if (op.isEmpty()) {
                // A character outside this set can start no token and is an error at its own
                // place.
                if (QStringLiteral("()=<>,.!*/\\+-&^;").contains(c))
                    op = c;
                else
                    syntaxError(text, i);
                i += 1;
            } else {
                i += 2;
            }
            t.type = Tok::Op;
            t.text = op;
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.type = Tok::End;
    // An error at the end of the statement points past the last character, so its quoted text is
    // empty.
    end.pos = n;
    out.push_back(end);
    return out;
}

// Words that end an expression or a table reference; never taken as an implicit alias.
const QSet<QString>& reserved() {
    // Entries are upper case and isName() raises the word before looking it up. A new keyword that
    // may follow a table must be added here: without WHERE in the list, "FROM a WHERE x" would
    // take WHERE as the alias of a.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),  QStringLiteral("ORDER"),     QStringLiteral("HAVING"),
        QStringLiteral("UNION"),  QStringLiteral("ON"),        QStringLiteral("INNER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),     QStringLiteral("JOIN"),
        QStringLiteral("OUTER"),  QStringLiteral("AS"),        QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),       QStringLiteral("PIVOT"),
        QStringLiteral("SET"),    QStringLiteral("BY"),        QStringLiteral("IN"),
        QStringLiteral("IS"),     QStringLiteral("LIKE"),      QStringLiteral("BETWEEN"),
        QStringLiteral("INTO"),   QStringLiteral("VALUES"),    QStringLiteral("XOR"),
        QStringLiteral("MOD"),    QStringLiteral("DISTINCT"),  QStringLiteral("DISTINCTROW"),
        QStringLiteral("TOP"),    QStringLiteral("ALL"),       QStringLiteral("ASC"),
        QStringLiteral("DESC"),   QStringLiteral("TRANSFORM"), QStringLiteral("EQV"),
        QStringLiteral("IMP"),    QStringLiteral("FULL"),
    };
    return words;
}

// Roughly one method per grammar rule. Each starts with the current token at the beginning of its
// construct and leaves it on the first token after it; on a mismatch it throws, and the half-built
// tree is dropped. An object parses one statement, since its position and parameter count run on.
class Parser {
public:
    explicit Parser(const QString& text) : text_(text), toks_(tokenize(text)) {}

    Statement statement() {
        Statement st;
        // A union may begin with a bracketed branch, so "(" followed by SELECT is a query as well.
        if (isWord("SELECT") || (isOp("(") && peekWord(1, "SELECT"))) {
            st.kind = Statement::Select;
            st.query = query();
        } else if (isWord("TRANSFORM")) {
            st.kind = Statement::Transform;
            st.transform = transform();
        } else if (isWord("UPDATE")) {
            st.kind = Statement::Update;
            st.update = update();
        } else if (isWord("DELETE")) {
            st.kind = Statement::Delete;
            st.del = del();
        } else if (isWord("INSERT")) {
            st.kind = Statement::Insert;
            st.insert = insert();
        } else {
            throw vb::RuntimeError(
                3129,
                QStringLiteral("Недопустимая инструкция SQL: ожидается DELETE, INSERT, PROCEDURE, SELECT или UPDATE."));
        }
        while (isOp(";")) ++p_;
        // What no rule consumed is an error. This also catches clauses in the wrong order and a
        // second statement after a semicolon.
        if (cur().type != Tok::End) fail();
        // Read after the whole statement is parsed, because primary() raises the count at each
        // "?".
        st.parameterCount = params_;
        return st;
    }

private:
    // A reference used for error messages, so the text must outlive the parser.
    const QString& text_;
    std::vector<Token> toks_;
    // Index of the current token. It moves past tokens that were recognised and so never goes
    // beyond End.
    size_t p_ = 0;
    int params_ = 0;
    // While set, compare() leaves IN alone. transform() turns it on for the PIVOT expression.
    bool noIn_ = false;

    const Token& cur() const { return toks_[p_]; }
    // Looking past the end yields the End token, so callers may test several tokens ahead without
    // checking the length.
    const Token& peek(size_t k) const { return toks_[std::min(p_ + k, toks_.size() - 1)]; }
    // Reports at the current token, so call it before stepping over the offending one.
    [[noreturn]] void fail(int number = 3075) const { syntaxError(text_, cur().pos, number); }
    bool isOp(const char* op) const { return cur().type == Tok::Op && cur().text == QLatin1String(op); }
    bool isWord(const char* w) const {
        return cur().type == Tok::Ident && cur().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool peekWord(size_t k, const char* w) const {
        const Token& t = peek(k);
        return t.type == Tok::Ident && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    // The accept methods step forward on a match and otherwise change nothing, so they can be
    // tried one after another; the expect methods turn a mismatch into an error.
    bool acceptOp(const char* op) {
        if (!isOp(op)) return false;
        ++p_;
        return true;
    }
    bool acceptWord(const char* w) {
        if (!isWord(w)) return false;
        ++p_;
        return true;
    }
    void expectOp(const char* op) {
        if (!acceptOp(op)) fail();
    }
    void expectWord(const char* w, int number = 3075) {
        if (!acceptWord(w)) fail(number);
    }
    // Tells whether a name may start here without AS in front: brackets always may, a bare word if
    // it is not reserved.
    bool isName() const {
        return cur().type == Tok::Bracket || (cur().type == Tok::Ident && !reserved().contains(cur().text.toUpper()));
    }
    QString name() {
        // Unlike isName(), this takes reserved words too, because it is called where the grammar
        // already demands a name, for instance after AS.
        if (cur().type == Tok::Bracket || cur().type == Tok::Ident) {
            QString s = cur().text;
            ++p_;
            return s;
        }
        fail();
    }

    // --- queries
    QueryP query() {
        auto q = std::make_shared<Query>();
        q->branches.push_back(selectBranch());
        while (isWord("UNION")) {
            ++p_;
            bool all = acceptWord("ALL");
            // Entry i tells how branch i and branch i + 1 are joined, so this list is one shorter
            // than the branches.
            q->unionAll.push_back(all);
            q->branches.push_back(selectBranch());
        }
        // An ORDER BY at the end of a union is parsed as part of its last SELECT but sorts the
        // whole result, so it moves up to the query. A query with one branch keeps it in its
        // SELECT.
        if (q->branches.size() > 1) {
            q->orderBy = std::move(q->branches.back()->orderBy);
            // A moved-from vector has no promised content, so it is emptied explicitly.
            q->branches.back()->orderBy.clear();
        }
        return q;
    }

    SelectP selectBranch() {
        if (acceptOp("(")) {
            // A parenthesised branch: (SELECT ...)
            QueryP inner = query();
            expectOp(")");
            // One SELECT in parentheses is the SELECT itself. A bracketed union cannot be a single
            // branch and is wrapped below as a derived table.
            if (inner->branches.size() == 1 && inner->orderBy.empty()) return inner->branches[0];
            // Wrap as SELECT * FROM (inner)
            auto s = std::make_shared<Select>();
            auto star = std::make_shared<Expr>();
            star->kind = Expr::Star;
            s->items.push_back({star, {}});
            auto tr = std::make_shared<TableRef>();
            tr->kind = TableRef::Derived;
            tr->derived = inner;
            s->from.push_back(tr);
            return s;
        }
        expectWord("SELECT");
        auto s = std::make_shared<Select>();
        // The words may come in any order. ALL is the default and is dropped; TOP counts when a
        // number follows it.
        for (;;) {
            if (acceptWord("DISTINCT"))
                s->distinct = true;
            else if (acceptWord("DISTINCTROW"))
                s->distinctRow = true;
            else if (acceptWord("ALL")) {
            } else if (isWord("TOP") && peek(1).type == Tok::Number) {
                ++p_;
                s->top = static_cast<long long>(cur().num);
                ++p_;
                // PERCENT is recognised at this place alone and is not reserved, so it can still
                // serve as a name elsewhere.
                if (acceptWord("PERCENT")) s->topPercent = true;
            } else
                break;
        }
        // The clauses after the list are optional, FROM included, but their order is fixed: one
        // that comes too early is left unread and refused by the caller.
        selectList(*s);
        if (acceptWord("FROM")) s->from = fromList();
        if (acceptWord("WHERE")) s->where = expr();
        if (isWord("GROUP")) {
            ++p_;
            expectWord("BY");
            do s->groupBy.push_back(expr());
            while (acceptOp(","));
        }
        if (acceptWord("HAVING")) s->having = expr();
        if (isWord("ORDER")) {
            ++p_;
            expectWord("BY");
            s->orderBy = orderList();
        }
        return s;
    }

    std::vector<OrderItem> orderList() {
        std::vector<OrderItem> out;
        do {
            OrderItem o;
            o.expr = expr();
            // ASC is the default, so it is read and leaves no trace in the item.
            if (acceptWord("DESC"))
                o.desc = true;
            else
                acceptWord("ASC");
            out.push_back(o);
        } while (acceptOp(","));
        return out;
    }

    void selectList(Select& s) {
        do {
            SelectItem item;
            // A star is looked for before expr(), which takes "*" as multiplication and would
            // refuse it here.
            if (acceptOp("*")) {
                auto star = std::make_shared<Expr>();
                star->kind = Expr::Star;
                item.expr = star;
            } else if ((cur().type == Tok::Ident || cur().type == Tok::Bracket) && peek(1).type == Tok::Op &&
                       (peek(1).text == u'.' || peek(1).text == u'!') && peek(2).type == Tok::Op &&
                       peek(2).text == u'*') {
                auto star = std::make_shared<Expr>();
                star->kind = Expr::Star;
                // The name in front of the star is its table; a bare star has no names. The three
                // tokens skipped are the name, the dot or "!", and the star.
                star->names << cur().text;
                p_ += 3;
                item.expr = star;
            } else {
                item.expr = expr();
                // A select item gets an alias through AS alone, so "SELECT a b" leaves b unread
                // and ends in an error.
                if (acceptWord("AS")) item.alias = name();
            }
            s.items.push_back(item);
        } while (acceptOp(","));
    }

    std::vector<TableRefP> fromList() {
        std::vector<TableRefP> out;
        do out.push_back(joined());
        while (acceptOp(","));
        return out;
    }

    // Joins grow to the left: A INNER JOIN B ON x LEFT JOIN C ON y becomes a join of (A, B) with
    // C.
    TableRefP joined() {
        TableRefP left = tablePrimary();
        for (;;) {
            QString type;
            // The word after it is checked too, before anything is consumed.
            if (isWord("INNER") && peekWord(1, "JOIN")) {
                type = QStringLiteral("INNER");
                p_ += 2;
            } else if ((isWord("LEFT") || isWord("RIGHT")) && (peekWord(1, "JOIN") || peekWord(1, "OUTER"))) {
                // Stored in upper case, so the tree holds INNER, LEFT or RIGHT however the
                // statement wrote it. OUTER adds nothing and is dropped.
                type = cur().text.toUpper();
                ++p_;
                acceptWord("OUTER");
                expectWord("JOIN", 3131);
            } else if (isWord("JOIN")) {
                // Jet needs the join type; a bare JOIN is a FROM clause error there too.
                fail(3131);
            } else {
                break;
            }
            auto j = std::make_shared<TableRef>();
            j->kind = TableRef::Join;
            j->joinType = type;
            j->left = left;
            // The right side is a single table or a parenthesised group, so a join nested on the
            // right needs its own parentheses.
            j->right = tablePrimary();
            // A missing ON or JOIN is reported as 3131, the error of the FROM clause, not as a
            // general syntax error.
            expectWord("ON", 3131);
            j->on = expr();
            left = j;
        }
        return left;
    }

    TableRefP tablePrimary() {
        auto t = std::make_shared<TableRef>();
        if (acceptOp("(")) {
            // An opening parenthesis starts either a derived table or a grouped join; a SELECT
            // directly behind it, or behind one more parenthesis, decides.
            if (isWord("SELECT") || (isOp("(") && peekWord(1, "SELECT"))) {
                t->kind = TableRef::Derived;
                t->derived = query();
                expectOp(")");
                alias(*t);
                return t;
            }
            // The group gets no node of its own: the shape of the tree already shows what is
            // joined first.
            TableRefP inner = joined();
            expectOp(")");
            return inner;
        }
        if (!(cur().type == Tok::Bracket || cur().type == Tok::Ident)) fail(3131);
        t->kind = TableRef::Table;
        t->name = name();
        alias(*t);
        return t;
    }

    void alias(TableRef& t) {
        // Without AS the next word counts as an alias if isName() allows it, which keeps ON,
        // WHERE, SET and the join words for the caller.
        if (acceptWord("AS"))
            t.alias = name();
        else if (isName())
            t.alias = name();
    }

    std::shared_ptr<Transform> transform() {
        expectWord("TRANSFORM");
        auto t = std::make_shared<Transform>();
        t->aggregate = expr();
        if (acceptWord("AS")) t->aggregateAlias = name();
        QueryP q = query();
        // A crosstab reads one SELECT, so a union is refused.
        if (q->branches.size() != 1) fail();
        t->select = q->branches[0];
        expectWord("PIVOT");
        noIn_ = true;  // "PIVOT x IN (...)" lists the pivot values; it is not a condition
        // The SELECT before it ended at PIVOT because that word is reserved and could not become
        // the alias of its last table.
        t->pivot = expr();
        // Cleared before the value list is read, so the values themselves are parsed as normal
        // expressions.
        noIn_ = false;
        if (acceptWord("IN")) {
            // Recorded apart from the list, so that a fixed set of columns can be told from none
            // given.
            t->hasIn = true;
            expectOp("(");
            do t->pivotIn.push_back(expr());
            while (acceptOp(","));
            expectOp(")");
        }
        return t;
    }

    std::shared_ptr<Update> update() {
        expectWord("UPDATE");
        auto u = std::make_shared<Update>();
        // The target is parsed like a table of a FROM clause, so an update may run over a join.
        u->target = joined();
        expectWord("SET");
        do {
            // primary() is used because expr() would read "a = 1" as one comparison and leave no
            // assignment.
            ExprP col = primary();
            if (col->kind != Expr::Column) fail();
            expectOp("=");
            u->sets.emplace_back(col, expr());
        } while (acceptOp(","));
        if (acceptWord("WHERE")) u->where = expr();
        return u;
    }

    std::shared_ptr<Delete> del() {
        expectWord("DELETE");
        auto d = std::make_shared<Delete>();
        // Three forms are taken: a star, a list of tables or fields, or FROM straight away.
        if (acceptOp("*")) {
            d->star = true;
        } else if (!isWord("FROM")) {
            do {
                QString q = name();
                // "!" and "." mean the same here and both are stored as a dot: DELETE t!* gives
                // "t.*".
                if (acceptOp(".") || acceptOp("!")) {
                    if (acceptOp("*"))
                        d->what << q + QStringLiteral(".*");
                    else
                        d->what << q + u'.' + name();
                } else {
                    d->what << q;
                }
            } while (acceptOp(","));
        }
        expectWord("FROM");
        d->from = fromList();
        if (acceptWord("WHERE")) d->where = expr();
        return d;
    }

    std::shared_ptr<Insert> insert() {
        expectWord("INSERT");
        expectWord("INTO");
        auto ins = std::make_shared<Insert>();
        ins->table = name();
        if (acceptOp("(")) {
            do {
                QString c = name();
                // For a qualified column the table part is dropped and the last name kept, as the
                // table is known from INTO.
                if (acceptOp(".") || acceptOp("!")) c = name();
                ins->columns << c;
            } while (acceptOp(","));
            expectOp(")");
        }
        // Each parenthesised list is one row and several may follow, split by commas. Without
        // VALUES the rows must come from a query.
        if (acceptWord("VALUES")) {
            do {
                expectOp("(");
                std::vector<ExprP> row;
                do row.push_back(expr());
                while (acceptOp(","));
                expectOp(")");
                ins->values.push_back(row);
            } while (acceptOp(","));
        } else {
            ins->select = query();
        }
        return ins;
    }

    // --- expressions
    static ExprP make(Expr::Kind k, QString text = {}, std::vector<ExprP> args = {}) {
        auto e = std::make_shared<Expr>();
        e->kind = k;
        e->text = std::move(text);
        e->args = std::move(args);
        return e;
    }

    // The methods below go from the loosest operator to the tightest: IMP, EQV, XOR, OR, AND, NOT,
    // comparison, &, + and -, MOD, \, * and /, sign, ^. Each asks the next for its operands, and
    // the loops group to the left, so 10 - 4 - 3 is (10 - 4) - 3.
    ExprP expr() { return imp(); }
    ExprP imp() {
        ExprP l = eqv();
        while (isWord("IMP")) {
            ++p_;
            l = make(Expr::Binary, QStringLiteral("IMP"), {l, eqv()});
        }
        return l;
    }
    ExprP eqv() {
        ExprP l = xorE();
        while (isWord("EQV")) {
            ++p_;
            l = make(Expr::Binary, QStringLiteral("EQV"), {l, xorE()});
        }
        return l;
    }
    ExprP xorE() {
        ExprP l = orE();
        while (isWord("XOR")) {
            ++p_;
            l = make(Expr::Binary, QStringLiteral("XOR"), {l, orE()});
        }
        return l;
    }
    ExprP orE() {
        ExprP l = andE();
        while (isWord("OR")) {
            ++p_;
            l = make(Expr::Binary, QStringLiteral("OR"), {l, andE()});
        }
        return l;
    }
    ExprP andE() {
        ExprP l = notE();
        while (isWord("AND")) {
            ++p_;
            l = make(Expr::Binary, QStringLiteral("AND"), {l, notE()});
        }
        return l;
    }
    ExprP notE() {
        // NOT binds more loosely than a comparison, so NOT a = b is NOT (a = b). Calling itself
        // allows a repeated NOT.
        if (acceptWord("NOT")) return make(Expr::Unary, QStringLiteral("NOT"), {notE()});
        return compare();
    }
    ExprP compare() {
        ExprP l = concat();
        // The result of one test becomes the left side of the next, so a = b = c is (a = b) = c.
        for (;;) {
            if (cur().type == Tok::Op &&
                (cur().text == u'=' || cur().text == u'<' || cur().text == u'>' || cur().text == QLatin1String("<>") ||
                 cur().text == QLatin1String("<=") || cur().text == QLatin1String(">="))) {
                QString op = cur().text;
                ++p_;
                l = make(Expr::Binary, op, {l, concat()});
                continue;
            }
            bool neg = false;
            size_t save = p_;
            // NOT in the middle is consumed when LIKE, BETWEEN or IN follows. It marks the node as
            // negated instead of wrapping it in a NOT.
            if (isWord("NOT") && (peekWord(1, "LIKE") || peekWord(1, "BETWEEN") || (!noIn_ && peekWord(1, "IN")))) {
                neg = true;
                ++p_;
            }
            if (acceptWord("LIKE")) {
                ExprP e = make(Expr::Like, {}, {l, concat()});
                e->negate = neg;
                l = e;
                continue;
            }
            if (acceptWord("BETWEEN")) {
                // The bounds are read below the level of AND. In "a BETWEEN 1 AND 5 AND b" the
                // first AND therefore parts the bounds and the second goes back to andE().
                ExprP lo = concat();
                expectWord("AND");
                ExprP hi = concat();
                // Arguments in order: the tested value, the lower bound, the upper bound.
                ExprP e = make(Expr::Between, {}, {l, lo, hi});
                e->negate = neg;
                l = e;
                continue;
            }
            if (!noIn_ && acceptWord("IN")) {
                expectOp("(");
                ExprP e;
                // The tested value is the first argument in both forms. A list adds its items
                // behind it, while a subquery goes into sub.
                if (isWord("SELECT")) {
                    e = make(Expr::InQuery, {}, {l});
                    e->sub = query();
                } else {
                    e = make(Expr::InList, {}, {l});
                    do e->args.push_back(expr());
                    while (acceptOp(","));
                }
                expectOp(")");
                e->negate = neg;
                l = e;
                continue;
            }
            p_ = save;
            if (acceptWord("IS")) {
                // Here NOT stands after IS, so it is read apart from the one above.
                bool n = acceptWord("NOT");
                expectWord("NULL");
                ExprP e = make(Expr::IsNull, {}, {l});
                e->negate = n;
                l = e;
                continue;
            }
            break;
        }
        return l;
    }
    ExprP concat() {
        ExprP l = additive();
        // & is looser than +, so a & 1 + 2 joins a with 3.
        while (isOp("&")) {
            ++p_;
            l = make(Expr::Binary, QStringLiteral("&"), {l, additive()});
        }
        return l;
    }
    ExprP additive() {
        ExprP l = modE();
        while (isOp("+") || isOp("-")) {
            QString op = cur().text;
            ++p_;
            l = make(Expr::Binary, op, {l, modE()});
        }
        return l;
    }
    ExprP modE() {
        ExprP l = intDiv();
        // MOD is looser than multiplication and \: 10 MOD 3 * 2 is 10 MOD 6 = 4.
        while (isWord("MOD")) {
            ++p_;
            l = make(Expr::Binary, QStringLiteral("MOD"), {l, intDiv()});
        }
        return l;
    }
    ExprP intDiv() {
        ExprP l = mul();
        while (isOp("\\")) {
            ++p_;
            l = make(Expr::Binary, QStringLiteral("\\"), {l, mul()});
        }
        return l;
    }
    ExprP mul() {
        ExprP l = unary();
        while (isOp("*") || isOp("/")) {
            QString op = cur().text;
            ++p_;
            l = make(Expr::Binary, op, {l, unary()});
        }
        return l;
    }
    ExprP unary() {
        if (isOp("-") || isOp("+")) {
            QString op = cur().text;
            ++p_;
            // The sign covers a whole power: -2 ^ 2 is -(2 ^ 2) = -4. Signs may be repeated.
            return make(Expr::Unary, op, {unary()});
        }
        return power();
    }
    ExprP power() {
        ExprP l = primary();
        // Powers group to the left too: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64.
        while (isOp("^")) {
            ++p_;
            ExprP r;
            // An exponent may carry one sign, as in 2 ^ -1. It is read here because primary()
            // accepts none.
            if (isOp("-") || isOp("+")) {
                QString op = cur().text;
                ++p_;
                r = make(Expr::Unary, op, {primary()});
            } else {
                r = primary();
            }
            l = make(Expr::Binary, QStringLiteral("^"), {l, r});
        }
        return l;
    }

    ExprP primary() {
        // The reference stays valid after the position moves on, as the token list is not changed
        // once it is built.
        const Token& t = cur();
        switch (t.type) {
            case Tok::Number: {
                ++p_;
                // The node keeps the written form beside the value.
                ExprP e = make(Expr::Number, t.text);
                e->num = t.num;
                return e;
            }
            case Tok::String: ++p_; return make(Expr::String, t.text);
            case Tok::Date: {
                ++p_;
                ExprP e = make(Expr::Date, t.text);
                e->num = t.num;
                return e;
            }
            case Tok::Param: {
                ++p_;
                ExprP e = make(Expr::Param);
                // Counting starts at 1. The parser does not read a "?" twice, so the numbers match
                // the places in the text.
                e->num = ++params_;  // Jet's parameters in the order they stand
                return e;
            }
            case Tok::Op:
                if (t.text == u'(') {
                    ++p_;
                    // A SELECT makes this a subquery used as a value; otherwise the parentheses
                    // stay in the tree as a Paren node.
                    if (isWord("SELECT")) {
                        ExprP e = make(Expr::Subquery);
                        e->sub = query();
                        expectOp(")");
                        return e;
                    }
                    ExprP inner = expr();
                    // The message quotes from the opening parenthesis, since the place where the
                    // closing one was missed says less.
                    if (!acceptOp(")"))
                        throw vb::RuntimeError(3075,
                                               QStringLiteral("Пропущена скобка или элемент в выражении запроса «%1».")
                                                   .arg(text_.mid(t.pos, 60).trimmed()));
                    return make(Expr::Paren, {}, {inner});
                }
                fail();
            case Tok::Ident: {
                // Constants come first, then EXISTS, calls and columns. The order matters because
                // NULL, TRUE, FALSE and EXISTS are not reserved words and would otherwise pass as
                // columns.
                const QString up = t.text.toUpper();
                if (up == QLatin1String("NULL")) {
                    ++p_;
                    return make(Expr::Null);
                }
                if (up == QLatin1String("TRUE")) {
                    ++p_;
                    ExprP e = make(Expr::Bool);
                    // True is -1 in Jet, the same value the SQL functions return.
                    e->num = -1;
                    return e;
                }
                if (up == QLatin1String("FALSE")) {
                    ++p_;
                    ExprP e = make(Expr::Bool);
                    e->num = 0;
                    return e;
                }
                // Without a parenthesis behind it, EXISTS is an ordinary name.
                if (up == QLatin1String("EXISTS") && peek(1).type == Tok::Op && peek(1).text == u'(') {
                    p_ += 2;
                    ExprP e = make(Expr::Exists);
                    e->sub = query();
                    expectOp(")");
                    return e;
                }
                // A word followed by "(" is a call. Blanks between them do not matter, as the
                // tokens hold none.
                const bool call = peek(1).type == Tok::Op && peek(1).text == u'(';
                // Left and Right are join words and functions alike.
                if (reserved().contains(up) && !(call && (up == QLatin1String("LEFT") || up == QLatin1String("RIGHT"))))
                    fail();
                if (call) {
                    // Steps over the name and the parenthesis. An empty list, as in Now(), skips
                    // the loop.
                    p_ += 2;
                    ExprP f = make(Expr::Func, t.text);
                    if (!isOp(")")) {
                        do {
                            // The star of Count(*) counts as an argument when ")" follows at once.
                            if (isOp("*") && (peek(1).text == u')')) {
                                ++p_;
                                f->args.push_back(make(Expr::Star));
                            } else {
                                f->args.push_back(expr());
                            }
                        } while (acceptOp(","));
                    }
                    if (!acceptOp(")"))
                        throw vb::RuntimeError(3075,
                                               QStringLiteral("Пропущена скобка или элемент в выражении запроса «%1».")
                                                   .arg(text_.mid(t.pos, 60).trimmed()));
                    return f;
                }
                return columnRef();
            }
            case Tok::Bracket: return columnRef();
            case Tok::End: fail();
        }
        fail();
    }

    // Reads a name of up to three parts joined by "." or "!". A fourth part is left unread, and
    // its separator then fails in the caller.
    ExprP columnRef() {
        ExprP e = make(Expr::Column);
        e->bracketed = cur().type == Tok::Bracket;
        e->names << cur().text;
        ++p_;
        while (cur().type == Tok::Op && (cur().text == u'.' || cur().text == u'!') &&
               (peek(1).type == Tok::Ident || peek(1).type == Tok::Bracket) && e->names.size() < 3) {
            e->names << peek(1).text;
            p_ += 2;
            // The mark holds for a single bracketed name; once a second part follows, the
            // reference is a qualified one.
            e->bracketed = false;
        }
        return e;
    }
};

}  // namespace

// Failures leave as vb::RuntimeError with Jet's number. The parser refers to the text, which lives
// until this call returns; the tree keeps its own strings.
Statement parse(const QString& text) {
    Parser p(text);
    return p.statement();
}

}  // namespace jetsql::ast
