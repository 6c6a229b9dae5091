// The rows of the lesson journal, the change log and the register read and formatted without a window, and the
// reader that reads them by position and orders them where they are. The windows that show them are frmUROKI.cpp,
// frmLAST.cpp and frmOsnNagr.cpp.
#include "journalrows.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <algorithm>
#include <functional>
#include <vector>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lessonlist.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/syscolor.h"
#include "refbooks/sprmodel.h"

namespace {

// A row's cell text: line breaks inside a value become one blank each.
QString cellText(const QVariant& v) {
    QString t = ValueText(v);
    if (t.contains(QLatin1String("\r\n"))) t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return t;
}

// The positions of the named fields in a query's result; throws when the result lacks one.
QList<int> fieldPositions(const dao::Recordset& rs, const QStringList& names) {
    QList<int> at;
    for (const QString& name : names) {
        const int i = rs.fieldIndex(name);
        if (i < 0) throw dao::DbError(3265, QStringLiteral("Элемент не найден в коллекции: ") + name);
        at << i;
    }
    return at;
}

// The lesson columns the lesson journal and the change-log viewer share (sub-items 2..13), then `more`.
QStringList lessonFields(const QStringList& more) {
    return QStringList{"DAT",   "URT",        "FAMIO",      "GRUP",       "IDGG",  "SPPRED.NAIM",
                       "KAUDI", "SPAUD.NAIM", "SPKAF.NAIM", "SPOTD.NAIM", "TRASP", "TZAP"} +
           more;
}

// Fills sub-items 2..13 of a lesson row: the date as the journals show it, the other columns as text.
// Returns the lesson's date.
QDate lessonCells(const dao::Recordset& rs, const QList<int>& at, int idrAt, JournalRow& row) {
    const QVariant dat = rs.value(at[0]);
    const QDate d = vb::DayDate(dat);
    const bool main = vb::Val0(rs.value(idrAt)) > 0;
    row.cells[2] = main && d.isValid() ? MainDateText(d) : cellText(dat);
    for (int i = 1; i < 12; ++i) row.cells[i + 2] = cellText(rs.value(at[i]));
    return main ? QDate() : d;
}

}  // namespace

QString MainDateText(const QDate& d) {
    const qint64 k = qint64(vb::ToSerial(d) - vb::kMainCycleStart) / 7 + 1;
    return QStringLiteral(" Нед.") + QString::number(k) + QStringLiteral(", ") + QString::number(vb::WeekdayMon(d)) +
           QStringLiteral(" д.") + vb::Format(QVariant(d), QStringLiteral("ddd"));
}

namespace {

// Appends to `out` the lesson journal's rows of an open lesson-list query, numbered by `number`.
void readLessonRows(dao::Recordset& rs, JournalFill& out, const std::function<int()>& number) {
    const QList<int> at = fieldPositions(rs, lessonFields({"UROKI.ID", "IDR", "MORE"}));
    const QColor beyondNorm(176, 96, 176);  // 0xB060B0
    QHash<QDate, QString> tips;             // a term has few dates and many lessons on each
    for (; !rs.Eof(); rs.MoveNext()) {
        JournalRow row;
        row.cells = QStringList(15, QString());
        row.cells[1] = QString::number(number());
        const QDate current = lessonCells(rs, at, at[13], row);
        row.cells[14] = cellText(rs.value(at[12]));
        if (current.isValid()) {
            auto tip = tips.constFind(current);
            if (tip == tips.constEnd())
                tip = tips.insert(current, QString::number(NomNed(current)) + QStringLiteral(" нед., ") +
                                               DayName(current) + QStringLiteral("."));
            row.dateTip = *tip;
        }
        if (rs.value(at[14]).toBool()) {
            row.color = beyondNorm;
            row.colorFrom = 2;
        }
        out.rows << std::move(row);
    }
}

void requireDatabase() {
    if (!DB) throw dao::DbError(3420, QStringLiteral("Объект недействителен или больше не существует."));
}

}  // namespace

JournalFill ReadLessonJournal(const QString& sql) {
    JournalFill out;
    try {
        requireDatabase();
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        readLessonRows(*rs, out, [&out] { return int(out.rows.size()) + 1; });
    } catch (...) {  // A failed read is told by the caller (JournalFill::failed).
        out.failed = true;
    }
    return out;
}

