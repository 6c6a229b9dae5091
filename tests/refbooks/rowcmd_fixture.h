#pragma once
// The reference book window with its row commands installed, and helpers to select rows by key, read
// single values and make the database refuse a statement.
#include <sqlite3.h>

#include "data/lookups.h"
#include "data/status.h"
#include "refbooks/rowcommands.h"
#include "window_fixture.h"

class RowCmd : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        InstallRowCommands();
        SprVer = 0;
        MsgDefBtn = 0;
        SetStatusText(QString());
    }

    // Selects exactly the rows whose record key is among `keys`; the first of them becomes the current row.
    static void select(frmSPRAV& w, QTreeWidget* lv, const QList<int>& keys) {
        lv->clearSelection();
        bool first = true;
        for (int r = 0; r < lv->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = lv->topLevelItem(r);
            if (!keys.contains(item->text(w.def.n()).toInt())) continue;
            if (first) lv->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            item->setSelected(true);
            first = false;
        }
    }
    static QVariant value(const QString& sql, const QVariantList& params = {}) {
        return GetFieldValue(sql, "v", params);
    }
    static int count(const QString& sql, const QVariantList& params = {}) { return RecCount(sql, params); }
    static int idnn(int idn) { return value("SELECT IDNN AS v FROM SPNAGR WHERE IDN=?", {idn}).toInt(); }
    // Makes SQLite refuse the statements a trigger body's WHEN names.
    static void refuse(const QString& trigger) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(DB->handle(), trigger.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "");
    }
    // A workload row under a chosen key.
    int workloadAt(int idn, const Load& l) {
        DB->Execute(
            "INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDT, IDA, CHSEM, CH, NAZNA, IDGG, IDNN, Po_Zam, PRAKT) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, False, False)",
            {idn, l.idp, l.idg, l.idd, l.idt, l.ida, l.chsem, l.ch, l.nazna, l.idgg, l.stream});
        return idn;
    }
};
