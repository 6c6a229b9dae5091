// The workload panel's rows computed from the model: the object's workload rows with their figures, tips, status and
// stream colours, a row's underlined lessons and the cell journal's query. The window copies the rows into its list
// (frmDocument.cpp); the sheet printed from that list is workloadsheet.cpp.
#include "board/workload.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "board/fillcolumn.h"
#include "board/occupancy.h"
#include "current/workingstate.h"
#include "data/globals.h"
#include "data/settingvalues.h"
#include "data/lessonlist.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace board {

namespace {

// These nine captions name columns 0 to 8. WorkloadHeaders puts 21 lesson numbers after them
// (columns 9 to 29), and kTail continues from column 30. rowPass writes its cells by plain number,
// so moving a caption here means moving the matching cell() call too.
const char* const kHead[] = {"Сортировка", "Преподаватель", "Группа", "П/г", "Дисциплина",
                             "План, час.", "Факт, час.",    "Всего, час.", "Остаток, час."};
// Columns 30 to 37. The last entry must stay last, because WorkloadHeaders leaves it off when
// lesson types are not shown.
const char* const kTail[] = {"Аудитория",    "Свободных",     "Окончание",
                             "Занятые п/г в тек.паре", "Код нагрузки", "Код типа ауд.",
                             "Код связанной нагрузки", "Тип занятия"};

double Num(const QVariant& v) { return vb::Val0(v); }
QString Txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// Cuts off the fraction rather than rounding, which is enough for keys and subgroup numbers.
QString Whole(double v) { return QString::number(static_cast<qint64>(v)); }
// Up to 12 significant digits without trailing zeros, so 36.0 prints as 36 and 1.5 as 1.5.
QString Plain(double v) { return QString::number(v, 'g', 12); }
QString ShortDate(const QVariant& v) {
    const QDate d = vb::DayDate(v);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// A column that cannot be read leaves a null variant, which Txt turns into an empty text, so one
// bad field does not cost the whole row.
QVariant Field(const dao::Recordset& rs, const char* name) {
    QVariant v;
    SkipOnError([&] { v = rs.value(QString::fromLatin1(name)); });
    return v;
}

// Free classrooms of a type at one lesson: classrooms of the type less the distinct classrooms taken there.
class FreeRooms {
public:
    FreeRooms(const QDate& d, int lesson, int version) : d_(d), lesson_(lesson), version_(version) {}
    int operator()(qint32 idt) {
        // The date, lesson and version are fixed for the object's lifetime, so the type alone is
        // enough as the cache key. Many workloads share a type, and each type is counted once per
        // refill.
        auto it = cache_.find(idt);
        if (it != cache_.end()) return it->second;
        int n = 0;
        SkipOnError([&] {
            n = RoomsOfType(idt);
            const std::map<int, int> taken = RoomsTaken(idt, d_, version_);
            auto t = taken.find(lesson_);
            // A lesson absent from the map has no classroom taken. With 12 rooms of the type and 5
            // taken at this lesson the result is 7; with no entry it stays 12.
            if (t != taken.end()) n -= t->second;
        });
        return cache_[idt] = n;
    }

private:
    QDate d_;
    int lesson_, version_;
    std::map<qint32, int> cache_;
};

// The working state of one refill. RefillWorkload sets the object, date, lesson, version and
// column count first; then listSql builds the query from them and rowPass turns each record into a
// row of `out`.
struct Refill {
    BoardModel& m;
    int k = 0;            // 0: a teacher's workload, 1: a group's
    qint32 o = 0;         // the object
    QDate d;              // the selected date
    int u = 0;            // the selected lesson number
    int v = 0;            // the timetable version
    qint32 cellIdn = 0;   // workload of the lesson in the selected cell
    int columns = 37;
    // Place in the Colors table, moved on by streamColour each time a stream not yet coloured
    // turns up.
    int streamCounter = 0;
    WorkloadList out;

    explicit Refill(BoardModel& model) : m(model) {}

    QString listSql() const {
        const bool cur = !m.mainTimetable;
        QString sql = QStringLiteral(
            "SELECT SPNAGR.*, SPPRED.NAIM AS PREDMET, SPOTD.Sokr AS OTDELENIE, SPGRUP.NAIM, SPPREP.FAMIO, "
            "SPKAUD.KAUDI, SPAUD.NAIM AS TAUD, SPTIPZ.NAIM AS TIPZ");
        // Only the current timetable needs the count of held lessons; the main one takes its fact
        // from the NAZNA field of the workload itself.
        if (cur) sql += QStringLiteral(", Count_UrPr11.[Count-ID]");
        // The inner joins drop a workload whose group, classroom type, department, discipline or
        // teacher has no record. The classroom and the lesson type are joined from the left, so a
        // workload without them still gets a row.
        QString from = QStringLiteral(
            "((((((SPNAGR LEFT JOIN SPKAUD ON SPNAGR.IDA = SPKAUD.IDA) INNER JOIN SPGRUP ON SPNAGR.IDG = SPGRUP.IDG) "
            "INNER JOIN SPAUD ON SPNAGR.IDT = SPAUD.IDT) INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) INNER JOIN "
            "SPPRED ON SPNAGR.IDD = SPPRED.IDD) INNER JOIN SPPREP ON SPNAGR.IDP = SPPREP.IDP) LEFT JOIN SPTIPZ ON "
            "SPNAGR.IDZ = SPTIPZ.IDZ");
        // Held lessons per workload up to the selected date, as a subquery of the list query.
        if (cur)
            from = QStringLiteral("(") + from +
                   QStringLiteral(") LEFT JOIN (SELECT UROKI.IDN, Count(UROKI.ID) AS [Count-ID] FROM UROKI WHERE "
                                  "(((UROKI.DAT) <= #") +
                   SqlDate(d) +
                   QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY UROKI.IDN) AS "
                                  "Count_UrPr11 ON SPNAGR.IDN = Count_UrPr11.IDN");
        // The outer join above keeps workloads with no held lesson; their count comes back null.
        // `k` decides whether `o` is matched as a teacher or as a group.
        sql += QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ((SPNAGR.") +
               (k == 0 ? QStringLiteral("IDP)=") : QStringLiteral("IDG)=")) + QString::number(o) + QStringLiteral(")");
        // Each timetable has its own period filter. The switch turns it into a range of dates: the
        // loaded timetable's dates, the project's dates, or one day given twice (the working date,
        // today or the selected date).
        const int f = m.mainTimetable ? m.NagrOsnView : m.NagrTekView;
        QDate start, end;
        SkipOnError([&] {
            switch (f) {
                case 1:
                    start = vb::DayDate(rsRasp->value(QStringLiteral("DATNT")));
                    end = vb::DayDate(rsRasp->value(QStringLiteral("DATKT")));
                    break;
                case 2: {
                    // The project in use, read as a number, never pasted from the field.
                    const QString project = QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.IDR)=") +
                                            QString::number(BoardVersion(StoredVersion())) + QStringLiteral(");");
                    start = vb::DayDate(GetFieldValue(project, QStringLiteral("DAT1")));
                    end = vb::DayDate(GetFieldValue(project, QStringLiteral("DAT2")));
                    break;
                }
                case 3: start = end = WorkingDate(QDate()); break;
                case 4: start = end = QDate::currentDate(); break;
                case 5: start = end = d; break;
                default: break;
            }
        });
        // Keeps workloads whose own dates overlap the range, not only those lying inside it. With
        // the range 1 to 30 September, a workload running from 20 August to 5 September stays. Any
        // other filter value adds no condition.
        if (f > 0 && f <= 5)
            sql += QStringLiteral(" AND ((SPNAGR.DATNN)<=#") + SqlDate(end) + QStringLiteral("#) AND ((SPNAGR.DATKK)>=#") +
                   SqlDate(start) + QStringLiteral("#)");
        // Leaves out workloads whose placed lessons equal the plan, so both unfinished and
        // overfilled ones remain.
        if (m.NagrOsnView2) sql += QStringLiteral(" AND ((SPNAGR.CH)<>(SPNAGR.NAZNA)) ");
        return sql + QStringLiteral(";");
    }

    // `c` is not checked, so the row must already be resized to `columns`. Column 37 exists only
    // when lesson types are shown.
    void cell(WorkloadRow& r, int c, const QString& text, const QString& tip = {}) {
        r.cells[static_cast<size_t>(c)].text = text;
        r.cells[static_cast<size_t>(c)].tip = tip;
    }

    void rowPass(const dao::Recordset& rs, FreeRooms& free) {
        const bool cur = !m.mainTimetable;
        WorkloadRow r;
        r.cells.resize(static_cast<size_t>(columns));
        const double ch = Num(Field(rs, "CH"));
        double planned = 0, placed = 0;
        // The two figures start at zero, so a failure in this block still leaves the row in the
        // list.
        SkipOnError([&] {
            if (cur) {
                const QDate dn = vb::DayDate(Field(rs, "DATNN")), dk = vb::DayDate(Field(rs, "DATKK"));
                const QDate start = dn;
                // The selected date is held within the workload's own dates. For one running from
                // 1 September to 31 December, 10 October counts up to 10 October, a day in August
                // only 1 September, and a day in January up to 31 December.
                const QDate end = d < dn ? dn : d > dk ? dk : d;
                const QString g = Whole(Num(Field(rs, "IDG")));
                // Practice days belong to the group of the workload, while the days off counted
                // next apply to everyone.
                const double practice = Num(GetFieldValue(
                    QStringLiteral("SELECT Count(DAY_PR.DAT) AS [CD] From DAY_PR WHERE (((DAY_PR.IDG)=") + g +
                        QStringLiteral(") AND ((DAY_PR.DAT)>=#") + SqlDate(start) +
                        QStringLiteral("# And (DAY_PR.DAT)<=#") + SqlDate(end) + QStringLiteral("#));"),
                    QStringLiteral("CD")));
                const double off = Num(GetFieldValue(
                    QStringLiteral("SELECT Count(DAY_OFF.DAT) AS [CD] From DAY_OFF WHERE (((DAY_OFF.DAT)>=#") +
                        SqlDate(start) + QStringLiteral("# And (DAY_OFF.DAT)<=#") + SqlDate(end) +
                        QStringLiteral("#));"),
                    QStringLiteral("CD")));
                // Six days is the fallback when the setting cannot be read.
                int week = 6;
                SkipOnError([&] { week = StudyDaysPerWeek(); });
                // Five study days add one to the difference of the dates, any other value adds
                // two. In a six-day week, 1 to 10 September gives 9 + 2 = 11; with one day off and
                // no practice 10 remain, and at UR_DAYP 0.5 the plan is 5.
                const double days = start.daysTo(end) + (week == 5 ? 1 : 2);
                planned = RoundEven((days - off - practice) * Num(Field(rs, "UR_DAYP")));
                // The days off and practice may outnumber the days counted, so a negative plan
                // becomes zero here.
                if (planned < 1) planned = 0;
                placed = Num(Field(rs, "Count-ID")) * ChasUr;
            } else {
                planned = RoundEven(ch * ChasUr);
                placed = Num(Field(rs, "NAZNA")) * ChasUr;
            }
        });
        const QString key = WorkloadSortKey(placed, planned);
        // The percentage is read back from the key, so the tip shows the same rounded and capped
        // number the list sorts by: "00075" gives 75.
        const double percent = QStringView(key).mid(1).toInt();
        const double chsem = Num(Field(rs, "CHSEM"));
        // The current timetable measures what is left against the whole semester, the main one
        // against the plan of its week cycle. The result goes below zero when more was placed than
        // planned.
        const double remaining = cur ? chsem - placed : planned - placed;
        double recommended = 0;
        SkipOnError([&] {
            // The main timetable spreads the cycle's lessons over its days: 12 lessons in 2 weeks
            // of 6 days at 2 hours a lesson give 12 / 2 / 6 * 2 = 2 hours a day.
            recommended = cur ? Num(Field(rs, "UR_DAY")) : ch / KolNed / KolDn * ChasUr;
        });
        cell(r, 0, key);
        const QString famio = Txt(Field(rs, "FAMIO")), naim = Txt(Field(rs, "NAIM"));
        cell(r, 1, famio, QStringLiteral("Преподаватель: ") + famio);
        cell(r, 2, naim, QStringLiteral("Группа: ") + naim);
        const QString idgg = Whole(Num(Field(rs, "IDGG")));
        cell(r, 3, idgg, QStringLiteral("Подгруппа: ") + idgg);
        const QString predmet = Txt(Field(rs, "PREDMET"));
        cell(r, 4, predmet, QStringLiteral("Предмет: ") + predmet);
        cell(r, 5, Plain(planned),
             QStringLiteral("План на ") + QString::number(KolNed) + QStringLiteral(" нед.: ") + Plain(ch * ChasUr) +
                 QStringLiteral(" час."));
        // The tip takes its hours from NAZNA in both timetables, so in the current one it can
        // differ from the cell, which shows the hours held up to the selected date.
        cell(r, 6, Plain(placed),
             QStringLiteral("Факт в ") + QString::number(KolNed) + QStringLiteral(" нед.: ") +
                 Plain(Num(Field(rs, "NAZNA")) * ChasUr) + QStringLiteral(" час. Выполнение: ") + Plain(percent) +
                 QStringLiteral("%."));
        cell(r, 7, Plain(chsem), QStringLiteral("Часов всего (в семестре): ") + Plain(chsem));
        cell(r, 8, Plain(remaining),
             QStringLiteral("Рекомендуется назначать в день: ") + OneDecimal(recommended) + QStringLiteral(" час."));
        if (columns > 37) {
            const QString tipz = Txt(Field(rs, "TIPZ"));
            cell(r, 37, tipz, QStringLiteral("Тип занятия: ") + tipz);
        }
        // A classroom fixed for the workload takes precedence; without one the cell names the type
        // of classroom needed.
        const QString kaudi = Txt(Field(rs, "KAUDI"));
        if (!kaudi.isEmpty())
            cell(r, 30, kaudi, QStringLiteral("Обязательная аудитория: ") + kaudi);
        else
            cell(r, 30, Txt(Field(rs, "TAUD")), QStringLiteral("Тип аудитории: ") + Txt(Field(rs, "TAUD")));
        const qint32 idt = static_cast<qint32>(Num(Field(rs, "IDT")));
        const QString rooms = QString::number(free(idt));
        cell(r, 31, rooms, QStringLiteral("Свободно аудиторий: ") + rooms);
        cell(r, 32, ShortDate(Field(rs, "DATKK")), QStringLiteral("Начало: ") + ShortDate(Field(rs, "DATNN")));
        // The keys go into the row as text. streamColour reads the stream number back from its
        // cell, so these must be filled before it runs.
        cell(r, 34, Whole(Num(Field(rs, "IDN"))));
        cell(r, 35, Whole(idt));
        cell(r, 36, Whole(Num(Field(rs, "IDNN"))));

        // The order matters: status reads the subgroup from column 3 and changes the first
        // character of the key, and streamColour looks only at rows already in `out`, so the row
        // is added last. Each step is guarded separately, so a failed one does not stop the
        // others.
        SkipOnError([&] { information(rs, r, planned, placed); });
        SkipOnError([&] { status(rs, r); });
        SkipOnError([&] { streamColour(r); });
        out.rows.push_back(std::move(r));
    }

    void information(const dao::Recordset& rs, const WorkloadRow&, double planned, double placed) {
        // Only the workload of the lesson in the selected cell fills the information block; an
        // empty cell has key 0 and leaves `found` as it was.
        if (cellIdn <= 0 || Num(Field(rs, "IDN")) != cellIdn) return;
        WorkloadInfo& i = out.info;
        i.found = true;
        const double chsem = Num(Field(rs, "CHSEM"));
        i.total = Plain(chsem);
        const double plan = m.mainTimetable ? Num(Field(rs, "CH")) * ChasUr : planned;
        i.plan = Plain(plan);
        i.fact = Plain(placed);
        // The main timetable is over when it exceeds the cycle's plan, the current one only when
        // it exceeds the semester's hours.
        i.over = placed > (m.mainTimetable ? plan : chsem);
        const double rec =
            m.mainTimetable ? Num(Field(rs, "CH")) / KolNed / KolDn * ChasUr : Num(Field(rs, "UR_DAY"));
        i.recommendation = OneDecimal(rec);
    }

    // The counterpart's lessons and bans of the selected date in the lesson columns, and the row's status.
    void status(const dao::Recordset& row, WorkloadRow& r) {
        // The counterpart is the other side of the workload: the teacher in a group's list, the
        // group in a teacher's list. Its day decides whether this row can be placed at the
        // selected lesson.
        const qint32 other = static_cast<qint32>(Num(Field(row, k == 1 ? "IDP" : "IDG")));
        const QString sql =
            QStringLiteral("SELECT UROKI.*, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS PREDMET, SPGRUP.NAIM, "
                           "SPOTD.Sokr FROM ((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON "
                           "UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON "
                           "UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO Where (((UROKI.DAT) = #") +
            SqlDate(d) + QStringLiteral("#) AND ((UROKI.") + (k == 1 ? QStringLiteral("IDP)=") : QStringLiteral("IDG)=")) +
            QString::number(other) + QStringLiteral(") AND (((UROKI.IDR)=") + QString::number(v) + QStringLiteral(")") +
            (m.mainTimetable ? QStringLiteral(" OR ((UROKI.ZP)=True AND (UROKI.IDR)>0)))")
                             : QStringLiteral("))")) +
            QStringLiteral("ORDER BY UROKI.ZP DESC, UROKI.IDGG;");
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        bool atSelected = false;
        // Returns null outside lessons 0 to 20, which keeps a ban marked 255 or a large KolUr from
        // writing into the columns beyond the lesson block.
        auto lessonCell = [&](qint64 n) -> WorkloadCell* {
            if (n < 0 || n > 20) return nullptr;
            return &r.cells[static_cast<size_t>(kWorkloadLessonColumn + n)];
        };
        for (; !rs->Eof(); rs->MoveNext()) {
            const qint64 n = static_cast<qint64>(Num(Field(*rs, "UR")));
            const bool ban = Num(Field(*rs, "ZP")) != 0;
            qint64 first = n, last = n;
            // Lesson number 255 stands for the whole day, so such a ban is spread from the first
            // lesson, 0 or 1 depending on NulUr, to KolUr.
            if (n == 255) {
                first = NulUr ? 0 : 1;
                last = KolUr;
            }
            if (!ban) {
                if (WorkloadCell* x = lessonCell(n)) {
                    const QString name = Txt(Field(*rs, k == 1 ? "NAIM" : "FAMIO"));
                    // Text is appended, because a group split into subgroups may have several
                    // lessons at one number.
                    x->text += name + QStringLiteral(" ");
                    x->tip += name + QStringLiteral(", ") + Txt(Field(*rs, "KAUDI")) + QStringLiteral(", ") +
                              Txt(Field(*rs, "PREDMET")) + QStringLiteral(". ");
                }
                if (n == u) {
                    // The subgroup is stored as one character, 48 plus its number, and decoded the
                    // same way below. Subgroup 10 therefore becomes a colon and still reads back
                    // as 10.
                    r.cells[kWorkloadBusyColumn].text += QChar(48 + static_cast<int>(Num(Field(*rs, "IDGG"))));
                    atSelected = true;
                }
            } else {
                // The hatching goes only into a cell that is still empty, so a lesson's name
                // already there is kept. The colour and reason of the ban are added further down
                // either way.
                for (qint64 j = first; j <= last; ++j)
                    if (WorkloadCell* x = lessonCell(j); x && x->text.isEmpty()) {
                        x->text = QStringLiteral("\\\\");
                        x->tip = QStringLiteral("Нет занятия. ");
                    }
            }
            if (Num(Field(*rs, "MORE")) != 0)
                if (WorkloadCell* x = lessonCell(n)) {
                    x->fore = kBeyondNorm;
                    x->tip += QStringLiteral("Занятие сверх нагрузки. ");
                }
            if (ban) {
                QString reason;
                SkipOnError([&] {
                    reason = Txt(GetFieldValue(QStringLiteral("SELECT * FROM SPPRIH WHERE ((SPPRIH.IDI)=") +
                                                   Whole(Num(Field(*rs, "IDI"))) + QStringLiteral(");"),
                                               QStringLiteral("NAIM")));
                });
                if (reason.isEmpty()) reason = QStringLiteral("Причина не указана");
                const QString party =
                    Term(k == 1 ? QStringLiteral("преподавателя") : QStringLiteral("группы"));
                for (qint64 j = first; j <= last; ++j)
                    if (WorkloadCell* x = lessonCell(j)) {
                        x->fore = kBanColor;
                        x->tip += QStringLiteral("Запрет у ") + party + QStringLiteral(": ") + reason +
                                  QStringLiteral(".");
                    }
                // The leading 1 sorts a workload whose counterpart is banned at the selected
                // lesson below the available ones, whatever its percentage.
                if (n == u || n == 255) r.cells[0].text.replace(0, 1, QStringLiteral("1"));
            }
        }
        // With no lesson at the selected number the row is not busy, and a leading 1 set by a ban
        // stays.
        if (!atSelected) return;
        // Places 0 to 10 mark the subgroups that have a lesson, 0 being the whole group. Place 11
        // says that at least one real subgroup has one.
        std::array<bool, 12> zan{};
        QString& digits = r.cells[kWorkloadBusyColumn].text;
        digits.remove(QLatin1Char(' '));
        for (QChar ch : digits) {
            const int g = ch.unicode() - 48;
            if (g < 0 || g > 10) continue;
            zan[static_cast<size_t>(g)] = true;
            if (g >= 1) zan[11] = true;
        }
        // A lesson of the whole group blocks every subgroup, and a lesson of any subgroup blocks a
        // row for the whole group. In a teacher's list, a row for subgroup 1 stays free while only
        // subgroup 2 is taught. In a group's list the counterpart is a teacher, who is busy with
        // any lesson.
        const int s = static_cast<int>(Num(r.cells[3].text));
        const bool busy = zan[0] || (s >= 0 && s <= 10 && zan[static_cast<size_t>(s)]) || (zan[11] && k == 1) ||
                          (zan[11] && s == 0);
        if (!busy) return;
        // Column 2 (group) in a teacher's list, column 1 (teacher) in a group's list: the
        // counterpart's name is greyed.
        WorkloadCell& name = r.cells[static_cast<size_t>(2 - k)];
        name.fore = kGrayText;
        name.tip = QStringLiteral("Занят.");
        // Written after the loop over lessons and bans, so busy replaces the 1 of a ban and the
        // row sorts last.
        r.cells[0].text.replace(0, 1, QStringLiteral("2"));
    }

    void streamColour(WorkloadRow& r) {
        const double idnn = Num(r.cells[kWorkloadStreamColumn].text);
        if (idnn <= 0) return;
        qint32 colour = 0;
        // Rows of one stream share a colour, taken from an earlier row with the same stream
        // number. The rows are still in query order here, as sorting comes after the whole pass.
        for (const WorkloadRow& earlier : out.rows)
            if (Num(earlier.cells[kWorkloadStreamColumn].text) == idnn) colour = earlier.cells[4].fore;
        if (colour == 0 || colour == kDefaultFore) {
            ++streamCounter;
            colour = Colors[streamCounter - 1];
            // The counter runs from 1 to 8 and then starts again, so Colors needs at least eight
            // entries and a ninth stream repeats the first colour.
            if (streamCounter > 7) streamCounter = 0;
        }
        r.cells[4].fore = colour;
    }
};

}  // namespace

