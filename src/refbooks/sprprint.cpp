#include "sprprint.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>
#include <algorithm>

#include "data/savedbook.h"
#include "data/globals.h"
#include "data/lvexcel.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "frmSPRAV.h"
#include "indrasp.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "settings/frmUrDial.h"
#include "shell/frmMain.h"

namespace {

const SprPrintKind kKinds[18] = {
    {"Нагрузки", "нагрузки", 16, true},
    {"Специальности", "специальностей", 3, true},
    {"Группы", "групп", 12, true},
    {"Преподаватели", "преподавателей", 7, true},
    {"Аудиторий", "аудиторий", 6, true},
    {"Тип аудитории", "типов аудиторий", 2, true},
    {"Дисциплины", "дисциплин", 3, true},
    {"Кафедры", "кафедр", 1, true},
    {"Праздники", "праздничных дней", 3, true},
    {"Причины запретов", "причин запретов", 4, true},
    {"Время занятии", "времени занятий", 2, false},
    {"Пользователей", "пользователей", 2, true},
    {"Типов занятии", "типов занятий", 3, true},
    {"", "", 0, false},
    {"Типов групп", "типов групп", 2, true},
    {"Студентов", "студентов", 9, true},
    {"Проектов расписания", "проектов расписания", 6, false},
    {"Видов обучения", "видов обучения", 2, false},
};

void selectBlock(xl::Application& app, int r1, int c1, int r2, int c2) {
    app.Range(app.Cells(r1, c1), app.Cells(r2, c2)).Select();
}

void showMain() {
    if (frmMain* main = frmMain::instance()) main->show();
}

// The workbook from the template; when the template cannot be used the user is told and the print goes on in
// an empty workbook.
xl::Workbook* openWorkbook(xl::Application& app, const QString& templatePath) {
    try {
        return app.Workbooks().Add(templatePath);
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(QStringLiteral("Открываем книгу ") + e.description() + u' ' + QString::number(e.number()),
                   ui::vbOKOnly);
        return app.Workbooks().Add();
    }
}

}  // namespace

const SprPrintKind* SprPrintKindOf(int kind) {
    if (kind < 0 || kind > 17 || kind == 11 || kind == 13) return nullptr;
    return &kKinds[kind];
}

bool IsNumericText(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    return number.match(text).hasMatch();
}

qint32 AddHours(qint32 sum, const QString& text) { return vb::CLng(double(sum) + vb::Val(text)); }

