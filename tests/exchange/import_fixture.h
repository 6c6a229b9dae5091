/*
 * Builds on the reference book fixture: fills the month table, then turns CSV text into import
 * rows. A test takes a column set from set(), which also passes it through ReadTargetTypes, and
 * hands that set to csv(), which writes the text to a file in the fixture's folder and loads it
 * back. The rows are returned to the test, and count() reads a table's size from the database.
 */
#pragma once
// A fresh database for the import tests, with writers of source files and a loader that runs a reader and
// the finishing step as the dialog does.
#include "../refbooks/refbooks_fixture.h"
#include "data/lookups.h"
#include "exchange/import_pass.h"
#include "exchange/import_readers.h"

class ImportDb : public RefDb {
protected:
    void SetUp() override {
        RefDb::SetUp();
        // Seeds only an empty table, so months that are already there are not doubled; m = 0 gives
        // MN 1.
        if (RecCount(QStringLiteral("SELECT * FROM MONTH;")) == 0) {
            const char* months[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                    "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
            for (int m = 0; m < 12; ++m)
                DB->Execute(QStringLiteral("INSERT INTO MONTH (MN, NAIM) VALUES (?, ?);"),
                            {m + 1, QString::fromUtf8(months[m])});
        }
    }

    imp::ImportSet set(int kind, bool check1 = false) {
        auto s = imp::ImportColumnSet(kind, check1, KolNed);
        EXPECT_TRUE(s.has_value());
        imp::ReadTargetTypes(*s);
        return *s;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString p = dir_.file(name);
        testutil::writeFile(p, bytes);
        return p;
    }
    imp::ImportList csv(const imp::ImportSet& s, const QString& text) {
        imp::ImportList rows;
        EXPECT_EQ(imp::LoadImportFile(write("in.csv", text.toUtf8()), imp::TypeCsv, s, rows), imp::LoadStatus::Ok);
        return rows;
    }
    int count(const QString& table) { return RecCount(QStringLiteral("SELECT * FROM ") + table + u';'); }
};
