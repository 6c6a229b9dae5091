#include "globals.h"

#include "data/utils.h"
#include "platform/db/db.h"

std::unique_ptr<dao::Database> DB;
std::unique_ptr<dao::Recordset> rsRasp;
std::unique_ptr<dao::Recordset> rsLast;
std::unique_ptr<dao::Recordset> rsTmp;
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
bool NetVer = false;
QString PathBD;
int SprVer = 0;

int DialMode = 0;
bool DialOK = false;
int DialID = 0;

void CloseProgramDatabase() {
    CloseRs(rsRasp);
    CloseRs(rsLast);
    CloseRs(rsTmp);
    if (DB) {
        try {
            DB->Close();
        } catch (...) {
        }
    }
    DB.reset();
}
