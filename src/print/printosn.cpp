// The main timetable over the week cycle with groups or classrooms as bands of rows: the sheet, each object's
// lessons day by day, and the bans of the printed version on request.
#include <QHash>
#include <optional>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/xl/workbook.h"
#include "pagination.h"
#include "printchoice.h"
#include "printrows.h"
#include "printvalues.h"
#include "rowsprint_internal.h"
#include "sheetroutines.h"
#include "shell/printframe.h"

namespace {

using namespace rowsprint;

bool cellEmpty(xl::Application& a, int r, int c) { return a.Cells(r, c).Text().trimmed().isEmpty(); }

class OsnPrint {
public:
    OsnPrint(const PrintChoice& choice, const OsnGeometry& geometry, int objects)
        : c(choice), g(geometry), N(objects), classrooms(choice.PrnTip == 2) {}

    void layout(xl::Application& a, PrintProgress& progress) {
        app = &a;
        const int L = g.L(), W = g.W;
        // 3. Title and study period.
        SkipOnError([&] {
            a.Cells(1, 1).setValue(QStringLiteral("Расписание занятий"));
            a.Cells(2, 1).setValue(QStringLiteral("на семестр с ") + RaspDateText("DATNT") + QStringLiteral(" г. по ") +
                                   RaspDateText("DATKT") + QStringLiteral(" г."));
        });
        SkipOnError([&] { a.Range(a.Cells(1, 1), a.Cells(1, L)).Merge(); });
        SkipOnError([&] { a.Range(a.Cells(2, 1), a.Cells(2, L)).Merge(); });

        // 4, 7-10. The day blocks.
        LayOutBlocks(a, W, KolPgr, classrooms, g.D());

        // 11-12. Day names and week captions.
        for (int k = 1; k <= g.kolNed; ++k) {
            for (int d = 1; d <= g.kolDn; ++d) {
                const int i = (k - 1) * g.kolDn + d;
                SkipOnError([&] { a.Cells(5, g.F(i) + 1).setValue(DayNameByNum(d - 1).toUpper()); });
            }
            SkipOnError([&] { a.Range(a.Cells(4, g.weekCaptionColumn(k)), a.Cells(4, g.weekLast(k))).Merge(); });
            if (g.kolNed > 1) SkipOnError([&] { a.Cells(4, g.weekCaptionColumn(k)).setValue(g.weekCaption(k)); });
        }
        SkipOnError([&] {
            xl::Range head = a.Range(a.Cells(4, 6), a.Cells(4, L));
            head.Font().setBold(false);
            head.setVerticalAlignment(xl::xlCenter);
        });

        // 13. Zero widths.
        for (int col : g.zeroWidthColumns()) SkipOnError([&] { a.Columns(col).setColumnWidth(0); });

        // 14-16. Lesson pairs and bands.
        LayOutBands(a, g.H, g.Z, RaspFlag("TIME_P"), g.bandHeight(), N);

        // 17. Objects.
        progress.start(N);
        SkipOnError([&] { walkObjects(progress); });

        // 18. A heavy line before the first day of every week.
        const int last = g.lastRow(N);
        for (int k = 1; k <= g.kolNed; ++k)
            SkipOnError([&] {
                const int c0 = g.weekFirst(k) - 1;
                DrawLeadLines(a.Range(a.Cells(4, c0), a.Cells(last, c0 + 2)));
            });

        // 19. Wrapping and vertical centring.
        SkipOnError([&] {
            xl::Range all = a.Range(a.Cells(8, 4), a.Cells(g.bandHeight() * (N + 1) + 9, 4 + W * g.D() + 2));
            if (PrintBig) all.setWrapText(true);
            all.setVerticalAlignment(xl::xlCenter);
        });

        // 20. Bans.
        if (c.bans) SkipOnError([&] { drawBans(); });

        // 21. Outlines of every week's head and lessons.
        for (int k = 1; k <= g.kolNed; ++k) OutlineHeadAndLessons(a, g.weekFirst(k), g.weekLast(k), last);

        // Rows as high as their wrapped lessons and reasons need.
        SkipOnError([&] { FitWrappedRows(a, 9, last, 5, L); });

        // 22. Approval head.
        SkipOnError([&] { PutUtv(a, last, L); });

        // Pages: whole bands down the sheet and whole days across it, at a scale that reads.
        SkipOnError([&] {
            QList<int> bands, days;
            for (int n = 1; n <= N; ++n) bands << g.band(n);
            for (int i = 1; i <= g.D(); ++i) days << g.F(i);
            PaginateBelowApproval(*a.ActiveSheet(), GridPageBlocks(bands, last, days, L));
        });
    }

private:
    QString objectQuery() const {
        if (classrooms) return QStringLiteral("SELECT SPKAUD.* FROM SPKAUD ORDER BY SPKAUD.KAUDI;");
        return QStringLiteral(
            "SELECT SPGRUP.*, SPOTD.SOKR FROM SPGRUP LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO ORDER BY SPOTD.Sokr, "
            "SPGRUP.NAIM;");
    }

