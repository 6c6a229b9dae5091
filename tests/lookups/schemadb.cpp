/*
 * Creates a test's database and shares it through the globals DB and rsRasp, so two instances must
 * not overlap.
 */
#include "schemadb.h"

#include <gtest/gtest.h>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/openbd.h"
#include "data/utils.h"
#include "platform/db/db.h"

SchemaDb::SchemaDb() {
    EXPECT_TRUE(OpenBD(path(), true));
    // Opening completes the file with the later tables.
    EXPECT_TRUE(OpenBD(path(), false));
    DB = dao::OpenDatabase(path(), true);
    rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
}

SchemaDb::~SchemaDb() {
    // Closed before DB, which opened it; the member dir_ is destroyed only after this body.
    CloseRs(rsRasp);
    if (DB) DB->Close();
    DB.reset();
}

void SchemaDb::exec(const QString& sql, const QVariantList& params) { DB->Execute(sql, params); }