namespace {

// Rows are read in pieces of a bounded size, so that reading many of them (a print's, a jump's) holds one piece's
// columns at a time.
constexpr qsizetype kPiece = 1000;

// The outer joins, written from the lessons' table `t` outwards, of the tables `text` names (and of those they are
// reached through: a department through its teacher, a specialty through its group, a classroom type through its
// classroom). Each join meets one row at most (the tables' keys), so the joins left out change no row of the list.
QString lessonJoins(const QString& t, const QString& text) {
    const auto named = [&text](const char* table) {
        const QString n = QLatin1String(table);
        return text.contains(n + u'.', Qt::CaseInsensitive) || text.contains(n + u'!', Qt::CaseInsensitive) ||
               text.contains(u'[' + n + u']', Qt::CaseInsensitive);
    };
    const bool kaf = named("SPKAF"), otd = named("SPOTD"), aud = named("SPAUD");
    QString from = t;
    const auto join = [&from](const QString& on) { from = u'(' + from + QStringLiteral(" LEFT JOIN ") + on + u')'; };
    if (kaf || named("SPPREP")) join(QStringLiteral("SPPREP ON SPPREP.IDP = ") + t + QStringLiteral(".IDP"));
    if (otd || named("SPGRUP")) join(QStringLiteral("SPGRUP ON ") + t + QStringLiteral(".IDG = SPGRUP.IDG"));
    if (aud || named("SPKAUD")) join(QStringLiteral("SPKAUD ON ") + t + QStringLiteral(".IDA = SPKAUD.IDA"));
    if (otd) join(QStringLiteral("SPOTD ON SPGRUP.IDO = SPOTD.IDO"));
    if (kaf) join(QStringLiteral("SPKAF ON SPKAF.IDK = SPPREP.IDK"));
    if (aud) join(QStringLiteral("SPAUD ON SPAUD.IDT = SPKAUD.IDT"));
    if (named("SPPRED")) join(QStringLiteral("SPPRED ON ") + t + QStringLiteral(".IDD = SPPRED.IDD"));
    return from;
}

QString keyList(const QList<qint64>& keys) {
    QStringList listed;
    listed.reserve(keys.size());
    for (qint64 k : keys) listed << QString::number(k);
    return listed.join(u',');
}

// A header click reads the keys of the rows listed a slice of them at a time (a range of their keys), with a progress
// point of the long command between two slices: a journal of a hundred thousand rows read at one go held the window
// for a third of a second.
constexpr qsizetype kSortSlice = 2048;

// Each row's place in an order, by its key: a table of the keys' range when they are about as many as the range holds
// (a journal's keys mostly are), else a hash.
class RankOf {
public:
    explicit RankOf(const QList<qint64>& order) {
        if (order.isEmpty()) return;
        const auto [lo, hi] = std::minmax_element(order.cbegin(), order.cend());
        if (*hi - *lo < 4 * qint64(order.size()) + 1024) {
            first_ = *lo;
            table_.assign(size_t(*hi - *lo + 1), -1);
            for (qsizetype p = 0; p < order.size(); ++p) table_[size_t(order[p] - first_)] = p;
            return;
        }
        hash_.reserve(order.size());
        for (qsizetype p = 0; p < order.size(); ++p) hash_.insert(order[p], p);
    }
    // -1 when the key is not in the order.
    qsizetype operator()(qint64 key) const {
        if (!table_.empty())
            return key < first_ || key - first_ >= qint64(table_.size()) ? -1 : table_[size_t(key - first_)];
        return hash_.value(key, -1);
    }

private:
    qint64 first_ = 0;
    std::vector<qsizetype> table_;
    QHash<qint64, qsizetype> hash_;
};

// The column whose key a cell may not give (a lesson without a date, or with a time alone): the row then keeps the
// key the click before left it, as the list's own sort leaves a row whose cell it cannot key.
bool keyMayLack(int column) { return column == 2; }

}  // namespace

// ---- Reading by position ----

