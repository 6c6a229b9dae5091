// A number with its noun in the Russian form the number takes; only the choice of form, the texts around it are
// composed where they are shown.
#include "data/counted.h"

QString Counted(qint64 n, const QString& one, const QString& few, const QString& many) {
    const qint64 a = n < 0 ? -n : n;
    const qint64 lastTwo = a % 100, last = a % 10;
    const QString& word = (lastTwo >= 11 && lastTwo <= 14) ? many
                          : last == 1                      ? one
                          : (last >= 2 && last <= 4)       ? few
                                                           : many;
    return QString::number(n) + u' ' + word;
}
