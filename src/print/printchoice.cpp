#include "printchoice.h"

#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace {
const QString kUser = QStringLiteral("User");

QString stored(const char* key, const char* def) {
    return settings::GetSetting(kUser, QString::fromLatin1(key), QString::fromLatin1(def));
}

// A stored kind or period: the nearest whole number, `fallback` outside 0..2.
int storedChoice(const char* key, int fallback) {
    const double v = StoredNumber(stored(key, fallback == 1 ? "1" : "0"));
    if (v > 2.5 || v < -0.5) return fallback;
    const int n = vb::CInt(v);
    return n > 2 || n < 0 ? fallback : n;
}
}  // namespace

double StoredNumber(const QString& text) { return vb::Val(QStringLiteral("0") + text); }

PrintDialogSettings ReadPrintDialogSettings(bool mainMode) {
    PrintDialogSettings s;
    s.timetable = StoredNumber(stored("LZ_RD", "1")) != 0;
    s.PrnTip = storedChoice("LZ_PGA", 1);
    s.PrnPer = storedChoice("LZ_DNP", 0);
    s.horizontal = StoredNumber(stored(mainMode ? "LZ_DATPO" : "TEKR_DATPO", "0")) != 0;
    if (mainMode) {
        bool ok = false;
        const int v = stored("zapret", "0").trimmed().toInt(&ok);
        s.bans = ok && v == 1;
    }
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
