#pragma once
// The list definitions of the reference book window, one per table kind 0..17: the window title, the
// columns of the list (caption, field, width rule, alignment, sort rule), the fixed list query, the tool
// bar buttons, the Действия entries and the filter controls on offer. Kinds 11 (users) and 13 have no
// definition and no window.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "data/lists.h"  // SprTitle

// One column of a list: the field that fills it, its width rule (the list's width divided by `div`, never
// below `min` twips; 0 and 0 give width 0), alignment (0 left, 1 right, 2 centred) and sort rule (0 text,
// 1 number, 2 date, 3 weekday name).
struct SprColumnDef {
    const char* caption;
    const char* field;
    double div;
    int min;
    int align;
    int sort;
};

// A window's definition as it holds it after loading. Column arrays run 0..n with position 0 the hidden
// sort-key column and position n the row's record key. Captions have passed through TermArray.
struct SprDefinition {
    int Kind = -1;
    QVariantList ColCaptions;
    QStringList ColFields;
    QVariantList ColWidthDiv;
    QVariantList ColMinWidth;
    QVariantList ColAlign;
    QList<int> ColSortKind;
    QString SprSQL;  // the fixed query; kinds 0, 10 and 15 build theirs at every fill
    int SortCol = 1;
    bool SortDesc = false;
    int SortCol2 = 1;
    bool SortDesc2 = false;

    int n() const { return int(ColCaptions.size()) - 1; }
};

// Whether a kind has a list definition (and so a window): 0..17 but 11 and 13.
bool SprHasDefinition(int kind);
// The definition of a kind; the workload's plan and fact captions carry the weeks of the cycle as KolNed
// is now. An empty definition (Kind -1) for a kind without one.
SprDefinition BuildSprDefinition(int kind);

// ---- Tool bar, Действия entries and filters ----

// The seventeen buttons of the window's tool bar, in order; a separator has no tooltip.
struct SprButtonDef {
    const char* key;
    const char* tooltip;  // empty for a separator and for the empty place-holder keyPlac
    bool separator;
};
const SprButtonDef* SprButtons();
constexpr int SprButtonCount = 17;
// Whether the button of that key is shown in a window of the kind.
bool SprButtonShown(const QString& key, int kind);
// Whether the Действия entry mnuDS<entry> (1..11) is offered for the kind.
bool SprMenuEntryShown(int entry, int kind);

// The filter controls a kind shows: the one-letter view label Метка2(0), the combo Cm1(0), the combo Cm1(1).
struct SprFilterDef {
    bool label = false;
    bool combo0 = false;
    bool combo1 = false;
};
SprFilterDef SprFilter(int kind);
