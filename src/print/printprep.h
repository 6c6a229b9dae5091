#pragma once
// The individual timetables of the teachers over the main timetable's week cycle: one block per teacher, each a
// copy of the template's block adjusted once to the weeks, the study days and the lesson numbers in use.
#include <QDate>
#include <QString>
#include <array>

struct PrintChoice;

// The adjustment of the template's block (four weeks of four columns ending in column 18, seven days of four
// lesson rows from row 5, head rows 1..4) and the places of a teacher block's cells. Rows and columns count
// from 1.
struct PrepGeometry {
    int kolNed = 1;  // weeks printed, 1..4
    int kolDn = 6;   // study days per week, 5..7
    int M = 4;       // highest lesson number, at least 4
    int Z = 0;       // 1 when lesson 0 has a row

    int S() const { return M + Z; }            // rows per day
    int H() const { return S() * kolDn + 4; }  // rows per block
    int lastColumn() const { return 4 * kolNed + 2; }
    // How often the column after the last week printed is deleted from the template.
    int columnDeletions() const { return kolNed < 4 ? 16 - 4 * kolNed : 0; }
    // The template's first day row deleted with every row after it through row 32; 0 when none is.
    int firstDeletedRow() const { return kolDn < 7 ? 5 + 4 * kolDn : 0; }
    // Rows inserted into every day.
    int rowsInserted() const { return M > 4 || Z == 1 ? M - 4 + Z : 0; }
    // The first lesson number of a day.
    int firstLesson() const { return Z == 1 ? 0 : 1; }
    // Row of lesson u of day d in block i (0 the first teacher printed).
    int row(int i, int d, int u) const { return H() * i + 5 + Z + (u - 1) + S() * d; }
    // First column of week w's slot (0 the first week).
    static int column(int w) { return 4 * w + 3; }
};

// The geometry from the weeks and days of the cycle, the highest lesson number of the version's lessons (raised
// to 4) and whether any of its lessons or bans is at lesson 0. Weeks beyond the template's four are not printed.
PrepGeometry PrepFrame(int kolNed, int kolDn, int maxUr, bool hasZero);

// The working-day numbers of the 28 reference dates from 6 September 1999: 1, 2, 3 ... for the dates whose
// weekday (Monday 1) is at most kolDn, 0 for the others.
std::array<quint8, 28> WorkingDayNumbers(int kolDn);

// Prints the individual timetables of the teachers that c's selection takes (c.bans: with bans, c.types: with
// lesson types). Returns the saved file's full path, or the empty text when declined or not saved.
QString Print_Prep(const PrintChoice& c);
