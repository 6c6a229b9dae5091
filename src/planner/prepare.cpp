// The builder's preparation: everything the placement needs, read from the database in one pass.
#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

#include "current/calc.h"
#include "data/counted.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "planner/builder.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/bulkwrite.h"
#include "platform/db/db.h"

namespace planner {

namespace {

double num(const QVariant& v) { return vb::Val0(v); }
qint32 whole(const QVariant& v) { return static_cast<qint32>(vb::RoundHalfEven(vb::Val0(v))); }
QString name(int kind, const QVariant& key) { return GetNaim(kind, static_cast<qint32>(num(key))).toString(); }
// A sum that stops at its limit.
void addCapped(int& sum, int c, int limit) { sum = std::min(sum + c, limit); }

// The term workload: rows with hours in the term that are not current-only.
const QString kTermWorkload = QStringLiteral("(((SPNAGR.CHSEM)>0) AND ((SPNAGR.Po_Zam)=False))");

using NumberRows = QList<std::pair<QVariant, QVariant>>;

// Numbers 1, 2, ... in memory the rows the query returns (a reference book in key order) whose key the term
// workload uses (`used`): `keys` receives their keys, `row` keeps what the run needs of each, and `numbers` every
// row's key and the number it holds (column `numberColumn`), for the numbering's writing. False, with its line
// written, when there is none.
bool numberRows(const QString& select, int numberColumn, const QSet<qint32>& used,
                const std::function<bool(const QString&)>& refuse, const QString& emptyLine,
                const std::function<void(dao::Recordset&)>& row, std::vector<qint32>& keys, NumberRows& numbers) {
    keys.assign(1, 0);
    auto rs = DB->OpenRecordset(select, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant key = rs->value(0);
        numbers.push_back({key, rs->value(numberColumn)});
        if (key.isNull() || !used.contains(static_cast<qint32>(num(key)))) continue;
        keys.push_back(static_cast<qint32>(num(key)));
        row(*rs);
    }
    if (keys.size() == 1) return refuse(emptyLine);
    return true;
}

// Gives the rows of `table` whose key is keys[n] (n = 1 .. count) the number n in `column`, and every other row 0,
// writing only the rows that hold another value or none: a run after a run mostly finds its numbers in place, and a
// reset to 0 before the numbers would write every numbered row twice. Nothing when the numbering was not reached
// (`keys` empty). The table's keys and numbers are those of `read` when given (as the numbering read them), else
// read here. False when a numbered key is not in the table, or its row was not written.
bool writeNumbers(const QString& table, const QString& key, const QString& column, const std::vector<qint32>& keys,
                  size_t count, const NumberRows* read = nullptr) {
    if (keys.empty()) return true;
    QHash<qint32, int> wanted;
    wanted.reserve(static_cast<qsizetype>(count));
    for (size_t n = 1; n <= count && n < keys.size(); ++n) wanted.insert(keys[n], static_cast<int>(n));
    QList<QVariantList> changed;
    qsizetype found = 0;
    const auto see = [&](const QVariant& k, const QVariant& have) {
        const int n = wanted.value(static_cast<qint32>(num(k)), 0);
        if (n > 0) ++found;
        if (have.isNull() || num(have) != n) changed << QVariantList{k, n};
    };
    if (read) {
        for (const auto& [k, have] : *read) see(k, have);
    } else {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT [%1], [%2] FROM [%3];").arg(key, column, table),
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) see(rs->value(0), rs->value(1));
    }
    if (changed.isEmpty()) return found == wanted.size();
    dao::UpdateRows(*DB, table, key, {column}, changed);
    return found == wanted.size() && DB->RecordsAffected() == changed.size();
}

QHash<qint32, int> denseOf(const std::vector<qint32>& keys) {
    QHash<qint32, int> out;
    for (size_t n = keys.size(); n-- > 1;) out.insert(keys[n], static_cast<int>(n));  // the first one wins
    return out;
}

}  // namespace

bool Builder::ReadWorkload() {
    DB->BeginTrans();
    try {
        itemsNumbered_ = -1;
        plannedFixes_.clear();
        for (NumbersRead* r : {&teachersRead_, &groupsRead_, &typesRead_, &roomsRead_}) *r = {};
        const bool ok = numberEntities() && countRows() && (readPeriod(), readItems());
        // A refusal of the data keeps what was numbered before the fault, rows before the faulty one included.
        if (!ok) writeNumbering();
        DB->CommitTrans();
        return ok;
    } catch (...) {
        try {
            DB->Rollback();
        } catch (...) {
            // Tidying up after the failure being handled, whose own error is the one that counts.
        }
        throw;
    }
}

