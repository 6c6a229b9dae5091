#pragma once
// The print of the hours-taught report windows: the summary list or the breakdown list, whichever has the
// focus, into a workbook made from the print's template, with title cells naming the objects and the period,
// saved under the first free name in "Документы" and shown. The eight prints differ only in the texts, keys and
// numbers of one table; the lesson list of the transfer report is written by rows of its own.
#include <QDate>
#include <QList>
#include <QString>

class HoursFrame;

// One of the eight prints. In the patterns, "{a|b}" is a for teachers (mode 0) and b otherwise, and the names in
// braces stand for what the window shows: {kind} the report kind's word, {object} the printed object's name,
// {start} and {end} the period's dates, {period} both joined by " - ", {entry} the chosen month entry, {entry_}
// the entry and a blank unless it is the first one, {year} the year box, {label} the year display, {title}
// the print's title and {sheet} the sheet's name as the sheet has it.
struct HoursPrintSpec {
    const char* window;
    bool summary;
    const char* title;
    const char* progress;
    const char *saved, *done, *notSaved, *notSavedStatus;
    const char* key;                // the column choice's settings key; "{k}" the report kind
    int chooserAt;                  // the expanded element's place in the chooser (0 none)
    const char* chooserCaption;     // the caption offered for it
    bool groupWordsForModeOneOnly;  // the chooser caption's groups' words only for mode 1
    int chooserTrailing;            // trailing columns not offered
    bool perSub;                    // the expanded element offered (and kept) column by column
    const char* templateHead;       // the missing template's question begins so
    const char* templateName;       // the template is "<name> (шаблон).xlsx"
    const char *sheet, *a2, *a3, *e5, *stem;
    int expandedAt, firstSummed, trailing, labelColumn;  // how the list is written
};

// The table of the eight prints.
const QList<HoursPrintSpec>& HoursPrints();
// The print of a window's summary or breakdown; nullptr when there is none.
const HoursPrintSpec* HoursPrintOf(const QString& window, bool summary);

// What a window hands the print besides its lists.
struct HoursPrintContext {
    int mode = 0;
    int kind = 0;
    QDate start, end;
    int entryIndex = -1;  // the month box's chosen entry (-1 none)
    QString entry, year, label;
    int objectColumn = 2;  // the summary's name column, which names a breakdown's object (0: no object)
    bool trimObject = true;
};

// A pattern with the window's values put in; `object` the printed object's name.
QString ExpandPrintText(const QString& pattern, const HoursPrintSpec& spec, const HoursPrintContext& c,
                        const QString& object, const QString& sheet);

// The print command of a window.
void PrintHoursList(HoursFrame& w, const HoursPrintContext& c);
