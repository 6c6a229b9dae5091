// Copying the selected workload rows or lesson times to other groups or subgroups, chosen in the multi-level
// chooser. The whole run is one transaction: a failure writes nothing and says why.
#include <QHash>
#include <QPointer>
#include <QTreeWidget>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"
#include "refbooks/rowcommands.h"
#include "refbooks/rowselection.h"

namespace {

// The figures that count lessons placed or given; a new row has none yet.
const char* const kPlacedFigures[] = {"NAZNA",  "K_UR",    "IN",  "CUR",  "CURP", "CPL",
                                      "UR_DAY", "UR_DAYP", "CZP", "CZPD", "CDO",  "PRAKD"};

// The chooser's last confirmed choice of a window, kept while the window lives (the level itself is the
// window's CopyVibTip).
struct CopyChoice {
    // What the chooser picked: how many entries and their keys. Both go to FiltrRec unchanged,
    // which decides for a given group or subgroup whether it is a target.
    qint32 CopyVibKol = 0;
    QList<qint32> CopyVibIDs;
    // Whether workload copies join the source row's stream; lesson times have no use for it.
    bool CopyVibSvyaz = false;
};

// Choices are keyed by the window's address. The destroyed connection is made only when the entry
// is first created, so there is one per window, and it drops the entry so that a later window at
// the same address does not inherit an old choice.
CopyChoice& choiceOf(frmSPRAV& w) {
    static QHash<const QObject*, CopyChoice> choices;
    if (!choices.contains(&w))
        QObject::connect(&w, &QObject::destroyed, [key = static_cast<const QObject*>(&w)] { choices.remove(key); });
    return choices[&w];
}

// A copy of the current row of `source` appended through `target`, with the overrides.
void appendCopy(dao::Recordset& target, const QStringList& fields, const QVariantList& values,
                const QHash<QString, QVariant>& overrides) {
    target.AddNew();
    for (int i = 0; i < fields.size(); ++i) {
        const QString& f = fields.at(i);
        // The row key is left behind, so that a copy does not claim the number of its source.
        if (f.compare(QLatin1String("IDN"), Qt::CaseInsensitive) == 0) continue;
        // The lookup upper-cases the field name, so the keys of overrides must be given in upper
        // case; a lower-case key would be ignored and the source's value copied instead.
        const auto it = overrides.constFind(f.toUpper());
        target.setValue(f, it != overrides.constEnd() ? *it : values.at(i));
    }
    target.Update();
}

}  // namespace

