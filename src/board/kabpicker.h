#pragma once
// The classroom and teacher picker without its window: the candidates of a lesson slot with what occupies each
// of them there (a lesson, a ban and its reason), the "only free" filter, the preselected row, and the checks
// that OK makes before it hands a row back. The window (frmKab) shows these rows; tests call them directly.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace board {

// The slot and the choices the list is built for.
struct KabSlot {
    bool classrooms = true;  // classroom mode; otherwise teacher mode
    QDate date;
    int nomUr = 0;
    int raspIdr = 0;             // 0 the current timetable, 1 or more a main-timetable project
    qint32 urokId = 0;           // the lesson being changed occupies nothing
    int filter = 0;              // classroom type or department; 0 all
    std::array<int, 4> prior{};  // classrooms to preselect, the most preferred first
    qint32 kolChel = 0;          // people in the lesson; 0 or less not given
    bool freeOnly = false;
};

// The date and the timetable version (0 the current timetable, 1 or more a main-timetable project) of the slot a
// lesson operation hands to the picker, set beside the other hand-over values (NomUr, UrokID …); the working date
// (WorkingDate) and the version to print (RaspIDR) are values of their own.
inline QDate SlotDate;
inline int SlotIDR = 0;

// The slot the hand-over values describe (DialMode, SlotDate, NomUr, SlotIDR, UrokID, KabFiltr, KabPrior, KolChel).
KabSlot KabSlotFromHandOver(bool freeOnly);

// One candidate as the list shows it: sub-items 0..9 in classroom mode, 0..7 in teacher mode (see the column
// captions below); sub-item 0 is the name.
struct KabRow {
    QStringList sub;
    bool banned = false;  // drawn red, with the tool tip `banTip` on the name columns
    QString banTip;
    qint32 id() const;  // IDA or IDP, from the last sub-item
};

struct KabList {
    std::vector<KabRow> rows;
    int preselected = -1;  // index into rows; -1 none
};

// The column captions of a mode, sub-item 0 first.
QStringList KabCaptions(bool classrooms);
// Sub-items of the occupant (the lesson's teacher or group), of the ban's reason and of the capacity.
inline int KabOccupantColumn(bool classrooms) { return classrooms ? 4 : 2; }
inline int KabReasonColumn(bool classrooms) { return classrooms ? 8 : 6; }
constexpr int kKabCapacityColumn = 2;

// A row whose occupant is blank after trimming: nothing is taught there at the slot (a ban alone leaves it free).
bool KabFree(const KabRow& row, bool classrooms);
// The capacity as a number; blank or not a number reads 0.
double KabCapacity(const KabRow& row);

// The candidates of the slot's filter in name order, each with its occupant and ban, without the occupied ones
// (and, of teachers, the banned ones) when `freeOnly`, and the row to preselect. Failing queries leave the list as
// far as it got.
KabList BuildKabList(const KabSlot& slot);

// OK on a row: refuses an occupied row, asks about a banned row (No the default) and, in classroom mode, about
// one too small for the lesson (Yes, choose another, the default); true when the row is to be handed back.
bool KabAccept(const KabRow& row, bool classrooms, qint32 kolChel);

}  // namespace board
