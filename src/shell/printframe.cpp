// The frame every print runs in: its progress bar, the outcome texts and the run from template to shown workbook.
// What each print lays on its sheet is the print's own (src/print, src/journals, the board).
#include "shell/printframe.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>

#include "data/longcommand.h"
#include "data/savedbook.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/vberror.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "shell/frmMain.h"

struct PrintProgress::Bar {
    QProgressBar* widget = nullptr;
};

PrintProgress::PrintProgress() {
    frmMain* main = frmMain::instance();
    if (!main || !main->sbStatusBar) return;
    bar_ = new Bar;
    bar_->widget = new QProgressBar(main->sbStatusBar);
    bar_->widget->setTextVisible(false);
    bar_->widget->setMaximumWidth(200);
    main->sbStatusBar->addPermanentWidget(bar_->widget);
    bar_->widget->hide();
}

PrintProgress::~PrintProgress() {
    if (bar_) {
        if (frmMain::instance()) delete bar_->widget;
        delete bar_;
    }
}

void PrintProgress::start(int maximum) {
    value_ = 0;
    if (!bar_) return;
    bar_->widget->setRange(0, maximum < 1 ? 1 : maximum);
    bar_->widget->setValue(0);
    bar_->widget->show();
}

void PrintProgress::startUnknown() {
    value_ = 0;
    if (!bar_) return;
    bar_->widget->setRange(0, 0);
    bar_->widget->show();
}

void PrintProgress::step() {
    ++value_;
    if (bar_ && bar_->widget->maximum() > 0) bar_->widget->setValue(std::min(value_, bar_->widget->maximum()));
    // Inside a long command the window is painted at its turns; otherwise the print holds the program to its end and
    // only the bar is painted.
    if (LongCommand::Running())
        LongCommand::Turn();
    else if (bar_)
        bar_->widget->repaint();
}

namespace {
void showMain() {
    if (frmMain* main = frmMain::instance()) main->show();
}
}  // namespace

void SetOutcomeTexts(PrintFrameValues& v, const QString& outcome) {
    v.successHead = outcome + QStringLiteral(" выполнена и сохранена в файле ");
    v.successStatus = outcome + QStringLiteral(" выполнена.");
    v.notSavedMessage = outcome + QStringLiteral(" выполнена, но не сохранена в файле.");
    v.notSavedStatus = outcome + QStringLiteral(" выполнена, но не сохранена.");
}

PrintFrameValues TimetableFrameValues() {
    PrintFrameValues v;
    SetOutcomeTexts(v, QStringLiteral("Печатная форма расписания"));
    return v;
}

QString RunPrintFrame(const PrintFrameValues& v, const std::function<void(xl::Application&, PrintProgress&)>& layout) {
    // 2. Template.
    if (!xl::ConfirmTemplateFile(v.templateHead, v.templateFile)) return {};

    // 3-6. Application, workbook, sheet name, hidden.
    xl::Application app;
    xl::Workbook* wb = nullptr;
    try {
        wb = app.AddWorkbook(shell::InAppPath(QStringLiteral("Шаблоны/") + v.templateFile));
        try {
            wb->ActiveSheet()->setName(v.sheetName);
        } catch (const vb::RuntimeError& e) {
            if (e.number() != 1004) throw;
            // The sheet refuses the name: the print goes on in a blank workbook. The template's book, left unfilled,
            // is closed, so that only the print is shown to the user.
            wb->Close();
            wb = app.Workbooks().Add();
        }
        app.setVisible(false);
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(QString::number(e.number()) + u' ' + e.description(), ui::vbInformation);
        return {};
    }

    // 7-8. Layout, then A1. 9-11. Folder, first free name, save.
    // The bar stays for the saving too, and for the copy shown after a failed one: rows a sheet's stream gives are
    // read and written then.
    PrintProgress progress;
    // A layout stopped by an error it did not handle itself leaves the rest of the form blank: what was printed is
    // saved and shown all the same, but the closing message says the form is not whole and why.
    QString unfinished;
    try {
        layout(app, progress);
    } catch (...) {
        LogPassedError();
        unfinished = vb::CurrentError().text();
    }
    SkipOnError([&] { app.Cells(1, 1).Select(); });
    QString file;
    try {
        file = xl::OutputFileName(v.baseName);
        wb->SaveAs(file);
    } catch (const xl::WriteStopped&) {
        SetStatusText(QStringLiteral("Печатная форма не создана."));
        return {};
    } catch (...) {
        // A save that failed is an error: the message says which file was not written and why.
        const QString why = vb::CurrentError().description;
        showMain();
        ui::MsgBox(v.notSavedMessage + QStringLiteral("\r\n") + why, ui::vbCritical);
        SetStatusText(v.notSavedStatus);
        SkipOnError([&] { app.setVisible(true); });
        return {};
    }

    // 12. Success, or a form saved with a part left blank.
    showMain();
    const QString saved = v.successHead + SavedBookName(wb->FullName(), v.withoutExtension) + u'.';
    if (unfinished.isEmpty()) {
        ui::MsgBox(saved, ui::vbInformation);
        SetStatusText(v.successStatus);
    } else {
        ui::MsgBox(saved + QStringLiteral("\r\nФорма заполнена не полностью из-за ошибки: ") + unfinished,
                   ui::vbExclamation);
        SetStatusText(QStringLiteral("Печатная форма заполнена не полностью."));
    }
    SkipOnError([&] { app.setVisible(true); });
    return wb->FullName();
}
