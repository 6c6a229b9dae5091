// The lesson query builder's and its chooser's rules free of windows: the criteria's conditions and display texts,
// the WHERE part and SQL texts, the count caption, and a display text read back into a choice. The windows are
// frmSelect.cpp and frmSelDial.cpp.
#include "selectrules.h"

#include <algorithm>

#include "data/lessonlist.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/utils.h"

namespace {

// The spaces belong to the separator: ListChoice chops exactly these five characters off its end
// and RestoreListChoice splits on them, so a change here must be carried into both.
const QString kOr = QStringLiteral(" ИЛИ ");

// The ten-character form matters beyond display, because RestoreDateChoice cuts a period's first
// date out by position and length.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The text from a 1-based character position on, as a date; none when it is not one.
std::optional<QDate> dateFrom(const QString& text, int position, int length = -1) {
    // The display texts leave a space between caption and date, which the trim removes; length -1
    // makes mid run to the end of the text.
    return ListDate(text.mid(position - 1, length).trimmed());
}

}  // namespace

QString SelectWhere(const Conditions& usl) {
    QString w;
    // Each condition gets its own parentheses because it may hold OR, which binds weaker than the
    // AND put between criteria.
    for (int k = 1; k <= 12; ++k)
        if (!usl[k].isEmpty()) w += QStringLiteral(" (") + usl[k] + QStringLiteral(") AND ");
    if (w.isEmpty()) return {};
    // Drops the last " AND " but keeps the parenthesis before it: conditions A and B give " WHERE
    // (A) AND  (B)".
    w.chop(5);
    return QStringLiteral(" WHERE ") + w;
}

QString SelectCountSQL(const QString& where) {
    // The outer joins keep UROKI rows that have no match in the other tables, and they bring in
    // SPPREP.IDK, SPGRUP.IDO and SPKAUD.IDT, which the conditions of criteria 6, 7 and 8 test.
    return QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] ") +
           QStringLiteral(
               "FROM ((SPPREP RIGHT JOIN UROKI ON SPPREP.IDP = UROKI.IDP) LEFT JOIN SPGRUP ON UROKI.IDG = "
               "SPGRUP.IDG) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA") +
           where + QStringLiteral(";");
}

QString SelectListSQL(const QString& where) {
    // `where` must be empty or bring its own leading space, as SelectWhere returns it. Rows with
    // IDR above 0 come before those with IDR 0.
    return LessonListSelect() + where + QStringLiteral(" ORDER BY UROKI.IDR DESC , UROKI.DAT, UROKI.UR;");
}

QString CountCaption(qint64 n, int chasUr) {
    QString s = QStringLiteral("Запросу соответствует ") + QString::number(n) + QStringLiteral(" ") +
                Term(QStringLiteral("занятий")) + QStringLiteral(" (запретов)");
    // With n = 15 and chasUr = 2 this adds " или 30 часов"; at 1 the hours would only repeat the
    // count.
    if (chasUr > 1) s += QStringLiteral(" или ") + QString::number(n * chasUr) + QStringLiteral(" часов");
    return s + QStringLiteral(".");
}

// ---- The value chooser ----

QString CriterionCaption(int k) {
    switch (k) {
        case 1: return Term(QStringLiteral("Преподаватель"));
        case 2: return Term(QStringLiteral("Группа"));
        case 3: return QStringLiteral("Подгруппа");
        case 4: return QStringLiteral("Аудитория");
        case 5: return Term(QStringLiteral("Дисциплина"));
        case 6: return Term(QStringLiteral("Кафедра"));
        case 7: return Term(QStringLiteral("Специальность"));
        case 8: return QStringLiteral("Тип аудитории");
        case 9: return QStringLiteral("Дата (период)");
        case 10: return QStringLiteral("Номер ") + Term(QStringLiteral("занятия"));
        case 11: return QStringLiteral("Тип выборки");
        default: return {};
    }
}

