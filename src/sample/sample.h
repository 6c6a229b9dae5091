#pragma once
// The sample institution and the database file the program starts on: the sample database builder,
// its constant value lists, the loading of the working state of an opened file, and start-up's
// choice of file.
#include <QString>
#include <QStringList>
#include <QVariantList>

// One step of the sample builder: rows for one table, row-major (row r, field j at r * F + j), and the
// position (1..15) of the character of the per-user setting CreateBD that lets the step run.
struct SampleStep {
    QString table;
    QStringList fields;
    QVariantList values;
    int flag = 0;
};

// ---- Value lists (each call builds a new list) ----

QVariantList SampleSpaud();         // step 1: NAIM, SOKR
QVariantList SampleSpkaf();         // step 2: NAIM
QVariantList SampleSpotd();         // step 3: KOD, NAIM, SOKR
QVariantList SampleSpkaud();        // step 4: IDT, KAUDI, MEMO
QVariantList SampleSppred();        // step 5: NAIM
QVariantList SampleSpprep();        // step 6: FAMIO, IDK, IDA
QVariantList SampleSpgrup();        // step 7: IDO, NAIM, IDA, IDP, IDF, DATNN, DATKK
QVariantList SampleHoli();          // step 8: DAY, MN, NAIM
QVariantList SampleNagr1();         // step 9: IDP, IDG, IDD, IDT, IDA, CHSEM, DATNN, DATKK, IDGG (180 rows)
QVariantList SampleNagr2();         // step 10: as step 9 (171 rows)
QVariantList SampleRasp();          // step 11: the 26 columns of the settings row
QVariantList SampleUrTime();        // step 12: IDUR, NAIM, IDG
QVariantList SampleUroki(int set);  // lesson set 1..10: DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE,
                                    // IDI, IDNN, IDU, DT, HAND
QVariantList SampleUroki1();
QVariantList SampleUroki2();
QVariantList SampleUroki3();
QVariantList SampleUroki4();
QVariantList SampleUroki5();
QVariantList SampleUroki6();
QVariantList SampleUroki7();
QVariantList SampleUroki8();
QVariantList SampleUroki9();
QVariantList SampleUroki10();
QVariantList SampleStud();  // step 17: FAM, IM, OTCH, IDG, IDGG, POL, D_R, DOC, MEMO

// The field list of the lesson steps and of the workload steps.
QStringList SampleUrokiFields();
QStringList SampleNagrFields();

// ---- The builder ----

// Creates a new database file at path (nothing may exist there), fills it with the sample institution as
// the per-user setting CreateBD allows, and makes it the program's database (DB, opened exclusively) with
// the working state loaded. False after the failure was shown to the user.
bool CreateSampleBD(const QString& path);

// The settings dialog, shown modally when the per-user setting RD_Dial is 1. The settings window installs
// it; until then nothing is shown.
using OptionsDialogHook = void (*)();
void setOptionsDialogHook(OptionsDialogHook hook);

// ---- The working state of an opened file ----

// On DB, already open: loads the settings limits into the mirror (with their clamps), opens rsRasp and
// rsLast (on its last row), sets DatUr, writes the start-up view settings of the first board, rebuilds
// the days off and recounts the workload figures, and shows the settings dialog on request. Throws the
// database's error when it fails.
void LoadWorkingState();

// Start-up's database: the file used last (per-user setting) when it still exists: opened, verified and
// upgraded, opened exclusively as DB with the working state loaded and the lessons beyond the norm
// marked; no sample rows are written and the current timetable is not created again. Otherwise the sample
// database "Пример.db" (first free name) in the program folder, which becomes the file used last.
// False after the failure was shown; the program then ends.
bool OpenStartupDatabase();

// Flags the lessons beyond the norm of project 1 for every workload row the file holds (its keys
// need not run from 1 without gaps, as they do in a freshly built sample).
void MarkBeyondNorm();

// The per-user key (section "User") that remembers the file used last.
QString LastDatabaseKey();