qsizetype JournalReader::positionOf(qint64 key) const {
    if (positions_.isEmpty() && !keys_.isEmpty()) {
        positions_.reserve(keys_.size());
        for (qsizetype i = 0; i < keys_.size(); ++i) positions_.insert(keys_[i], i);
    }
    return positions_.value(key, -1);
}

void JournalReader::readPlaced(qsizetype from, qsizetype count, bool keep, JournalFill& out) {
    qsizetype i = std::max<qsizetype>(from, 0);
    qsizetype end = std::min(from + count, keys_.size());
    while (i < end) {
        const qsizetype n = std::min(kPiece, end - i);
        const QList<qint64> piece = keys_.mid(i, n);
        QList<JournalRow> rows;
        readRows(piece, rows);
        QHash<qint64, qsizetype> byKey;
        byKey.reserve(rows.size());
        for (qsizetype j = 0; j < rows.size(); ++j) byKey.insert(rows[j].cells.value(keyCell()).toLongLong(), j);
        QList<qint64> kept;
        for (qint64 k : piece) {
            const auto it = byKey.constFind(k);
            if (it == byKey.constEnd()) {
                if (keep) {
                    JournalRow empty;
                    empty.cells = QStringList(keyCell() + 1, QString());
                    out.rows << std::move(empty);
                }
                continue;
            }
            JournalRow r = std::move(rows[*it]);
            placeRow(r);
            out.rows << std::move(r);
            kept << k;
        }
        if (!keep && kept.size() < n) {
            // The rows removed since they were listed leave the list, and the places after them move up.
            keys_.remove(i, n);
            for (qsizetype j = 0; j < kept.size(); ++j) keys_.insert(i + j, kept[j]);
            positions_.clear();
            end -= n - kept.size();
            i += kept.size();
            done_ = i;
            continue;
        }
        i += n;
        if (!keep) done_ = i;
    }
}

JournalFill JournalReader::next(int rows) {
    JournalFill out;
    try {
        while (!atEnd() && out.rows.size() < rows)
            readPlaced(done_, std::min<qsizetype>(kPiece, qsizetype(rows) - out.rows.size()), false, out);
    } catch (...) {  // A failed read is told by the caller (JournalFill::failed).
        out.failed = true;
        done_ = keys_.size();
    }
    return out;
}

QList<JournalRow> JournalReader::copy(qsizetype from, qsizetype count, bool& atEnd) {
    const qsizetype end = std::min(from + count, keys_.size());
    atEnd = end >= keys_.size();
    QList<JournalRow> out;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < end; i += kPiece) {
        const QList<qint64> piece = keys_.mid(i, std::min(kPiece, end - i));
        QList<JournalRow> rows;
        readRows(piece, rows);
        QHash<qint64, qsizetype> byKey;
        byKey.reserve(rows.size());
        for (qsizetype j = 0; j < rows.size(); ++j) byKey.insert(rows[j].cells.value(keyCell()).toLongLong(), j);
        for (qint64 k : piece)
            if (const auto it = byKey.constFind(k); it != byKey.constEnd()) {
                JournalRow r = std::move(rows[*it]);
                placeRow(r);
                out << std::move(r);
            }
    }
    return out;
}

JournalFill JournalReader::at(qsizetype from, qsizetype count) {
    JournalFill out;
    done_ = keys_.size();
    try {
        readPlaced(from, count, true, out);
    } catch (...) {  // A failed read is told by the caller (JournalFill::failed).
        out.failed = true;
    }
    return out;
}

qsizetype JournalReader::ownNumber(qint64 key) const {
    if (numbers_.isEmpty() && !own_.isEmpty()) {
        numbers_.reserve(own_.size());
        for (qsizetype i = 0; i < own_.size(); ++i) numbers_.insert(own_[i], i + 1);
    }
    return numbers_.value(key);
}