// Returns the number of rows added. Level 3 spreads a row over the subgroups of its own group, any
// other level over the groups of SPGRUP. It opens no transaction itself: CopyToGroups supplies the
// one that makes the run all or nothing.
int CopyWorkloadRows(const QList<qint32>& keys, int tip, qint32 kol, const QList<qint32>& ids, bool link) {
    int created = 0;
    QList<qint32> recount;  // target groups in the order first written
    auto target = DB->OpenRecordset(QStringLiteral("SPNAGR"), dao::dbOpenTable);
    auto groups = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPGRUP ORDER BY IDG;"), dao::dbOpenSnapshot);
    const auto mark = [&](qint32 idg) {
        // A group is noted once however many rows it receives, and a row without a group leaves
        // nothing to recount.
        if (idg > 0 && !recount.contains(idg)) recount << idg;
    };
    for (qint32 key : keys) {
        auto source =
            DB->OpenRecordset(QStringLiteral("SELECT * FROM SPNAGR WHERE IDN=?;"), dao::dbOpenSnapshot, {key});
        // A selected row that no longer exists is passed over and does not stop the run.
        if (source->Eof()) continue;
        const QStringList fields = source->fieldNames();
        QVariantList values;
        // The values are read once, in the order of the field names, so appendCopy can pair the
        // two lists by index.
        for (int i = 0; i < fields.size(); ++i) values << source->value(i);
        const qint32 idn = qint32(vb::Val0(source->value(QStringLiteral("IDN"))));
        const qint32 idg = qint32(vb::Val0(source->value(QStringLiteral("IDG"))));
        const qint32 idgg = qint32(vb::Val0(source->value(QStringLiteral("IDGG"))));

        // Without linking the copies get stream 0, even when the source row itself belongs to a
        // stream.
        qint32 stream = 0;
        if (link) {
            stream = qint32(vb::Val0(source->value(QStringLiteral("IDNN"))));
            if (stream == 0) {
                // The source heads the new stream, under a number no other stream carries.
                stream = FreeStreamNumber({idn});
                DB->Execute(QStringLiteral("UPDATE SPNAGR SET IDNN=? WHERE IDN=?;"), {stream, idn});
            }
        }
        // One set of overrides serves all targets of this source: the loops below replace just the
        // IDGG or IDG entry before each copy.
        QHash<QString, QVariant> overrides{{QStringLiteral("IDNN"), stream}};
        for (const char* f : kPlacedFigures) overrides.insert(QString::fromLatin1(f), 0);

        if (tip == 3) {
            // Subgroups run from 0 to KolPgr inclusive, and the source's own is skipped. With
            // KolPgr 2 and a source in subgroup 1, the candidates are 0 and 2. IDG is not
            // overridden here, so the copies stay in the source's group, which is the one marked
            // for recounting.
            for (int g = 0; g <= KolPgr; ++g) {
                if (g == idgg || !FiltrRec(*groups, 3, kol, ids, g)) continue;
                overrides.insert(QStringLiteral("IDGG"), g);
                appendCopy(*target, fields, values, overrides);
                ++created;
                mark(idg);
            }
        } else {
            // The group list is shared by all source rows and stands at its end after the previous
            // one, so it is rewound here.
            for (groups->MoveFirst(); !groups->Eof(); groups->MoveNext()) {
                const qint32 g = qint32(vb::Val0(groups->value(QStringLiteral("IDG"))));
                // A source row without a group yields no copies, and its own group is not a
                // target.
                if (idg == 0 || idg == g || !FiltrRec(*groups, tip, kol, ids)) continue;
                overrides.insert(QStringLiteral("IDG"), g);
                appendCopy(*target, fields, values, overrides);
                ++created;
                mark(g);
            }
        }
    }
    // Each target group once, after all its rows: the same figures as after every row.
    for (qint32 g : recount) {
        // The same two calls in the same order as after deleting a workload row in deleteRow.
        FillDayPr(g);
        CalcHours(g);
    }
    return created;
}

int CopyLessonTimes(const QList<qint32>& lessons, std::optional<qint32> group, int tip, qint32 kol,
                    const QList<qint32>& ids) {
    // Lesson times are found by lesson number and group alone, so there is nothing to do for
    // subgroups, nor when no group is chosen as the source.
    if (!group || tip == 3) return 0;
    int created = 0;
    auto target = DB->OpenRecordset(QStringLiteral("UR_TIME"), dao::dbOpenTable);
    auto groups = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPGRUP ORDER BY IDG;"), dao::dbOpenSnapshot);
    for (qint32 lesson : lessons) {
        // The list gives lesson number 0 the key -1, while the table holds 0: key -1 reads IDUR 0,
        // key 3 reads IDUR 3.
        const qint32 ur = lesson == -1 ? 0 : lesson;
        auto source = DB->OpenRecordset(QStringLiteral("SELECT * FROM UR_TIME WHERE IDUR=? AND IDG=?;"),
                                        dao::dbOpenSnapshot, {ur, *group});
        if (source->Eof()) continue;
        const QStringList fields = source->fieldNames();
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i) values << source->value(i);
        const QVariant naim = source->value(QStringLiteral("NAIM"));
        const qint32 idg = qint32(vb::Val0(source->value(QStringLiteral("IDG"))));
        for (groups->MoveFirst(); !groups->Eof(); groups->MoveNext()) {
            const qint32 g = qint32(vb::Val0(groups->value(QStringLiteral("IDG"))));
            if (idg == 0 || idg == g || !FiltrRec(*groups, tip, kol, ids)) continue;
            // A target group that already has this lesson gets just the new NAIM and keeps its
            // other columns; otherwise the whole row is copied. This way a repeated copy does not
            // add a second row for the same lesson and group.
            if (RecCount(QStringLiteral("SELECT IDUR FROM UR_TIME WHERE IDUR=? AND IDG=?;"), {ur, g}) > 0)
                DB->Execute(QStringLiteral("UPDATE UR_TIME SET NAIM=? WHERE IDUR=? AND IDG=?;"), {naim, ur, g});
            else
                appendCopy(*target, fields, values, {{QStringLiteral("IDG"), g}});
            // Overwritten rows count as well as added ones.
            ++created;
        }
    }
    return created;
}