bool Builder::SaveNumbering() {
    DB->BeginTrans();
    QString lost;
    try {
        lost = writeNumbering();
        DB->CommitTrans();
    } catch (...) {
        try {
            DB->Rollback();
        } catch (...) {
            // Tidying up after the failure being handled, whose own error is the one that counts.
        }
        throw;
    }
    return lost.isEmpty() || refuse(lost);
}

QString Builder::writeNumbering() {
    // Nothing but the numbers' reads and bulk writes happen here: one switch of the checks serves them all.
    const dao::BulkChecksOff checks(*DB, {QStringLiteral("SPPREP"), QStringLiteral("SPGRUP"), QStringLiteral("SPAUD"),
                                          QStringLiteral("SPKAUD"), QStringLiteral("SPNAGR")});
    const auto kept = [this](const NumbersRead& r) { return keepNumbersRead_ && r.read ? &r.rows : nullptr; };
    if (!writeNumbers(QStringLiteral("SPPREP"), QStringLiteral("IDP"), QStringLiteral("IP"), d_.TeacherIDP,
                      d_.TeacherIDP.size(), kept(teachersRead_)))
        return QStringLiteral("Ошибка в поиске ") + Term(QStringLiteral("преподавателя")) + u'.';
    if (!writeNumbers(QStringLiteral("SPGRUP"), QStringLiteral("IDG"), QStringLiteral("IG"), d_.GroupIDG,
                      d_.GroupIDG.size(), kept(groupsRead_)))
        return QStringLiteral("Ошибка в поиске ") + Term(QStringLiteral("группы")) + QStringLiteral(" в справочнике.");
    if (!writeNumbers(QStringLiteral("SPAUD"), QStringLiteral("IDT"), QStringLiteral("IT"), d_.TypeIDT,
                      d_.TypeIDT.size(), kept(typesRead_)))
        return QStringLiteral("Ошибка в поиске типа аудитории.");
    writeNumbers(QStringLiteral("SPKAUD"), QStringLiteral("IDA"), QStringLiteral("IA"), d_.RoomIDA, d_.RoomIDA.size(),
                 kept(roomsRead_));
    if (itemsNumbered_ >= 0)
        writeNumbers(QStringLiteral("SPNAGR"), QStringLiteral("IDN"), QStringLiteral("IN"), d_.ItemIDN,
                     static_cast<size_t>(itemsNumbered_));
    dao::UpdateRows(*DB, QStringLiteral("SPNAGR"), QStringLiteral("IDN"), {QStringLiteral("CH")}, plannedFixes_);
    return {};
}

