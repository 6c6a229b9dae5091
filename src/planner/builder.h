#pragma once
// The builder of the main timetable for any number of subgroups, `s3`, and the two-subgroup builder,
// `s3_old`. A run reads the workload once into dense arrays (the preparation), places the lessons on
// them and writes the result back; it runs on the user-interface thread, reporting through its host.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "planner/host.h"
#include "planner/save.h"
#include "planner/workdata.h"

namespace planner {

struct Repair;

// How a run ended.
enum class RunEnd {
    DataError,       // a check of the preparation refused the data; its line is the protocol's last
    Unexpected,      // a run-time error: the message named it
    Prepared,        // the preparation is done; the placement continues from here
    NothingToPlace,  // every lesson was placed already; nothing saved
    Impossible,      // the failure exit: advice and recommendations written, nothing saved
    NotSaved,        // stopped at the time-limit question, the partial timetable declined
    Placed,          // the search placed everything, or was stopped and its partial result kept; after a
                     // whole run: that result saved
    DiskFull,        // the disk of the database file had no room for the run's writes: the message and the
                     // protocol said so, nothing of the run saved
};

// What the search did, for the benchmark.
struct SearchCounts {
    qint64 positions = 0;     // positions entered by the advance
    qint64 placements = 0;    // items placed
    qint64 stepBacks = 0;     // chronological steps back
    qint64 dayJumps = 0;      // back-jumps at the end of a day
    qint64 teacherJumps = 0;  // back-jumps for a teacher short of slots
    qint64 startedOver = 0;   // 1 when the first pass gave up and the search started over in the second's order
    qint64 firstPass = 0;     // positions the first pass entered before it gave up
    qint64 repairSteps = 0;   // steps of the repair search
    qint64 repaired = 0;      // 1 when the repair search placed the lessons
};

class Builder {
public:
    Builder(int DoSost, int VerOsR, const Scope& scope, Host& host);
    virtual ~Builder() = default;

    // The whole run: start, preparation and what follows, with the run's exits and messages.
    RunEnd Run();

    // Start of a run: the usage-log line, the time limit, the two opening protocol lines and the cycle
    // geometry. Throws an overflow when the last lesson of automatic placement lies before the first.
    void Start();
    // The preparation: repairs, dense numbers, counts, arrays, calendar data, period and items, read into the
    // working data. The numbering stays in memory until SaveNumbering, so that a run the counts refuse leaves the
    // file's numbering as it found it; a check that refuses the data writes what was numbered before the faulty
    // row. False when a check refused the data (its protocol line written); throws on a database error, leaving
    // the database as it was.
    bool ReadWorkload();
    // The preparation's numbering to the file (the dense numbers of teachers, groups, classroom types, classrooms
    // and items, and the planned lessons of a row whose stored value differs), in a transaction of its own that
    // stays whatever the run's outcome; a row already numbered so is not written again. False, with its line
    // written, when a numbered key is no longer in its table.
    bool SaveNumbering();
    // Both, one after the other: the preparation as the stages are run one by one.
    bool Prepare() { return ReadWorkload() && SaveNumbering(); }

    // The stages after the preparation, each on the working data. The lists in search order, all slots
    // opened, the bans closed and, when completing or composing for chosen groups, the existing lessons
    // taken over.
    void Availability();
    // Capacities, per-day caps and the feasibility test; Prepared when the search may start, else the
    // run's end (nothing to place, or the failure exit).
    RunEnd Capacities();
    // The placement search; Placed, Impossible (after the failure exit) or NotSaved.
    RunEnd Search();
    // Gives every lesson of the run a classroom (TeacherRoom), writing the size warnings.
    void Classrooms();
    // The run's lessons as they are written: teacher by teacher in dense order, each in slot order.
    std::vector<BuiltLesson> BuiltLessons() const;
    // Writes the advice: the three worst items, teachers, classrooms and classroom types.
    void FailureReport();
    // The lines of a run stopped at the time limit on what the counts know of the search's start tables: whether a
    // count over a group's teachers taken together (any number of them now) shows that no complete timetable exists,
    // naming the group, the teachers, the lessons and the slots, or that none was found in the time given; then the
    // rows with the least room for their lessons (a group's rows with a few of its teachers, or a teacher's rows).
    void StopReport();
    // Writes the workload rows the run's tables leave short (group, subgroup, subject, teacher, lessons short), as
    // the journal of unassigned lessons lists them: the report of a run stopped at the time limit.
    void ShortRowsReport();
    // The time-limit check the search makes: past the deadline it asks whether to go on. False when the
    // user stopped the search; `stopEnd()` then tells whether the partial timetable is kept. Inline: the clock's
    // reading is all that a check in time costs.
    bool TimeCheck() { return host_.Clock() < Deadline || timeRanOut(); }
    RunEnd stopEnd() const { return stopEnd_; }

