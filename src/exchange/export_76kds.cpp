// The 76-КД-с form: student counts of the whole institution, its name and its head written into a workbook made
// from the template, saved in the folder of printed documents and shown in the spreadsheet program.
#include <QDate>
#include <QFileInfo>

#include "data/savedbook.h"
#include "data/globals.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "export_stat.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "shell/frmMain.h"

namespace exportstat {

namespace {

const QString kForm = QStringLiteral("76-КД-с");

void showMain() {
    if (frmMain* main = frmMain::instance()) {
        main->show();
        main->raise();
    }
}

QVariant setting(const char* name) { return rsRasp ? rsRasp->value(QString::fromLatin1(name)) : QVariant(); }

// A text for a cell: always a text value, whatever it looks like.
QVariant asText(const QVariant& v) { return v.isNull() ? QVariant() : QVariant(u'\'' + v.toString()); }

}  // namespace

void Export76KDS() {
    const QString fileName = kForm + QStringLiteral(".xlsx");
    if (!xl::ConfirmTemplateFile(QStringLiteral("Шаблон отчета"), fileName)) return;
    const QString templatePath = shell::InAppPath(QStringLiteral("Шаблоны/") + fileName);

    xl::Application app;
    xl::Workbook* wb = nullptr;
    try {
        try {
            wb = app.Workbooks().Add(QFileInfo(templatePath).isFile() ? templatePath : QString());
        } catch (const vb::RuntimeError& e) {
            if (e.number() != 1004) throw;
            wb = app.Workbooks().Add();
        }
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(QString::number(e.number()) + u' ' + e.description(), ui::vbInformation);
        return;
    }

    const int all1 = dannie_po_specialnosti(QVariant(), 1, 5);
    const int all2 = dannie_po_specialnosti(QVariant(), 2, 5);
    const int paid2 = dannie_po_specialnosti(QVariant(), 2, 4);
    const int paid1 = dannie_po_specialnosti(QVariant(), 1, 4);
    const QVariant both = qint32(all2 + all1);
    const QVariant paid = qint32(paid2 + paid1);
    const QList<QPair<const char*, QVariant>> cells = {
        {"D17", both},
        {"D18", both},
        {"E17", all1},
        {"E18", all1},
        {"F17", paid},
        {"F18", paid},
        {"H17", paid},
        {"H18", paid},
        {"B26", QDate::currentDate()},
        {"N26", asText(setting("DIR_FIO"))},
        {"C10", asText(setting("NAIM"))},
    };
    for (const auto& [address, value] : cells) {
        SkipOnError([&] {
            app.Range(QString::fromLatin1(address)).Select();
            app.ActiveCell().setFormulaR1C1(value);
        });
    }
    SkipOnError([&] { app.Range(QStringLiteral("A1")).Select(); });

    try {
        wb->SaveAs(xl::OutputFileName(kForm));
    } catch (const vb::RuntimeError& e) {
        // A save that failed is an error: the message says which file was not written and why.
        showMain();
        ui::MsgBox(QStringLiteral("Печатная форма отчета 76-КД-с выполнена, но не сохранена в файле.\r\n") +
                       e.description(),
                   ui::vbCritical);
        SetStatusText(QStringLiteral("Печатная форма отчета 76-КД-с выполнена, но не сохранена."));
        app.setVisible(true);
        return;
    }
    showMain();
    ui::MsgBox(QStringLiteral("Печатная форма отчета 76-КД-с выполнена и сохранена в файле ") +
                   SavedBookName(wb->FullName()) + u'.',
               ui::vbInformation);
    SetStatusText(QStringLiteral("Печатная форма отчета 76-КД-с выполнена."));
    app.setVisible(true);
}

}  // namespace exportstat