bool Builder::numberEntities() {
    // A row's classroom type follows its mandatory classroom's.
    {
        struct Repair {
            qint32 idn;
            QVariant idt, idp, idg;
        };
        std::vector<Repair> repairs;
        auto rs = DB->OpenRecordset(
            QStringLiteral("SELECT SPNAGR.IDN, SPNAGR.IDP, SPNAGR.IDG, SPNAGR.IDT, SPKAUD.IDT AS RoomIDT FROM SPKAUD "
                           "INNER JOIN SPNAGR ON SPKAUD.IDA = SPNAGR.IDA WHERE SPNAGR.IDA>0 and "
                           "iif(isnull(SPNAGR.IDT),0,SPNAGR.IDT)<>iif(isnull(SPKAUD.IDT),0,SPKAUD.IDT) "
                           "ORDER BY SPNAGR.IDN;"),
            dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            if (num(rs->value(QStringLiteral("IDT"))) != num(rs->value(QStringLiteral("RoomIDT"))))
                repairs.push_back({static_cast<qint32>(num(rs->value(QStringLiteral("IDN")))),
                                   rs->value(QStringLiteral("RoomIDT")), rs->value(QStringLiteral("IDP")),
                                   rs->value(QStringLiteral("IDG"))});
        for (const Repair& r : repairs) {
            DB->Execute(QStringLiteral("UPDATE SPNAGR SET IDT = ? WHERE IDN = ?;"), {r.idt, r.idn});
            line(QStringLiteral("В справочнике нагрузки у преподавателя ") + name(ListTeachers, r.idp) +
                 QStringLiteral(" в группе ") + name(ListGroups, r.idg) +
                 QStringLiteral(" аудитория не соответствует своему типу - ИСПРАВЛЕНО."));
        }
    }
    const auto stop = [this](const QString& text) { return refuse(text); };
    const auto nothing = [](dao::Recordset&) {};

    // The term workload in one pass: the teachers, groups and classroom types it uses, and the rows the counts read.
    termRows_.clear();
    termStreamLinks_ = false;
    QSet<qint32> usedP, usedG, usedT;
    {
        auto rs = DB->OpenRecordset(
            QStringLiteral(
                "SELECT SPNAGR.IDP, SPNAGR.IDG, SPNAGR.IDT, SPNAGR.PRAKT, SPNAGR.IDGG, SPNAGR.IDNN From SPNAGR WHERE ") +
                kTermWorkload + u';',
            dao::dbOpenSnapshot);
        const auto use = [](QSet<qint32>& set, const QVariant& key) {
            if (!key.isNull()) set.insert(static_cast<qint32>(num(key)));
        };
        for (; !rs->Eof(); rs->MoveNext()) {
            TermRow r{rs->value(0), rs->value(1), rs->value(2)};
            use(usedP, r.idp);
            use(usedG, r.idg);
            use(usedT, r.idt);
            // An item row is no practice (PRAKT False) and has a subgroup (IDGG): a null is neither.
            const QVariant prakt = rs->value(3), sub = rs->value(4);
            r.item = !prakt.isNull() && num(prakt) == 0 && !sub.isNull();
            r.subgroup = r.item ? static_cast<int>(num(sub)) : 0;
            if (const QVariant link = rs->value(5); !link.isNull() && num(link) != 0) termStreamLinks_ = true;
            termRows_.push_back(std::move(r));
        }
    }

    if (!numberRows(
            QStringLiteral("SELECT SPPREP.IDP, SPPREP.IP FROM SPPREP ORDER BY SPPREP.IDP;"), 1, usedP,
            stop,
            QStringLiteral("Не заполнен справочник ") + Term(QStringLiteral("преподавателей")) +
                QStringLiteral(" или нагрузки."),
            nothing, d_.TeacherIDP, teachersRead_.rows))
        return false;
    teachersRead_.read = true;
    d_.TeacherCount = static_cast<int>(d_.TeacherIDP.size()) - 1;

    d_.GroupIDO.assign(1, 0);
    d_.GroupStudents.assign(1, 0);
    d_.GroupInScope.assign(1, false);
    const auto group = [this](dao::Recordset& rs) {
        const qint32 idg = whole(rs.value(0)), ido = whole(rs.value(1));
        d_.GroupIDO.push_back(ido);
        d_.GroupStudents.push_back(whole(rs.value(2)));
        d_.GroupInScope.push_back(scope_.covers(idg, ido));
    };
    if (!numberRows(
            QStringLiteral("SELECT SPGRUP.IDG, SPGRUP.IDO, SPGRUP.kolStud, SPGRUP.IG FROM SPGRUP ORDER BY SPGRUP.IDG;"),
            3, usedG, stop,
            QStringLiteral("Не заполнен справочник ") + Term(QStringLiteral("групп")) +
                QStringLiteral(" или нагрузки."),
            group, d_.GroupIDG, groupsRead_.rows))
        return false;
    groupsRead_.read = true;
    d_.GroupCount = static_cast<int>(d_.GroupIDG.size()) - 1;

    if (!numberRows(QStringLiteral("SELECT SPAUD.IDT, SPAUD.IT FROM SPAUD ORDER BY SPAUD.IDT;"), 1, usedT, stop,
                    QStringLiteral("Не заполнен справочник типов аудиторий или нагрузки."), nothing, d_.TypeIDT,
                    typesRead_.rows))
        return false;
    typesRead_.read = true;
    d_.TypeCount = static_cast<int>(d_.TypeIDT.size()) - 1;

    // Classrooms of a type the workload uses, in key order; the others keep 0.
    d_.RoomIDA.assign(1, 0);
    auto rooms =
        DB->OpenRecordset(QStringLiteral("SELECT IDA, IDT, KOL, IA FROM SPKAUD ORDER BY IDA;"), dao::dbOpenSnapshot);
    if (rooms->Eof()) return refuse(QStringLiteral("Не заполнен справочник аудиторий."));
    const QHash<qint32, int> types = denseOf(d_.TypeIDT);
    d_.RoomType.assign(1, 0);
    d_.RoomSeats.assign(1, 0);
    for (; !rooms->Eof(); rooms->MoveNext()) {
        roomsRead_.rows.push_back({rooms->value(0), rooms->value(3)});
        const int t = types.value(static_cast<qint32>(num(rooms->value(1))), 0);
        if (t == 0 || rooms->value(1).isNull()) continue;
        d_.RoomIDA.push_back(static_cast<qint32>(num(rooms->value(0))));
        d_.RoomType.push_back(t);
        d_.RoomSeats.push_back(whole(rooms->value(2)));
    }
    roomsRead_.read = true;
    d_.RoomCount = static_cast<int>(d_.RoomIDA.size()) - 1;
    if (d_.RoomCount == 0) return refuse(QStringLiteral("Не заполнен справочник аудиторий или нагрузки."));
    return true;
}

bool Builder::countRows() {
    d_.MaxPgg = subgroupLimit_ >= 0 ? subgroupLimit_ : SettingsRowNumber("MaxPgg", 2, 0, 255);
    const int m = d_.MaxPgg + 1;
    d_.ItemCount = static_cast<int>(
        std::count_if(termRows_.begin(), termRows_.end(), [m](const TermRow& r) { return r.item && r.subgroup < m; }));
    if (d_.ItemCount == 0) return refuse(QStringLiteral("Не заполнен справочник нагрузки."));
    // The most term-workload rows of one group and of one teacher (a row without its group or teacher counts for
    // none).
    {
        QHash<qint32, int> byGroup, byTeacher;
        int mostGroup = 0, mostTeacher = 0;
        for (const TermRow& r : termRows_) {
            if (!r.idg.isNull()) mostGroup = std::max(mostGroup, ++byGroup[whole(r.idg)]);
            if (!r.idp.isNull()) mostTeacher = std::max(mostTeacher, ++byTeacher[whole(r.idp)]);
        }
        d_.MaxGroupRows = mostGroup;
        d_.MaxTeacherRows = mostTeacher;
    }
    if (d_.MaxGroupRows == 0) return refuse(QStringLiteral("Не заполнен справочник нагрузки."));
    d_.createArrays(geo_);
    return true;
}

void Builder::readPeriod() {
    // Days off, practice days and the planned lessons per cycle (CH) of every row, as the items read them.
    FillDayOff();
    FillDayPr(0);
    CalcHours(0);
    OsnIDR = std::max(VerOsR_, 1);
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT DAT1, DAT2 FROM SPRASP WHERE ((SPRASP.IDR)=?);"),
                                dao::dbOpenSnapshot, {OsnIDR});
    if (rs->Eof()) {
        d_.ProjStart = vb::ToSerial(QDate(2001, 1, 1));
        d_.ProjEnd = vb::ToSerial(QDate(2200, 1, 1));
    } else {
        d_.ProjStart = vb::DaySerial(rs->value(0));
        d_.ProjEnd = vb::DaySerial(rs->value(1));
    }
    // An empty end (or one from before 2000) leaves the period open.
    if (vb::DateFromSerial(d_.ProjEnd).year() < 2000) d_.ProjEnd = vb::ToSerial(QDate(2270, 1, 1));
}