    // A set of a group's teachers and the group's rows they teach (crowds.cpp): `need` the slots those rows' lessons
    // take at least, counted as the search fills a group's slot, `open` the slots where the group and at least one of
    // the teachers are free.
    struct Crowd {
        int group = 0;
        std::vector<int> teachers;  // dense, ascending; empty: no set
        int need = 0, open = 0;
        int excess() const { return need - open; }
        bool found() const { return !teachers.empty(); }
    };
    const WorkData& data() const { return d_; }
    const Geometry& geometry() const { return geo_; }
    // Lessons in the fullest placement the search reached so far (the one a stopped run keeps).
    int bestPlaced() const { return std::max(bestPlaced_, placedNow_); }
    // Lessons the repair search holds while it takes its turn (its own tables, not the run's); -1 outside its turns.
    int repairHeld() const;
    // For tests that build a small model directly.
    WorkData& work() { return d_; }
    Geometry& cycle() { return geo_; }
    const SearchCounts& counts() const { return counts_; }
    // How many positions the search enters in the weekly rotation's order before it starts over in the order
    // that serves the tightest groups and teachers first; below 0 (the default) ten sweeps of all positions.
    void setFirstPassLimit(qint64 positions) { firstPassLimit_ = positions; }
    // How many positions the second pass enters before the repair search takes a turn; below 0 (the default) ten
    // sweeps of all positions. Each turn of the repair is followed by as many positions of the second pass.
    void setRepairAfter(qint64 positions) { repairAfter_ = positions; }
    // "в 1 неделе" or "в " + weeks + "-х неделях", the end of several protocol lines.
    const QString& weeksPhrase() const { return weeks_; }