// Runs in stages: the chooser, a confirmation, the copy in one transaction, then a refresh.
// Leaving at either of the first two stages writes nothing. Kind 0 copies workload rows and kind
// 10 lesson times; other kinds are ignored.
void CopyToGroups(frmSPRAV& w, QTreeWidget* list) {
    const int kind = w.def.Kind;
    if (kind != 0 && kind != 10) return;
    const bool workload = kind == 0;
    SetStatusText(Term(workload ? QStringLiteral("Выберите учебные группы для копирования в них выбранной нагрузки.")
                                : QStringLiteral("Выберите учебные группы для копирования.")));
    CopyChoice& c = choiceOf(w);
    const qint32 focused = CellNumber(list->currentItem(), w.def.n());
    // Lesson times hand the chooser this throwaway flag, so the window's stored choice is not
    // touched.
    bool noLink = false;
    // Linking is proposed afresh each time, whatever was chosen in the previous copy.
    if (workload) c.CopyVibSvyaz = true;
    SetVibNom(w.CopyVibTip, c.CopyVibKol, c.CopyVibIDs, nullptr, 0, workload, workload ? c.CopyVibSvyaz : noLink,
              focused);
    if (!DialOK) {
        SetStatusText(QStringLiteral("Готово"));
        list->setFocus();
        return;
    }

    SetStatusText(QStringLiteral("Нажмите \"Да\" для копирования или \"Нет\" для отмены."));
    const int tip = w.CopyVibTip;
    const QString target = tip == 3   ? QStringLiteral("подгруппы")
                           : tip == 2 ? QStringLiteral("учебные группы")
                                      : QStringLiteral("паралели");
    // Term is applied to the fixed wording alone; VibText, the chosen names, is joined on
    // afterwards and stays as it is.
    const QString question = Term(QStringLiteral("Сейчас произойдет копирование выделенных Вами строк ") +
                                  (workload ? QStringLiteral("нагрузки") : QStringLiteral("времени занятий")) +
                                  QStringLiteral(" на ") + target + QStringLiteral(": ")) +
                             VibText +
                             QStringLiteral(". После нажатия \"Да\" это будет невозможно отменить. Копировать?");
    if (ui::MsgBox(question, ui::vbYesNo + ui::vbExclamation + MsgDefBtn) != ui::vbYes) {
        SetStatusText(QStringLiteral("Строки не были скопированы."));
        list->setFocus();
        return;
    }

    SetStatusText(QStringLiteral("Идет копирование строк..."));
    QList<qint32> keys;
    for (const SelectedRow& r : SelectedRows(w.def, list)) keys << r.key;
    int created = 0;
    try {
        // An exception from the copy leaves through InTransaction and lands in the catch below, so
        // created holds a count only when the run succeeded.
        created = InTransaction([&] {
            return workload ? CopyWorkloadRows(keys, tip, c.CopyVibKol, c.CopyVibIDs, c.CopyVibSvyaz)
                            : CopyLessonTimes(keys, w.chosenKey(), tip, c.CopyVibKol, c.CopyVibIDs);
        });
    } catch (const std::exception& e) {
        SetStatusText(QStringLiteral("Строки не были скопированы."));
        ui::MsgBox(QStringLiteral("Строки не были скопированы: ") + ErrorText(e), ui::vbOKOnly + ui::vbCritical);
        list->setFocus();
        return;
    }
    SetStatusText(QStringLiteral("Готово"));
    ui::MsgBox(QStringLiteral("Создано строк: ") + QString::number(created) + QStringLiteral("."),
               ui::vbOKOnly + ui::vbInformation);
    // The list is reloaded before it gets the focus, so that the new rows are shown.
    w.Ref();
    list->setFocus();
}

void InstallRowCommands() {
    // The reference-book window reaches these commands through function pointers, so they must be
    // installed before one of them is used.
    frmSPRAV::Hooks& h = frmSPRAV::hooks();
    h.deleteRows = &DelRows;
    h.copyToGroups = &CopyToGroups;
    h.linkWorkloads = &LinkNagr;
}
