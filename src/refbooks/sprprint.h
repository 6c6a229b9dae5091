#pragma once
// Printing a reference book: the rows of the window's main list, as shown, into a workbook made from the
// kind's template "Справочник <genitive> (шаблон).xlsx", with the columns the user ticks, a totals row for the
// workload, saved under the first free name in "Документы".
#include <QString>
#include <QtGlobal>

class frmSPRAV;

// What a printed kind needs: the name in the empty-list message, the genitive name (template, file and
// question), the number of printed list positions P (always 1..P) and whether sheet column A numbers the rows.
struct SprPrintKind {
    const char* emptyName;
    const char* genitive;
    int printed;
    bool numbered;
};
// The print values of a kind; null for kinds without a window (11, 13) and outside 0..17.
const SprPrintKind* SprPrintKindOf(int kind);

// Whether a list value reads as a number the way the user types one: digits with an optional sign, decimal
// comma and exponent, blanks around them allowed.
bool IsNumericText(const QString& text);

// One workload hours value added to a running total: the value's leading number with "." as the decimal
// point (a decimal comma ends the number), the sum rounded half to even. Totals are 32-bit: a term's hours
// over a large list pass 32,767.
qint32 AddHours(qint32 sum, const QString& text);

// The print command of the reference book window.
void PrintSprav(frmSPRAV& w);

// Plugs the reference book print and the students' individual timetables into the window's hooks.
void InstallRefbookPrints();