bool Builder::readItems() {
    itemsNumbered_ = 0;
    // Highest subgroup first, whole-group rows last, or simply in key order; a stream's linked rows and rows
    // outside the period are no items.
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT SPNAGR.IDN, SPNAGR.IDP, SPNAGR.IDG, SPNAGR.IDT, SPNAGR.IDA, SPNAGR.IDD, SPNAGR.CHSEM, "
                       "SPNAGR.IDGG, SPNAGR.CH FROM SPNAGR WHERE (((SPNAGR.CHSEM)>0) AND ((SPNAGR.Po_Zam)=False) AND "
                       "((SPNAGR.PRAKT)=False) AND (Nz(SPNAGR.IDNN,0)=0) AND ((SPNAGR.DATNN)<=?) AND "
                       "((SPNAGR.DATKK)>=?) AND ((SPNAGR.IDGG)<?)) ORDER BY ") +
            (subgroupsFirst_ ? QStringLiteral("SPNAGR.IDGG DESC, SPNAGR.IDN;") : QStringLiteral("SPNAGR.IDN;")),
        dao::dbOpenSnapshot, {d_.ProjEnd, d_.ProjStart, d_.MaxPgg + 1});
    if (rs->Eof()) return refuse(QStringLiteral("Справочник нагрузки не заполнен."));

    const QHash<qint32, int> teachers = denseOf(d_.TeacherIDP), groups = denseOf(d_.GroupIDG),
                             types = denseOf(d_.TypeIDT), rooms = denseOf(d_.RoomIDA);
    // A builder with a subgroup limit of its own leaves the rows of higher subgroups out whatever the settings say;
    // what it leaves out of the scope's groups is counted, so that the protocol says so.
    skippedRows_ = skippedLessons_ = 0;
    if (subgroupLimit_ >= 0) {
        auto beyond = DB->OpenRecordset(
            QStringLiteral("SELECT SPNAGR.IDG, SPNAGR.CH FROM SPNAGR WHERE (((SPNAGR.CHSEM)>0) AND "
                           "((SPNAGR.Po_Zam)=False) AND ((SPNAGR.PRAKT)=False) AND (Nz(SPNAGR.IDNN,0)=0) AND "
                           "((SPNAGR.DATNN)<=?) AND ((SPNAGR.DATKK)>=?) AND ((SPNAGR.IDGG)>?));"),
            dao::dbOpenSnapshot, {d_.ProjEnd, d_.ProjStart, d_.MaxPgg});
        for (; !beyond->Eof(); beyond->MoveNext()) {
            const int g = groups.value(whole(beyond->value(QStringLiteral("IDG"))), 0);
            if (g == 0 || !d_.GroupInScope[g]) continue;
            ++skippedRows_;
            skippedLessons_ += std::max(whole(beyond->value(QStringLiteral("CH"))), 0);
        }
    }
    countStreamRows(groups);
    const QString ofGroup = QStringLiteral("В нагрузке группы "),
                  ofTeacher = QStringLiteral("В нагрузке преподавателя ");
    const auto refuse = [this](const QString& text) { return Builder::refuse(text); };
    for (int i = 1; !rs->Eof(); rs->MoveNext(), ++i) {
        if (i > d_.ItemCount)
            throw vb::RuntimeError(vb::errSubscript, QStringLiteral("Индекс вне допустимого диапазона"));
        // The query's columns by position: IDN, IDP, IDG, IDT, IDA, IDD, CHSEM, IDGG, CH.
        enum { IDN, IDP, IDG, IDT, IDA, IDD, CHSEM, IDGG, CH };
        const auto v = [&rs](int column) { return rs->value(column); };
        const qint32 idn = whole(v(IDN)), idp = whole(v(IDP)), idg = whole(v(IDG)), idt = whole(v(IDT)),
                     ida = whole(v(IDA));
        d_.ItemIDN[i] = idn;
        if (idp == 0) return refuse(ofGroup + name(ListGroups, idg) + QStringLiteral(" не указан преподаватель."));
        const int p = teachers.value(idp, 0);
        if (p == 0)
            return refuse(ofGroup + name(ListGroups, idg) +
                          QStringLiteral(" указанный преподаватель не найден в справочнике преподавателей."));
        if (idg == 0) return refuse(ofTeacher + name(ListTeachers, idp) + QStringLiteral(" не указана группа."));
        const int g = groups.value(idg, 0);
        if (g == 0)
            return refuse(ofTeacher + name(ListTeachers, idp) +
                          QStringLiteral(" указанная группа не найдена в справочнике групп."));
        if (idt == 0)
            return refuse(ofTeacher + name(ListTeachers, idp) + QStringLiteral(" в группе ") + name(ListGroups, idg) +
                          QStringLiteral(" не указан тип аудитории."));
        const int t = types.value(idt, 0);
        if (t == 0)
            return refuse(ofTeacher + name(ListTeachers, idp) +
                          QStringLiteral(" указанный тип аудитории не найден в справочнике типов."));
        const int a = ida > 0 ? rooms.value(ida, 0) : 0;
        if (ida > 0 && a == 0)
            return refuse(ofTeacher + name(ListTeachers, idp) +
                          QStringLiteral(" указанная аудитория не найдена в справочнике аудиторий."));
        d_.Items(ItemTeacher, i) = p;
        d_.Items(ItemGroup, i) = g;
        d_.Items(ItemType, i) = t;
        d_.Items(ItemRoom, i) = a;
        d_.Items(ItemSubject, i) = whole(v(IDD));
        d_.Items(ItemHours, i) = whole(v(CHSEM));
        const int sub = whole(v(IDGG));
        d_.Items(ItemSubgroup, i) = sub;
        if (d_.GroupInScope[g]) {
            const QVariant stored = v(CH);
            const int c = whole(stored);
            if (c > geo_.CycleSlots)
                return refuse(ofTeacher + name(ListTeachers, idp) + QStringLiteral(" в группе ") +
                              name(ListGroups, idg) + QStringLiteral(" по дисциплине ") + name(ListSubjects, v(IDD)) +
                              QStringLiteral(" превышено допустимое количество занятий ") + weeks_ + u'.');
            d_.Items(ItemLeft, i) = c;
            d_.ItemDay(i, 0) = c / geo_.CycleDays + (c % geo_.CycleDays != 0 ? 1 : 0);
            addCapped(d_.TeacherDemand[p], c, 255);
            if (a > 0) addCapped(d_.RoomDemand[a], c, 255);
            addCapped(d_.TypeDemand[t], c, 32767);
            if (sub == 0 || sub == 1) addCapped(d_.GroupDemand[g], c, 255);
            // The planned lessons as the run counts them: the file keeps them, but for a value it holds otherwise.
            if (stored.isNull() || num(stored) != c) plannedFixes_ << QVariantList{idn, c};
        }
        itemsNumbered_ = i;
    }
    return true;
}

