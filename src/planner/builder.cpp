// The builder's run frame: the scope test, the host's defaults, the arrays, the start checks, the run's steps in
// their order with its error exits and its protocol lines, and the entry `s3`. The steps themselves live in
// prepare, availability, capacity, search, postpass, rooms and save.
#include "planner/builder.h"

#include <QTime>
#include <ctime>

#include "data/counted.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/utils.h"
#include "planner/postpass.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace planner {

bool Scope::covers(qint32 idg, qint32 ido) const {
    if (ScopeKind == 0) return true;
    const qint32 wanted = ScopeKind == 1 ? ido : idg;
    for (int k = 1; k <= ScopeCount && k < ScopeIDs.size(); ++k)
        if (ScopeIDs[k] == wanted) return true;
    return false;
}

int Host::Ask(const QString& text, int style) { return ui::MsgBox(text, style); }

namespace {
// The time limits are minutes, and the search asks the clock at every position it fails at: the coarse clock, which
// moves at the system's tick and only forwards, answers that without reading the processor's counter.
qint64 coarseMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
}  // namespace

qint64 Host::Clock() {
    static const qint64 origin = coarseMilliseconds();
    return coarseMilliseconds() - origin;
}

void WorkData::createArrays(const Geometry& geo) {
    const int H = geo.CycleSlots, D = geo.CycleDays;
    slots_ = H + 1;
    const int p = TeacherCount + 1, g = GroupCount + 1, a = RoomCount + 1, t = TypeCount + 1, i = ItemCount + 1;
    ItemIDN.assign(i, 0);
    Items.resize(ItemSubgroup + 1, i);
    GroupItems.resize(g, MaxGroupRows + 1);
    TeacherItems.resize(p, MaxTeacherRows + 1);
    TeacherSlot.resize(p, H + 1);
    GroupSlot.assign(static_cast<size_t>(g) * (H + 1) * (MaxPgg + 1), 0);
    RoomSlot.resize(a, H + 1);
    TypeFreeRooms.resize(t, H + 1);
    ItemDay.resize(i, D + 1);
    TeacherOpen.resize(p, H + 1);
    GroupOpen.resize(g, H + 1);
    RoomOpen.resize(a, H + 1);
    TeacherDemand.assign(p, 0);
    GroupDemand.assign(g, 0);
    RoomDemand.assign(a, 0);
    TypeDemand.assign(t, 0);
    TeacherAhead.resize(p, H + 2);
    GroupAhead.resize(g, H + 2);
    RoomAhead.resize(a, H + 2);
    TypeAhead.resize(t, H + 2);
    ItemDayAhead.resize(i, D + 2);
    GroupTeachers.resize(g, MaxGroupRows + 1);
    GroupRooms.resize(g, MaxGroupRows + 1);
    GroupTypes.resize(g, MaxGroupRows + 1);
    DeficitTeachers.assign(MaxGroupRows + 1, 0);
    TeacherFails.assign(p, 0);
    RoomFails.assign(a, 0);
    TypeFails.assign(t, 0);
    ItemFails.assign(i, 0);
}

QString DataErrorText() {
    return QStringLiteral("Невозможно составить расписание из-за имеющихся ошибок в базе данных.");
}

QString UnexpectedErrorText(int number, const QString& description) {
    return QStringLiteral("Извините, но произошла непредвиденная ошибка: ") + QString::number(number) + u' ' +
           description + QStringLiteral(" Обратитесь к разработчику.");
}

Builder::Builder(int DoSost, int VerOsR, const Scope& scope, Host& host)
    : DoSost_(DoSost), VerOsR_(VerOsR), scope_(scope), host_(host) {}

void Builder::Start() {
    WriteLog(QStringLiteral("Начало составления расписания: ") + vb::TimeText(QTime::currentTime()));
    AskRound = 1;
    Deadline = host_.Clock() + 2 * 60 * 1000;
    weeks_ = KolNed == 1 ? QStringLiteral("в 1 неделе")
                         : QStringLiteral("в ") + QString::number(KolNed) + QStringLiteral("-х неделях");
    line(QStringLiteral("Расчет основного расписания начат."));
    line(QStringLiteral("Идет проверка таблиц базы данных и подготовка массивов."));
    // A window that ends before it starts, or a cycle without days, has no slot to place anything on.
    if (AvtoUrPo < AvtoUrS || KolNed < 1 || KolDn < 1)
        throw vb::RuntimeError(vb::errOverflow, QStringLiteral("Переполнение"));
    geo_ = Geometry{};
    geo_.CycleDays = KolNed * KolDn;
    geo_.DayLessons = AvtoUrPo - AvtoUrS + 1;
    geo_.CycleSlots = geo_.CycleDays * geo_.DayLessons;
    geo_.WeekSlots = geo_.CycleSlots / KolNed;
}