QString ChooserCaption(int k) {
    static const char* const captions[] = {
        "",        "Преподаватели", "Учебные группы", "Подгруппы",     "Аудитории",      "Дисциплины",
        "Кафедры", "Специальности", "Типы аудиторий", "Дата (период)", "Номера занятий", "Тип выборки"};
    // The range test must come before the array is indexed; entry 0 is a filler that lets k serve
    // as the index.
    if (k < 1 || k > 11) return {};
    return Term(QString::fromUtf8(captions[k]));
}

QString CriterionPrefix(int k) {
    static const char* const columns[] = {"",           "UROKI.IDP", "UROKI.IDG",  "UROKI.IDGG",
                                          "UROKI.IDA",  "UROKI.IDD", "SPPREP.IDK", "SPGRUP.IDO",
                                          "SPKAUD.IDT", "",          "UROKI.UR",   "UROKI.IDR"};
    // Criterion 9 has no key to compare with: DateChoice builds its whole condition.
    if (k < 1 || k > 11 || k == 9) return {};
    // One parenthesis stays open for the caller to close after the key: criterion 1 with key 5
    // becomes "((UROKI.IDP)=5)".
    return QStringLiteral("((") + QString::fromLatin1(columns[k]) + QStringLiteral(")=");
}

const QStringList& RecordKindTexts() {
    // The order is tied to `pieces` in RecordKindCondition, where a position in this list picks
    // the condition.
    static const QStringList texts{
        QStringLiteral("Учебные занятия текущего расписания"), QStringLiteral("Учебные занятия основного расписания"),
        QStringLiteral("Запреты текущего расписания"), QStringLiteral("Запреты основного расписания")};
    return texts;
}

Choice ListChoice(int k, const QList<ChoiceItem>& items, const QList<int>& marked, int current) {
    Choice c;
    const QString prefix = CriterionPrefix(k);
    QList<int> order = marked;
    // Sorting a copy puts the texts in list order whatever order they were marked in;
    // RestoreListChoice searches forward only and would miss texts out of order.
    std::sort(order.begin(), order.end());
    for (int i : order) {
        if (i < 0 || i >= items.size()) continue;
        c.text += items[i].text.trimmed() + kOr;
        c.sql += prefix + QString::number(items[i].value) + QStringLiteral(") OR ");
    }
    // Nothing valid was marked, since each accepted item adds at least the separator. Without a
    // valid current item either, both strings stay empty and SelectWhere passes over the
    // criterion.
    if (c.text.isEmpty()) {
        if (current >= 0 && current < items.size()) {
            c.text = items[current].text;
            c.sql = prefix + QString::number(items[current].value) + QStringLiteral(")");
        }
        return c;
    }
    // Five characters for " ИЛИ ", four for " OR ": keys 4 and 7 of criterion 1 leave
    // "((UROKI.IDP)=4) OR ((UROKI.IDP)=7)".
    c.text.chop(5);
    c.sql.chop(4);
    return c;
}

QString RecordKindCondition(const QList<int>& marked, int current, int veros) {
    const QString v = QString::number(veros);
    // IDR 0 selects the current timetable and `veros` the main one, while ZP tells bans from
    // lessons. Each piece ends in the four characters chopped below.
    const QString pieces[4] = {
        QStringLiteral("(((UROKI.IDR)=0) AND ((UROKI.ZP)=False)) OR "),
        QStringLiteral("(((UROKI.IDR)=") + v + QStringLiteral(") AND ((UROKI.ZP)=False)) OR "),
        QStringLiteral("(((UROKI.IDR)=0) AND ((UROKI.ZP)=True)) OR "),
        QStringLiteral("(((UROKI.IDR)=") + v + QStringLiteral(") AND ((UROKI.ZP)=True)) OR "),
    };
    QString sql;
    for (int i = 0; i < 4; ++i)
        if (marked.isEmpty() ? i == current : marked.contains(i)) sql += pieces[i];
    if (!sql.isEmpty()) sql.chop(4);
    return sql;
}

