#pragma once
// The stored values the preparation reads most: keys and counts, whole numbers that the database hands over as int
// (or qlonglong), where the application's general number reading (vb::Val0) goes the long way through QVariant's
// conversions for each of them.
#include <QVariant>
#include <limits>

#include "platform/compat/vb.h"

namespace planner {

// The value as vb::Val0 reads it: a whole number stored as int or qlonglong is its own number, as Val0's
// conversion to double gives it; any other value takes Val0 itself.
inline double NumberValue(const QVariant& v) {
    if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
    if (v.typeId() == QMetaType::LongLong) return static_cast<double>(*static_cast<const qlonglong*>(v.constData()));
    return vb::Val0(v);
}

// The value as a whole number, rounded half to even from vb::Val0's reading. A stored int, or a qlonglong within
// qint32, is that number already; any other value (a fraction, a text, null, a yes/no) takes the general reading.
inline qint32 WholeValue(const QVariant& v) {
    if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
    if (v.typeId() == QMetaType::LongLong) {
        const qlonglong n = *static_cast<const qlonglong*>(v.constData());
        if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
            return static_cast<qint32>(n);
    }
    return static_cast<qint32>(vb::RoundHalfEven(vb::Val0(v)));
}

}  // namespace planner