QList<qint64> JournalReader::sortedBy(const QList<qint64>& order, const QList<JournalSort>& sorts, qsizetype i) const {
    const JournalSort s = sorts[i];
    const QString t = table();
    // A row the clicked column cannot key keeps the key of the last click before on a column that keys every row
    // (none: an empty key); the lesson journal's number is no expression of the engine, and is keyed here.
    int before = -1;
    if (keyMayLack(s.column))
        for (qsizetype j = i - 1; j >= 0 && before < 0; --j)
            if (!keyMayLack(sorts[j].column)) before = sorts[j].column;
    const QString beforeKey = before >= 0 ? JournalSortKeySQL(t, before, QString()) : QString();
    const QString key = JournalSortKeySQL(t, s.column, beforeKey);
    const RankOf rank(order);  // each row's place in the order before this click
    // Each row's key as text; the rows of a journal share a few hundred teachers, groups or dates, so each text is
    // kept once and placed in the text order once, and the rows are sorted by that place and their rank, as whole
    // numbers.
    struct Ranked {
        qsizetype place;  // the place of its text in `texts` until the texts are put in order
        qsizetype rank;
        qint64 key;
    };
    std::vector<Ranked> rows;
    rows.reserve(size_t(order.size()));
    QStringList texts;
    QHash<QString, qsizetype> placeOf;
    const auto textPlace = [&](const QString& text) {
        const auto it = placeOf.constFind(text);
        if (it != placeOf.constEnd()) return *it;
        texts << text;
        return *placeOf.insert(text, texts.size() - 1);
    };
    // The lesson journal's number, as the click's key or as the key a row without its own keeps.
    const bool numbered = key.isEmpty() || (before >= 0 && beforeKey.isEmpty());
    // The rows listed, a range of keys at a time.
    QList<qint64> ascending = order;
    std::sort(ascending.begin(), ascending.end());
    const QString query = keyQuery(key.isEmpty() ? QStringList() : QStringList{key});
    for (qsizetype from = 0; from < ascending.size(); from += kSortSlice) {
        const QVariantList range{ascending[from], ascending[std::min(from + kSortSlice, ascending.size()) - 1]};
        QStringList sliceTexts;
        QList<qint32> sliceOf;
        const QList<qint64> listed =
            key.isEmpty() ? DB->ReadKeys(query, range) : DB->ReadKeys(query, sliceTexts, sliceOf, range);
        std::vector<qsizetype> places(size_t(sliceTexts.size()));
        for (qsizetype j = 0; j < sliceTexts.size(); ++j) places[size_t(j)] = textPlace(sliceTexts[j]);
        for (qsizetype j = 0; j < listed.size(); ++j) {
            const qsizetype r = rank(listed[j]);
            if (r < 0) continue;  // removed since it was listed, or not listed
            const qint32 text = key.isEmpty() ? -1 : sliceOf[j];
            const qsizetype place = text >= 0  ? places[size_t(text)]
                                    : numbered ? textPlace(QString::number(ownNumber(listed[j])))
                                               : textPlace(QLatin1String(""));
            rows.push_back(Ranked{place, r, listed[j]});
        }
        LongCommand::Turn();
    }
    // The texts in the text order; texts the order holds alike (letter case, ё and е) share a place.
    std::vector<qsizetype> byText(size_t(texts.size()));
    for (qsizetype j = 0; j < texts.size(); ++j) byText[size_t(j)] = j;
    std::sort(byText.begin(), byText.end(),
              [&](qsizetype a, qsizetype b) { return dao::compareText(texts[a], texts[b]) < 0; });
    std::vector<qsizetype> sortedPlace(size_t(texts.size()));
    qsizetype place = 0;
    for (size_t j = 0; j < byText.size(); ++j) {
        if (j > 0 && dao::compareText(texts[byText[j - 1]], texts[byText[j]]) != 0) ++place;
        sortedPlace[size_t(byText[j])] = s.descending ? -place : place;
    }
    for (Ranked& r : rows) r.place = sortedPlace[size_t(r.place)];
    LongCommand::Turn();
    std::sort(rows.begin(), rows.end(), [](const Ranked& a, const Ranked& b) {
        return a.place != b.place ? a.place < b.place : a.rank < b.rank;
    });
    QList<qint64> keys;
    keys.reserve(qsizetype(rows.size()));
    for (const Ranked& r : rows) keys << r.key;
    return keys;
}

