#pragma once
// Makes the open database refuse the next `times` updates of one table ("сбой записи") and no others: the count is
// the test's own, outside the file's transactions, so a rollback does not reset it. Returns the updates still to
// refuse, which a test reads to see that the program reached the table at all.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>

#include "data/globals.h"
#include "platform/db/db.h"

namespace testutil {

inline int& UpdatesToRefuse() {
    static int left = 0;
    return left;
}

// `table` as the trigger names it ("main.UROKI", "SPNAGR").
inline ::testing::AssertionResult RefuseNextUpdates(const char* table, int times = 1) {
    UpdatesToRefuse() = times;
    if (sqlite3_create_function(
            DB->handle(), "fail_once", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) {
                int& left = UpdatesToRefuse();
                sqlite3_result_int(ctx, left > 0);
                if (left > 0) --left;
            },
            nullptr, nullptr) != SQLITE_OK)
        return ::testing::AssertionFailure() << "fail_once not made";
    const QByteArray sql = QByteArray("CREATE TEMP TRIGGER fail_marking BEFORE UPDATE ON ") + table +
                           " WHEN fail_once() BEGIN SELECT RAISE(ABORT, 'сбой записи'); END;";
    if (sqlite3_exec(DB->handle(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return ::testing::AssertionFailure() << "trigger not made on " << table;
    return ::testing::AssertionSuccess();
}

}  // namespace testutil