    // The time-limit state: the question comes after 2 minutes, then at growing intervals.
    int AskRound = 1;
    qint64 Deadline = 0;  // on the host's clock
    bool PartialSave = false;

protected:
    // TimeCheck past the deadline: the question, and the reports of a search the user stops.
    bool timeRanOut();
    // The search's walk reads the clock at a time check only once it has entered, placed and stepped back this many
    // times in all since its last reading; 1: at every check (for a test to see the tables at each of them).
    qint64 walkStepsPerReading_ = 64;
    void line(const QString& text) { host_.AddProtocolLine(text, 0); }
    bool refuse(const QString& text);  // writes the line; false, the data-error exit follows
    bool numberEntities();
    // The items numbered so far (-1 before the items are read) and the rows whose planned lessons per cycle the
    // file holds otherwise (null): key and value.
    int itemsNumbered_ = -1;
    // Writes the numbering made so far; the line of a numbered key no longer in its table, else empty.
    QString writeNumbering();
    // A reference book's rows as its numbering read them: each row's key and number as stored. Nothing but the
    // preparation writes these numbers, and it writes them in the transaction that read them, so the writing finds
    // the rows to change in what the numbering read instead of reading the book again. `read` is false for a book
    // the numbering did not reach.
    struct NumbersRead {
        bool read = false;
        QList<std::pair<QVariant, QVariant>> rows;
    };
    NumbersRead teachersRead_, groupsRead_, typesRead_, roomsRead_;
    bool keepNumbersRead_ = true;  // false: the writing reads each book again (for a test to compare)
    QList<QVariantList> plannedFixes_;
    bool countRows();
    // The term workload's rows (hours in the term, not current-only) as the numbering and the counts read them, from
    // one pass over the workload: a query of its own for each reference book and each count read it again each time.
    struct TermRow {
        QVariant idp, idg, idt;  // the keys as stored, null where the row has none
        bool item = false;       // not a practice, and of a subgroup below `limit`
        int subgroup = 0;
    };
    std::vector<TermRow> termRows_;
    // Whether a term workload row is linked into a stream (IDNN neither null nor 0): the stream rows are among the
    // term workload's, so without one the stream rows' own reading finds nothing and is left out.
    bool termStreamLinks_ = true;
    bool streamsFromTermRows_ = true;  // false: the stream rows are read whatever the term rows hold (for a test)
    void readPeriod();
    bool readItems();
    // The availability step's reading of the project's lessons (availability.cpp).
    struct ProjectLessons;
    // Items with more lessons than planned are finished: named in the protocol, nothing left to place.
    void finishSurplusItems();
    // The protocol lines, after a search that placed its lessons, on the rows the run left out: the subgroups
    // above its limit and the streams.
    void leftOutLines();
    RunEnd failureExit();
    // The capacity step's parts that write the protocol (capacity.cpp): the exit when nothing is left to place; the
    // look-ahead lists of every group with the tests of the slots ahead of the teachers, classrooms, classroom
    // types and groups (each false after its lines); a line on one short of slots.
    RunEnd nothingToPlace();
    bool groupsFit();
    bool resourcesFit();
    bool groupFits(int g);
    void shortOfSlots(const QString& who, const QVariant& name, int demand, int ahead);
    // The per-day test: a day takes at most as many of a group's (or teacher's) lessons as a matching of its open
    // slots to its rows' places of the day gives, a row as many places as its cap of the day and its lessons left
    // allow, joined to the slots where it fits by the bans. Where the days of a week together take less than the
    // week asks, no complete timetable exists: the lines name the group or teacher, its short days, the rows that
    // can come those days and the cause, with the advice. False then.
    bool dayCapacities();
    // What one day of group g (`teacher` 0) or teacher p can take at most, and the rows that can come then.
    struct DayRoom {
        int open = 0, most = 0;     // slots open that day; lessons it can take
        std::vector<int> rows;      // items that fit at one of the day's slots at least
        std::vector<int> reach;     // beside each: the slots of the day where it fits
        int barred = 0;             // rows with lessons left that fit nowhere that day
    };
    DayRoom dayRoom(int group, int teacher, int day) const;
    // Of group g's sets of `fewest` to `most` teachers (and the set of all of them), the one whose need exceeds its
    // open slots the most, by `floor` at least, ties to the fewer teachers; none when no set reaches `floor`.
    // `budget` counts down the sets tried; the walk ends at 0.
    Crowd crowdOf(const WorkData& d, int g, int fewest, int most, int floor, qint64& budget) const;
    // "для группы … с преподавателями … в нагрузке установлено …, а группа и … свободны только в … занятиях."
    QString crowdText(const WorkData& d, const Crowd& c) const;
    // The count over a group's teachers taken together: where the lessons of a group with a set of two to four of its
    // teachers that cannot share a slot outnumber the slots open to the group and any of those teachers, no complete
    // timetable exists; the lines name the group, the teachers, the lessons and the slots. False then.
    bool teacherSetsFit();
    // The pairs of a group's subgroups that the builder's search can make: the builder for any number of subgroups
    // pairs any further subgroup of the subject within reach (its list order sees to it), so it has nothing to do
    // here. The two-subgroup builder puts a group's rows in the order that reaches the pairs its slots need when its
    // list leaves the group short, and refuses naming the group when no order does. False after a refusal line.
    virtual bool pairsFit() { return true; }
    // The slots group g needs at least for its lessons left, counted as the search fills a group's slot. `worst`,
    // when given, receives the subject whose one teacher's lessons need the most slots beyond what its
    // subgroups' sides need (none: beyond 0).
    struct SameTeacher {
        int subject = 0, teacher = 0, lessons = 0, beyond = 0;
    };
    int groupSlotsNeeded(int g, SameTeacher* worst = nullptr) const;
    // Whether item x can take slot h now. Defined here, so that the search's scans of many items inline it.
    bool fits(int x, int h) const {
        const int t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x);
        return d_.Items(ItemLeft, x) > 0 && d_.TeacherSlot(t, h) == 0 && d_.TeacherOpen(t, h) != 0 &&
               d_.ItemDay(x, geo_.CurDay) < d_.ItemDay(x, 0) && d_.TypeFreeRooms(d_.Items(ItemType, x), h) > 0 &&
               (a == 0 || (d_.RoomSlot(a, h) == 0 && d_.RoomOpen(a, h) != 0));
    }
    // Whether placing item x at list position p of group g takes one of the group's slots (and lowers its
    // demand while above 0): a subgroup lesson beside partners of its subject takes one only when it lowers the
    // largest count of lessons left among them. A removal gives back exactly what its placement lowered.
    bool takesGroupSlot(int g, int x, int p) const;
    // The partners in the parallel run of item x at list position p of group g: the entries of the other subgroups
    // of its subject around it, taught by others. Listed for every item when the search starts (item x's from
    // runPartners_[runFrom_[x]] to runFrom_[x + 1]), as the lists do not change while it runs; before that each
    // placement finds them in the list.
    std::vector<int> runPartners(int g, int x, int p) const;
    void makeRunPartners();
    std::vector<int> runPartners_, runFrom_;
    // Where the walk finds what fits asks of an item at its slot, read together: the first cells of the rows of its
    // teacher, classroom type and own classroom (0 none) in the tables of slots, which are as wide as one another, and
    // of its row in ItemDay. An item's teacher, type and classroom stay as they are while the search runs: listed for
    // every item when it starts. Empty where the tables' widths differ: the walk then asks fits.
    struct ItemCells {
        int teacher = 0, type = 0, room = 0, day = 0;
    };
    std::vector<ItemCells> itemCells_;
    void makeItemCells();
    // The walk tries a position's choices through itemCells_; false: it asks fits of each choice (for a test to compare).
    bool leanWalk_ = true;
    // The list position tried on line 1 beside the subgroup-1 item x placed at position p; 0 none.
    virtual int partnerPosition(int g, int x, int p) const;
    // The list position placed on line 1 beside the subgroup-1 item x placed at position p of slot h: with
    // `anyPartner_` the entry of another subgroup of x's subject within reach that fits there and has the most
    // lessons left, else partnerPosition's entry when it fits; 0 none.
    int partnerAt(int g, int x, int p, int h) const;
    // The slots group g needs at least for its lessons left: a whole-group lesson takes a slot, and a subject
    // taught to subgroups as many as the larger of its subgroup-1 lessons and its further subgroups' lessons, as
    // one slot holds at most one of each; never below GroupDemand. The look-ahead reads it for every later group
    // at every position, so its parts are made from the lists when the search starts and kept up to date by
    // place and remove (and counted again when the tables are put back wholesale).
    int groupNeed(int g) const {
        return static_cast<size_t>(g) < needSum_.size() ? std::max(needSum_[g], d_.GroupDemand[g]) : d_.GroupDemand[g];
    }
    void makeGroupNeed();
    // Counts groupNeed's parts again from the lessons left in the tables.
    void recountNeed();
    // Item x's lessons left went from `before` to `after`: groupNeed's parts follow.
    void needLeftChanged(int x, int before, int after);
    // Places item x (list position p) on line `line` of position (g, h), and takes back what is on a line there; place
    // and remove at geo_'s group and slot.
    void placeAt(int g, int h, int x, int p, int line);
    void removeAt(int g, int h, int line);
    void place(int x, int p, int line) { placeAt(geo_.CurGroup, geo_.CurSlot, x, p, line); }
    void remove(int line) { removeAt(geo_.CurGroup, geo_.CurSlot, line); }
    // The list position group g took one week before slot h (0 none), 1 in the first week: where the weekly rotation
    // of position (g, h) starts.
    int firstWeekBase(int g, int h) const { return h <= geo_.WeekSlots ? 1 : d_.groupSlot(g, h - geo_.WeekSlots, 0); }
    // The choice of position (g, h) that tries list position p (n + 1 none): the weekly rotation from
    // firstWeekBase in the first pass, the order stored for the position in the second.
    int listChoice(int g, int h, int p) const;
    size_t orderAt(int g, int h) const {
        return (static_cast<size_t>(g) * (geo_.CycleSlots + 1) + h) * (d_.MaxGroupRows + 1);
    }
    int* storedOrder(int g, int h) { return orders_.data() + orderAt(g, h); }
    qint64* orderMadeFrom(int g, int h) {
        return orderMadeFrom_.data() + static_cast<size_t>(g) * (geo_.CycleSlots + 1) + h;
    }
    const int* storedOrder(int g, int h) const { return orders_.data() + orderAt(g, h); }