    void walkObjects(PrintProgress& progress) {
        xl::Application& a = *app;
        const bool times = RaspFlag("TIME_P");
        const QDate lastDate = kReferenceMonday.addDays(7 * g.kolNed - 1);
        auto rs = DB->OpenRecordset(objectQuery(), dao::dbOpenSnapshot);
        int n = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            bool printed = false;
            SkipOnError([&] { printed = IsObjPrinted(c, *rs, QString(), true); });
            if (!printed) continue;
            ++n;
            const qint32 key = LeadingNumber(rs->value(classrooms ? QStringLiteral("IDA") : QStringLiteral("IDG")));
            bands.insert(key, n);
            WriteBandName(a, g.band(n), g.bandHeight(),
                          classrooms ? rs->value(QStringLiteral("KAUDI")).toString()
                                     : rs->value(QStringLiteral("NAIM")).toString());
            BandLessons band;
            band.classrooms = classrooms;
            band.key = key;
            band.version = c.PrnIDR;
            band.d1 = kReferenceMonday;
            band.d2 = lastDate;
            band.types = c.types;
            band.times = times;
            band.W = g.W;
            band.kolPgr = KolPgr;
            band.first = g.firstLesson();
            band.M = g.H;
            band.pairRow = [&](int u) { return g.pairRow(n, u); };
            band.blockOf = [&](const QDate& t) {
                const int i = g.dayBlock(t);
                return i == 0 ? 0 : g.F(i);
            };
            // With bans, every pair keeps the key of the lesson written last, where the bans find it.
            if (c.bans)
                band.written = [&](const dao::Recordset& lesson, int r, int F) {
                    const qint32 id = LeadingNumber(lesson.value(QStringLiteral("ID")));
                    a.Cells(r, F).setValue(double(id));
                    cells.insert(id, {r, F});
                };
            FillBand(a, band);
            progress.step();
        }
    }

    // The reason appended to the lesson column's text and the pair's visible cells shaded.
    void mark(int r, int F, const QString& reason) {
        xl::Application& a = *app;
        SkipOnError([&] { a.Cells(r, F + 1).setValue((a.Cells(r, F + 1).Text() + u' ' + reason).trimmed()); });
        SkipOnError([&] { a.Range(a.Cells(r, F + 1), a.Cells(r + 1, F + g.W - 1)).Interior().setColorIndex(48); });
    }

    // The pair (top row, block's first column) that still holds lesson `id` in its zero-width cell.
    std::optional<std::pair<int, int>> cellOf(qint32 id) {
        const auto it = cells.constFind(id);
        if (it == cells.constEnd()) return std::nullopt;
        if (LeadingNumber(app->Cells(it->first, it->second).Value()) != id) return std::nullopt;
        return *it;
    }

    qint32 lessonIn(const QString& keys, const QDate& dat, int ur) const {
        if (keys.isEmpty()) return 0;
        return LeadingNumber(GetFieldValue(QStringLiteral("SELECT UROKI.* From UROKI WHERE ") + keys +
                                               QStringLiteral(" And UROKI.IDR = ") + QString::number(c.PrnIDR) +
                                               QStringLiteral(" And UROKI.DAT = #") + SqlDate(dat) +
                                               QStringLiteral("# And UROKI.ZP = false And UROKI.UR=") +
                                               QString::number(ur) + QStringLiteral(" ORDER BY UROKI.ID;"),
                                           QStringLiteral("ID")));
    }