bool JournalReader::order(const QList<JournalSort>& sorts) {
    if (!orderable() || sorts.isEmpty()) return false;
    const auto same = [](const JournalSort& a, const JournalSort& b) {
        return a.column == b.column && a.descending == b.descending;
    };
    // The newest click over the order the clicks before left; when the reader is not in that order (a click the
    // reader could not order by came between, and the window sorted its own rows), every click in turn from the
    // journal's own order.
    const bool onePast = sorts.size() == sortedBy_.size() + 1 &&
                         std::equal(sortedBy_.cbegin(), sortedBy_.cend(), sorts.cbegin(), same);
    QList<qint64> keys = onePast ? keys_ : own_;
    try {
        requireDatabase();
        for (qsizetype i = onePast ? sorts.size() - 1 : 0; i < sorts.size(); ++i) keys = sortedBy(keys, sorts, i);
    } catch (...) {
        // The window sorts what it reads instead, where the fault, if it lasts, is reported.
        LogPassedError();
        return false;
    }
    keys_ = std::move(keys);
    sortedBy_ = sorts;
    done_ = 0;
    positions_.clear();
    return true;
}

QString JournalSortKeySQL(const QString& table, int column, const QString& before) {
    const QString t = table + u'.';
    const bool log = table.compare(QLatin1String("LAST"), Qt::CaseInsensitive) == 0;
    // The cell's text: Null as "", a line break as one blank.
    const auto cell = [](const QString& e) {
        return QStringLiteral("Replace((") + e + QStringLiteral(") & \"\", Chr(13) & Chr(10), \" \")");
    };
    switch (column) {
        case 1: return log ? cell(QStringLiteral("IIf(LAST.REC=0,\"-\",IIf(LAST.REC=1,\"+\",\"?\"))")) : QString();
        case 2: {
            // A main-timetable lesson shows its week and day, whose text is its key; a current-timetable lesson its
            // date, keyed yyyymmdd; none for a lesson without a date, or with a time alone.
            const QString d = t + QStringLiteral("DAT");
            const QString key =
                QStringLiteral("IIf(") + d + QStringLiteral(" Is Null, Null, IIf(") + t +
                QStringLiteral("IDR>0, \" Нед.\" & ((Int(") + d + QStringLiteral(")-") +
                QString::number(qint64(vb::kMainCycleStart)) + QStringLiteral(")\\7+1) & \", \" & Weekday(") + d +
                QStringLiteral(",2) & \" д.\" & Format(") + d + QStringLiteral(",\"ddd\"), IIf(Int(") + d +
                QStringLiteral(")=0 And ") + d + QStringLiteral("<>Int(") + d + QStringLiteral("), Null, Format(") + d +
                QStringLiteral(",\"yyyymmdd\"))))");
            if (before.isEmpty()) return key;
            return QStringLiteral("(Nz(") + key + QStringLiteral(", ") + before + QStringLiteral(") & \"\")");
        }
        case 3: return cell(QStringLiteral("IIf(") + t + QStringLiteral("UR=255,\"День\",") + t + QStringLiteral("UR)"));
        case 4: return cell(QStringLiteral("SPPREP.FAMIO"));
        case 5: return cell(QStringLiteral("SPGRUP.NAIM"));
        case 6: return cell(t + QStringLiteral("IDGG"));
        case 7: return cell(QStringLiteral("SPPRED.NAIM"));
        case 8: return cell(QStringLiteral("SPKAUD.KAUDI"));
        case 9: return cell(QStringLiteral("SPAUD.NAIM"));
        case 10: return cell(QStringLiteral("SPKAF.NAIM"));
        case 11: return cell(QStringLiteral("SPOTD.NAIM"));
        case 12:
            return cell(QStringLiteral("IIf(") + t + QStringLiteral("IDR=0,\"Текущее\",\"Основное (вер.\" & ") + t +
                        QStringLiteral("IDR & \")\")"));
        case 13: return cell(QStringLiteral("IIf(") + t + QStringLiteral("ZP=False,\"Занятие\",\"Запрет\")"));
        case 14: return log ? QStringLiteral("\"\"") : cell(t + QStringLiteral("ID"));
        case 15: return log ? QStringLiteral("\"\"") : QString();
        case 16: return log ? cell(t + QStringLiteral("ID")) : QString();
        default: return QString();
    }
}

