#pragma once
// What the timetable print dialog hands to a print form, how it keeps its choices in the per-user settings,
// and which print form a choice runs. The print forms read these values instead of the dialog's controls, so
// each form runs the same with or without the window.
#include <QDate>
#include <QList>
#include <QString>

// The dialog's values while a print runs.
struct PrintChoice {
    int PrnIDR = 0;                      // 0 the current timetable, 1 or more a main-timetable version
    int PrnTip = 1;                      // 0 teachers, 1 groups, 2 classrooms
    int PrnPer = 0;                      // 0 one day, 1 one week, 2 the number of days in `days`
    QDate date;                          // the day printed, or the first day of the period
    QString days = QStringLiteral("6");  // the text of the number of days, as typed
    bool bans = false;                   // "Запреты"
    bool types = false;                  // "Печатать тип занятий"
    // The object selection: 0 all objects, 1 by parent key, 2 object by object; keys in 1..PrnVibKol.
    int PrnVibTip = 0;
    qint32 PrnVibKol = 0;
    QList<qint32> PrnVibIDs;
};

// The dialog's stored choices (section User), read when the dialog is created.
struct PrintDialogSettings {
    bool timetable = true;    // LZ_RD: "Расписание" rather than "Лист замен"
    int PrnTip = 1;           // LZ_PGA
    int PrnPer = 0;           // LZ_DNP
    bool horizontal = false;  // TEKR_DATPO (current mode) or LZ_DATPO (main mode): Op4(1)
    bool bans = false;        // zapret, main mode only
};
PrintDialogSettings ReadPrintDialogSettings(bool mainMode);
// Stores the choices as "Печать" does: LZ_RD, the layout key of the mode, LZ_PGA, LZ_DNP and zapret.
void WritePrintDialogSettings(bool mainMode, const PrintDialogSettings& s);

// The number a stored text stands for: "0" put in front and its leading number read, so that an empty text or
// one starting with "-" reads 0.
double StoredNumber(const QString& text);

// The print forms the dialog can run.
enum class PrintForm {
    LZ,      // the substitution sheet of one date
    Grid,    // objects as columns, one day or a period
    OsnTek,  // the current timetable with objects as rows and the dates across the sheet
    Prep,    // individual teacher timetables
    Osn,     // the main timetable with objects as rows
};
// Which form "Печать" runs: by the mode, "Расписание" or "Лист замен", the object kind and the layout Op4(1).
PrintForm DispatchPrint(bool mainMode, bool timetable, int PrnTip, bool horizontal);