    // The second pass's order (tightest.cpp). Whether item x has a lesson that no day after h's can take.
    bool dueToday(int x, int h) const;
    // Group g's slots open from h to the end of h's day less the lessons it must have today (a large number
    // when none is due): at 0 or below the group must take a due lesson at h.
    int daySlack(int g, int h) const;
    // Teacher t's open slots from h on less his lessons left; with lessons due today, at most his free slots
    // left today less those.
    int teacherSlack(int t, int h) const;
    // The teacher that the matching of the groups g.. at slot h to the teachers free there gives group g; 0 none.
    // Leaves each of those groups' daySlack in groupDaySlack_.
    int matchedTeacher(int g, int h);
    // The group's and the teacher's search for a way, marking what they visit with `stamp` (the turn's current one).
    // The group's reads the tables through pointers its turn holds (`tables`).
    struct MatchTables;
    bool matchGroup(int g, int stamp, const MatchTables& tables);
    bool matchTeacher(int t, int slack);
    // The forms of the matching's searches that leanMatching_ false keeps: the group's and the teacher's search as
    // recursions, and the teachers' phase walking the teachers until the first that may search has no less slack than
    // the top.
    bool matchGroupDeep(int g);
    bool matchTeacherDeep(int t, int slack);
    void matchTeachersEveryOne(int g);
    // Counts group gy's parts of the matching at slot h: its daySlack, its rank and the items that may fit there
    // whatever the groups before it take.
    void knowGroup(int gy, int h);
    // Counts teacher t's slack at slot h, its part of the matching kept there.
    void knowTeacher(int t, int h);
    // The matching's lists kept at the slot (each group's free teachers, each teacher's groups): a new slot starts
    // them empty with the slot's tables as they are now; each turn follows what changed at the slot since the last
    // one. Group gy's teachers are listed anew from its candidates, and each teacher's groups follow.
    void startOrderSlot(int h);
    bool orderTablesFit() const;
    void followSlot(int g, int h);
    // Follows teacher t at h for the turn of group g.
    void followTeacher(int t, int g, int h);
    // Puts teacher t, free again at h, back into group gy's list where it stands as if listed anew.
    void putBack(int t, int gy, int h);
    void followType(int y, int h);
    void followRoom(int a, int h);
    // Marks the known groups `users` to have their teachers listed anew.
    void markStale(const std::vector<int>& users);
    // A lesson of item x placed or taken back at slot h: at the slot whose lists are kept, x is noted for the next
    // turn to follow; at another slot the kept parts are counted again. A lesson taken back right after it was
    // placed (as the look-ahead has it when a later group is left stranded), or placed again right after it was
    // taken back, leaves its teacher, classroom and type at h as they were before the first: the two notes go.
    void noteOrderChange(int h, int x) {
        if (h != orderSlot_)
            orderSlot_ = 0;
        else if (!orderChanges_.empty() && orderChanges_.back() == x && cancelOrderChanges_)
            orderChanges_.pop_back();
        else if (orderChanges_.size() < orderChangesNoted_)
            orderChanges_.push_back(x);
        else
            orderChangesLost_ = true;
    }
    void listTeachers(int gy, int h);
    void relistGroup(int gy, int h);
    void joinTeacher(int t, int gy, int h);
    void leaveTeacher(int t, int gy);
    int nextTeacherMark();
    // Lists group gy among `users` of a teacher, type or classroom `who`; true when it is the first, `who` then
    // watched.
    static bool watch(std::vector<int>& users, int gy, std::vector<int>& watched, int who);
    // Writes the n + 1 list positions of position (g, h) in the order the second pass tries them. `madeFrom` (nullptr
    // none) keeps what the order at `out` was made from: an order that only the matched teacher and the rotation's
    // first position decide is not written again when they are the same.
    void tightestOrder(int g, int h, int* out, qint64* madeFrom = nullptr);
    // The same order made part by part, each part walking the whole rotation from list position `first` and writing
    // the positions not yet written (for a test to compare).
    void tightestOrderByParts(int g, int h, int teacher, bool mustDue, int first, int* out);
    // Called by the search once it has stored the order of position (g, h): for a test to look at the tables then.
    virtual void orderStored(int /*g*/, int /*h*/) {}
    // Whether the item at list position `pos` of group g could take slot h after a back-jump to position (g, h)
    // has cleared it and every position after it, the choices resumed there still coming to the item.
    bool takesAfterJump(int pos, int g, int h) const;
    // Whether item y (0 none) at a slot is of a group before g: a back-jump to a position of g leaves it there.
    static bool heldBefore(const WorkData& d, int y, int g) { return y != 0 && d.Items(ItemGroup, y) < g; }
    // The first group after g that must take a lesson at slot h (its lessons left need every slot it has open
    // from h on) while none of its items fits there; 0 none. The day of h is `geo_.CurDay`.
    int strandedGroup(int g, int h) const;
    // Per group, an item that fitted when strandedGroup last asked (0 none): only where its scan starts.
    mutable std::vector<int> fitting_;
    // Per group, the item that fitted at the slot strandSlot_ while the mark equals strandEpoch_, with its teacher,
    // classroom type and own classroom (0 none): its lessons left, day's cap and bans stay as they were there.
    struct KnownFit {
        int mark = 0, item = 0, teacher = 0, type = 0, room = 0;
    };
    mutable std::vector<KnownFit> knownFit_;
    // Per teacher, the item of a later group that could still give him a lesson at strandSlot_ when the look-ahead
    // last asked (valid while its mark equals strandEpoch_).
    mutable std::vector<KnownFit> laterFit_;
    // The slot whose later groups are known (strandSlot_, 0 none), and the count of that knowledge (strandEpoch_,
    // the mark of knownFit_); a lesson placed or taken back at another slot sets strandSlot_ to 0. Of the groups
    // from mustTakeFrom_ on, those that must take a lesson at that slot, highest first: a scan from any group
    // reads only those after it, not every later group.
    mutable int strandSlot_ = 0, strandEpoch_ = 0;
    mutable int mustTakeFrom_ = 0;
    mutable std::vector<int> mustTakeList_;
    // The look-ahead's kept forms below, and the end of a day asking only the items dayShort_ lists: false, every turn
    // asks every later group and every item afresh, and the end of a day every item of the group (for a test to
    // compare).
    bool keepLookAheadParts_ = true;
    // Of the groups that must take a lesson at strandSlot_, those whose known fit may no longer fit there (a bit per
    // group): a known fit stays a fit until a lesson placed at the slot takes its teacher, its own classroom or the
    // last free room of its type, as a removal only frees them. Such a placement marks the groups that watch what it
    // took (watchers_, a set of groups per teacher, classroom type and classroom, `groupWords_` words of bits each),
    // and strandedGroup asks again only the marked ones.
    mutable std::vector<quint64> strandUnsure_, watchers_;
    mutable size_t groupWords_ = 0;
    void forgetWitnesses() const;
    void markUnsure(int g) const { strandUnsure_[static_cast<size_t>(g) >> 6] |= quint64{1} << (g & 63); }
    // The first marked group after g; 0 none.
    int nextUnsure(int g) const;
    // Group gy's known fit watched; a lesson placed at strandSlot_ took teacher t, a room of `type` and classroom a
    // (0 none).
    void watchFit(int gy) const;
    void witnessesTaken(int t, int type, int a, int h);
    // Whether group gy has an item that fits at h now, noting it as the group's known fit; groupFitsAfresh the same
    // once groupFitsAt has found that the known fit, where it is noted for this slot, is not free there.
    bool groupFitsAt(int gy, int h) const;
    bool groupFitsAfresh(int gy, int h) const;
    // Per group, once its known fit no longer fits at strandSlot_ after more than GroupCount turns there
    // (strandTurns_; the list valid while its mark equals strandEpoch_): its items whose lessons left, day's cap and
    // bans let them come there (comesAt), with their teacher, classroom type and classroom. Those stay as they are
    // while the search stays at the slot, so asking again reads only what the groups before it take there (freeAt).
    // Each candidate names the cells at that slot that it needs free: its teacher's in TeacherSlot, its type's in
    // TypeFreeRooms and its classroom's in RoomSlot (for none, classroom 0's, which nothing takes), read from the
    // tables' first rows. An item whose teacher, type and classroom (or none) an item before it in the list already
    // needs is left out: it fits only where that one does, so it is never the first that fits.
    struct StrandCandidate {
        int teacherCell = 0, typeCell = 0, roomCell = 0, item = 0;
    };
    struct StrandCandidates {
        int mark = 0;
        std::vector<StrandCandidate> items;
    };
    mutable int strandTurns_ = 0;
    mutable std::vector<StrandCandidates> strandCandidates_;
    void listCandidates(int gy, int h) const;
    // The scan of group gy's kept candidates, noting the first that fits as its known fit.
    bool candidateFits(int gy, int h) const;
    bool comesAt(int x, int h) const;
    bool freeAt(const KnownFit& c, int h) const {
        return d_.TeacherSlot(c.teacher, h) == 0 && d_.TypeFreeRooms(c.type, h) > 0 &&
               (c.room == 0 || d_.RoomSlot(c.room, h) == 0);
    }
    KnownFit fitOf(int x) const {
        return {strandEpoch_, x, d_.Items(ItemTeacher, x), d_.Items(ItemType, x), d_.Items(ItemRoom, x)};
    }
    // Each teacher's items as (group, item), the latest group first (teacher t's from laterAt_[t] to laterAt_[t + 1]):
    // the look-ahead asks whether a group after the current one can still give him a lesson, and its scan ends at the
    // first item of a group up to the current one. Made when the search starts; the lists do not change.
    std::vector<std::pair<int, int>> laterItems_;
    std::vector<int> laterAt_;
    void makeLaterItems();
    // What the look-ahead reads at every position, laid out for its scans and made when the search starts (none of it
    // changes while the search runs): the slots each group, teacher, classroom and classroom type has open after slot
    // h (the Ahead tables at h's next slot), the row of slot h holding every group's, teacher's, ... one beside the
    // other; and group g's teachers, classrooms and classroom types, in the order of its GroupTeachers, GroupRooms and
    // GroupTypes, from groupLists_[listAt_[3g]], [listAt_[3g + 1]] and [listAt_[3g + 2]] to the next.
    struct AfterSlot {
        std::vector<int> open;
        size_t width = 0;
        const int* row(int h) const { return open.data() + static_cast<size_t>(h) * width; }
    };
    AfterSlot groupAfter_, teacherAfter_, roomAfter_, typeAfter_;
    std::vector<int> groupLists_, listAt_;
    // The same lists per position (g, h), of those only whose demand when the search starts exceeds the slots open to
    // them after h or after a slot before it in the visit order: the others cannot run short there. A group's lists
    // only grow along the visit order: each of its versions is kept once in slotLists_, and position (g, h) names its
    // teachers, classrooms and types from slotLists_[slotListAt_[4 (g (CycleSlots + 1) + h)]], [... + 1] and
    // [... + 2] to [... + 3].
    std::vector<int> slotLists_, slotListAt_;
    void makeLookTables();
    // The end of a day asks which of group g's items have more lessons left than the days from e on can take. Lessons
    // left only fall from what they are when the search starts, and the days' room stays as the capacities left it: an
    // item that has room enough from e on then never runs short there. Group g's list positions of the others, in list
    // order, from dayShort_[dayShortAt_[g (CycleDays + 2) + e]] to the next; made when the search starts.
    std::vector<int> dayShort_, dayShortAt_;
    void makeDayShortLists();