// ---- The lesson journal ----

LessonJournalReader::LessonJournalReader(const QString& sql) : sql_(sql) {
    static const QString head = LessonListSelect();
    if (!sql.startsWith(head)) {
        whole_ = true;
        return;
    }
    try {
        requireDatabase();
        // The query's conditions and order with the key alone, over those of the outer joins its conditions and order
        // name: a term's lessons are listed in a blink, where their every column of eight tables takes seconds and
        // hundreds of megabytes. Lessons alike in the query's order come by key, so that a refresh lists them in the
        // same order again.
        QString tail = sql.mid(head.size()).trimmed();
        while (tail.endsWith(u';')) tail.chop(1);
        const qsizetype at = tail.lastIndexOf(QLatin1String("ORDER BY"), -1, Qt::CaseInsensitive);
        where_ = (at < 0 ? tail : tail.left(at)).trimmed();
        if (!where_.isEmpty() && !where_.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive)) {
            whole_ = true;
            return;
        }
        const QString own = at < 0 ? QString() : tail.mid(at + 8).trimmed();
        const QString orderBy = own.isEmpty() ? QStringLiteral("UROKI.ID") : own + QStringLiteral(", UROKI.ID");
        keys_ = DB->ReadKeys(QStringLiteral("SELECT UROKI.ID FROM ") + joinsFor(where_ + u' ' + orderBy) + u' ' +
                             where_ + QStringLiteral(" ORDER BY ") + orderBy);
        own_ = keys_;
    } catch (...) {
        // Read whole, where the query's own failure, if it has one, is reported.
        keys_.clear();
        whole_ = true;
    }
}

QString LessonJournalReader::joinsFor(const QString& text) const { return lessonJoins(QStringLiteral("UROKI"), text); }

JournalFill LessonJournalReader::next(int rows) {
    if (whole_) {
        if (wholeRead_) return {};
        wholeRead_ = true;
        return ReadLessonJournal(sql_);
    }
    return JournalReader::next(rows);
}

void LessonJournalReader::readRows(const QList<qint64>& keys, QList<JournalRow>& rows) {
    requireDatabase();
    // The joins go out from the piece's lessons, as the change log's do.
    const QString sql =
        LessonListJoinedFrom() + QStringLiteral("WHERE UROKI.ID IN (") + keyList(keys) + QStringLiteral(");");
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
    JournalFill piece;
    readLessonRows(*rs, piece, [] { return 0; });
    rows = std::move(piece.rows);
}

void LessonJournalReader::placeRow(JournalRow& row) {
    // Numbered by the lesson's place in the query's own order, whatever order the list shows it in.
    row.cells[1] = QString::number(ownNumber(row.cells[14].toLongLong()));
}

QString LessonJournalReader::keyQuery(const QStringList& expressions) const {
    // Only the lessons listed (the keys asked for are theirs): one written since waits for the next refresh, as it
    // does unsorted. The key's range is its only bound, so that the engine reads the range alone.
    const QString within = QStringLiteral("WHERE ") +
                           (where_.isEmpty() ? QString() : u'(' + where_.mid(6).trimmed() + QStringLiteral(") AND ")) +
                           QStringLiteral("(UROKI.ID>=?) AND (UROKI.ID<=?)");
    QString select = QStringLiteral("SELECT UROKI.ID");
    for (qsizetype i = 0; i < expressions.size(); ++i)
        select += QStringLiteral(", ") + expressions[i] + QStringLiteral(" AS k") + QString::number(i);
    return select + QStringLiteral(" FROM ") + joinsFor(within + u' ' + expressions.join(u' ')) + u' ' + within;
}

// ---- The change log ----

QString ChangeLogSQL(const QList<qint64>& keys) {
    // The joins go out from the rows picked by their keys: through the list's own right joins the engine would go
    // through the whole journal, or every teacher, to find them. Journal order, so the list reads as the changes
    // were made.
    const QString recc = QStringLiteral(", IIf([REC]=0,\"-\",IIF([REC]=1,\"+\",\"?\")) AS RECC");
    if (keys.isEmpty()) return LessonListSelect(QStringLiteral("LAST"), recc) + QStringLiteral("ORDER BY LAST.ID;");
    return LessonListJoinedFrom(QStringLiteral("LAST"), recc) + QStringLiteral("WHERE LAST.ID IN (") + keyList(keys) +
           QStringLiteral(") ORDER BY LAST.ID;");
}

