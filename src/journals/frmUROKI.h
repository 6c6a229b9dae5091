#pragma once
// The lesson journal: the lessons and bans one query picks, main-timetable and current-timetable rows
// together. The query is taken when the window opens: the text an opener left in JurSQL (which the window
// then clears), or else the lesson query builder's list SQL. Every opening makes a new window.
// A query of a whole term lists tens of thousands of lessons, so the list reads its first rows at once and the
// following ones as the user scrolls towards them; a header click orders the lessons where they are and the list
// reads its first rows again; the print reads the rest first.
#include "journals/journalframe.h"

class frmUROKI : public JournalFrame {
    Q_OBJECT
public:
    explicit frmUROKI(QWidget* parent = nullptr);
    ~frmUROKI() override;

    void Ref() override;
    void bPrint_click() override;

    // The query this window lists, fixed when it opened.
    QString listSQL() const { return listSQL_; }

protected:
    int sortKind(int column) const override;
    QVariantMap choiceState() const override;
    bool restoreChoice(const QVariantMap& state) override;

private:
    QString listSQL_;
};
