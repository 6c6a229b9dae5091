#pragma once
// Program-wide state: the open database with its long-lived record sets, the settings
// mirror loaded from the settings row, the run state and the values that a caller hands
// to a dialog and reads back from it.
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

// Each value says who writes it; what is read back after a window closes says so too. A value that only carries
// something from a caller to one window is an argument of that window instead.

// ---- Database handles ----
// Opened by start-up's database step and the file commands, closed by CloseProgramDatabase.
extern std::unique_ptr<dao::Database> DB;       // the open file, exclusively held
extern std::unique_ptr<dao::Recordset> rsRasp;  // the settings row
extern std::unique_ptr<dao::Recordset> rsLast;  // the change journal
extern bool JurOne;  // the journal's group marker, alternating from one operation to the next (data/journal, undo)

// ---- The settings mirror: loaded by the working state (current/workingstate) and the settings dialog's OK ----
extern int KolNed;    // weeks in the main-timetable cycle
extern int KolDn;     // days per week
extern int KolUr;     // lessons per day shown; also raised to 4 at least by a board's and the fulfilment's load
extern int AvtoUrS;   // first lesson number of automatic placement
extern int AvtoUrPo;  // last lesson number of automatic placement
extern int KolPgr;    // number of subgroups
extern bool NulUr;    // lesson number 0 allowed
extern int
    ChasUr;  // academic hours per lesson; 2 until the settings are loaded (start-up), read again by the timesheet
extern int OsnIDR;  // the main-timetable project in use: the board's workload, the builder, the problem list, the
                    // publishing and the reference books set it before the query that reads it

// ---- Run state ----
extern QString PathBD;  // full path of the open database file; start-up's choice of file, the file commands, the sample
extern int SprVer;      // counts changes of the reference books; the record editor's save and the row deletion

// ---- Dialog hand-over ----
extern int DialMode;  // the classroom and teacher picker's list: 1 classrooms, else teachers; set by the lesson
                      // operations before the picker
extern bool DialOK;   // true only after a successful OK; set by each dialog that answers here (why: globals.cpp)

// ---- The lesson information window's hand-over: set by the board's Информация, kept by the main window's
// factories while a window is made ----
inline qint32 PropID = 0;   // the lesson shown, 0 for none
inline qint32 PropIDN = 0;  // the object shown when there is no lesson
inline int PropCm = 0;      // that object's kind, 0..3

// ---- Shell windows' hand-over ----
inline bool SetPassw = false;  // true only while the password command (frmMain_commands) has the password dialog open
inline bool DocPos = false;    // false: a new board is not positioned on a lesson; set by the board's openers (the
                               // menus, the journals' go-to-lesson, the assistant's links) before the board is made
inline QString AssistPath;     // the assistant's start page; set by start-up
inline QString SelDrive;       // the drive proposed to and chosen in the drive dialog (frmDrive); the disk commands
                               // propose it
inline QDate PeriodStart;      // the period dialog's first date; set by that dialog (frmInput) and the reports that
                               // keep a period (frmPFA, frmPFY)
inline QDate PeriodEnd;        // the period dialog's last date; written with PeriodStart

// ---- Type-ahead switch and the multi-level chooser's hand-over ----
inline bool QuickFind = true;  // combo boxes complete typed text; the per-user setting ShC, on by default; set by the
                               // main window's load and the settings dialog
// The chooser's answer (settings/VibNom), read after it closes; its openers (data/openers, the prints' and reports'
// choosers) set the level and clear the choice before it opens.
inline int VibTip = 0;         // the chooser's level (list kind), 0..255
inline qint32 VibKol = 0;      // number of chosen ids; 0 means all
inline QList<qint32> VibIDs;   // the chosen ids in elements 1..VibKol; element 0 holds no id
inline bool VibSvyaz = false;  // the option "Связать нагрузки"
inline QString VibText;        // the choice summarised for display

// ---- Change journal ----
inline int DocIDR = 0;  // the timetable version the difficulty chart uses when opened from a board; set by a board's
                        // column fill and by Undo and Redo

// ---- Report lists ----
inline qint16 TipSpr = 0;  // the reference-book kind handed to a book's window, its record editor and its import; set
                           // by the menus and the windows that open a book, kept by the main window's factories

// ---- Start-up and the main window ----
inline bool PrintBig = false;  // enlarge the cells of printed timetables (setting Uvelpech); start-up, settings dialog
inline int BadExit = 0;        // 1: the previous run did not end normally; set by start-up
inline bool AppStarted = false;  // true once start-up has opened the database and is showing the main window
// The terminology tables, indexed by object kind (0 teacher, 1 group, 2 classroom); filled by start-up.
inline QString TermLetter[3];  // "П", "Г", "А"
inline QString TermName[3];    // the nouns
inline QString TermDative[3];  // the dative plurals
inline qint32 Colors[8] = {};  // highlight palette, 0xBBGGRR; filled by start-up
inline int KolDoc = 0;         // timetable boards open, at most 3; counted up by the main window as it makes a board
                               // and down by a board as it goes
inline int TipLV = 0;          // list window kind 1..4 handed to LoadNewLV; set by the menus, the tool bar and the
                               // windows that open a list
inline int TipAnl = 0;         // workload analysis kind 0..3 handed to LoadNewAnl; set by the menus
// The user's preferences: loaded by the main window and stored by the settings dialog.
inline bool Podtv[7] = {};   // confirm: 0 assign, 1 replace, 2 move, 3 copy, 4 restore, 5 cancel, 6 ban
inline bool DefDa = false;   // propose "Да" as the default answer of confirmations
inline int MsgDefBtn = 256;  // 0 when DefDa, else the flag that makes the second button the default
inline bool ShowZan = true;  // "Показывать занятость при выборе нагрузок" (setting ShZ)
inline bool ShowPodch = true;  // "Подчеркивать занятия при выделении ячейки" (setting ShU)

// ---- Automatic timetabling protocol ----
inline QString OsnProtokol;  // the builder's last protocol in this run, lines ended by CR LF; written by the builder
                             // window (frmOsnRasp), read by the mail to the support; empty until it writes one

// ---- Settings dialog ----
inline bool ShowTipZ =
    false;                 // show the lesson type in timetable cells (setting tipZ); a board's load, settings dialog
inline QString OptCaller;  // the window that opened the settings dialog; "" for the main window and start-up;
                           // set by ShowOptions and the menus, read by the dialog's OK

// ---- Main menu hand-over ----
inline int RaspIDR = 0;    // the timetable version to print: 0 the current timetable, else the main-timetable version;
                           // set by the print commands and a board before the print window is made
inline int TipZanyat = 0;  // occupancy overlay handed to the active board: 0 teacher, 1 group, 2 classroom, 3 type;
                           // set by the menus and the board

// ---- Classroom and teacher picker's hand-over: set by the lesson operations (board/lessonops) before the picker
// opens (the picker sets KabFiltr back to the filter the user chose) ----
// The slot is board::SlotDate (its date), NomUr (its lesson number) and board::SlotIDR (its version: 0 the current
// timetable).
inline int NomUr = 0;
inline qint32 UrokID = 0;     // the lesson being changed, which occupies nothing; 0 for a new lesson
inline int KabFiltr = 0;      // classroom type (IDT) or department (IDK) listed first; 0 all
inline int KabPrior[4] = {};  // classrooms to preselect, the most preferred first; 0 none
inline qint32 KolChel = 0;    // people in the lesson; 0 or less not given

// Closes the long-lived record sets and the program's database; errors are ignored.
void CloseProgramDatabase();