    // The search's walk over the positions and its steps (search.cpp).
    struct SearchWalk;
    // The search's counters, scratch and passes as a new search starts them, at position (0, 1).
    void resetSearch();

    // The repair search (repair.cpp), on tables of its own made from the untouched ones `start`.
    std::shared_ptr<Repair> startRepair(const WorkData& start);
    // Up to `budget` steps; 1 when every lesson is placed, 2 when the user stopped the search, else 0.
    int repairSteps(Repair& r, const WorkData& start, qint64 budget);
    // A slot whose clashes alone cost more than the best so far is passed over; false: every slot's displaced
    // lessons are counted in full (for a test to compare).
    bool repairPassOver_ = true;
    // A step walks only the slots its lesson's item may take at all, listed when the repair starts, reads the tabu
    // list by a count kept per (item, slot), asks whether a lesson may share its group's slot only of an item that
    // may share one at all, reads each lesson's weight where it is kept beside the lesson, the lessons of a classroom
    // type at a slot from their chain and count, and the day's lessons of its row only where they reach the cap;
    // false: every slot is asked, the list read, the question asked, each weight read through the lesson's item, the
    // type's lessons found among all the lessons in the order they were placed, and the day's lessons counted
    // always (for a test to compare).
    bool repairKept_ = true;
    // Called by the repair after each step with the lesson it drew, the slot it put it in (0: none open to it) and
    // the lessons that made way there: for a test to compare steps.
    virtual void repairStepped(int /*u*/, int /*h*/, std::span<const int> /*displaced*/) {}
    // The run's tables put back as they were in `start`, the failure counters going on counting.
    void restoreTables(const WorkData& start);
    // Puts the repair's lessons into the run's tables, placed as the search places them.
    void installRepair(const Repair& r, const WorkData& start);
    // A turn of the repair search; true when the run's search ends with it (`end` then says how).
    bool repairTurn(const WorkData& start, qint64 budget, RunEnd& end);

