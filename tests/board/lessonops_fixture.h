#pragma once
// The fixture of the board's lesson operation tests: a database with classrooms, teachers, groups, subjects and
// three workload rows, a board on it, and a classroom picker that answers from a script and records what it was
// handed.
#include <sqlite3.h>

#include <array>
#include <deque>

#include "board/fillcolumn.h"
#include "board/kabpicker.h"
#include "board/lessonops.h"
#include "current/calc.h"
#include "current/undo.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/status.h"
#include "data/utils.h"
#include "lessondb.h"
#include "override.h"
#include "platform/ui/ui.h"

namespace lessonopstest {

using namespace board;
using lessondb::Lesson;
using lessondb::Workload;

const QDate kMainTue(1999, 9, 7);  // Tuesday of the first week of the reference cycle
const QDate kTue(2026, 9, 15);     // a Tuesday after the working date
const QDate kMon(2026, 9, 7);      // a Monday before the working date (8 September)

// What the picker was handed and what it answers.
struct PickerCall {
    int mode = 0, raspIdr = 0, filter = 0;
    qint32 urokId = 0, kolChel = 0;
    std::array<int, 4> prior{};
    QDate date;
    int nomUr = 0;
};

class LessonOps : public lessondb::LessonDb {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<bool> jurOneKept_{JurOne};
    testutil::Override<qint32> kolChelKept_{KolChel};
    testutil::Override<int> msgDefBtnKept_{MsgDefBtn};
    testutil::Override<int[4]> kabPriorKept_{KabPrior};
    testutil::Override<bool[7]> podtvKept_{Podtv};

public:
    void SetUp() override {
        LessonDb::SetUp();
        setRasp("DATNT", QDateTime(QDate(2026, 9, 1), QTime()));
        setRasp("DATKT", QDateTime(QDate(2026, 12, 31), QTime()));
        setRasp("DN", 6);
        OpenJournal();
        ResetUndoRedo();
        JurOne = false;
        KolChel = 0;
        for (int& p : KabPrior) p = 0;
        for (bool& p : Podtv) p = false;
        MsgDefBtn = 256;
        lecture = roomType("Лекционная");
        lab = roomType("Лаборатория");
        r101 = room("101", lecture, 30);
        r102 = room("102", lecture, 20);
        r201 = room("201", lab, 12);
        r202 = room("202", lab, 12);
        ivanov = teacher("Иванов И.И.", department("Информатика"));
        petrov = teacher("Петров П.П.");
        is1 = group("ИС-1", r101);
        is2 = group("ИС-2");
        is3 = group("ИС-3");
        DB->Execute("UPDATE SPGRUP SET kolStud = 25 WHERE IDG = ?", {is1});
        DB->Execute("UPDATE SPGRUP SET kolStud = 10 WHERE IDG <> ?", {is1});
        math = subject("Математика");
        phys = subject("Физика");
        w1 = add(Workload{.idp = ivanov, .idg = is1, .idt = lecture, .idd = math, .chsem = 60, .ch = 6});
        w2 = add(Workload{.idp = ivanov, .idg = is1, .idt = lecture, .idd = phys, .chsem = 60, .ch = 6});
        wPetrov = add(Workload{.idp = petrov, .idg = is2, .idd = math, .chsem = 60, .ch = 6});
        m.mainTimetable = false;
        m.periodView = false;
        m.UrCur = 1;
        m.UrVid = 4;
        InstallContents(m);
        picker = [this]() -> std::optional<qint32> {
            PickerCall c{DialMode, SlotIDR, KabFiltr, UrokID, KolChel, {}, SlotDate, NomUr};
            for (int i = 0; i < 4; ++i) c.prior[static_cast<size_t>(i)] = KabPrior[i];
            calls.push_back(c);
            EXPECT_FALSE(answers.empty()) << "the picker was not expected";
            if (answers.empty()) return std::nullopt;
            const auto [ok, id] = answers.front();
            answers.pop_front();
            if (!ok) return std::nullopt;
            return id;
        };
    }
    void TearDown() override {
        CloseRs(rsLast);
        LessonDb::TearDown();
    }

    // Brings the workload figures in line with the lessons, as every command leaves them.
    void settle() {
        auto rs = DB->OpenRecordset("SELECT IDN FROM SPNAGR ORDER BY IDN", dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            SetMore(rs->value(0).toInt(), 0);
            SetMore(rs->value(0).toInt(), StoredVersion() == 0 ? 1 : StoredVersion());
        }
        CalcItogi(0, 0, 0);
    }
    static QStringList dump(const QString& sql) {
        QStringList rows;
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs->FieldCount(); ++i) row << rs->value(i).toString();
            rows << row.join(u'|');
        }
        return rows;
    }
    // The lessons, the workload rows and the journal.
    struct State {
        QStringList lessons, workload, journal;
        bool operator==(const State&) const = default;
    };
    static State state() {
        return {dump("SELECT * FROM UROKI ORDER BY ID"), dump("SELECT * FROM SPNAGR ORDER BY IDN"),
                dump("SELECT * FROM [LAST] ORDER BY ID")};
    }
    static QVariant field(const QString& sql, const char* name, const QVariantList& p = {}) {
        return GetFieldValue(sql, QString::fromLatin1(name), p);
    }
    static int count(const QString& sql, const QVariantList& p = {}) { return RecCount(sql, p); }

    // Column 0 shows the object of the kind on the date; the cell of lesson `ur` is selected.
    void show(int kind, qint32 id, const QDate& date, int ur = 1, bool main = false) {
        m.mainTimetable = main;
        lessondb::ShowObject(m, 0, kind, id, date);
        m.nv = m.SelEnd = CellIndex(0, ur - m.UrCur, 0);
        m.OneCell = true;
    }
    void nazn(qint32 idn) { Nazn(m, WorkloadPick{true, QString::number(idn)}, picker); }
    void expectUndoRestores(const State& before) {
        UndoLast();
        const State after = state();
        EXPECT_EQ(after.lessons, before.lessons);
        EXPECT_EQ(after.workload, before.workload);
    }

    // Undo puts a removed lesson back under a new key: the lessons compared by every value but the key, the flag
    // of a lesson beyond its norm included.
    static QStringList lessonValues() {
        return dump(
            "SELECT DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, IDI, IDNN, IDU, DT, HAND, MORE FROM UROKI "
            "ORDER BY DAT, UR, IDP, IDG, IDGG, ZP, IDN, IDR, IDA");
    }
    void expectUndoRestoresValues(const QStringList& lessons, const QStringList& workload) {
        UndoLast();
        EXPECT_EQ(lessonValues(), lessons);
        EXPECT_EQ(state().workload, workload);
    }

    BoardModel m;
    KabPicker picker;
    std::deque<std::pair<bool, int>> answers;
    std::vector<PickerCall> calls;
    qint32 lecture = 0, lab = 0, r101 = 0, r102 = 0, r201 = 0, r202 = 0, ivanov = 0, petrov = 0, is1 = 0, is2 = 0,
           is3 = 0, math = 0, phys = 0, w1 = 0, w2 = 0, wPetrov = 0;
};

// Selects the listed cells, and only them.
inline void selectOnly(BoardModel& m, std::initializer_list<int> cells) {
    for (int c = 0; c < m.vkd; ++c)
        for (int r = 0; r < m.UrVid; ++r)
            for (int l = 0; l < m.kolPgr(); ++l) m.cell(c, r, l).CellSel = false;
    for (int i : cells) m.cell(i).CellSel = true;
    m.nv = *cells.begin();
    m.OneCell = cells.size() == 1;
}

}  // namespace lessonopstest

using namespace lessonopstest;
