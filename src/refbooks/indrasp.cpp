// The students' individual timetables: each listed student's subgroup, lessons of the version in use over the
// cycle, and the workbook of one block per student. The reference book's own list print is in sprprint.cpp.
#include "indrasp.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "data/savedbook.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/utils.h"
#include "frmSPRAV.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "shell/frmMain.h"

namespace {

constexpr int kCycleStart = 36409;  // Monday 6 September 1999, the first day of the main timetable's cycle
constexpr int kTemplateDays = 6;    // Monday to Saturday
constexpr int kTemplateCols = 13;   // days, then four weeks of lesson number, subject and classroom

void showMain() {
    if (frmMain* main = frmMain::instance()) main->show();
}

// The whole group's and the student's subgroup's lessons of the version over the cycle, in date, lesson and
// subgroup order, so that a subgroup lesson overwrites a whole-group lesson of the same slot. Bans are left
// out: a whole-day ban (lesson 255) has no row of its own, and any ban numbered past the last lesson would
// land in the next day's rows or the next student's block.
const QString kLessonSql = QStringLiteral(
    "SELECT UROKI.DAT, UROKI.UR, SPPRED.NAIM AS PRED, SPKAUD.KAUDI, SPGRUP.NAIM AS GRUP, SPSTUD.FAM, SPSTUD.IM, "
    "SPSTUD.OTCH, SPSTUD.IDGG AS SIDGG "
    "FROM ((SPKAUD RIGHT JOIN (SPGRUP RIGHT JOIN UROKI ON SPGRUP.IDG = UROKI.IDG) ON SPKAUD.IDA = UROKI.IDA) "
    "LEFT JOIN SPSTUD ON SPGRUP.IDG = SPSTUD.IDG) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD "
    "WHERE SPSTUD.IDS = ? AND (UROKI.IDGG = ? OR UROKI.IDGG = 0) AND UROKI.IDR = ? AND UROKI.ZP = False "
    "AND UROKI.DAT <= #%1# AND UROKI.DAT >= #%2# ORDER BY UROKI.DAT, UROKI.UR, UROKI.IDGG;");

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

int define_subgrups(qint32 ids) {
    const QVariant v =
        GetFieldValue(QStringLiteral("SELECT * From SPSTUD WHERE (((SPSTUD.IDS)=?));"), QStringLiteral("IDGG"), {ids});
    return int(vb::Val(QStringLiteral("0") + text(v)));
}

void IndRasp(frmSPRAV& w) {
    qint32 veros = 0;
    try {
        veros = vb::CLng(vb::Val0(rsRasp ? rsRasp->value(QStringLiteral("VEROS")) : QVariant()));
        if (RecCount(QStringLiteral("SELECT * FROM UROKI WHERE IDR=?;"), {veros}) == 0) {
            ui::MsgBox(QStringLiteral("Нет данных об индивидуальном  расписании"), ui::vbInformation);
            return;
        }
    } catch (...) {
        LogPassedError();
        return;
    }
    SetStatusText(QStringLiteral("Идет печать расписания студентов..."));
    if (ui::MsgBox(QStringLiteral("Печатать расписание студентов?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton1) != ui::vbYes)
        return;
    const QString printName = QStringLiteral("Расписание студента");
    if (!xl::ConfirmTemplate(QStringLiteral("Шаблон расписания"), printName,
                             ui::vbYesNo + ui::vbExclamation + MsgDefBtn))
        return;

    xl::Application app;
    xl::Workbook* wb = app.AddWorkbook(xl::TemplatePath(printName));
    xl::Worksheet* ws = app.ActiveSheet();

    const int K = std::clamp(KolNed, 1, 4);
    if (3 * K + 1 < kTemplateCols) SkipOnError([&] { ws->Columns(3 * K + 2, kTemplateCols).Delete(); });
    SkipOnError([&] {
        ws->Range(ws->Cells(4, 3), ws->Cells(28, 3 * K + 1)).Select();
        XlBorders(app, 1);
    });

    int M = 0, z = 0;
    SkipOnError([&] {
        M = int(vb::Val0(GetFieldValue(QStringLiteral("SELECT Max(UROKI.UR) AS [Max-UR] From UROKI WHERE "
                                                      "(((UROKI.IDR)=?) AND ((UROKI.ZP)=False));"),
                                       QStringLiteral("[Max-UR]"), {veros})));
    });
    M = std::max(M, 4);
    SkipOnError([&] {
        const QVariant zero = GetFieldValue(
            QStringLiteral(
                "SELECT Count(UROKI.ID) AS [CountID] From UROKI WHERE (((UROKI.IDR)=?) AND ((UROKI.UR)=0));"),
            QStringLiteral("[CountID]"), {veros});
        z = vb::Val0(zero) > 0 ? 1 : 0;
    });
    const int L = M + z;      // rows of a day
    const int H = 6 * L + 4;  // rows of a student

    if (M > 4 || z == 1) {
        for (int d = 0; d < kTemplateDays; ++d) {
            for (int j = 0; j < L - 4; ++j)
                SkipOnError([&] {
                    ws->Rows(7 + d * L).Insert();
                    ws->Range(ws->Cells(6 + d * L, 2), ws->Cells(6 + d * L, kTemplateCols))
                        .Copy(ws->Cells(7 + d * L, 2));
                });
            for (int i = z == 1 ? 0 : 1; i <= M; ++i)
                SkipOnError([&] { ws->Cells(4 + d * L + i + z, 2).setValue(u'\'' + QString::number(i)); });
            SkipOnError([&] { ws->Cells(5 + d * L, 1).setVerticalAlignment(xl::xlCenter); });
        }
    }

    const QString sql = kLessonSql.arg(SqlDate(double(kCycleStart + 7 * K - 1)), SqlDate(double(kCycleStart)));
    QTreeWidget* lv = w.Спр;
    const int n = w.def.n();
    QString groupText, subgroupText;
    int b = 0;
    for (; b < lv->topLevelItemCount(); ++b) {
        const qint32 id = qint32(vb::Val(lv->topLevelItem(b)->text(n)));
        const int top = H * b;
        // The next student gets a fresh copy of this still untouched block.
        SkipOnError([&] { ws->Rows(top + 1, top + H).Copy(ws->Rows(top + H + 1, top + 2 * H)); });
        groupText.clear();
        subgroupText.clear();
        SkipOnError([&] {
            auto student = DB->OpenRecordset(
                QStringLiteral("SELECT SPSTUD.* FROM SPSTUD WHERE (((SPSTUD.IDS)=?)) ORDER BY SPSTUD.FAM;"),
                dao::dbOpenSnapshot, {id});
            if (student->Eof()) return;
            const int subgroup = int(vb::Val0(student->value(QStringLiteral("IDGG"))));
            auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, {id, subgroup, veros});
            if (rs->Eof()) return;
            groupText = text(rs->value(QStringLiteral("GRUP")));
            const int own = int(vb::Val0(rs->value(QStringLiteral("SIDGG"))));
            subgroupText = own == 0 ? QStringLiteral("Все подгруппы") : QString::number(own);
            SkipOnError([&] {
                ws->Cells(top + 2, 1)
                    .setValue(u'\'' + text(rs->value(QStringLiteral("FAM"))) + u' ' +
                              text(rs->value(QStringLiteral("IM"))) + QStringLiteral("  ") +
                              text(rs->value(QStringLiteral("OTCH"))));
            });
            SkipOnError([&] {
                ws->Cells(top + 3, 1)
                    .setValue(QStringLiteral("'Группа: ") + groupText + QStringLiteral(", П/г: ") + subgroupText);
            });
            for (; !rs->Eof(); rs->MoveNext()) {
                const int day = int(std::floor(vb::DaySerial(rs->value(QStringLiteral("DAT"))))) - kCycleStart;
                const int ur = int(vb::Val0(rs->value(QStringLiteral("UR"))));
                const int d = day % 7, week = day / 7;
                // The sheet has six days a week and K weeks.
                if (day < 0 || d >= kTemplateDays || week >= K) continue;
                const int r = top + 5 + L * d + ur - 1 + z;
                const int c = 3 * week + 2;
                SkipOnError([&] { ws->Cells(r, c).setValue(u'\'' + QString::number(ur)); });
                SkipOnError([&] { ws->Cells(r, c + 1).setValue(u'\'' + text(rs->value(QStringLiteral("PRED")))); });
                SkipOnError([&] { ws->Cells(r, c + 2).setValue(u'\'' + text(rs->value(QStringLiteral("KAUDI")))); });
            }
        });
    }
    // The spare block after the last student; with no student that is the template's block itself.
    SkipOnError([&] { ws->Rows(H * b + 1, H * (b + 1)).Delete(); });
    SkipOnError([&] { ws->Range(QStringLiteral("A1")).Select(); });

    // The names come from the data: the cleaner keeps them to a plain file name inside "Документы".
    CleanFileName(groupText, QString());
    CleanFileName(subgroupText, QString());
    const QString file = xl::OutputFileName(QStringLiteral("Расписание студентов") + groupText + QStringLiteral(" (") +
                                            subgroupText + u')');
    try {
        wb->SaveAs(file);
    } catch (const vb::RuntimeError& e) {
        // A save that failed is an error: the message says which file was not written and why.
        showMain();
        ui::MsgBox(QStringLiteral("Печатная форма расписания студентов выполнена, но не сохранена в файле.\r\n") +
                       e.description(),
                   ui::vbCritical);
        SetStatusText(QStringLiteral("Печатная форма расписания студентов выполнена, но не сохранена."));
        app.setVisible(true);
        return;
    }
    showMain();
    ui::MsgBox(QStringLiteral("Печатная форма расписания студентов выполнена и сохранена в файле ") +
                   SavedBookName(wb->FullName()) + u'.',
               ui::vbInformation);
    SetStatusText(QStringLiteral("Печатная форма расписания студентов выполнена."));
    app.setVisible(true);
}
