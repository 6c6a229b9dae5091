#pragma once
// The report list every report and journal window shares: a QTreeWidget whose column 0 is a hidden
// sort key and whose other columns are sized from the list's width and sorted on a header click,
// the fillers that put the rows of a query (with a bold totals row) into it, and the filter of
// reference rows by the multi-level chooser's choice.
//
// A window describes its list by parallel column arrays (QVariantList), element 0 being the key
// column. At most one element may itself be a QVariantList: the expanded column, whose sub-elements
// stand for adjacent list columns made at run time (one per day, lesson type ...). Its position in
// the arrays is the "expanded position"; 0 means none.
//
// Cells are addressed as "sub-items": sub-item k is tree column k, so sub-item 0 is the key column.
// Nothing here keeps state between calls.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "data/utils.h"  // SkipOnError

class QTreeWidget;
class QTreeWidgetItem;

namespace dao {
class Recordset;
}

// ---- Small value helpers shared by the list routines ----

// The text a list cell shows of a value: numbers with a decimal comma, dates "dd.MM.yyyy" (with the
// time when there is one), truth values "True"/"False", Null and empty values as the empty text.
QString ValueText(const QVariant& v);
// The number a value stands for: a number as it is, a truth value -1/0, Null 0; a text by the number it
// begins with, "." or "," being the decimal point (so "12,5" is 12.5 and "abc" is 0).
double ValueNumber(const QVariant& v);
// A date as a list shows it ("dd.MM.yyyy", also "d.M.yy", with or without a time); nullopt otherwise.
std::optional<QDate> ListDate(const QString& text);
// Whether a value is blank: Null, empty, or spaces only.
bool IsBlank(const QVariant& v);

// The item's tag: its position in the list after a fill (1 for the first row).
QVariant ItemTag(const QTreeWidgetItem* item);
void SetItemTag(QTreeWidgetItem* item, const QVariant& tag);

// ---- Set-up, sizing, sorting ----

// Hides the list and makes its headers anew from the captions, each with its alignment (0 left,
// 1 right, 2 centred; the column's cells follow it). Removes every row. Arrays of different shape
// raise vb::RuntimeError 9, which reaches the caller.
void InitLV(QTreeWidget* lv, const QVariantList& captions, const QVariantList& alignments);

// The widths (twips) SizeLV gives the headers of a list `listWidth` twips wide, one per header;
// nullopt where the step fails and the header keeps its width.
QList<std::optional<float>> LVColumnWidths(float listWidth, int headerCount, const QVariantList& factors,
                                           const QVariantList& minimums, int expandedPos);
// Sets the widths of the headers from the list's width (width / factor, never below the minimum nor below the
// width its caption needs; a factor of 0 hides the column) and shows the list. `alignments` is accepted as every caller
// passes it, and not read.
void SizeLV(QTreeWidget* lv, const QVariantList& factors, const QVariantList& minimums, const QVariantList& alignments,
            int expandedPos);

// The width (pixels) the list's header section needs to show the column's caption whole, sort mark included;
// 0 for a column without a caption.
int HeaderCaptionWidth(const QTreeWidget* lv, int column);

// Sort kinds of SortLV.
enum SortKind { SortText = 0, SortNumber = 1, SortDate = 2, SortWeekday = 3 };

// A column's width as the list's geometry gives it, or its caption's width where that is more: a caption is never
// cut. A column of no width stays hidden.
int ColumnWidthForCaption(const QTreeWidget* lv, int column, int width);
// Widens every shown column that is narrower than its caption or the text of a row; returns the width all the
// shown columns then take.
int WidenColumnsToTexts(QTreeWidget* lv);
// A window laid out by fixed places grows wider by what its list needs to show every column whole (within the
// screen), the list and the views that share its place (`alongside`) with it; a control that reaches past the
// window's right edge is taken in as well.
void GrowToList(QWidget* window, QTreeWidget* lv, const QList<QWidget*>& alongside = {});

// The sort key of one cell under a kind; `totals` when the row is the totals row. nullopt when the
// cell cannot be keyed (the row then keeps its previous key).
std::optional<QString> SortKey(const QString& cell, int kind, bool totals);
// Keys the rows by the text of the clicked header's column (header index `column`, 2 or more; the
// cells are sub-item column - 1) and orders the rows by their keys, ascending or descending. A row
// whose sub-item `labelSub` reads "ИТОГО:" gets the greatest key, so it comes last ascending and first
// descending; `labelSub` 0 or less: no totals row. Column below 2: nothing changes.
void SortLV(QTreeWidget* lv, int column, bool descending, int kind, int labelSub);
// The order SortLV gives its keys: the list's text order, a totals row's key last.
bool SortKeyLess(const QString& a, const QString& b);

// Every element as text through Term; the source unchanged when it is not an array or one of its
// elements is itself an array.
QVariant TermArray(const QVariant& source, int form = 0);

// True when two or more rows are selected.
bool LVMultiSel(const QTreeWidget* lv);

// The user's place in a list: the current row (known by its texts, its position when no row reads the same), the
// selected rows and the scroll, as plain values; put back into a list filled again with the same rows.
QVariantMap ListPlace(const QTreeWidget* lv);
void RestoreListPlace(QTreeWidget* lv, const QVariantMap& place);

// ---- Filling ----

// The label of a totals row.
inline const QString kTotalsLabel = QStringLiteral("ИТОГО:");

// Fills the list from the rows of `sql` (one row per record, row text empty) and, unless `noTotals`
// is non-zero, appends a bold dark-blue totals row whose figures come from the first record of
// `sqlTotals`. `presence` (one element per sub-column, sized by the caller) receives 1 where the row
// query has the sub-column's field; `totals` adds up the summed columns. The expanded column's cells
// are hours: value x ChasUr. Nothing is reported: a query that cannot be opened leaves the list empty.
// The last two arguments are accepted for the callers' sake and have no effect.
void FillOtchet(QTreeWidget* lv, const QString& sql, const QString& sqlTotals, QList<int>& presence, int expandedPos,
                const QVariantList& captions, const QVariantList& fields, const QVariantList& sums,
                QVariantList& totals, int noTotals = 0, const QString& unusedText = QString(),
                const QVariant& unusedValue = 1);

// The cross-tab variant: the totals row is made from the totals added up while filling; the field
// name "CNTI2" with a sub-query template (containing "@idp") shows the template's result per row; the
// fields "[SPTIPZ.NAIM]" and "[SPTIPG.NAIM]" show "Не указано" when blank. `tipCol`: the column whose
// text begins the tooltips; `labelCol`: the column that reads "ИТОГО:" (0 for 2). With `streamOnce`,
// a lesson of a stream adds to the totals only on the stream's own workload row.
void FillOtchet2(QTreeWidget* lv, const QString& sql, QList<int>& presence, int expandedPos,
                 const QVariantList& captions, const QVariantList& fields, const QVariantList& sums,
                 QVariantList& totals, qint32 tipCol, int noTotals = 0, const QString& unusedText = QString(),
                 const QVariant& labelCol = 0, const QString& subQuery = QString(), bool streamOnce = false);

// ---- The multi-level chooser's filter ----

// Whether the current record passes the choice: kind 0 everything; 1 the record's IDO among ids[1..count];
// 2 its IDG; 3 `value` among the ids; any other kind nothing. A test that cannot be made passes.
bool FiltrRec(dao::Recordset& rs, int kind, int count, const QList<qint32>& ids, const QVariant& value = QVariant());