RestoredChoice RestoreListChoice(const QString& text, const QStringList& itemTexts) {
    RestoredChoice r;
    if (text.isEmpty() || itemTexts.isEmpty()) return r;
    const int last = int(itemTexts.size()) - 1;
    // The added separator ends the last text like the others, so one split handles them all.
    QString rest = text + kOr;
    int i = 0, restored = 0;
    while (!rest.isEmpty()) {
        const int at = int(rest.indexOf(kOr));
        const QString wanted = (at < 0 ? rest : rest.left(at)).trimmed();
        rest = at < 0 ? QString() : rest.mid(at + kOr.size());
        // The search goes on from where the last text was found, so texts are found in list order only.
        while (i <= last && itemTexts[i].trimmed() != wanted) ++i;
        // `i` stays on the item found, so a repeated text finds it again without a second mark.
        // Once a text is missing, `i` is past the end and no later text can match.
        if (i <= last) {
            if (!r.marked.contains(i)) r.marked << i;
            ++restored;
        }
    }
    if (restored >= 2) {
        // Items A, B, C, D with "A ИЛИ C" mark 0 and 2 and make 3 current, the item after the last
        // match; at the list's end the last item is taken.
        r.current = i < last ? i + 1 : last;
    } else {
        // A single choice comes back as the current item without a mark, from which ListChoice
        // builds the same condition. The min keeps the index inside the list when the search ran
        // past it.
        r.marked.clear();
        r.current = std::min(i, last);
    }
    return r;
}

Choice DateChoice(int option, const std::array<QDate, 5>& d, const std::function<QDate(const QDate&)>& osnDate) {
    const auto s = [](const QDate& x) { return QStringLiteral("#") + SqlDate(x) + QStringLiteral("#"); };
    const auto one = [&](const QString& caption, const QString& op, const QDate& x) {
        // Rows with IDR 0 are compared with the real day, rows with IDR above 0 with the day
        // osnDate gives for it, so one choice covers both timetables.
        return Choice{caption + QStringLiteral(" ") + dateText(x),
                      QStringLiteral("(((UROKI.DAT)") + op + s(x) +
                          QStringLiteral(") AND ((UROKI.IDR)=0)) OR (((UROKI.IDR)>0) AND ((UROKI.DAT)") + op +
                          s(osnDate(x)) + QStringLiteral("))")};
    };
    switch (option) {
        case 0: return one(QStringLiteral("Дата точно:"), QStringLiteral("="), d[0]);
        case 1: return one(QStringLiteral("Раньше:"), QStringLiteral("<"), d[1]);
        case 2: return one(QStringLiteral("Позже:"), QStringLiteral(">"), d[2]);
        case 3:
            return Choice{
                QStringLiteral("C: ") + dateText(d[3]) + QStringLiteral(" по: ") + dateText(d[4]),
                QStringLiteral("(((UROKI.DAT)>=") + s(d[3]) + QStringLiteral(") AND ((UROKI.DAT)<=") + s(d[4]) +
                    QStringLiteral(") AND ((UROKI.IDR)=0)) OR (((UROKI.IDR)>0) AND ((UROKI.DAT)>=") + s(osnDate(d[3])) +
                    QStringLiteral(") AND ((UROKI.DAT)<=") + s(osnDate(d[4])) + QStringLiteral("))")};
        default: return {};
    }
}

DateState RestoreDateChoice(const QString& text, DateState st) {
    const auto take = [&](int option, int picker, std::optional<QDate> d) {
        // The option follows the caption even when the date cannot be read; the picker then keeps
        // its default.
        st.option = option;
        if (d) st.dates[picker] = *d;
    };
    // Each length compared is that of the caption with its colon, and the date is read from the
    // next character: 11 here, so from 12.
    if (text.left(11) == QStringLiteral("Дата точно:")) {
        take(0, 0, dateFrom(text, 12));
    } else if (text.left(7) == QStringLiteral("Раньше:")) {
        take(1, 1, dateFrom(text, 8));
    } else if (text.left(6) == QStringLiteral("Позже:")) {
        take(2, 2, dateFrom(text, 7));
    } else if (text.left(2) == QStringLiteral("C:")) {
        take(3, 3, dateFrom(text, 4, 10));
        // Position 18 is the space after "по:", and the trim in dateFrom drops it.
        take(3, 4, dateFrom(text, 18));
    }
    return st;
}
