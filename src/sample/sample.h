#pragma once
// The sample institution: the sample database builder and its constant value lists.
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

// Hands start-up the sample and the loading of an opened file's working state (see shell/startupfile.h).
void InstallSampleStartup();
