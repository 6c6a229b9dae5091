// The program-wide values that globals.h declares without a value, and the closing of the open database with its
// long-lived record sets. The values defined inline stay in the header; the settings mirror is filled by
// current/workingstate.cpp and the settings window.
#include "globals.h"

#include "data/utils.h"
#include "platform/db/db.h"

std::unique_ptr<dao::Database> DB;
std::unique_ptr<dao::Recordset> rsRasp;
std::unique_ptr<dao::Recordset> rsLast;
bool JurOne = false;

int KolNed = 0;
int KolDn = 0;
int KolUr = 0;
int AvtoUrS = 0;
int AvtoUrPo = 0;
int KolPgr = 0;
bool NulUr = false;
int ChasUr = 2;
int OsnIDR = 0;

bool Monopol = false;
QString PathBD;
int SprVer = 0;

int DialMode = 0;
// The board's classroom, teacher and ban-reason pickers give their answers as values. The other dialogs still
// answer here: DialOK after a successful OK (the choosers of the prints and journals, the settings' and the shell's
// dialogs). It stays a global because those dialogs' choices go on in other globals (VibIDs, VibText, PeriodStart …)
// that their callers read after the modal dialog, and the scripts that stand in for the dialogs in tests answer
// through them.
bool DialOK = false;

void CloseProgramDatabase() {
    CloseRs(rsRasp);
    CloseRs(rsLast);
    if (DB) {
        try {
            DB->Close();
        } catch (...) {
            LogPassedError();
        }
    }
    DB.reset();
}