bool Builder::refuse(const QString& text) {
    line(text);
    return false;
}

namespace {

// The preparation's numbering (the item numbers IN above all) and the timetable saved on it reach the file
// together: a run killed half way leaves both as they were. Every end of the run commits what it wrote, the
// preparation's writes included, before it says anything to the user; the save commits at once.
class RunWrites {
public:
    RunWrites() {
        if (DB) DB->BeginTrans();
    }
    ~RunWrites() { commit(); }
    static void commit() {
        try {
            while (DB && DB->transactionLevel() > 0) DB->CommitTrans();
        } catch (...) {
            LogPassedError();
        }
    }
    // A write the disk had no room for takes back the whole run, its numbering too: the file stays as the run found
    // it, as the message says.
    static void rollback() {
        try {
            while (DB && DB->transactionLevel() > 0) DB->Rollback();
        } catch (...) {
            LogPassedError();
        }
    }
};

}  // namespace

void Builder::leftOutLines() {
    if (skippedRows_ > 0)
        line(QStringLiteral("Занятия подгрупп с номером больше ") + QString::number(subgroupLimit_) +
             QStringLiteral(" не назначены: ") +
             Counted(skippedLessons_, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) +
             QStringLiteral(" по ") +
             Counted(skippedRows_, QStringLiteral("строке"), QStringLiteral("строкам"), QStringLiteral("строкам")) +
             QStringLiteral(" нагрузки. Их назначает составление расписания по нескольким подгруппам: "
                            "Сервис->Параметры->Расписание->Составлять расписание по нескольким подгруппам (>2)"));
    if (streamLessons_ > 0) line(streamLine());
}

// The run in its order: the preparation (numbering, calendar, items, read into memory), the availability (lists,
// bans, the project's lessons), the capacities, the preparation's numbering written and the search; a search that
// placed its lessons is followed by the post-pass, the classrooms and the save.
RunEnd Builder::Run() {
    RunWrites writes;
    try {
        Start();
        if (!ReadWorkload()) {
            RunWrites::commit();
            host_.Ask(DataErrorText(), ui::vbExclamation);
            return RunEnd::DataError;
        }
        Availability();
        RunEnd end = Capacities();
        // The counts that refuse a run need only the workload and the open slots, all in memory: the numbering
        // reaches the file only with a run they let through, so that a refused run leaves the file as it found it.
        if (end != RunEnd::Impossible && !SaveNumbering()) {
            RunWrites::commit();
            host_.Ask(DataErrorText(), ui::vbExclamation);
            return RunEnd::DataError;
        }
        if (end == RunEnd::Prepared) {
            // The post-pass, the classrooms and the writing follow on what the search left in the tables: all of
            // it, or what was placed before the user stopped it when PartialSave is set.
            end = Search();
            if (end == RunEnd::Placed) {
                PostPass(d_, geo_);
                line(PartialSave ? QStringLiteral("Расчет расписания прерван.")
                                 : QStringLiteral("Расчет успешно завершен."));
                leftOutLines();
                line(QStringLiteral("Идет распределение аудиторий."));
                Classrooms();
                WriteBuiltTimetable(DoSost_, VerOsR_, scope_, BuiltLessons(), PartialSave, host_,
                                    streamLessons_ > 0 ? streamsWithout() : QString());
                ref_forms();
            }
        }
        RunWrites::commit();
        return end;
    } catch (...) {
        const vb::CaughtError err = vb::CurrentError();
        if (IsDiskFull(err)) {
            RunWrites::rollback();
            line(
                QStringLiteral("Расписание не сохранено: недостаточно места на диске. База данных осталась такой, "
                               "какой была до составления."));
            host_.Ask(DiskFullText(QStringLiteral("Расписание не сохранено: база данных осталась такой, какой была до "
                                                  "составления.")),
                      ui::vbExclamation);
            ref_forms();
            return RunEnd::DiskFull;
        }
        RunWrites::commit();
        host_.Ask(UnexpectedErrorText(err.number, err.description), ui::vbExclamation);
        ref_forms();
        return RunEnd::Unexpected;
    }
}

RunEnd s3(int DoSost, int VerOsR, const Scope& scope, Host& host) {
    Builder b(DoSost, VerOsR, scope, host);
    return b.Run();
}

}  // namespace planner
