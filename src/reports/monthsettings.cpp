// The month and year the timesheet and monthly-hours dialogs keep in the per-user settings, the month list and
// today's date as tests may fix it. The dialogs' controls are built in reportdialog.cpp.
#include "monthsettings.h"

#include <QComboBox>

#include "data/lists.h"
#include "data/settingvalues.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace monthsettings {

namespace {
std::function<QDate()> g_today;
}

QDate Today() { return g_today ? g_today() : QDate::currentDate(); }
void setToday(std::function<QDate()> today) { g_today = std::move(today); }

int Number(const QString& key, int defaultValue) {
    return IntSetting(QStringLiteral("User"), key, defaultValue, -32768, 32767);
}

int MonthIndex() {
    const QDate today = Today();
    const int m = Number(QStringLiteral("Tabel_M"), today.month() == 1 ? 11 : today.month() - 2);
    return m < 0 || m > 11 ? 0 : m;
}

int Year() {
    const QDate today = Today();
    const int y = Number(QStringLiteral("Tabel_Y"), today.month() == 1 ? today.year() - 1 : today.year());
    return y < 1999 || y > 2050 ? today.year() : y;
}

void FillMonths(QComboBox* combo) { FillList(combo, ListMonths); }

}  // namespace monthsettings
