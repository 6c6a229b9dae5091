#pragma once
// Header only: the windows beside the main window in the libraries above the shell take it up without linking it.
#include <QVariantMap>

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
