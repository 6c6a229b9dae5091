#pragma once
// The lesson query builder's teacher chooser answered as a user answers it, for a whole-program test: the second
// teacher clicked, then OK. Every message box is kept in the program's messages and answered Cancel.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "journals/frmSelDial.h"
#include "platform/ui/ui.h"
#include "wholeprogram.h"

inline void AnswerTheSecondTeacher(progtest::Program& p) {
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::ShowModal)
            return ui::dialog([](QDialog* d) {
                auto* chooser = qobject_cast<frmSelDial*>(d);
                if (!chooser) return int(QDialog::Rejected);
                chooser->show();
                QListWidgetItem* item = chooser->List1->item(1);
                if (!item) return int(QDialog::Rejected);
                QTest::mouseClick(chooser->List1->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  chooser->List1->visualItemRect(item).center());
                QTest::mouseClick(chooser->OKButton, Qt::LeftButton);
                return chooser->result();
            });
        return ui::button(ui::vbCancel);
    });
}
