#pragma once
// The working data of one builder run: the cycle geometry, the dense numbers of teachers, groups,
// classroom types, classrooms and placement items, the item table and the working arrays. The
// preparation reads the workload and the reference books into them and numbers them in the database; the
// availability stage reads the bans and the project's lessons by those numbers, and the classroom stage
// the own classrooms of the groups and teachers and the group sizes. The search and the post-pass work on
// the arrays alone; only the protocol lines they write look names up. Every index 0 is a place holder that
// no real entity uses.
#include <QtGlobal>
#include <vector>

namespace planner {

// A dense two-dimensional array of int, indexed (row, column) from 0.
class Grid {
public:
    void resize(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        v_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
    }
    int& operator()(int r, int c) { return v_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + c]; }
    int operator()(int r, int c) const { return v_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + c]; }
    // Where row r starts: a scan of many cells of one row reads them without finding the table again for each.
    const int* row(int r) const { return v_.data() + static_cast<size_t>(r) * static_cast<size_t>(cols_); }
    bool operator==(const Grid&) const = default;
    int rows() const { return rows_; }
    int cols() const { return cols_; }

private:
    int rows_ = 0, cols_ = 0;
    std::vector<int> v_;
};

// Sizes of the weekly cycle and the search cursors, shared by both builders and the slot stepping.
struct Geometry {
    int CycleDays = 0;   // weeks × days per week
    int DayLessons = 0;  // MaxAv − MinAv + 1
    int CycleSlots = 0;  // CycleDays × DayLessons; slot h = (d − 1) × DayLessons + (n − MinAv + 1)
    int WeekSlots = 0;   // CycleSlots / weeks
    int CurGroup = 0, CurSlot = 0, CurDay = 0;
};

// The columns of the item table, Items(column, item).
enum ItemColumn : int {
    ItemTeacher = 1,   // dense teacher
    ItemGroup = 2,     // dense group
    ItemSubject = 3,   // SPNAGR.IDD itself
    ItemType = 4,      // dense classroom type
    ItemHours = 5,     // CHSEM
    ItemLeft = 6,      // lessons left to place
    ItemRoom = 7,      // dense mandatory classroom, 0 for none
    ItemSubgroup = 8,  // 0 the whole group
};

struct WorkData {
    // Counts.
    int TeacherCount = 0, GroupCount = 0, TypeCount = 0, RoomCount = 0;
    int ItemCount = 0;  // an upper bound of the item number: rows beyond the last item stay zero
    int MaxGroupRows = 0, MaxTeacherRows = 0;
    int MaxPgg = 0;  // the highest subgroup the run handles

    // Keys behind the dense numbers, and what the run keeps of each entity.
    std::vector<qint32> TeacherIDP, GroupIDG, GroupIDO, GroupStudents, TypeIDT, RoomIDA, RoomSeats, ItemIDN;
    std::vector<int> RoomType;
    std::vector<bool> GroupInScope;

    Grid Items;  // (column 1..8, item 0..ItemCount)

    // Lists, slots and availability; (entity, slot) with slots 0..CycleSlots unless noted.
    Grid GroupItems;             // (g, 0..MaxGroupRows): count, then the items in search order
    Grid TeacherItems;           // (p, 0..MaxTeacherRows): count, then the items in item order
    Grid TeacherSlot;            // item taught by p at h
    std::vector<int> GroupSlot;  // (g, h, line 0..MaxPgg): list position placed; see groupSlot()
    Grid RoomSlot;               // item holding classroom a at h
    Grid TypeFreeRooms;          // (t, h)
    Grid ItemDay;                // (i, 0..CycleDays): 0 the per-day cap, d its lessons on day d
    Grid TeacherOpen, GroupOpen, RoomOpen;
    std::vector<int> TeacherDemand, GroupDemand, RoomDemand, TypeDemand;
    Grid TeacherAhead, GroupAhead, RoomAhead, TypeAhead;  // slots 0..CycleSlots + 1
    Grid ItemDayAhead;                                    // (i, 0..CycleDays + 1)
    Grid GroupTeachers, GroupRooms, GroupTypes;           // (g, 0..MaxGroupRows)
    std::vector<int> DeficitTeachers;                     // 0..MaxGroupRows
    std::vector<double> TeacherFails, RoomFails, TypeFails, ItemFails;
    Grid TeacherRoom;  // (p, h): classroom given to teacher p's lesson at h; made by the classroom stage

    // The project's period (day serials); an empty end stays open.
    double ProjStart = 0, ProjEnd = 0;

    int& groupSlot(int g, int h, int line) {
        return GroupSlot[(static_cast<size_t>(g) * static_cast<size_t>(slots_) + h) * (MaxPgg + 1) + line];
    }
    int groupSlot(int g, int h, int line) const {
        return GroupSlot[(static_cast<size_t>(g) * static_cast<size_t>(slots_) + h) * (MaxPgg + 1) + line];
    }
    // Creates the working arrays at the counts, all zero; called once the counts are known.
    void createArrays(const Geometry& geo);
    // Whether item y, a further subgroup, may share a group's slot with item x: the same subject, another
    // teacher (one teacher's lessons never sit side by side).
    bool mayPartner(int x, int y) const {
        return Items(ItemSubgroup, y) >= 2 && Items(ItemSubject, y) == Items(ItemSubject, x) &&
               Items(ItemTeacher, y) != Items(ItemTeacher, x);
    }

private:
    int slots_ = 0;
};

}  // namespace planner
