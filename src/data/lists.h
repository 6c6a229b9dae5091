#pragma once
// Reference lists: one table of list definitions by list kind (which query fills a list, which column is a
// row's key and which is shown), the fillers that put such a list into a combo box, list box, list view or
// the multi-level chooser's text, the name lookup of one row by its key, and the type-ahead of the drop-down
// combo boxes.
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;
class QListWidget;
class QTreeWidget;

// The list kinds of the fillers below and of the name lookup GetNaim; both count in one numbering, which is
// also what stored definitions hold (the record editor's list fields), so the routines take the kind as a
// number. Kinds 11..15 are name lookups only: a foreign key of the row.
enum ListKind : int {
    ListTeachers = 0,              // teachers, by name
    ListGroups = 1,                // study groups
    ListRooms = 2,                 // classrooms: number and note
    ListRoomTypes = 3,             // classroom types
    ListSpecialtyAbbrevs = 4,      // specialties by their abbreviation
    ListDepartments = 5,           // departments (кафедры)
    ListMonths = 6,                // months of the year
    ListSpecialties = 7,           // specialties: code and name
    ListSubjects = 8,              // subjects
    ListSpecialtyNames = 9,        // specialties by name, in order of code
    ListSubgroups = 10,            // the subgroups 0..KolPgr (a fixed list)
    ListDepartmentOfTeacher = 11,  // lookup: a teacher's department
    ListSpecialtyOfGroup = 12,     // lookup: a group's specialty
    ListTypeOfRoom = 13,           // lookup: a classroom's type
    ListRoomOfTeacher = 14,        // lookup: a teacher's own classroom
    ListRoomOfGroup = 15,          // lookup: a group's own classroom
    ListRoles = 16,                // the user roles (a fixed list); lookup: a user's key
    ListLessonTypes = 17,          // lesson types
    ListGroupTypes = 18,           // group types
    ListSexes = 19,                // the sexes (a fixed list without keys)
    ListProjects = 20,             // timetable projects: number, active mark, dates and note
    ListStudyKinds = 21,           // kinds of study
    ListGroupNames = 22,           // study groups by their bare name
    ListProjectDates = 23,         // timetable projects by their dates
    ListTimesheetForms = 122,      // the timesheet forms (a fixed list)
};

// The definition of a list kind 0..23: part 0 the SQL text, 1 the key column, 2 the shown column. The empty
// text for a kind or part without one; the null value for a kind outside 0..23.
QVariant SprListDef(int kind, int part);

// The kinds of the reference books: the kind a book's window is opened with (TipSpr), its title and the table
// its import fills. Kind 13 has no book.
enum BookKind : int {
    BookWorkload = 0,      // the workload (SPNAGR)
    BookSpecialties = 1,   // specialties (SPOTD)
    BookGroups = 2,        // study groups (SPGRUP)
    BookTeachers = 3,      // teachers (SPPREP)
    BookRooms = 4,         // classrooms (SPKAUD)
    BookRoomTypes = 5,     // classroom types (SPAUD)
    BookSubjects = 6,      // subjects (SPPRED)
    BookDepartments = 7,   // departments (SPKAF)
    BookHolidays = 8,      // holidays (HOLI)
    BookBanReasons = 9,    // reasons of bans (SPPRIH)
    BookLessonTimes = 10,  // lesson times of the groups (UR_TIME)
    BookUsers = 11,        // users (USERS)
    BookLessonTypes = 12,  // lesson types (SPTIPZ)
    BookGroupTypes = 14,   // group types (SPTIPG)
    BookStudents = 15,     // students (SPSTUD)
    BookProjects = 16,     // timetable projects (SPRASP)
    BookStudyKinds = 17,   // kinds of study (SPVID)
};

// The title of a reference book's window before Term ("" for 13 and outside 0..17); the main window finds a
// book's window again by it.
QString SprTitle(int kind);

// Fills a combo box or list box with the list of a kind; each item's datum (Qt::UserRole) is the row's key.
// Kinds 10 (subgroups), 16 (user roles), 19 (sexes) and 122 (timesheet forms) are fixed lists. Without `keep`
// the control is cleared first. A combo box is left with nothing selected, as it was before.
void FillList(QComboBox* control, int kind, bool keep = false);
void FillList(QListWidget* control, int kind, bool keep = false);
// Fills a combo box with the timetable projects and chooses `project`, or the first project when that one is not
// listed; false when the list is empty (nothing chosen).
bool ChooseProject(QComboBox* control, int project);

// Adds one item per row of a kind to a list view: the shown text in the first column, the key in the second.
void FillLVGroups(QTreeWidget* view, int kind);

// The shown texts of a kind joined by "/*/" (empty for an empty list); `ids` receives the keys, element k - 1
// for item k, with one element more at the end (0 for kind 10, the last key again otherwise).
QString FillChoice(int kind, QList<qint32>& ids);

// The shown text (kinds 0..9) or number (kinds 11..18) of the row with the given key; `column` names another
// column to read. Kinds above 18 and key 0 give an empty value without a query; a missing row gives the empty
// text (kinds 0..9) or 0 (kinds 11..18).
QVariant GetNaim(int kind, qint32 key, const QString& column = QString());

// ---- Type-ahead of editable combo boxes (all but ComboIndex do nothing while QuickFind is off) ----

// On a change of the text: completes it with the first item that begins with it (letter case ignored),
// keeping the typed prefix and selecting the completed tail. When no item begins with it, the first item with a word
// that begins with what was typed is chosen ("Инф" finds "09.02.07  Информационные системы"), the rest of the item
// after the typed letters selected, so that typing on narrows the choice as before.
void ComboAutoComplete(QComboBox* combo);
// On leaving the combo: selects the item that equals the text exactly, or clears the text.
void ComboAutoFind(QComboBox* combo);
// Before Backspace takes effect: widens the selection one character to the left, so that Backspace removes
// the last typed character together with the proposed tail.
void ComboSelTail(QComboBox* combo);
// The selected item's index, or else the index of the item equal to the text, or -1.
int ComboIndex(QComboBox* combo);

// Connects the three type-ahead routines to an editable combo box's text changes, loss of focus and
// Backspace, and switches off Qt's own completer, which would compete with them.
void InstallTypeAhead(QComboBox* combo);
