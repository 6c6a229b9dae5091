// The print dialog's choices kept in and read from the per-user settings, and the choice of print form. What
// each form prints is in its own file.
#include "printchoice.h"

#include "data/settingvalues.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace {
const QString kUser = QStringLiteral("User");
}  // namespace

// The days box as its arrows hold it: a whole number, or none (0) for anything else; the dialog refuses such a box
// before it prints.
double StoredNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

PrintDialogSettings ReadPrintDialogSettings(bool mainMode) {
    // A damaged choice is the dialog's own default (and a line of the usage log), never another choice.
    PrintDialogSettings s;
    s.timetable = BoolSetting(kUser, QStringLiteral("LZ_RD"), s.timetable);
    s.PrnTip = IntSetting(kUser, QStringLiteral("LZ_PGA"), s.PrnTip, 0, 2);
    s.PrnPer = IntSetting(kUser, QStringLiteral("LZ_DNP"), s.PrnPer, 0, 2);
    s.horizontal =
        BoolSetting(kUser, mainMode ? QStringLiteral("LZ_DATPO") : QStringLiteral("TEKR_DATPO"), s.horizontal);
    if (mainMode) s.bans = IntSetting(kUser, QStringLiteral("zapret"), 0, 0, 1) == 1;
    return s;
}

void WritePrintDialogSettings(bool mainMode, const PrintDialogSettings& s) {
    settings::SaveSetting(kUser, QStringLiteral("LZ_RD"), s.timetable ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(kUser, mainMode ? QStringLiteral("LZ_DATPO") : QStringLiteral("TEKR_DATPO"),
                          s.horizontal ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(kUser, QStringLiteral("LZ_PGA"), QString::number(s.PrnTip));
    settings::SaveSetting(kUser, QStringLiteral("LZ_DNP"), QString::number(s.PrnPer));
    settings::SaveSetting(kUser, QStringLiteral("zapret"), s.bans ? QStringLiteral("1") : QStringLiteral("0"));
}

PrintForm DispatchPrint(bool mainMode, bool timetable, int PrnTip, bool horizontal) {
    if (!mainMode) {
        if (!timetable) return PrintForm::LZ;
        if (PrnTip == 0 || !horizontal) return PrintForm::Grid;
        return PrintForm::OsnTek;
    }
    if (!horizontal) return PrintForm::Grid;
    return PrnTip == 0 ? PrintForm::Prep : PrintForm::Osn;
}
