#pragma once
// The workload figures that follow the calendar and the timetable: days off and practice days,
// planned lessons per cycle, lessons beyond the norm and placed counts, the fulfilment totals as of
// the working date, and a few single questions about the timetable. All work on the open DB and
// the program-wide settings mirror; none shows a message unless stated.
#include <QDate>
#include <QSet>

// ---- Workload totals ----

// Recomputes CUR, CURP, CZP, CZPD, PRAKD, CDO, UR_DAY, UR_DAYP and CPL as of RASP.DATR for the
// workload row idn (idn > 0), for the rows of one teacher, group or mandatory classroom (id > 0,
// kind 0, 1 or 2) or for all rows; rebuilds the stored queries Count_Ur, Count_UrP and the table
// ZAPR of current bans on every call.
void CalcItogi(int idn, int id, int kind);
// The totals of the workload rows `idns` (keys below 1 are left out), each as CalcItogi(idn, 0, 0) computes
// them, with the stored queries and ZAPR rebuilt once for all: for an operation that changed the lessons of
// several workloads.
void CalcItogiRows(const QSet<int>& idns);
// The term's dates given to the workload rows without a period (DATNN, DATKK), as the recount of totals gives them,
// when the working date and the term's dates are set; a failure is logged.
void FillWorkloadPeriods();

// ---- Days off, practice days, planned hours ----

// Rebuilds DAY_OFF: every date of the study period and the workload's span whose weekday lies
// beyond KolDn, and every yearly holiday. Reopens rsRasp from the database.
void FillDayOff();
// Rebuilds DAY_PR for group idg (idg > 0) or for all groups from the practice workload rows.
void FillDayPr(int idg);
// Recomputes SPNAGR.CH from CHSEM for the rows of group idg (idg > 0) or all rows.
void CalcHours(int idg);

// The day-off count over [a, b] and the practice-day count of group g over [a, b] (serials, both
// bounds inclusive).
int DayOffCount(double a, double b);
int PracticeDayCount(int g, double a, double b);

// ---- Lessons beyond the norm, placed counts ----

// idr <= 0: flags the current-timetable lessons of workload row idn beyond its norm.
// idr >= 1: counts the row's lessons in one cycle of project idr into NAZNA and flags them all
// beyond the norm when that count exceeds CH.
void SetMore(int idn, int idr);
// SetMore(k, 1) for k = 1 .. the number of workload rows (a freshly filled database).
void SetMoreAll();
// Recounts NAZNA of the rows of group idg (0: all rows) for project idr.
void CalcNazna(int idr, int idg);

// ---- Timetable lookups ----

// The lesson numbers in use: the highest of the current timetable and the version in use (bans aside), within
// 4..20, and whether number 0 is used in the current timetable or in project 1. Throws the database's error.
// With `known` (a count of lessons a day the caller has anyway), the highest is exact only where it is above
// `known`; at or below it, it is some number not above max(known, 4).
struct LessonNumbersInUse {
    int highest = 4;
    bool zeroUsed = false;
};
LessonNumbersInUse ReadLessonNumbers(int known = 0);
// The highest lesson number in use in the current timetable and the version in use, within 4..20 (4 when the
// lessons cannot be read, with a line in the usage log).
int MaxUr();
// Whether lesson number 0 is in use in the current timetable or in project 1.
bool CountUr0();
// True when no lesson of the teacher (kind 0), group (1) or classroom (2) id stands at the date and
// lesson number in version idr (for a teacher: in subgroup idgg).
bool FindUrok(int kind, int id, const QDate& date, int ur, int idr, int idgg);
// True when no ban of the object stands at the date and lesson number, in the current timetable
// (idrKind 0) or in any main-timetable project (idrKind > 0).
bool FindZapr(int kind, int id, const QDate& date, int ur, int idrKind);
// The settings row's change counter REF.
double GetRef();
// The main-timetable version in use, at least 1.
int GetVeros();
