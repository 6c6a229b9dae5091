// What the lesson operations share: the refusal and question boxes, the settings row and date fields, the board's
// version and object, a workload row with its stream, and the report of an unexpected error. The operations
// themselves are lessonops.cpp, bans.cpp, removal.cpp and publicops.cpp.
#include "board/lessonsupport.h"

#include "platform/compat/dayserial.h"

#include <tuple>

#include "board/fillcolumn.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace board::ops {

const QString kLocked = QStringLiteral(
    "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы разрешить их.");

void Refuse(const QString& text) { ui::MsgBox(text, ui::vbOKOnly + ui::vbExclamation); }
// Any answer other than Yes counts as a refusal to continue.
bool GoOn(const QString& text) {
    return ui::MsgBox(text, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) == ui::vbYes;
}

qint32 Num(const QVariant& v) { return static_cast<qint32>(vb::Val0(v)); }
// Without an open settings row the answer is an invalid QVariant, so callers need no check of
// rsRasp themselves.
QVariant Rasp(const char* field) { return rsRasp ? rsRasp->value(QString::fromLatin1(field)) : QVariant(); }
// Through the settings row's one reader: a damaged value is its default, with a line of the usage log.
bool RaspFlag(const char* field) { return rsRasp && SettingsRowFlag(field, false); }

QDate DayOf(const QVariant& v) { return vb::DayDate(v); }

QString DateLiteral(const QDate& d) { return u'#' + SqlDate(d) + u'#'; }

int WorkingVersion(const BoardModel& m) { return m.mainTimetable ? BoardVersion(StoredVersion()) : 0; }

const BoardColumn& ObjectColumn(const BoardModel& m, int column) {
    return m.periodView ? m.column(kHolder) : m.column(column);
}
// Checks both ends, so after true the caller may index `objects` with `listIndex`; an empty list
// or an index of -1 gives false.
bool HasObject(const BoardColumn& c) { return c.listIndex >= 0 && c.listIndex < c.objects.size(); }

int CellSubgroup(const BoardModel& m, int index) {
    const int line = CellLine(index);
    const bool split = m.kolPgr() > 1 && m.cell(index - line + 1).visible;
    return line == 0 && !split ? 0 : line + 1;
}

namespace {
NagrRow ReadNagr(dao::Recordset& rs) {
    NagrRow r;
    auto n = [&](const char* f) { return Num(rs.value(QString::fromLatin1(f))); };
    r.idn = n("IDN");
    r.idnn = n("IDNN");
    r.idp = n("IDP");
    r.idg = n("IDG");
    r.idgg = n("IDGG");
    r.idd = n("IDD");
    r.idt = n("IDT");
    r.ida = n("IDA");
    r.ch = vb::Val0(rs.value(QStringLiteral("CH")));
    r.chsem = vb::Val0(rs.value(QStringLiteral("CHSEM")));
    r.datnn = DayOf(rs.value(QStringLiteral("DATNN")));
    r.datkk = DayOf(rs.value(QStringLiteral("DATKK")));
    // Flags are tested against zero, so a true value stored as -1 or as 1 reads the same.
    r.poZam = vb::Val0(rs.value(QStringLiteral("Po_Zam"))) != 0;
    r.withd = vb::Val0(rs.value(QStringLiteral("WITHD"))) != 0;
    return r;
}
}  // namespace

std::vector<NagrRow> LoadStream(qint32 nzz) {
    std::vector<NagrRow> rows;
    auto one = DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.* FROM SPNAGR WHERE ((SPNAGR.IDN)=?);"),
                                 dao::dbOpenSnapshot, {nzz});
    // An unknown key gives an empty list, which callers must tell apart from a stream of one.
    if (one->Eof()) return rows;
    const NagrRow chosen = ReadNagr(*one);
    // A row outside any stream is returned alone. Going on with IDNN 0 would gather the unlinked
    // rows as if they were one stream.
    if (chosen.idnn <= 0) return {chosen};
    auto all =
        DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.* FROM SPNAGR WHERE ((SPNAGR.IDNN)=?) ORDER BY SPNAGR.IDN;"),
                          dao::dbOpenSnapshot, {chosen.idnn});
    // The order is by IDN, so the chosen row need not come first; find it by its `idn`.
    for (; !all->Eof(); all->MoveNext()) rows.push_back(ReadNagr(*all));
    return rows;
}

LessonValues StreamLesson(const NagrRow& r, const QDate& dat, int ur, qint32 ida, int idr) {
    LessonValues v{.dat = dat, .ur = ur, .ida = ida, .idr = idr, .idi = {}, .dt = {}, .hand = {}};
    // The keys are copied by position, so both lists must name the same fields in the same order.
    // The row's own `ida` is left out, because the classroom is the one passed in.
    std::tie(v.idn, v.idnn, v.idp, v.idg, v.idgg, v.idd) = std::tie(r.idn, r.idnn, r.idp, r.idg, r.idgg, r.idd);
    return v;
}

QDateTime Now() {
    const QDateTime now = QDateTime::currentDateTime();
    // Cuts the time to whole seconds: 12:30:45.678 becomes 12:30:45.000.
    return now.addMSecs(-now.time().msec());
}

void ReportError(const QString& check, const QString& status, const QString& notDone) {
    // The error is captured before the message box opens, and the status text is set once the box
    // has been answered.
    const vb::CaughtError e = vb::CurrentError();
    ui::MsgBox(CaughtErrorText(e, notDone,
                               QStringLiteral("Произошла непредвиденная ошибка: ") + EndSentence(e.text()) +
                                   QStringLiteral(" Пожалуйста, проверьте, ") + check),
               ui::vbCritical);
    SetStatusText(status);
}

}  // namespace board::ops
