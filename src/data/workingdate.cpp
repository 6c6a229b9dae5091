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
