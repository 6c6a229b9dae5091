#pragma once
// The settings row as another program or a damaged file leaves it: a value stored past the database layer and its
// checks of each column's type and range.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>

#include "data/globals.h"
#include "platform/db/db.h"

namespace testutil {

// Stores `literal` (SQL) in the settings row's `column`; the program's record set of the row reads it afresh, as an
// opening does.
// The file keeps its own check of the row's columns, as a damaged file does: only this write goes past it.
inline void StoreRawInSettingsRow(const char* column, const char* literal) {
    QByteArray check;
    {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(DB->handle(), "SELECT sql FROM sqlite_master WHERE name = '_jet_chk_RASP_u'", -1,
                                     &st, nullptr),
                  SQLITE_OK);
        if (sqlite3_step(st) == SQLITE_ROW)
            check = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    QByteArray sql =
        QByteArray("DROP TRIGGER IF EXISTS \"_jet_chk_RASP_u\"; UPDATE RASP SET ") + column + " = " + literal + ";";
    if (!check.isEmpty()) sql += check + ";";
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(DB->handle(), sql.constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
}

}  // namespace testutil