void Builder::countStreamRows(const QHash<qint32, int>& groups) {
    streamRows_ = streamLessons_ = 0;
    streamNamed_.clear();
    if (streamsFromTermRows_ && !termStreamLinks_) return;
    // Completing keeps the project's lessons: a stream row lacks only what the project does not hold. Composing
    // removes the scope's lessons, stream lessons among them, so such a row then lacks all of its lessons.
    QHash<qint32, int> present;
    if (DoSost_ == 1) {
        auto held = DB->OpenRecordset(QStringLiteral("SELECT UROKI.IDN, Count(UROKI.ID) AS n FROM UROKI WHERE "
                                                     "((UROKI.IDR)=?) AND ((UROKI.ZP)=False) GROUP BY UROKI.IDN;"),
                                      dao::dbOpenSnapshot, {VerOsR_});
        for (; !held->Eof(); held->MoveNext()) present.insert(whole(held->value(0)), whole(held->value(1)));
    }
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT SPNAGR.IDN, SPNAGR.IDG, SPNAGR.IDP, SPNAGR.IDD, SPNAGR.CH FROM SPNAGR WHERE "
                       "(((SPNAGR.CHSEM)>0) AND ((SPNAGR.Po_Zam)=False) AND ((SPNAGR.PRAKT)=False) AND "
                       "(Nz(SPNAGR.IDNN,0)<>0) AND ((SPNAGR.DATNN)<=?) AND ((SPNAGR.DATKK)>=?)) ORDER BY SPNAGR.IDN;"),
        dao::dbOpenSnapshot, {d_.ProjEnd, d_.ProjStart});
    for (; !rs->Eof(); rs->MoveNext()) {
        const auto v = [&rs](const char* f) { return rs->value(QString::fromLatin1(f)); };
        const int g = groups.value(whole(v("IDG")), 0);
        if (g == 0 || !d_.GroupInScope[g]) continue;
        const int missing = std::max(whole(v("CH")), 0) - present.value(whole(v("IDN")), 0);
        if (missing <= 0) continue;
        ++streamRows_;
        streamLessons_ += missing;
        if (streamNamed_.size() < 5)
            streamNamed_ << name(ListGroups, v("IDG")) + QStringLiteral(", ") + name(ListSubjects, v("IDD")) +
                                QStringLiteral(", ") + name(ListTeachers, v("IDP")) + QStringLiteral(" - ") +
                                QString::number(missing);
    }
}

QString Builder::streamLine() const {
    return QStringLiteral(
               "Занятия строк нагрузки, объединенных в поток, составление расписания не назначает: не "
               "назначено ") +
           lessonsByRows() + QStringLiteral(" (") + streamNamed_.join(QStringLiteral("; ")) +
           (streamRows_ > streamNamed_.size()
                ? QStringLiteral("; и еще ") + QString::number(streamRows_ - streamNamed_.size())
                : QString()) +
           QStringLiteral(
               "). Назначьте их на планшете основного расписания вручную: при досоставлении расписания "
               "назначенные занятия остаются на своих местах.");
}

QString Builder::streamsWithout() const {
    return QStringLiteral("занятий потоков: ") + lessonsByRows() +
           QStringLiteral(" не назначено. Назначьте их на планшете основного расписания (см. протокол).");
}

QString Builder::lessonsByRows() const {
    return Counted(streamLessons_, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) +
           QStringLiteral(" по ") +
           Counted(streamRows_, QStringLiteral("строке"), QStringLiteral("строкам"), QStringLiteral("строкам")) +
           QStringLiteral(" нагрузки");
}

}  // namespace planner
