#pragma once
// A database file with the full schema. Creating and upgrading a file is the slow part, so it is
// done once per test program by the opening routine and copied for each test. Only test programs
// that link the data library include this.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/openbd.h"

namespace testutil {

inline QString fullSchemaTemplate() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + "/template.db";
        EXPECT_TRUE(OpenBD(p, true));
        EXPECT_TRUE(OpenBD(p, false));
        return p;
    }();
    return path;
}

// Copies the template to `path`; false when the copy failed.
inline bool copyFullSchema(const QString& path) { return QFile::copy(fullSchemaTemplate(), path); }

}  // namespace testutil
