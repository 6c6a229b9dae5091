// The working date read from the settings row, and the one writer of a value of that row. The settings mirror is
// loaded in current/workingstate.cpp.
#include "workingdate.h"

#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/db/db.h"

QDate WorkingDate(const QDate& fallback) {
    QDate d;
    SkipOnError([&] {
        if (rsRasp && !rsRasp->Eof()) d = vb::DayDate(rsRasp->value(QStringLiteral("DATR")));
    });
    return d.isValid() ? d : fallback;
}

bool StoreInSettingsRow(const QString& field, const QVariant& value, const std::source_location& where) {
    try {
        rsRasp->Edit();
        rsRasp->setValue(field, value);
        rsRasp->Update();
        return true;
    } catch (...) {
        LogPassedError(where);
        try {
            if (rsRasp) rsRasp->CancelUpdate();
        } catch (...) {
            // Tidying up after the failure being handled, whose own error is the one that counts.
        }
        return false;
    }
}
