#pragma once
// The record editor's data: the table, key, caption word and naming field of every table kind, the field
// definitions of each kind (caption, width, control kind, column, list code or length, required mark, numeric
// rule), the placement of the fields in twips, and the numeric input rules of a text field. Nothing here
// touches a widget, so each piece is tested on its own.
#include <QList>
#include <QString>
#include <QStringList>

// Control kind codes of a field.
enum Sd1Ctl : int {
    CtlText = 0,      // Text1: single-line text box
    CtlCombo = 1,     // Cm1: editable combo box filled from a reference list
    CtlCheck = 2,     // Ch1: check box
    CtlDate = 3,      // DT1: date picker
    CtlMemo = 4,      // Text2: tall text box over two rows
    CtlPassword = 5,  // no control
    CtlTime = 6,      // DT1: picker in time format
    CtlUpDown = 11,   // Text4 with UpDn1: number box with an up-down control
};

// The per-kind values of kinds 0..17 (13 empty).
struct SprKindDef {
    QString table;    // SprTable
    QString key;      // SprKey
    QString word;     // SprWord, through Term
    int nameFld = 0;  // SprNameFld
};
SprKindDef SprKind(int kind);

// The field definitions of one kind, parallel arrays indexed by field number.
struct Sd1Fields {
    QStringList FldCaption;  // through Term
    QList<int> FldWidth;     // in units of 2915 twips
    QList<int> FldCtl;
    QStringList FldColumn;
    QList<int> FldCode;   // list code of a combo box, else the maximum length (0 no limit)
    QList<int> FldReq;    // 0 optional, 1 required, 2 required and unique
    QList<int> FldNum;    // 0 free text, 1 whole number, 2 decimal number with a comma
    int extraHeight = 0;  // the lesson times' note under the fields

    int n() const { return int(FldCaption.size()); }
};
// The definitions of a kind; the workload's captions carry KolNed as it is now.
Sd1Fields BuildSd1Fields(int kind);

// ---- Placement, in twips ----

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Sd1FieldPlace {
    TwipRect control;  // no control for a password field (width and height 0)
    TwipRect upDown;   // the up-down control of a number box
    TwipRect label;
    bool twoLines = false;  // the caption is over 18 characters
};

struct Sd1Layout {
    QList<Sd1FieldPlace> fields;
    bool frame2 = false;  // the lesson times' frame holds the fields
    TwipRect frame;
    TwipRect note;        // LbPrim of the lesson times
    int windowWidth = 0;  // the outer window, frame included
    int windowHeight = 0;
    int buttonTop = 0;
    int clientWidth() const { return windowWidth - 90; }     // less the window's side borders
    int clientHeight() const { return windowHeight - 420; }  // less the title bar and lower border
};
// Where every field, the frame, the window and its buttons go for the definitions of a kind.
Sd1Layout LayoutSd1(int kind, const Sd1Fields& f);

// The three buttons: left edges 50, 1370, 2690, each 1215 x 315.
constexpr int Sd1ButtonLeft[3] = {50, 1370, 2690};
constexpr int Sd1ButtonWidth = 1215;
constexpr int Sd1ButtonHeight = 315;

// ---- Numeric input rules of a text field that loses the focus ----

struct Sd1Message {
    QString text;
    int style = 0;  // ui::MsgBox style
};

struct Sd1NumVerdict {
    QList<Sd1Message> messages;  // shown in order
    QString text;                // the box's text afterwards
    bool refused = false;        // the focus goes back to the box
    bool caretAtStart = false;   // ... with the caret at its start
    bool selectAll = false;      // ... with its whole text selected
};
// rule: FldNum (1 whole, 2 decimal); req: FldReq; phone: the field is a teacher's telephone, whose "0" is
// cleared to empty.
Sd1NumVerdict CheckNumber(const QString& text, int rule, int req, bool phone);