// Must agree with the length of WorkloadHeaders: 9 leading captions, 21 lessons, and 7 or 8
// trailing ones.
int WorkloadColumnCount(bool tipZ) { return tipZ ? 38 : 37; }

QStringList WorkloadHeaders(bool tipZ) {
    QStringList h;
    for (const char* c : kHead) h << Term(QString::fromUtf8(c));
    for (int i = 0; i <= 20; ++i) h << QString::number(i);
    for (size_t i = 0; i < std::size(kTail) - (tipZ ? 0 : 1); ++i) h << QString::fromUtf8(kTail[i]);
    return h;
}

// The percentage is padded to four digits so that comparing texts orders the numbers: 30 of 40
// hours gives "00075", 48 of 40 gives "00120". A zero plan counts as 0 percent, and the cap of
// 9999 keeps the width. The leading 0 is the place where status puts 1 or 2.
QString WorkloadSortKey(double placed, double planned) {
    int percent = planned > 0 ? RoundEven(placed * 100 / planned) : 0;
    percent = std::clamp(percent, 0, 9999);
    return QStringLiteral("0") + QStringLiteral("%1").arg(percent, 4, 10, QLatin1Char('0'));
}

// Rounds to tenths before formatting and writes a decimal comma: 1.26 becomes 12.6, then 13, then
// "1,3".
QString OneDecimal(double value) {
    const double tenths = RoundEven(value * 10);
    return QString::number(tenths / 10, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

void ShowWorkload(BoardModel& m, qint32 idn, bool listHasRows) {
    SkipOnError([&] {
        HighlightNagr(m, idn);
        // The highlighting above is done even when occupancy is switched off or the list is empty.
        // Every early return leaves only the lambda, so the board is still told of the change
        // below.
        if (!ShowZan || !listHasRows) return;
        // A fresh picture: the earlier occupancy goes, the selection shows unfocused.
        ClearBusy(m);
        m.Комбо2_LostFocus();
        if (m.nv < 0) return;
        const int k = m.column(CellColumn(m.nv)).kind();
        if (k >= 2 || idn <= 0 || !DB) return;
        // Picks the counterpart of the object whose workload is listed. In assign mode the list
        // belongs to the column's object, so a teacher column (0) looks up the group (1).
        // Otherwise the list belongs to the other party of the lesson, and the counterpart is the
        // column's own kind.
        const int s = m.AssignMode ? 1 - k : k;
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.* From SPNAGR WHERE (((SPNAGR.IDN)=") +
                                        QString::number(idn) + QStringLiteral("));"),
                                    dao::dbOpenSnapshot);
        if (rs->Eof()) return;
        const qint32 o = static_cast<qint32>(Num(Field(*rs, s == 1 ? "IDG" : "IDP")));
        // Only a group is looked up by subgroup; for a teacher it stays 0.
        const int g = s == 1 ? static_cast<int>(Num(Field(*rs, "IDGG"))) : 0;
        if (o <= 0) return;
        // In the period view the columns have dates of their own, so each is looked up; otherwise
        // the selected column is enough.
        if (m.periodView)
            for (int c = 0; c < m.vkd; ++c) BusyLookup(m, s, o, c, g, idn);
        else
            BusyLookup(m, s, o, CellColumn(m.nv), g, idn);
    });
    if (m.changed) m.changed();
}

void ClearUnderlines(BoardModel& m) {
    m.forEachMadeCell([](BoardCell& x) { x.underline = false; });
    if (m.changed) m.changed();
}

QString CellJournalSQL(const BoardModel& m) {
    // Checked before the column is worked out from the index, so that column() is not asked for
    // one past `vkd`.
    if (m.nv < 0 || m.nv >= m.vkd * 100) return {};
    const int c = CellColumn(m.nv);
    const BoardColumn& col = m.column(c);
    if (col.listIndex < 0 || col.listIndex >= col.objects.size()) return {};
    const qint32 key = col.objectKey();
    const BoardCell& x = m.cell(m.nv);
    // Without a lesson the journal lists the bans of the column's object; with one, the lessons of
    // the cell's workload. The ZP condition at the end follows the same flag.
    const bool noLesson = x.CellKey[5] <= 0;
    const int kind = col.kind();
    const QDate d = m.periodView ? col.date : m.column(kHolder).date;
    // Besides building the text, this refreshes the shared OsnIDR, even when the current timetable
    // is shown and the query uses 0.
    OsnIDR = BoardVersion(StoredVersion());
    QString sql = LessonListSelect() + QStringLiteral(" WHERE (((UROKI.IDR)=") +
                  QString::number(m.mainTimetable ? OsnIDR : 0) + QStringLiteral(") ");
    if (noLesson) {
        // A classroom-type column has no key of its own in the lessons: its journal lists nothing.
        if (kind < 0 || kind > 2) return {};
        static const char* const keys[] = {"IDP", "IDG", "IDA"};
        sql += QStringLiteral(" AND ((UROKI.") + QString::fromLatin1(keys[kind]) + QStringLiteral(")=") +
               QString::number(key) + QStringLiteral(") ");
    } else {
        sql += QStringLiteral(" AND ((UROKI.IDN)=") + QString::number(x.CellKey[0]) + QStringLiteral(") ");
    }
    // The current timetable is listed only up to the cell's date; the main one is listed in full.
    if (!m.mainTimetable) sql += QStringLiteral(" AND ((UROKI.DAT)<=#") + SqlDate(d) + QStringLiteral("#) ");
    sql += QStringLiteral(" AND ((UROKI.ZP)=") + (noLesson ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return sql + QStringLiteral(") ) ORDER BY UROKI.IDR DESC, UROKI.DAT, UROKI.UR;");
}

WorkloadList RefillWorkload(BoardModel& m) {
    // A list filled before the start's first paint had come shows the current timetable's totals counted.
    SettleOwedTotals();
    Refill f(m);
    // Returns up to the line that sets `refilled` leave it unset, so the caller can tell a refill
    // that did not take place from one that found no workloads.
    if (!m.OneCell || m.nv < 0) return std::move(f.out);
    const int c = CellColumn(m.nv);
    f.k = m.column(c).kind();
    if (f.k == 2) return std::move(f.out);
    // Outside the period view the date is taken from the kHolder column, whichever column is
    // selected.
    f.d = m.periodView ? m.column(c).date : m.column(kHolder).date;
    // The top row shows lesson UrCur, so row 2 with UrCur 1 is lesson 3.
    f.u = CellRow(m.nv) + m.UrCur;
    f.v = m.mainTimetable ? BoardVersion(StoredVersion()) : 0;
    const BoardColumn& col = m.column(c);
    if (col.listIndex < 0 || col.listIndex >= col.objects.size()) return std::move(f.out);
    f.o = col.objectKey();
    const BoardCell& sel = m.cell(m.nv);
    f.cellIdn = sel.CellKey[0];
    // The other party of the selected lesson: the group in a teacher column, the teacher in any
    // other.
    const qint32 party = f.k == 0 ? sel.CellKey[2] : sel.CellKey[1];
    // An empty cell lists the workload of the column's own object, ready for assigning. A cell
    // with a lesson switches to the other party's list, turning a teacher column into the group's
    // workload, unless assign mode was chosen explicitly.
    if (party <= 0) {
        m.AssignMode = true;
    } else if (!(m.ModeChosen && m.AssignMode)) {
        f.o = party;
        f.k = f.k == 0 ? 1 : 0;
        m.AssignMode = false;
    }
    // An explicit choice of mode holds for one refill only; the next one decides again from the
    // cell.
    m.ModeChosen = false;
    f.out.refilled = true;
    f.out.selectedLesson = f.u;
    // The classroom count is the refill's first query: without a connection there is nothing to list.
    if (!DB) {
        ui::MsgBox(QStringLiteral("Нет соединения с базой данных. Перезапустите программу."), ui::vbCritical);
        return std::move(f.out);
    }
    // A classroom-type column gets here when no switch to the teacher took place. Its list is
    // empty but counts as refilled.
    if (f.k > 1) return std::move(f.out);
    f.columns = WorkloadColumnCount(ShowTipZ);
    FreeRooms free(f.d, f.u, f.v);
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(f.listSql(), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) f.rowPass(*rs, free);
    });
    // Sorting waits until all rows exist, since status changes the keys and streamColour relies on
    // the earlier order. Rows with equal keys keep the order of the query.
    std::stable_sort(f.out.rows.begin(), f.out.rows.end(),
                     [](const WorkloadRow& a, const WorkloadRow& b) { return a.key() < b.key(); });
    // A member of a local object is not moved by a plain return, so the explicit move avoids
    // copying the whole list.
    return std::move(f.out);
}

}  // namespace board
