#pragma once
// The frame the timetable prints, the journal prints and the board's workload sheet run in: the template and its
// question, the workbook and its sheet name, the print form's layout, the first free file name in "Документы", the
// save, the closing message and status, and the workbook handed to the desktop's spreadsheet program. A status-bar
// progress bar follows the layout.
#include <QString>
#include <functional>

namespace xl {
class Application;
}

// The status-bar progress bar of a print: shown while the layout runs, advanced once per object.
class PrintProgress {
public:
    PrintProgress();
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;
    void start(int maximum);
    // A bar that moves with no end shown: the number of steps is not known yet.
    void startUnknown();
    void step();
    int value() const { return value_; }

private:
    struct Bar;
    Bar* bar_ = nullptr;
    int value_ = 0;
};

// What a print form tells the frame.
struct PrintFrameValues {
    QString status;        // while the print runs
    QString templateFile;  // file name in "Шаблоны"
    QString templateHead;  // the question's head: "<head> не найден! Он должен находиться в файле ..."
    QString sheetName;              // of the active sheet
    QString baseName;               // of the saved file, before " (n)" and ".xlsx"
    QString successHead;            // followed by the file name in quotation marks and a full stop
    bool withoutExtension = false;  // the success message names the file without its extension
    QString successStatus;
    QString notSavedMessage;
    QString notSavedStatus;
};

// Sets the four closing texts of a print from its outcome ("Печатная форма листа замен"): "<outcome> выполнена и
// сохранена в файле ", "<outcome> выполнена.", "<outcome> выполнена, но не сохранена в файле." and "<outcome>
// выполнена, но не сохранена.".
void SetOutcomeTexts(PrintFrameValues& v, const QString& outcome);

// The values the prints of the timetable share; status, template and names are the form's own.
PrintFrameValues TimetableFrameValues();

// Runs a print. The caller has set the status text and done its own preparations (frame step 1). The layout
// fills the active sheet; every step it skips on failure is its own, and an error that stops it is logged and leaves
// the rest blank: the sheet is saved and shown, and the closing message says it is not whole. The progress bar stays
// up while the workbook is saved, for rows a sheet's stream writes then (xl::Worksheet::setRowStream); a stream that
// stops the saving (xl::WriteStopped: the user stopped the print) leaves no file, and the status line says the print
// was not made.
// Returns the saved file's full path, or the empty text when the user declined the print without the template, stopped
// it, or the save failed.
QString RunPrintFrame(const PrintFrameValues& v, const std::function<void(xl::Application&, PrintProgress&)>& layout);
