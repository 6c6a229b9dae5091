#pragma once
// The interface is header only: the windows beside the main window in the libraries above the shell take it up
// without linking it.
#include <QVariantList>
#include <QVariantMap>

class QWidget;

// A window that reads the database. The database commands that reopen the file close it first and open a new
// one of its kind afterwards; what the user made of the old one that a new window does not start with (the query
// it lists, its period or mode, the sort, the current row, the scroll) travels as plain values: the old window
// gives them before it closes, the new one takes them back once it has filled itself. A window of its own beside
// the main window carries the name the main window opens it by as its object name.
class RestorableView {
public:
    virtual ~RestorableView() = default;
    virtual QVariantMap viewState() const { return {}; }
    virtual void restoreView(const QVariantMap& state) { (void)state; }
};

// The values of a form's input controls (lists to choose from, text and number boxes, dates, switches, text areas),
// in the order the form holds them: what a window of settings to print with gives as its view. Put back in the
// same order; a control set so runs its own handler, as a user's choice would.
QVariantList FormValues(const QWidget* form);
void RestoreFormValues(QWidget* form, const QVariantList& values);

// The value of one input control as `FormValues` gives it (none for a control of another kind), and the control
// set to such a value (a value of none leaves it as it is).
QVariant ControlValue(const QWidget* control);
void SetControlValue(QWidget* control, const QVariant& value);
