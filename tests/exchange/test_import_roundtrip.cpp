// The sample institution's reference books and workload written out as workbooks (lesson times one workbook per
// group, imported with that group chosen in the filter), the way a user prepares them, and imported in the order of
// their dependencies into a new database: the content comes back, every key compared through the name it stands for.
#include <QDate>
#include <QFile>
#include <algorithm>

#include "data/lookups.h"
#include "exchange/import_databases.h"
#include "export_fixture.h"
#include "import_fixture.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "refbooks/frmSPRAV.h"

using namespace imp;
using exptest::Sample;

namespace {

// The rows of a kind's table as the column set shows them: lookup keys turned into names.
QList<QStringList> contents(dao::Database& db, const ImportSet& s) {
    QList<QStringList> out;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + s.table + u';', dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList row;
        for (const ImportColumn& c : s.columns) {
            const QVariant v = rs->value(c.field);
            if (c.lookTable.isEmpty()) {
                row << ValueText(v);
                continue;
            }
            auto look = db.OpenRecordset(QStringLiteral("SELECT ") + c.lookField + QStringLiteral(" FROM ") +
                                             c.lookTable + QStringLiteral(" WHERE ") + c.field + QStringLiteral("=?;"),
                                         dao::dbOpenSnapshot, {v.isNull() ? QVariant(0) : v});
            row << (look->Eof() ? QString() : ValueText(look->value(c.lookField)).trimmed());
        }
        out << row;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The same rows as a user's workbook: the captions in row 1, texts as texts, numbers, dates and yes/no as such.
void writeWorkbook(dao::Database& db, const ImportSet& s, const QString& path, const QString& where = QString(),
                   const QVariantList& params = {}) {
    xl::Application app;
    xl::Workbook* wb = app.Workbooks().Add();
    xl::Worksheet* ws = wb->ActiveSheet();
    for (int i = 0; i < s.columns.size(); ++i) ws->Cells(1, i + 1).setValue(s.columns[i].caption);
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + s.table + where + u';', dao::dbOpenSnapshot, params);
    int r = 2;
    for (; !rs->Eof(); rs->MoveNext(), ++r) {
        for (int i = 0; i < s.columns.size(); ++i) {
            const ImportColumn& c = s.columns[i];
            QVariant v = rs->value(c.field);
            if (!c.lookTable.isEmpty()) {
                auto look =
                    db.OpenRecordset(QStringLiteral("SELECT ") + c.lookField + QStringLiteral(" FROM ") + c.lookTable +
                                         QStringLiteral(" WHERE ") + c.field + QStringLiteral("=?;"),
                                     dao::dbOpenSnapshot, {v.isNull() ? QVariant(0) : v});
                v = look->Eof() ? QVariant() : look->value(c.lookField);
            }
            if (v.isNull()) continue;
            if (v.typeId() == QMetaType::QString) v = QStringLiteral("'") + v.toString();
            ws->Cells(r, i + 1).setValue(v);
        }
    }
    wb->SaveAs(path);
}

}  // namespace

TEST_F(ImportDb, SampleReferenceBooksAndWorkloadComeBackThroughWorkbooks) {
    const QString samplePath = dir_.file("sample-copy.db");
    ASSERT_TRUE(Sample::built);
    ASSERT_TRUE(QFile::copy(Sample::dir->file(QStringLiteral("sample.db")), samplePath));
    dao::Database sample;
    sample.Open(samplePath, dao::dbReadOnly);
    // Dependency order: what a kind looks up is imported before it.
    const int order[] = {5, 7, 1, 4, 6, 14, 17, 3, 2, 8, 9, 12, 15, 10, 0};
    QStringList lost;
    for (const int kind : order) {
        SCOPED_TRACE(kind);
        ImportSet s = set(kind);
        // Lesson times: a sheet takes the group of the filter, so each group has a workbook of its own.
        QList<QPair<QString, QVariant>> parts{{QString(), QVariant()}};
        if (kind == 10) {
            parts.clear();
            auto groups =
                sample.OpenRecordset(QStringLiteral("SELECT DISTINCT IDG FROM UR_TIME;"), dao::dbOpenSnapshot);
            for (; !groups->Eof(); groups->MoveNext())
                parts << qMakePair(QStringLiteral(" WHERE IDG=?"), groups->value(0));
        }
        for (const auto& [where, idg] : parts) {
            const QString file = dir_.file(QStringLiteral("kind%1-%2.xlsx").arg(kind).arg(idg.toInt()));
            writeWorkbook(sample, s, file, where, where.isEmpty() ? QVariantList{} : QVariantList{idg});
            if (kind == 10) {
                auto name = sample.OpenRecordset(QStringLiteral("SELECT NAIM FROM SPGRUP WHERE IDG=?;"),
                                                 dao::dbOpenSnapshot, {idg});
                SprFiltrID = name->Eof() ? 0
                                         : GetFieldValue(QStringLiteral("SELECT IDG FROM SPGRUP WHERE NAIM=?;"),
                                                         QStringLiteral("IDG"), {name->value(0)})
                                               .toInt();
            }
            ImportList rows;
            ui::Script script;
            ASSERT_EQ(LoadImportFile(file, TypeSpreadsheet, s, rows), LoadStatus::Ok);
            ImportRows(s, rows, false);
            EXPECT_TRUE(script.messages().isEmpty());
        }
        // The workload's hours per cycle are worked out anew from the term's hours after each row.
        if (kind == 0) s.columns.removeAt(s.indexOfField(QStringLiteral("CH")));
        const QList<QStringList> before = contents(sample, s);
        const QList<QStringList> after = contents(*DB, s);
        // Every sample row is there; rows the new database held already may be there besides.
        for (const QStringList& row : before)
            if (!after.contains(row)) lost << QString::number(kind) + u':' + row.join(u'|');
    }
    // The rows that the duplicate tests turn away, and why.
    EXPECT_EQ(lost, QStringList{}) << lost.join(u'\n').toStdString();
}
