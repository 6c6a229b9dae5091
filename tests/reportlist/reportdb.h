#pragma once
// A fresh database with the full schema for the report-list tests, made once per test program and
// copied per test; DB is open on the copy and the program folder and settings are temporary.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/openbd.h"
#include "data/utils.h"
#include "override.h"
#include "platform/db/db.h"
#include "schemadb.h"
#include "testutil.h"

class ReportDb : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolNedKept_{KolNed}, kolDnKept_{KolDn}, kolUrKept_{KolUr}, kolPgrKept_{KolPgr},
        chasUrKept_{ChasUr};
    testutil::Override<qint16> tipSprKept_{TipSpr};

protected:
    void SetUp() override {
        path_ = dir_.file("test.db");
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        KolNed = 2;
        KolDn = 6;
        KolUr = 8;
        KolPgr = 2;
        ChasUr = 2;
        TipSpr = 0;
    }
    void TearDown() override {
        if (DB) DB->Close();
        DB.reset();
    }

    void exec(const QString& sql, const QVariantList& params = {}) { DB->Execute(sql, params); }

    testutil::TempAppDir dir_;
    QString path_;
};

// The texts of a row, sub-items 0 .. count - 1.
inline QStringList rowTexts(const QTreeWidgetItem* item, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << item->text(i);
    return out;
}
