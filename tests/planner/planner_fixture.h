#pragma once
// A small institution for the builder and the deletion: reference rows made on demand, a two-week cycle
// of six days with lessons 1 to 4, subgroups up to 2, and project 1 over the autumn term.
#include <QStringList>

#include <array>

#include "../current/calc_fixture.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "override.h"
#include "planner/builder.h"
#include "planner/host.h"

// A scope of chosen specialties (kind 1) or groups (kind 2).
inline planner::Scope chosenScope(int kind, std::initializer_list<qint32> ids) {
    planner::Scope s;
    s.ScopeKind = kind;
    s.ScopeIDs << 0 << ids;
    s.ScopeCount = static_cast<int>(ids.size());
    return s;
}

// A date of the reference cycle, which starts on Monday 6 September 1999.
inline QDate cycleDate(int week, int weekday) { return QDate(1999, 9, 6).addDays(7 * (week - 1) + weekday - 1); }

// A host that keeps the protocol lines; questions go through the ui script.
struct RecordingHost : planner::Host {
    QStringList lines;
    void AddProtocolLine(const QString& line, int) override { lines << line; }
};

// A builder with its fit test, place and undo open to the test.
template <class B>
struct OpenedBuilder : B {
    using B::B;
    void place(int x, int p, int line) {
        this->lowered_.resize(this->d_.GroupSlot.size());
        planner::Builder::place(x, p, line);
    }
    using planner::Builder::daySlack;
    using planner::Builder::fits;
    using planner::Builder::groupNeed;
    using planner::Builder::makeGroupNeed;
    using planner::Builder::makeRunPartners;
    using planner::Builder::remove;
    using planner::Builder::restoreTables;
    using planner::Builder::tightestOrder;

    // Group g's demand at slot 1 after placing the subgroup pair x (list position 1, line 0) and y (position 2,
    // line 1), then after taking y away and after taking x away.
    std::array<int, 4> pairDemands(int g, int x, int y) {
        this->cycle().CurGroup = g;
        this->cycle().CurSlot = 1;
        this->cycle().CurDay = 1;
        std::array<int, 4> seen{};
        place(x, 1, 0);
        seen[0] = this->data().GroupDemand[g];
        place(y, 2, 1);
        seen[1] = this->data().GroupDemand[g];
        remove(1);
        seen[2] = this->data().GroupDemand[g];
        remove(0);
        seen[3] = this->data().GroupDemand[g];
        return seen;
    }
};

class PlannerDb : public CalcDb {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> avtoUrSKept_{AvtoUrS}, avtoUrPoKept_{AvtoUrPo};

public:
    void SetUp() override {
        CalcDb::SetUp();
        resetData();
        OpenJournal();
    }
    void TearDown() override {
        CloseRs(rsLast);
        CalcDb::TearDown();
    }

    // Empty reference books, workload and timetable, project 1 over the autumn term, and the settings.
    void resetData() {
        for (const char* t : {"SPPREP", "SPGRUP", "SPAUD", "SPKAUD", "SPNAGR", "SPPRED", "UROKI", "LAST", "SPRASP"})
            DB->Execute(QStringLiteral("DELETE FROM %1;").arg(QString::fromLatin1(t)));
        DB->Execute("INSERT INTO SPRASP (IDR, DAT1, DAT2, DEY, FW, MEMO) VALUES (1, ?, ?, True, 0, 'осень');",
                    {QDate(2026, 9, 1), QDate(2026, 12, 31)});
        for (auto [f, v] : std::initializer_list<std::pair<const char*, QVariant>>{{"KN", 2},
                                                                                   {"DN", 6},
                                                                                   {"MinAv", 1},
                                                                                   {"MaxAv", 4},
                                                                                   {"MaxPgg", 2},
                                                                                   {"VEROS", 1},
                                                                                   {"LockOR", false},
                                                                                   {"NewRaspMetod", true},
                                                                                   {"DATNT", QDate(2026, 9, 1)},
                                                                                   {"DATKT", QDate(2026, 12, 31)}})
            setRasp(f, v);
        KolNed = 2;
        KolDn = 6;
        AvtoUrS = 1;
        AvtoUrPo = 4;
    }

    int insert(const QString& sql, const QVariantList& params, const char* table, const char* key) {
        DB->Execute(sql, params);
        return GetFieldValue(QStringLiteral("SELECT Max(%1) AS k FROM %2").arg(key, table), "k").toInt();
    }
    int teacher(const QString& famio) {
        return insert("INSERT INTO SPPREP (FAMIO) VALUES (?);", {famio}, "SPPREP", "IDP");
    }
    int group(const QString& naim, int ido = 1, int students = 25) {
        return insert("INSERT INTO SPGRUP (NAIM, IDO, kolStud) VALUES (?, ?, ?);", {naim, ido, students}, "SPGRUP",
                      "IDG");
    }
    int type(const QString& naim) { return insert("INSERT INTO SPAUD (NAIM) VALUES (?);", {naim}, "SPAUD", "IDT"); }
    int room(int idt, const QString& kaudi, int seats = 30) {
        return insert("INSERT INTO SPKAUD (KAUDI, IDT, KOL) VALUES (?, ?, ?);", {kaudi, idt, seats}, "SPKAUD", "IDA");
    }
    int subject(const QString& naim) {
        return insert("INSERT INTO SPPRED (NAIM) VALUES (?);", {naim}, "SPPRED", "IDD");
    }

    // A workload row of the autumn term with `ch` lessons per cycle kept as given (NO_CALC).
    int item(int idp, int idg, int idt, int idd, int ch, int idgg = 0, int ida = 0) {
        return insert(
            "INSERT INTO SPNAGR (IDP, IDG, IDT, IDD, IDA, CHSEM, CH, IDGG, DATNN, DATKK, Po_Zam, PRAKT, "
            "NO_CALC, IDNN) VALUES (?, ?, ?, ?, ?, 72, ?, ?, ?, ?, False, False, True, 0);",
            {idp, idg, idt, idd, ida, ch, idgg, QDate(2026, 9, 1), QDate(2026, 12, 31)}, "SPNAGR", "IDN");
    }
    QVariant value(const char* table, const char* column, const char* key, int id) {
        return GetFieldValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(column, table, key), column, {id});
    }

    // A lesson (zp false) or ban (zp true) of project 1 on a date of the reference cycle.
    void lesson(const QDate& dat, int ur, int idp, int idg, int ida, int idn, bool zp, int idgg = 0) {
        DB->Execute("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDN, IDR, ZP) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)",
                    {dat.startOfDay(), ur, idp, idg, idgg, ida, idn, zp ? -1 : 0});
    }

    // The item number the preparation gave a workload row (SPNAGR.IN).
    int itemNo(int idn) { return GetFieldValue("SELECT [IN] AS n FROM SPNAGR WHERE IDN=?", "n", {idn}).toInt(); }

    // One teacher, group, type, classroom and subject: the smallest institution that the builder accepts.
    void basics() {
        ivanov = teacher("Иванов И.И.");
        is1 = group("ИС-1");
        lecture = type("Лекционная");
        r101 = room(lecture, "101");
        math = subject("Математика");
    }
    int ivanov = 0, is1 = 0, lecture = 0, r101 = 0, math = 0;
};