ChangeLogReader::ChangeLogReader() {
    try {
        requireDatabase();
        keys_ = DB->ReadKeys(QStringLiteral("SELECT ID FROM LAST ORDER BY ID;"));
        own_ = keys_;
    } catch (...) {
        // The first `next` reports it.
        keys_.clear();
        failed_ = true;
    }
}

JournalFill ChangeLogReader::next(int rows) {
    if (failed_) {
        failed_ = false;
        JournalFill out;
        out.failed = true;
        return out;
    }
    return JournalReader::next(rows);
}

void ChangeLogReader::readRows(const QList<qint64>& keys, QList<JournalRow>& rows) {
    requireDatabase();
    auto rs = DB->OpenRecordset(ChangeLogSQL(keys), dao::dbOpenSnapshot);
    const QList<int> at = fieldPositions(*rs, lessonFields({"LAST.ID", "IDR", "REC", "RECC"}));
    const QColor grey = ui::ColorOf(ui::SystemColour(17), QGuiApplication::palette());  // greyed text
    for (; !rs->Eof(); rs->MoveNext()) {
        JournalRow row;
        row.cells = QStringList(17, QString());
        row.cells[1] = cellText(rs->value(at[15]));
        lessonCells(*rs, at, at[13], row);
        row.cells[16] = cellText(rs->value(at[12]));
        // A removed lesson is shown greyed.
        if (vb::Val0(rs->value(at[14])) == 0) row.color = grey;
        rows << std::move(row);
    }
}

QString ChangeLogReader::keyQuery(const QStringList& expressions) const {
    // Only the rows listed (the keys asked for are theirs): one written since waits for the next refresh, as it does
    // unsorted. The key's range is its only bound, so that the engine reads the range alone.
    QString select = QStringLiteral("SELECT LAST.ID");
    for (qsizetype i = 0; i < expressions.size(); ++i)
        select += QStringLiteral(", ") + expressions[i] + QStringLiteral(" AS k") + QString::number(i);
    return select + QStringLiteral(" FROM ") + lessonJoins(QStringLiteral("LAST"), expressions.join(u' ')) +
           QStringLiteral(" WHERE (LAST.ID>=?) AND (LAST.ID<=?)");
}

// ---- The register of unassigned workload ----

RegisterProject RegisterProjectOf(std::optional<int> idr, const QVariant& dat1, const QVariant& dat2,
                                  const QString& memo) {
    RegisterProject p;
    p.caption = QStringLiteral("Журнал неназначенных занятий");
    if (!idr) {
        p.first = QDate(2001, 1, 1);
        p.last = QDate(2200, 1, 1);
        return p;
    }
    const QDate day0(1899, 12, 30);
    p.first = vb::DayDate(dat1);
    p.last = vb::DayDate(dat2);
    if (!p.first.isValid()) p.first = day0;
    if (!p.last.isValid()) p.last = day0;
    // A project without an end date is open-ended.
    if (p.last.year() < 2000) p.last = QDate(2270, 1, 1);
    p.caption += QStringLiteral(". Проект ") + QString::number(*idr);
    if (!memo.trimmed().isEmpty()) p.caption += QStringLiteral(": ") + memo;
    return p;
}

RegisterProject ReadRegisterProject() {
    const int v = GetVeros();
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.IDR)=") + QString::number(v) + QStringLiteral(");"),
        dao::dbOpenSnapshot);
    if (rs->Eof()) return RegisterProjectOf(std::nullopt, {}, {}, {});
    const QVariant memo = rs->value(QStringLiteral("Memo"));
    return RegisterProjectOf(int(vb::Val0(rs->value(QStringLiteral("IDR")))), rs->value(QStringLiteral("DAT1")),
                             rs->value(QStringLiteral("DAT2")), memo.isNull() ? QString() : memo.toString());
}

