// The hours-taught report windows join the main window's window factory under their names.
#include "reports/frmPFA.h"
#include "reports/frmPFM.h"
#include "reports/frmPFT.h"
#include "reports/frmPFY.h"

void InstallHoursReports() {
    RegisterChildWindow(QStringLiteral("frmPFA"), [] { return new frmPFA; });
    RegisterChildWindow(QStringLiteral("frmPFM"), [] { return new frmPFM; });
    RegisterChildWindow(QStringLiteral("frmPFT"), [] { return new frmPFT; });
    RegisterChildWindow(QStringLiteral("frmPFY"), [] { return new frmPFY; });
}
