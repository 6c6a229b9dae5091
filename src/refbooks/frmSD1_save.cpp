// The record editor: saving.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "frmSD1.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"

namespace {

QString quoted(const QString& s) { return u'"' + s + u'"'; }

void warn(const QString& text) { ui::MsgBox(text, ui::vbOKOnly + ui::vbExclamation); }

// Whether a column of a table holds text.
bool textColumn(const QString& table, const QString& column) {
    bool text = false;
    SkipOnError([&] {
        const int type = DB->TableDefs[table].Fields[column].Type;
        text = type == dao::dbText || type == dao::dbMemo;
    });
    return text;
}

}  // namespace

bool frmSD1::genericChecks() {
    const QString T = kindDef.table;
    // Every number box as it stands now, also one the keyboard never left (OK by Enter): a value its column cannot
    // take is never stored as another one. Its message is not said twice when leaving the box said it already.
    for (int i = 0; i < fields.n(); ++i) {
        const int rule = fields.FldNum.value(i);
        if (fields.FldCtl[i] != CtlText || (rule != 1 && rule != 2) || !Text1.contains(i)) continue;
        const QString typed = Text1[i]->text();
        const Sd1NumVerdict v = CheckNumber(typed, rule, fields.FldReq.value(i), EdKind == 3 && i == 5);
        if (!v.refused) continue;
        if (refusedShown_ != std::pair{i, typed})
            for (const Sd1Message& m : v.messages) ui::MsgBox(m.text, m.style);
        refusedShown_ = {i, typed};
        focusField(i);
        return false;
    }
    for (int i = 0; i < fields.n(); ++i) {
        if (fields.FldReq[i] <= 0) continue;
        const int ctl = fields.FldCtl[i];
        const QString caption = quoted(fields.FldCaption[i]);
        if (ctl == CtlCombo) {
            QComboBox* c = Cm1.value(i);
            if (c && (c->currentIndex() < 0 || c->currentText().trimmed().isEmpty())) {
                warn(QStringLiteral("Необходимо обязательно выбрать строку в списке ") + caption + u'.');
                focusField(i);
                return false;
            }
            continue;
        }
        if (ctl != CtlText && ctl != CtlMemo && ctl != CtlUpDown) continue;
        const QString text = (ctl == CtlText   ? Text1.value(i)->text()
                              : ctl == CtlMemo ? Text2.value(i)->toPlainText()
                                               : Text4.value(i)->text())
                                 .trimmed();
        if ((ctl == CtlText || ctl == CtlMemo) && text.isEmpty()) {
            warn(QStringLiteral("Необходимо обязательно заполнить поле ") + caption + u'.');
            focusField(i);
            return false;
        }
        if (fields.FldReq[i] != 2 || text.isEmpty() || !textColumn(T, fields.FldColumn[i])) continue;
        // The typed text is bound as a value: a name holding quotes is compared as it is.
        const QString col = T + u'.' + fields.FldColumn[i];
        QString sql =
            QStringLiteral("SELECT * FROM ") + T + QStringLiteral(" WHERE (((") + col + QStringLiteral(")=?) ");
        if (!SprCopy)
            sql += QStringLiteral(" AND ((") + T + u'.' + kindDef.key + QStringLiteral(")<>") + QString::number(SprID) +
                   u')';
        sql += QStringLiteral(");");
        const QVariant found = GetFieldValue(sql, fields.FldColumn[i], {text});
        if (!found.isNull() && found.toString().toUpper() == text.toUpper()) {
            warn(QStringLiteral("Значение ") + quoted(text) + QStringLiteral(" поля ") + caption +
                 QStringLiteral(" уже имеется в другой строке справочника. Измените введенное значение."));
            focusField(i);
            return false;
        }
    }
    return true;
}