    void drawBans() {
        xl::Application& a = *app;
        int urMax = 0;
        SkipOnError([&] { urMax = LeadingNumber(RaspValue("UrMax")); });
        ForEachBan(c.PrnIDR, kReferenceMonday, kReferenceMonday.addDays(7 * g.kolNed - 1), [&](const BanRow& b) {
            const qint32 idp = b.idp, idg = b.idg, ida = b.ida;
            const int ur = b.ur;
            const QDate dat = b.dat;
            const QVariant reasonValue = b.reason;
            // A ban without a reason is never drawn.
            if (reasonValue.isNull()) return;
            const QString reason = reasonValue.toString();
            const qint32 own = classrooms ? ida : idg;
            if (ur == 255 && own == 0) {
                // A whole day of a teacher (or of a group or classroom without a band here): its lessons.
                const QString keys = classrooms ? BanKeyCondition(idp, idg, 0) : BanKeyCondition(idp, 0, ida);
                for (int u = 1; u <= urMax; ++u) {
                    const auto cell = cellOf(lessonIn(keys, dat, u));
                    if (!cell) continue;
                    const auto [r, F] = *cell;
                    if (MarkZapret(c, idp, idg, ida, ur, dat, r, F + 1, a)) continue;
                    if (!cellEmpty(a, r, F + 1)) mark(r, F, reason);
                }
                return;
            }
            if (ur < 255) {
                // One lesson: the lesson in the ban's slot with the ban's key, else the free slot of the ban's
                // own group or classroom.
                const auto cell = cellOf(lessonIn(BanKeyCondition(idp, idg, ida), dat, ur));
                if (cell) {
                    const auto [r, F] = *cell;
                    if (!MarkZapret(c, idp, idg, ida, ur, dat, r, F + 1, a)) mark(r, F, reason);
                    return;
                }
                const int n = own != 0 ? bands.value(own, 0) : 0;
                const int x = g.dayBlock(dat);
                if (n == 0 || x == 0 || ur < 1 || ur > g.H) return;
                const int r = g.pairRow(n, ur), F = g.F(x);
                if (!cellEmpty(a, r, F)) return;
                if (!MarkZapret(c, idp, idg, ida, ur, dat, r, F + 1, a)) mark(r, F, reason);
                return;
            }
            // The whole day of a printed object: every pair of its band on that day.
            const int n = bands.value(own, 0);
            const int x = g.dayBlock(dat);
            if (n == 0 || x == 0) return;
            const int F = g.F(x);
            for (int k = 0; k < g.H + g.Z; ++k) {
                const int r = g.band(n) + 2 * k;
                if (MarkZapret(c, idp, idg, ida, ur, dat, r, F + 1, a)) continue;
                // An empty slot gives the reason the whole slot, wrapped, rather than its first narrow cell.
                if (cellEmpty(a, r, F + 1))
                    SkipOnError([&] {
                        xl::Range slot = a.Range(a.Cells(r, F + 1), a.Cells(r + 1, F + g.W - 1));
                        slot.Merge();
                        slot.setWrapText(true);
                    });
                mark(r, F, reason);
            }
        });
    }

    const PrintChoice& c;
    const OsnGeometry g;
    const int N;
    const bool classrooms;
    xl::Application* app = nullptr;
    QHash<qint32, int> bands;                  // object key -> band, 1..N
    QHash<qint32, std::pair<int, int>> cells;  // lesson key -> (top row, block's first column)
};

}  // namespace

QString Print_Osn(const PrintChoice& c) {
    // 1. Status; the version of the lessons and of the bans alike is the dialog's.
    const QString status = QStringLiteral("Идет создание печатной формы основного расписания.");
    SetStatusText(status);
    const bool classrooms = c.PrnTip == 2;
    const QString version = QString::number(c.PrnIDR);

    // 5. Objects.
    int N = 0;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(classrooms ? QStringLiteral("SPKAUD") : QStringLiteral("SPGRUP"), dao::dbOpenTable);
        for (; !rs->Eof(); rs->MoveNext())
            if (IsObjPrinted(c, *rs, QString(), true)) ++N;
    });

    // 6. Lesson pairs.
    int maxUr = 0;
    bool zero = false;
    SkipOnError([&] {
        maxUr = LeadingNumber(GetFieldValue(QStringLiteral("SELECT Max(UROKI.UR) AS [Max-UR] From UROKI WHERE "
                                                           "(((UROKI.IDR)=") +
                                                version + QStringLiteral(") AND ((UROKI.ZP)=False));"),
                                            QStringLiteral("[Max-UR]")));
        zero = LeadingNumber(GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [CountID] From UROKI WHERE "
                                                          "(((UROKI.IDR)=") +
                                               version + QStringLiteral(") AND ((UROKI.UR)=0));"),
                                           QStringLiteral("[CountID]"))) > 0;
    });
    OsnPrint p(c, OsnFrame(KolNed, KolDn, KolPgr, classrooms, maxUr, zero), N);

    PrintFrameValues v;
    v.status = status;
    v.templateFile = kTemplate;
    v.templateHead = QStringLiteral("Шаблон основного расписания");
    v.sheetName = QStringLiteral("Основное расписание");
    v.baseName =
        QStringLiteral("Расписание ") + (classrooms ? QStringLiteral("аудиторий") : Term(QStringLiteral("групп")));
    SetOutcomeTexts(v, QStringLiteral("Печатная форма основного расписания"));
    return RunPrintFrame(v, [&](xl::Application& a, PrintProgress& progress) { p.layout(a, progress); });
}
