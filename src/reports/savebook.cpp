// The end of this folder's prints: the workbook saved under a free name in "Документы", the user told and the
// workbook shown. What goes into the workbook is each print's own.
#include "savebook.h"

#include <QFileInfo>

#include "data/savedbook.h"
#include "data/status.h"
#include "platform/compat/vberror.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "shell/frmMain.h"

namespace {
void showMain() {
    if (frmMain* main = frmMain::instance()) {
        main->show();
        main->raise();
    }
}
}  // namespace

void SaveAndShow(xl::Application& app, xl::Workbook* wb, const QString& baseName, const QString& noun,
                 const QString& notSavedStatus) {
    const QString head = QStringLiteral("Печатная форма ") + noun + QStringLiteral(" выполнена");
    SaveAndShow(app, wb, baseName,
                {head + QStringLiteral(" и сохранена в файле "), head + u'.',
                 head + QStringLiteral(", но не сохранена в файле."), notSavedStatus});
}

void SaveAndShow(xl::Application& app, xl::Workbook* wb, const QString& baseName, const SaveTexts& texts) {
    try {
        wb->SaveAs(xl::OutputFileName(baseName));
    } catch (const vb::RuntimeError& e) {
        // A save that failed is an error: the message says which file was not written and why.
        showMain();
        ui::MsgBox(texts.notSaved + QStringLiteral("\r\n") + e.description(), ui::vbCritical);
        SetStatusText(texts.notSavedStatus);
        app.setVisible(true);
        return;
    }
    showMain();
    ui::MsgBox(texts.saved + SavedBookName(wb->FullName()) + u'.', ui::vbInformation);
    SetStatusText(texts.done);
    app.setVisible(true);
}