bool frmSD1::storeRow() {
    const bool added = SprID == 0 || SprCopy;
    std::unique_ptr<dao::Recordset> table;
    dao::Recordset* rs = EdRs.get();
    try {
        if (added) {
            table = DB->OpenRecordset(kindDef.table, dao::dbOpenTable);
            table->AddNew();
            rs = table.get();
        } else if (rs && rs->EditMode() == dao::dbEditNone) {
            rs->Edit();
        }
    } catch (const vb::RuntimeError& e) {
        warn(QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в справочнике. "
                            "Ошибка: ") +
             QString::number(e.number()) + u' ' + e.description());
        return false;
    }
    if (!rs) return false;
    // A field its column refuses stops the save with the reason: no row is stored without what was typed.
    for (int i = 0; i < fields.n(); ++i) {
        try {
            const QString col = fields.FldColumn[i];
            switch (fields.FldCtl[i]) {
                case CtlText: {
                    if (EdKind == 0 && i == 8) {
                        // The box shows hours per cycle; the row keeps lessons per cycle, and only when entered by
                        // hand.
                        if (Ch1.value(7) && Ch1[7]->isChecked())
                            rs->setValue(
                                QStringLiteral("CH"),
                                vb::RoundHalfEven(vb::Val(u'0' + Text1[i]->text().trimmed()) / (ChasUr ? ChasUr : 2)));
                        break;
                    }
                    const QString t = Text1[i]->text().trimmed();
                    rs->setValue(col, t.isEmpty() ? QVariant() : QVariant(t));
                    break;
                }
                case CtlCombo: {
                    QComboBox* c = Cm1[i];
                    if (EdKind == 15 && i == 5) {
                        rs->setValue(col, c->currentIndex() > 0);
                        break;
                    }
                    rs->setValue(col, c->currentIndex() >= 0 ? c->itemData(c->currentIndex()).toInt() : 0);
                    break;
                }
                case CtlCheck: rs->setValue(col, Ch1[i]->isChecked()); break;
                case CtlDate:
                case CtlTime:
                    // A time nobody entered stays empty rather than becoming midnight.
                    rs->setValue(col, emptyTimes_.contains(i) ? QVariant() : QVariant(pickerValue(i)));
                    break;
                case CtlMemo: {
                    const QString t = Text2[i]->toPlainText().trimmed();
                    rs->setValue(col, t.isEmpty() ? QVariant() : QVariant(t));
                    break;
                }
                case CtlUpDown: rs->setValue(col, Text4[i]->text().trimmed()); break;
                default: break;
            }
        } catch (const vb::RuntimeError& e) {
            warn(QStringLiteral("Значение поля ") + quoted(fields.FldCaption[i]) +
                 QStringLiteral(" не может быть сохранено: ") + QString::number(e.number()) + u' ' +
                 EndSentence(e.description()) + QStringLiteral(" Строка не сохранена."));
            SkipOnError([&] { rs->CancelUpdate(); });
            focusField(i);
            return false;
        }
    }
    qint32 key = SprID;
    if (added || (EdKind == 10 && SprID == -1)) SkipOnError([&] { key = rs->value(kindDef.key).toInt(); });
    if (EdKind == 0) {
        SkipOnError([&] {
            const int ida = int(vb::Val0(rs->value(QStringLiteral("IDA"))));
            if (ida > 0)
                rs->setValue(
                    QStringLiteral("IDT"),
                    int(vb::Val0(GetFieldValue(QStringLiteral("SELECT SPKAUD.* From SPKAUD WHERE (((SPKAUD.IDA)=") +
                                                   QString::number(ida) + QStringLiteral("));"),
                                               QStringLiteral("IDT")))));
        });
        SkipOnError([&] {
            if (Cm1[2]->currentIndex() == 0) rs->setValue(QStringLiteral("WITHD"), false);
        });
        SkipOnError([&] {
            if (vb::Val0(rs->value(QStringLiteral("NAZNA"))) == 0) rs->setValue(QStringLiteral("NAZNA"), 0);
        });
    }
    try {
        rs->Update();
    } catch (const vb::RuntimeError& e) {
        // A row that cannot be stored is not reported as saved: the window stays open with the input.
        warn(QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в справочнике. "
                            "Ошибка: ") +
             QString::number(e.number()) + u' ' + e.description());
        SkipOnError([&] { rs->CancelUpdate(); });
        return false;
    }
    SprID = key;
    return true;
}

void frmSD1::Ok_Click() {
    // 1. Nothing changed: nothing to store.
    if (!EdModified || EdReadOnly) {
        EdModified = false;
        unloadWindow();
        return;
    }
    // 2, 3. The checks of every table, then the rules of the row's own table.
    if (!genericChecks()) return;
    if (rules().check && !rules().check(*this)) return;
    const bool editing = rowExists() && !SprCopy;
    // 4-8. Writing the row.
    if (!storeRow()) return;
    // 9. The figures that follow from the row.
    if (EdKind == 0) {
        int g = 0;
        SkipOnError([&] { g = Cm1[1]->currentIndex() >= 0 ? Cm1[1]->itemData(Cm1[1]->currentIndex()).toInt() : 0; });
        const int w = SprID;
        if (g > 0) SkipOnError([&] { FillDayPr(g); });
        SkipOnError([&] { CalcHours(g); });
        SkipOnError([&] { CalcItogi(w, 0, 0); });
        SkipOnError([&] { SetMore(w, int(vb::Val0(rsRasp->value(QStringLiteral("VEROS"))))); });
        SkipOnError([&] { SetMore(w, 0); });
        if (rules().afterWorkloadStored) SkipOnError([&] { rules().afterWorkloadStored(*this, editing); });
    }
    if (EdKind == 8) {
        // A holiday is a day off: the days off, the practice days and the planned lessons follow it.
        SkipOnError([&] { FillDayOff(); });
        SkipOnError([&] { FillDayPr(0); });
        SkipOnError([&] { CalcHours(0); });
    }
    // 10. Results.
    DialOK = true;
    ++SprVer;
    if (SprVer > 30000) SprVer = 0;
    // 11. Closing.
    EdModified = false;
    unloadWindow();
}
