#pragma once
// Program-wide state: the open database with its long-lived record sets, the settings
// mirror loaded from the settings row, the run state and the values that a caller hands
// to a dialog and reads back from it. Every window reads and writes them directly.
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

// The program's own version, stamped into every file it opens.
constexpr int AppMajor = 7;
constexpr int AppMinor = 0;
constexpr int AppRevision = 12;

// ---- Database handles ----
extern std::unique_ptr<dao::Database> DB;       // the open file, exclusively held
extern std::unique_ptr<dao::Recordset> rsRasp;  // the settings row
extern std::unique_ptr<dao::Recordset> rsLast;  // the change journal
extern bool JurOne;  // the journal's group marker, alternating from one operation to the next

// ---- The settings mirror ----
extern int KolNed;    // weeks in the main-timetable cycle
extern int KolDn;     // days per week
extern int KolUr;     // lessons per day shown
extern int AvtoUrS;   // first lesson number of automatic placement
extern int AvtoUrPo;  // last lesson number of automatic placement
extern int KolPgr;    // number of subgroups
extern bool NulUr;    // lesson number 0 allowed
extern int ChasUr;    // academic hours per lesson; 2 until the settings are loaded
extern int OsnIDR;    // the main-timetable project in use

// ---- Run state ----
extern bool Monopol;    // "/m" was given on the command line
extern QString PathBD;  // full path of the open database file
extern int SprVer;      // counts changes of the reference books

// ---- Dialog hand-over ----
extern int DialMode;  // the classroom and teacher picker's list: 1 classrooms, else teachers
extern bool DialOK;  // true only after a successful OK (why these two stay globals: globals.cpp)

// ---- The lesson information window's hand-over ----
inline qint32 PropID = 0;   // the lesson shown, 0 for none
inline qint32 PropIDN = 0;  // the object shown when there is no lesson
inline int PropCm = 0;      // that object's kind, 0..3

// ---- Shell windows' hand-over (defined here, inline, so no other file changes) ----
inline bool SetPassw = false;  // true only while the password command has the password dialog open
inline bool DocPos = false;    // false: a new board is not positioned on a lesson
inline QString AssistPath;     // the assistant's start page; set at start-up
inline QString EditText;       // the text that the text window shows when it loads
inline QString SelDrive;       // the drive proposed to and chosen in the drive dialog
inline QDate PeriodStart;      // the period dialog's first date
inline QDate PeriodEnd;        // the period dialog's last date

// ---- Type-ahead switch and the multi-level chooser's hand-over (inline, like the block above) ----
inline bool QuickFind = true;  // combo boxes complete typed text; the per-user setting ShC, on by default
inline int VibTip = 0;         // the chooser's level (list kind), 0..255
inline qint32 VibKol = 0;      // number of chosen ids; 0 means all
inline QList<qint32> VibIDs;   // the chosen ids in elements 1..VibKol; element 0 holds no id
inline bool VibSvyaz = false;  // the option "Связать нагрузки"
inline QString VibText;        // the choice summarised for display

// ---- Change journal (inline, like the blocks above) ----
inline int DocIDR = 0;  // the timetable version the difficulty chart uses when opened from a board

// ---- Report lists (inline, like the blocks above) ----
inline qint16 TipSpr = 0;  // the reference-book kind handed to a book's window, its record editor and its import

// ---- Start-up and the main window (inline, like the blocks above) ----
inline bool PrintBig = false;     // enlarge the cells of printed timetables (setting Uvelpech)
inline int BadExit = 0;           // 1: the previous run did not end normally
inline bool AppStarted = false;   // true once start-up has opened the database and is showing the main window
inline int TipUch = 0;            // institution type 0..2 (the index of TipUchName); nothing assigns it
inline QString TipUchName[3];     // "Колледж", "Школа", "ВУЗ"
// The word set of the terminology tables for the institution type: the school words for a school, else the
// college and university ones; any other type reads as a college.
inline int WordSet() { return TipUch == 1 ? 1 : 0; }
inline QString TermLetter[2][3];  // [word set][0 teacher, 1 group, 2 classroom]
inline QString TermName[2][3];
inline QString TermDative[2][3];
inline qint32 Colors[8] = {};  // highlight palette, 0xBBGGRR
inline int KolDoc = 0;         // timetable boards open, at most 3
inline int TipLV = 0;          // list window kind 1..4 handed to LoadNewLV
inline int TipAnl = 0;         // workload analysis kind 0..3 handed to LoadNewAnl
inline bool Podtv[7] = {};     // confirm: 0 assign, 1 replace, 2 move, 3 copy, 4 restore, 5 cancel, 6 ban
inline bool DefDa = false;     // propose "Да" as the default answer of confirmations
inline int MsgDefBtn = 256;    // 0 when DefDa, else the flag that makes the second button the default
inline bool ShowZan = true;
inline bool ShowPodch = true;

// ---- Automatic timetabling protocol (inline, like the blocks above) ----
inline QString OsnProtokol;  // the builder's last protocol in this run, lines ended by CR LF; empty until it writes one

// ---- Settings dialog (inline, like the blocks above) ----
inline bool ShowTipZ = false;  // show the lesson type in timetable cells (setting tipZ)
inline QString OptCaller;      // the window that opened the settings dialog; "" for the main window and start-up

// ---- Main menu hand-over (inline, like the blocks above) ----
inline int RaspIDR = 0;    // the timetable version to print: 0 the current timetable, else the main-timetable version
inline int TipZanyat = 0;  // occupancy overlay handed to the active board: 0 teacher, 1 group, 2 classroom, 3 type

// ---- Classroom and teacher picker's hand-over (inline, like the blocks above) ----
// The slot is board::SlotDate (its date), NomUr (its lesson number) and board::SlotIDR (its version: 0 the current
// timetable).
inline int NomUr = 0;
inline qint32 UrokID = 0;     // the lesson being changed, which occupies nothing; 0 for a new lesson
inline int KabFiltr = 0;      // classroom type (IDT) or department (IDK) listed first; 0 all
inline int KabPrior[4] = {};  // classrooms to preselect, the most preferred first; 0 none
inline qint32 KolChel = 0;    // people in the lesson; 0 or less not given

// Closes the long-lived record sets and the program's database; errors are ignored.
void CloseProgramDatabase();