void PrintSprav(frmSPRAV& w) {
    const int kind = w.def.Kind;
    const SprPrintKind* pk = SprPrintKindOf(kind);
    if (!pk) return;
    QTreeWidget* lv = w.Спр;
    const int n = w.def.n();
    const int P = pk->printed;
    const int f = pk->numbered ? 1 : 0;
    const QString genitive = Term(QString::fromUtf8(pk->genitive));
    const QString key = QStringLiteral("Spr") + QString::number(kind);

    if (lv->topLevelItemCount() == 0) {
        ui::MsgBox(QStringLiteral("Справочник ") + QString::fromUtf8(pk->emptyName) +
                       QStringLiteral(" пуст, печать невозможна"),
                   ui::vbInformation);
        return;
    }

    // Lists of a few columns print whole; the others let the user pick the columns.
    const bool chooser = n >= 4;
    if (chooser) {
        frmUrDial dialog(frmMain::instance());
        dialog.univers(w.def.ColCaptions, key, 0, QString(), kind == 0 ? 1 : 0, false);
        dialog.Show();
        if (!DialOK) {
            SetStatusText(QStringLiteral("Печатная форма не создана."));
            return;
        }
    } else if (ui::MsgBox(QStringLiteral("Печатать справочник ") + genitive + u'?',
                          ui::vbYesNo + ui::vbQuestion + MsgDefBtn) != ui::vbYes) {
        return;
    }
    SetStatusText(QStringLiteral("Идет создание печатной формы справочника."));

    // Two or more selected rows print alone; one selected row is only the cursor.
    const bool selectedOnly = lv->selectedItems().size() >= 2;

    const QString printName = QStringLiteral("Справочник ") + genitive;
    if (!xl::ConfirmTemplate(QStringLiteral("Шаблон справочника"), printName,
                             ui::vbYesNo + ui::vbExclamation + MsgDefBtn))
        return;

    xl::Application app;
    xl::Workbook* wb = openWorkbook(app, xl::TemplatePath(printName));
    const QString title = Term(SprTitle(kind));
    SkipOnError([&] { app.ActiveSheet()->setName(title); });
    SkipOnError([&] { app.Cells(1, 1).setValue(u'\'' + title); });

    const int h = kind == 0 ? 4 : 3;
    if (kind == 0) {
        SkipOnError([&] {
            const int view = std::clamp(w.view(), 0, 2);
            app.Cells(2, 1).setValue(u'\'' + TermName[view] + QStringLiteral(": ") + w.Cm1[0]->currentText());
        });
        SkipOnError([&] { app.Cells(3, 1).setValue(double(KolNed)); });
    } else if (kind == 10) {
        SkipOnError([&] { app.Cells(2, 1).setValue(QStringLiteral("'Группа: ") + w.Cm1[0]->currentText()); });
        SkipOnError([&] { app.Range(QStringLiteral("A2:B2")).Merge(); });
    }

    for (int i = 1; i <= P; ++i)
        SkipOnError([&] { app.Cells(h, i + f).setValue(w.def.ColCaptions.value(i).toString()); });

    qint32 sums[3] = {0, 0, 0};
    int k = 0;
    xl::Worksheet* ws = app.ActiveSheet();
    for (int r = 0; r < lv->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = lv->topLevelItem(r);
        if (selectedOnly && !item->isSelected()) continue;
        ++k;
        const int row = h + k;
        if (f == 1) SkipOnError([&] { ws->Cells(row, 1).setValue(double(k)); });
        for (int i = 1; i <= P; ++i) {
            const QString text = item->text(i);
            SkipOnError([&] {
                if (text.isEmpty()) return;
                xl::Range cell = ws->Cells(row, i + f);
                if (IsNumericText(text)) {
                    // What the spreadsheet makes of typed numeric text: the number ("0012" is 12).
                    bool ok = false;
                    const double value = text.trimmed().replace(u',', u'.').toDouble(&ok);
                    if (ok) return cell.setValue(value);
                }
                cell.setValue(u'\'' + text);
            });
            if (kind == 0 && i >= 7 && i <= 9) SkipOnError([&] { sums[i - 7] = AddHours(sums[i - 7], text); });
        }
    }

    if (kind == 0) {
        const int t = h + k + 1;
        SkipOnError([&] { app.Cells(t, 2).setValue(QStringLiteral("'Итого:")); });
        for (int j = 0; j < 3; ++j) SkipOnError([&] { app.Cells(t, 8 + j).setValue(double(sums[j])); });
        SkipOnError([&] {
            selectBlock(app, t, 1, t, 17);
            XlBorders(app, 0);
            app.Selection().Font().setBold(true);
        });
        SkipOnError([&] {
            selectBlock(app, t, 1, t, 2);
            app.Selection().Merge();
            app.Selection().setHorizontalAlignment(xl::xlLeft);
        });
    }

    int R = 0;
    if (chooser) {
        const QString all(n - 1, u'1');
        const QString flags = (FlagSetting(QStringLiteral("User"), key, all) + all).left(n - 1);
        for (int p = 1; p <= n - 1; ++p) {
            const QChar ch = flags[p - 1];
            if (ch >= u'1' && ch <= u'9') continue;
            SkipOnError([&] {
                app.Columns(p + f - R).Delete();
                ++R;
            });
        }
    }
    const int L = P + f - R;

    if (k > 0)
        SkipOnError([&] {
            selectBlock(app, h + 1, 1, h + k, L);
            XlBorders(app, 0);
        });
    if (kind != 0) {
        SkipOnError([&] { app.Range(app.Cells(1, 1), app.Cells(1, L)).Merge(); });
        SkipOnError([&] {
            selectBlock(app, 3, 1, 3, L);
            XlBorders(app, 0);
        });
    } else {
        SkipOnError([&] { app.Range(app.Cells(3, 1), app.Cells(3, 17 - R)).Merge(); });
        SkipOnError([&] {
            selectBlock(app, 4, 1, 4, 17 - R);
            XlBorders(app, 0);
        });
    }
    if (kind == 15)
        SkipOnError([&] {
            const QString sub = w.Cm1[1]->currentIndex() == 0
                                    ? QStringLiteral("(все подгруппы)")
                                    : QStringLiteral("(подгруппа ") + w.Cm1[1]->currentText() + u')';
            app.Cells(1, 1).setValue(QStringLiteral("'Студенты группы ") + w.Cm1[0]->currentText() + u' ' + sub);
        });
    SkipOnError([&] { app.Range(QStringLiteral("A1")).Select(); });

    const QString file = xl::OutputFileName(printName);
    try {
        wb->SaveAs(file);
    } catch (const vb::RuntimeError& e) {
        // A save that failed is an error: the message says which file was not written and why.
        showMain();
        ui::MsgBox(QStringLiteral("Печатная форма справочника выполнена, но не сохранена в файле.\r\n") +
                       e.description(),
                   ui::vbCritical);
        SetStatusText(QStringLiteral("Печатная форма справочника выполнена, но не сохранена."));
        app.setVisible(true);
        return;
    }
    showMain();
    ui::MsgBox(QStringLiteral("Печатная форма справочника выполнена и сохранена в файле ") +
                   SavedBookName(wb->FullName()) + u'.',
               ui::vbInformation);
    SetStatusText(QStringLiteral("Печатная форма справочника выполнена."));
    app.setVisible(true);
}

void InstallRefbookPrints() {
    frmSPRAV::hooks().print = [](frmSPRAV& w) { PrintSprav(w); };
    frmSPRAV::hooks().individualTimetables = [](frmSPRAV& w) { IndRasp(w); };
}