    // The fullest placement the search reached. Whatever way the search moves (passes, steps back, jumps, starting
    // over, the repair), the lessons it holds only fall by a removal, starting over or a repair step that displaces
    // lessons; just before, a state fuller than any kept so far is kept: the search's as its table of group slots,
    // the repair's as the slot of each of its lessons. A stopped run puts the fullest back before its failure
    // report, so that the report and the saved timetable are of the same placement.
    void keepSearchBest();
    void keepRepairBest(const Repair& r);
    // Puts the fullest placement reached into the run's tables (from the start tables `start`).
    void restoreBest(const WorkData& start);
    int placedNow_ = 0;  // lessons the search holds in the run's tables
    int bestPlaced_ = 0;
    enum class BestFrom { Tables, Search, Repair } bestFrom_ = BestFrom::Tables;  // Tables: the tables hold it
    std::vector<int> bestSlots_;       // lines 0 and 1 of GroupSlot, (g, h) by (g, h)
    std::vector<int> bestRepair_;      // lesson → slot, 0 unplaced
    const WorkData* start_ = nullptr;  // the search's start tables while it runs
    bool inRepair_ = false;            // the repair's tables hold the current state

    // Which workload rows become items: subgroups up to `subgroupLimit_` (-1: the settings' MaxPgg), numbered
    // from the highest subgroup down when `subgroupsFirst_`, else in key order.
    int subgroupLimit_ = -1;
    bool subgroupsFirst_ = true;
    // The scope's workload rows (and their lessons per cycle) above `subgroupLimit_`, which the run leaves out.
    int skippedRows_ = 0, skippedLessons_ = 0;
    // The scope's rows linked into a stream, which no builder places, with lessons the project lacks after the run:
    // their count, those lessons and the first five rows named (group, subject, teacher, lessons).
    int streamRows_ = 0, streamLessons_ = 0;
    QStringList streamNamed_;
    void countStreamRows(const QHash<qint32, int>& groups);
    // The protocol line on them, and the end of the closing message ("занятий потоков: …").
    QString streamLine() const;
    QString streamsWithout() const;
    // "N занятий по M строкам нагрузки" of the stream rows left to the board.
    QString lessonsByRows() const;
    // Whether a target group that a short teacher's search finds only in group 1's turn still takes the
    // search back there; without it the current cell is changed instead.
    bool lastTurnTargets_ = false;
    // Whether a subgroup-1 lesson may share its slot with any further subgroup of its subject (the repair too),
    // or only with the entry partnerPosition gives.
    bool anyPartner_ = true;
    int DoSost_;
    int VerOsR_;
    Scope scope_;
    Host& host_;
    Geometry geo_;
    WorkData d_;
    QString weeks_;
    SearchCounts counts_;
    // What each placement lowered, shaped as GroupSlot: bit 0 teacher, bit 1 type, bit 2 classroom,
    // bit 3 the group, so that a removal gives back exactly that.
    std::vector<int> lowered_;
    // The list positions of the items found short at the end of a day, beside their teachers in DeficitTeachers.
    std::vector<int> shortItems_;
    // 1 the weekly rotation, 2 the tightest first; the second pass's choice order of each position, stored when
    // the search enters it, so that coming back to the position goes on in the order it began with.
    int pass_ = 1;
    qint64 firstPassLimit_ = -1;
    qint64 repairAfter_ = -1;
    std::shared_ptr<Repair> repair_;
    std::vector<int> orders_;
    // Per position of the second pass, what its stored order was made from, as tightestOrder's `madeFrom` (0 nothing
    // that decides it alone). A position's order is stored only there, so one made from the same is there as it was.
    std::vector<qint64> orderMadeFrom_;
    // Scratch of daySlack: per block of groupNeed's, the largest due number of its items (0 outside daySlack), and
    // the blocks it set.
    mutable std::vector<int> blockDue_, blocksDue_;
    // The groups and teachers known at the slot as (rank, group) and (slack, teacher) pairs, packed rank-major into
    // one number each, which sorts in the pairs' order: sorted up to groupsSorted_ and teachersSorted_, those after
    // (met since the last turn) put in place when a turn asks.
    std::vector<qint64> groupOrder_, teacherOrder_, orderScratch_;
    size_t groupsSorted_ = 0, teachersSorted_ = 0;
    // Scratch of tightestOrder: the list positions of the parts of its order after the first, each part in the order
    // of the weekly rotation, joined behind the first when the rotation is walked; tightestOrderByParts's marks of
    // the list positions written.
    std::vector<int> orderParts_;
    std::vector<char> orderWritten_;
    // The order's parts are made in one walk of the rotation; false: part by part (for a test to compare).
    bool orderInOneWalk_ = true;
    // A stored order made from the same as the one to store stays; false: every order is written (for a test to
    // compare).
    bool keepStoredOrders_ = true;
    // Each known group's teachers free for it at the slot, in the order of its items (kept at the slot, as below);
    // who is matched to whom, and the marks of the matching's searches.
    std::vector<std::vector<int>> groupTeachers_;
    // Each teacher's known groups as a set, orderWords_ words a teacher (bit gy of its row: gy lists it). The groups
    // whose teacher a search of the teachers' phase entered since the phase's last success, as a set too.
    std::vector<quint64> teacherBits_, seenGroups_;
    size_t orderWords_ = 0;
    quint64* teacherRow(int t) { return teacherBits_.data() + static_cast<size_t>(t) * orderWords_; }
    const quint64* teacherRow(int t) const { return teacherBits_.data() + static_cast<size_t>(t) * orderWords_; }
    bool listsGroup(int t, int gy) const;
    bool listsFrom(int t, int g) const;  // whether t lists a group from g on
    std::vector<int> teacherOfGroup_, teacherSlack_, groupDaySlack_;
    // Per teacher the mark of the matching's searches and the group it is matched to (0 none), read together.
    struct TeacherMatch {
        int seen = 0, group = 0;
    };
    std::vector<TeacherMatch> teacherMatch_;
    int stamp_ = 0;
    // The groups of the last matching, the first matchedCount_ of matchedGroups_, whose scratch (and their teachers')
    // the next one clears; room for every group of a turn.
    std::vector<int> matchedGroups_;
    size_t matchedCount_ = 0;
    // The groups whose search in matchGroup waits on a deeper one, each with its list's position after the teacher
    // that led on and its end: room for every group (a search enters each once). matchTeacher keeps its teachers in
    // teacherPath_, each with the group that led on, that group's word of its set and what is left of the word: room
    // for as many, as a teacher is entered only through its one group.
    struct MatchStep {
        int group = 0;
        const int* at = nullptr;
        const int* end = nullptr;
    };
    std::vector<MatchStep> matchPath_;
    struct TeacherStep {
        int teacher = 0, group = 0;
        size_t word = 0;
        quint64 rest = 0;
    };
    std::vector<TeacherStep> teacherPath_;
    // Where a turn's matching finds its tables (each teacher's mark and group, each group's teacher and teachers, the
    // search's path): none of them changes size while it runs.
    struct MatchTables {
        TeacherMatch* match = nullptr;
        int* teacherOf = nullptr;
        const std::vector<int>* lists = nullptr;
        MatchStep* path = nullptr;
    };
    // The groups' searches walked as a loop, the matching ended after the group's own search when it has one teacher
    // listed, and the teachers' phase ending where the teachers' slack reaches the largest matched slack; false: the
    // searches recurse, every turn's matching runs to its end and the teachers' phase walks the teachers up to the
    // first that may search with no less slack (for a test to compare).
    bool leanMatching_ = true;
    // The matching's parts kept while the search stays at one slot (orderSlot_, 0 none): for each group its daySlack
    // (groupDaySlack_), rank and candidate items, for each teacher its slack (teacherSlack_), each valid when its
    // mark equals orderEpoch_. A lesson placed or taken back at another slot sets orderSlot_ to 0.
    int orderSlot_ = 0, orderEpoch_ = 0;
    bool keepOrderParts_ = true;  // false: every turn counts them afresh (for a test to compare)
    // A teacher free again at the kept slot is put back into this turn's lists in place; false: those groups are
    // listed anew (for a test to compare).
    bool keepFreedInPlace_ = true;
    std::vector<int> groupKnown_, groupRank_, teacherKnown_;
    // A candidate item by what the turn asks of it: its teacher, classroom type and own classroom (0 none).
    struct Candidate {
        int teacher = 0, type = 0, room = 0;
    };
    std::vector<std::vector<Candidate>> groupCandidates_;
    // The known groups with a candidate of each teacher, classroom type and classroom; whether each teacher and
    // classroom was taken and each type full at the slot when the lists last followed it.
    std::vector<std::vector<int>> teacherUsers_, typeUsers_, roomUsers_;
    std::vector<char> teacherBusy_, typeFull_, roomBusy_;
    // The teachers, types and classrooms with a known group asking for them: only these are seen at each turn.
    std::vector<int> teachersWatched_, typesWatched_, roomsWatched_;
    // The known groups whose teachers are to be listed anew (marked in groupStale_); a group's teachers before; per
    // teacher a mark (teacherStamp_ the last one given).
    std::vector<int> staleGroups_, listedBefore_, teacherMark_;
    int lastStale_ = 0;  // the highest group in staleGroups_, 0 none
    // The items placed or taken back at the slot since the last turn; past orderChangesNoted_ of them (a long walk
    // at the slot between two turns; a test sets 0) they are not noted, and the turn sees every teacher, type and
    // classroom asked.
    size_t orderChangesNoted_ = 1024;
    // A lesson placed and taken back with nothing noted between drops both notes; false: both are followed (for a test
    // to compare).
    bool cancelOrderChanges_ = true;
    std::vector<int> orderChanges_;
    bool orderChangesLost_ = false;
    std::vector<char> groupStale_;
    int teacherStamp_ = 0;
    // The turn's group (the matching's groups are those from it on), and the first group from which on every
    // group open at the slot is known.
    int orderFrom_ = 1, knownFrom_ = 0;
    RunEnd stopEnd_ = RunEnd::Placed;
    // groupNeed's parts. Per item: the group whose list holds it (0 none, or a group without subgroups), its
    // subject's block (-1 a whole-group item; a block is a subject taught to subgroups of one group) and whether it
    // is a subgroup-1 item. Per block: the lessons left of subgroup 1 and of the further subgroups. Per group: its
    // blocks' count and its whole-group lessons left plus the larger side of each block; for a group without
    // subgroups, which needs exactly its GroupDemand, the lowest int.
    std::vector<int> needGroup_, needBlock_;
    std::vector<char> needFirst_;
    std::vector<int> blockFirst_, blockHigher_;
    std::vector<int> needBlocks_, needSum_;
};

// The builder for any number of subgroups.
RunEnd s3(int DoSost, int VerOsR, const Scope& scope, Host& host);

// The message of the data-error exit and the text of an unexpected error, as the builders show them.
QString DataErrorText();
QString UnexpectedErrorText(int number, const QString& description);

}  // namespace planner