QString RegisterSQL(int chasUr, const QDate& first, const QDate& last) {
    const QString m = QString::number(chasUr);
    return QStringLiteral(
               "SELECT SPNAGR.*, SPPRED.NAIM AS PREDMET, [SPGRUP]![NAIM] AS GRUP, SPGRUP.NAIM, SPPREP.FAMIO, "
               "SPKAUD.KAUDI, SPAUD.NAIM AS TAUD, [CH]*") +
           m + QStringLiteral(" AS CH2, CLNG(0 & [NAZNA])*") + m +
           QStringLiteral(
               " AS NAZNA2, IIf([po_zam],\"Да\",\"Нет\") AS Po_Zam2, IIf([PRAKT],\"Да\",\"Нет\") AS PRAKT2, "
               "IIf([WITHD],\"Да\",\"Нет\") AS WITHD2, IIf([IDNN]>0,\"Да\",\"Нет\") AS POTOK, SPTIPZ.NAIM AS TIPZ, "
               "CLNG(0 & CH2)-CLNG(0 & NAZNA2) AS OST "
               "FROM (SPOTD INNER JOIN (SPPREP INNER JOIN (SPPRED INNER JOIN (SPAUD INNER JOIN (SPGRUP INNER JOIN "
               "(SPKAUD RIGHT JOIN SPNAGR ON SPKAUD.IDA = SPNAGR.IDA) ON SPGRUP.IDG = SPNAGR.IDG) ON SPAUD.IDT = "
               "SPNAGR.IDT) ON SPPRED.IDD = SPNAGR.IDD) ON SPPREP.IDP = SPNAGR.IDP) ON SPOTD.IDO = SPGRUP.IDO) "
               "LEFT JOIN SPTIPZ ON SPNAGR.IDZ = SPTIPZ.IDZ "
               "WHERE ((CLNG(0 & SPNAGR.CH)>CLNG(0 & [SPNAGR]![NAZNA])) AND ((SPNAGR.DATNN)<=#") +
           SqlDate(last) + QStringLiteral("#) AND ((SPNAGR.DATKK)>=#") + SqlDate(first) +
           QStringLiteral("#)) ORDER BY (SPPREP.FAMIO);");
}

QList<qint32> StreamColors(const QList<qint32>& streams, const qint32 (&palette)[8]) {
    QList<qint32> out;
    out.reserve(streams.size());
    QHash<qint32, qint32> byStream;
    int c = 0;
    for (qint32 s : streams) {
        if (s <= 0) {
            out << 0;
            continue;
        }
        auto it = byStream.find(s);
        if (it == byStream.end()) {
            it = byStream.insert(s, palette[c]);
            c = (c + 1) % 8;
        }
        out << *it;
    }
    return out;
}

JournalFill ReadRegister(int chasUr, const QDate& first, const QDate& last) {
    JournalFill out;
    QList<qint32> streams;
    try {
        if (!DB) throw dao::DbError(3420, QStringLiteral("Объект недействителен или больше не существует."));
        auto rs = DB->OpenRecordset(RegisterSQL(chasUr, first, last), dao::dbOpenSnapshot);
        const QList<int> at =
            fieldPositions(*rs, QStringList{"FAMIO",   "GRUP",   "IDGG", "PREDMET", "KAUDI", "TAUD",   "CHSEM",
                                            "CH2",     "NAZNA2", "OST",  "DATNN",   "DATKK", "WITHD2", "PRAKT2",
                                            "Po_Zam2", "POTOK",  "TIPZ", "MEMO",    "IDNN",  "IDN"});
        for (; !rs->Eof(); rs->MoveNext()) {
            JournalRow row;
            row.cells = QStringList(21, QString());
            for (int i = 0; i < 20; ++i) row.cells[i + 1] = cellText(rs->value(at[i]));
            streams << qint32(vb::Val0(rs->value(at[18])));
            out.rows << std::move(row);
        }
    } catch (...) {  // A failed read is told by the caller (JournalFill::failed).
        out.failed = true;
    }
    const QList<qint32> colors = StreamColors(streams, Colors);
    for (qsizetype i = 0; i < out.rows.size(); ++i)
        if (colors[i] != 0) out.rows[i].color = PaletteColor(colors[i]);
    return out;
}
