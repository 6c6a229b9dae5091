// The rules of the reference tables run by the record editor's save, and the stream of a workload row.
#include "refbooks/sd1rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>
#include <vector>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSD1.h"
#include "refbooks/frmSPRAV.h"

namespace {

QString quoted(const QString& s) { return u'"' + s + u'"'; }
QString num(double x) { return vb::NumText(x); }

void warn(const QString& text) { ui::MsgBox(text, ui::vbOKOnly + ui::vbExclamation); }

// A question with the buttons Yes and No; true when the answer is Yes.
bool askYes(const QString& text, int iconAndDefault) {
    return ui::MsgBox(text, ui::vbYesNo + iconAndDefault) == ui::vbYes;
}
// In both styles the default button keeps the record out of the database. The room questions ask
// whether to change the value, so Yes sends the user back to the field; the date and duplicate
// questions ask whether to save, so No does. A new question has to take the style that matches the
// meaning of its Yes, and its rule has to read the answer the same way round.
constexpr int kWarnYes = ui::vbExclamation + ui::vbDefaultButton1;
constexpr int kAskNo = ui::vbQuestion + ui::vbDefaultButton2;

// Refuses with a warning and the focus on the field.
bool refuse(frmSD1& ed, int field, const QString& text) {
    warn(text);
    ed.focusField(field);
    return false;
}

// The key of the item chosen in a list field; 0 when nothing is chosen or there is no such list.
int key(const frmSD1& ed, int i) {
    const QComboBox* c = ed.Cm1.value(i);
    if (!c || c->currentIndex() < 0) return 0;
    return c->itemData(c->currentIndex()).toInt();
}
QString keyText(const frmSD1& ed, int i) { return QString::number(key(ed, i)); }
QString listText(const frmSD1& ed, int i) { return ed.Cm1.value(i) ? ed.Cm1[i]->currentText() : QString(); }
// In these readers a field the table's form does not have counts as empty: no text, no tick, an
// invalid date. Qt orders an invalid date before every valid one and gives it the year 0, so the
// date rules see it as very early.
QString text1(const frmSD1& ed, int i) { return ed.Text1.value(i) ? ed.Text1[i]->text() : QString(); }
bool ticked(const frmSD1& ed, int i) { return ed.Ch1.value(i) && ed.Ch1[i]->isChecked(); }
QDate picked(const frmSD1& ed, int i) { return ed.DT1.value(i) ? ed.DT1[i]->date() : QDate(); }
// The number a text stands for: its leading number, an empty text reading 0.
double number(const QString& text) { return vb::Val(u'0' + text); }

// A positive whole number in plain digits, exactly as typed: no sign, no leading zero or blank, no decimal
// part, no exponent. 0 when the text is anything else.
qint64 plainPositive(const QString& text) {
    // Fifteen digits at most keep toLongLong far below the limit of qint64. "72" gives 72, while
    // "072", "+72", "72.0", "7e1" and "0" all give 0, which the callers take as a refusal.
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{0,14}$"));
    return re.match(text).hasMatch() ? text.toLongLong() : 0;
}

// Reads the current row of rsRasp. When the value cannot be read or converted, the date stays
// invalid.
QDate settingsDate(const char* column) {
    QDate d;
    SkipOnError([&] {
        d = vb::DateFromSerial(vb::DaySerial(rsRasp->value(QString::fromLatin1(column))));
    });
    return d;
}
// "с <start> по <end>" of the study period, as the date questions quote it.
QString studyPeriod() {
    return QStringLiteral("Скорее всего должна быть дата с ") + vb::DateText(settingsDate("DATNT")) +
           QStringLiteral(" по ") + vb::DateText(settingsDate("DATKT")) + QStringLiteral(". Сохранить?");
}
// Both ends belong to the period: a date equal to DATNT or DATKT is inside.
bool outsideStudy(const QDate& d) { return d < settingsDate("DATNT") || d > settingsDate("DATKT"); }

// The clause that leaves the edited row out of a search; a copy is a new row, so its source counts.
QString exclusion(const frmSD1& ed) {
    // The text starts with AND, so it can only follow a condition already in the WHERE clause.
    // With the table SPNAGR, the key IDN and SprID 57 it reads " AND ((SPNAGR.IDN)<>57)". Without
    // it an edited row would be found as its own duplicate.
    if (SprCopy) return {};
    return QStringLiteral(" AND ((") + ed.kindDef.table + u'.' + ed.kindDef.key + QStringLiteral(")<>") +
           QString::number(SprID) + u')';
}

// Yes means going back to choose another room, so a caller has to refuse on Yes and pass on No,
// the reverse of the date questions.
QString tooBigForRoom(const QString& word, const QString& name, const QString& people, int capacity) {
    return QStringLiteral("Количество человек ") + word + u' ' + quoted(name) + QStringLiteral(" (") + people +
           QStringLiteral(" чел.) больше, чем вместимость выбранной аудитории (") + QString::number(capacity) +
           QStringLiteral(" чел.). Изменить аудиторию?\n\"Да\" - изменить аудиторию, \"Нет\" - сохранить.");
}
// Both callers read a capacity below 1 as a room without a known limit and ask nothing.
int roomCapacity(int ida) {
    return int(vb::Val0(GetFieldValue(QStringLiteral("select * from spkaud where ida=") + QString::number(ida),
                                      QStringLiteral("kol"))));
}

// ---- Workload rows ----

bool workloadRoom(frmSD1& ed) {
    // A row for a subgroup is not measured, because kolstud below is the size of the whole group.
    if (key(ed, 2) != 0) return true;
    const int capacity = roomCapacity(key(ed, 4));
    const double size = vb::Val0(
        GetFieldValue(QStringLiteral("select * from spgrup where idg=") + keyText(ed, 1), QStringLiteral("kolstud")));
    // A full room is allowed: 25 places for 25 students pass, 25 for 26 bring the question. A
    // group with no stored size counts as 0 and passes.
    if (capacity <= 0 || capacity >= size) return true;
    if (!askYes(tooBigForRoom(Term(QStringLiteral("группы")), listText(ed, 1), num(size), capacity), kWarnYes))
        return true;
    ed.focusField(4);
    return false;
}

bool workloadTermHours(frmSD1& ed) {
    // Both ticks are needed to waive the check of the term hours; with only one of them the number
    // is still required.
    if (ticked(ed, 12) && ticked(ed, 13)) return true;
    if (plainPositive(text1(ed, 6)) > 0) return true;
    return refuse(ed, 6,
                  QStringLiteral("Необходимо ввести целое положительное число в поле ") +
                      quoted(ed.fields.FldCaption.value(6)) + QStringLiteral(". Другие символы запрещены."));
}

// Shared by the start and end dates. A date outside the period is only questioned, and Yes stores
// it as it is; on No the focus returns to the field that was passed in.
bool workloadDateInStudy(frmSD1& ed, int field, const QString& what) {
    if (!outsideStudy(picked(ed, field))) return true;
    if (askYes(what + QStringLiteral(" находится за пределами учебного периода. ") + studyPeriod(), kAskNo))
        return true;
    ed.focusField(field);
    return false;
}
bool workloadStart(frmSD1& ed) { return workloadDateInStudy(ed, 9, QStringLiteral("Дата начала")); }
bool workloadEnd(frmSD1& ed) { return workloadDateInStudy(ed, 10, QStringLiteral("Дата окончания")); }

bool workloadDateOrder(frmSD1& ed) {
    // Equal dates pass, so a row may last a single day. Unlike the study period, the order is not
    // left to the user's choice.
    if (picked(ed, 9) <= picked(ed, 10)) return true;
    return refuse(ed, 9, QStringLiteral("Дата начала должна быть раньше даты окончания."));
}

bool workloadCycleHours(frmSD1& ed) {
    if (!ticked(ed, 7)) return true;
    const double h = number(text1(ed, 8).trimmed());
    // The zero check comes first, since 0 would pass both the parity test and the comparison with
    // the term hours below.
    if (h == 0)
        return refuse(ed, 8,
                      QStringLiteral("Если Вы установили галочку в поле ") + quoted(ed.fields.FldCaption.value(7)) +
                          QStringLiteral(", то, пожалуйста, введите количество часов в поле ") +
                          quoted(ed.fields.FldCaption.value(8)) +
                          QStringLiteral(", либо снимите эту галочку и установите галочку \"Только в текущем "
                                         "расписании\"."));
    // The parity is judged on the hours rounded half to even: 3 stays 3 and is refused, 3.5
    // becomes 4 and passes, 2.5 becomes 2 and passes. The comparison below uses the unrounded
    // number.
    if (ChasUr == 2 && std::fmod(vb::RoundHalfEven(h), 2.0) != 0)
        return refuse(
            ed, 8,
            QStringLiteral("Пожалуйста, введите четное числов в поле ") + quoted(ed.fields.FldCaption.value(8)) + u'.');
    // The hours of the cycle may equal the term hours but not exceed them: 72 in both fields
    // passes, 80 against 72 is refused. An empty field 6 counts as 0 here, even where the ticks
    // let workloadTermHours skip it.
    if (number(text1(ed, 6).trimmed()) < h)
        return refuse(ed, 8,
                      QStringLiteral("Количество часов в ") + QString::number(KolNed) +
                          QStringLiteral(" нед. должно быть не больше, чем часов в семестре."));
    return true;
}

// A duplicate is a row with the same teacher, group, subgroup and subject; a different room, date
// or number of hours does not make it another workload. Such rows are permitted after a question,
// so this one asks instead of refusing.
bool workloadDuplicate(frmSD1& ed) {
    const QString sql = QStringLiteral("SELECT * FROM SPNAGR WHERE (((SPNAGR.IDP)=") + keyText(ed, 0) +
                        QStringLiteral(") AND ((SPNAGR.IDG)=") + keyText(ed, 1) +
                        QStringLiteral(") AND ((SPNAGR.IDGG)=") + keyText(ed, 2) +
                        QStringLiteral(") AND ((SPNAGR.IDD)=") + keyText(ed, 3) + QStringLiteral(") ") + exclusion(ed) +
                        QStringLiteral(");");
    if (RecCount(sql) <= 0) return true;
    if (askYes(Term(QStringLiteral("Такая нагрузка уже имеется в другой строке справочника (преподаватель, группа, "
                                   "п/г и дисциплина). Сохранить?")),
               kAskNo))
        return true;
    ed.focusField(0);
    return false;
}

// ---- Students ----

bool studentTwice(frmSD1& ed) {
    // The names are compared exactly as typed, bound as values, so any character in them is just a character.
    const QString fam = text1(ed, 0), im = text1(ed, 1), otch = text1(ed, 2);
    // POL is searched as -1 when an item after the first is chosen, and as 0 for the first item,
    // for no choice or for a missing list.
    const int pol = ed.Cm1.value(5) && ed.Cm1[5]->currentIndex() > 0 ? -1 : 0;
    // All seven values have to match, so namesakes with another birth date, group or subgroup
    // pass. The three question marks are filled in the order of the list given to RecCount, which
    // has to stay fam, im, otch.
    const QString sql = QStringLiteral("SELECT * FROM SPSTUD WHERE FAM=? AND IM=? AND OTCH=? AND IDG=") +
                        keyText(ed, 3) + QStringLiteral(" AND IDGG=") + keyText(ed, 4) + QStringLiteral(" AND POL=") +
                        QString::number(pol) + QStringLiteral(" AND D_R=#") + SqlDate(picked(ed, 6)) +
                        QStringLiteral("# ") + exclusion(ed) + u';';
    if (RecCount(sql, {fam, im, otch}) <= 0) return true;
    // Trimming after each join keeps stray blanks out of the message when the first name or the
    // patronymic is empty.
    const QString name = ((fam + u' ' + im).trimmed() + u' ' + otch).trimmed();
    return refuse(ed, 0,
                  Term(QStringLiteral("Студент")) + u' ' + quoted(name) + QStringLiteral(" уже добавлен в ") +
                      Term(QStringLiteral("группу")) + u' ' + quoted(listText(ed, 3)) +
                      QStringLiteral(". Измените введенные значения."));
}

bool studentDocument(frmSD1& ed) {
    const QString doc = text1(ed, 7);
    // An empty document is no value to compare, so any number of students may go without one. A
    // filled one has to be unique over all groups, not just within the student's own.
    if (doc.isEmpty()) return true;
    if (RecCount(QStringLiteral("SELECT * FROM SPSTUD WHERE DOC=?") + exclusion(ed) + u';', {doc}) <= 0) return true;
    return refuse(ed, 7,
                  QStringLiteral("Значение ") + quoted(doc) + QStringLiteral(" поля ") +
                      quoted(ed.fields.FldCaption.value(7)) +
                      QStringLiteral(" уже имеется в другой строке справочника. Измените введенное значение."));
}

// ---- Groups ----

bool groupRoom(frmSD1& ed) {
    // The size comes from the form, as the group being saved may not hold it in the database yet;
    // workloadRoom, in contrast, reads the stored size.
    const int capacity = roomCapacity(key(ed, 3));
    if (capacity < 1 || number(text1(ed, 11)) <= capacity) return true;
    if (!askYes(tooBigForRoom(Term(QStringLiteral("группы")), text1(ed, 2), text1(ed, 11), capacity), kWarnYes))
        return true;
    ed.focusField(3);
    return false;
}

// ---- Classrooms ----

bool roomCapacityAgainstGroups(frmSD1& ed) {
    // A new room or a copy has no number of its own yet, so no group or workload row can refer to
    // it.
    if (SprID < 1 || SprCopy) return true;
    const double c = number(text1(ed, 2));
    if (c <= 0) return true;
    const QString id = QString::number(SprID);
    // The first query finds the groups that have this room as their own, the second the groups of
    // workload rows held in it. Only rows lying wholly within the study period count: both their
    // start and their end have to fall inside it.
    const QStringList queries = {
        QStringLiteral("select * from spgrup where ida=") + id,
        QStringLiteral("select * from spnagr, spgrup where spgrup.idg=spnagr.idg and  spnagr.ida=") + id +
            QStringLiteral(" and spnagr.DATNN>=#") + SqlDate(settingsDate("DATNT")) +
            QStringLiteral("# and spnagr.DATKK<=#") + SqlDate(settingsDate("DATKT")) + QStringLiteral("#;"),
    };
    QString list;
    for (const QString& sql : queries) {
        // Each query is guarded on its own, so when one fails the lines already gathered stay and
        // the other still runs.
        SkipOnError([&] {
            auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
            for (; !rs->Eof(); rs->MoveNext()) {
                const double size = vb::Val0(rs->value(QStringLiteral("kolstud")));
                if (size > c)
                    list += quoted(rs->value(QStringLiteral("naim")).toString()) + QStringLiteral(" - ") + num(size) +
                            u'\n';
            }
        });
    }
    if (list.isEmpty()) return true;
    const QString text = QStringLiteral("Вместимость ") + Term(QStringLiteral("аудитории")) +
                         QStringLiteral(" меньше количества человек в ") + Term(QStringLiteral("группах")) +
                         QStringLiteral(", для которых она выбрана:\n") + list +
                         QStringLiteral("\nИзменить значение поля ") + quoted(ed.fields.FldCaption.value(2)) +
                         QStringLiteral("? \"Да\" - изменить, \"Нет\" - сохранить.");
    if (!askYes(text, kWarnYes)) return true;
    ed.focusField(2);
    return false;
}

// ---- Timetable projects ----

bool projectQuestion(frmSD1& ed, bool when, int field, const QString& what) {
    // The order of the two conditions matters: askYes runs only when the date is doubtful,
    // otherwise every save would open a dialog.
    if (!when || askYes(what + u' ' + studyPeriod(), kAskNo)) return true;
    ed.focusField(field);
    return false;
}
bool projectInStudy(frmSD1& ed) {
    // One question covers both dates, so two dates outside the period do not ask twice.
    return projectQuestion(ed, outsideStudy(picked(ed, 0)) || outsideStudy(picked(ed, 1)), 0,
                           QStringLiteral("Дата начала проекта расписания находится за пределами учебного периода."));
}
bool projectStartEarly(frmSD1& ed) {
    // The years 2000 to 2050 pass without a question, both ends included. A start in 1999 that is
    // also outside the study period is asked about twice, first by projectInStudy and then here,
    // and each needs a Yes.
    return projectQuestion(ed, picked(ed, 0).year() < 2000, 0,
                           QStringLiteral("Дата начала проекта расписания раньше 2000 года."));
}
bool projectEndEarly(frmSD1& ed) {
    return projectQuestion(ed, picked(ed, 1).year() < 2000, 1,
                           QStringLiteral("Дата окончания проекта расписания раньше 2000 года."));
}
bool projectStartLate(frmSD1& ed) {
    return projectQuestion(ed, picked(ed, 0).year() > 2050, 0,
                           QStringLiteral("Дата начала проекта расписания позже 2050 года."));
}
bool projectEndLate(frmSD1& ed) {
    return projectQuestion(ed, picked(ed, 1).year() > 2050, 1,
                           QStringLiteral("Дата окончания проекта расписания позже 2050 года."));
}
bool projectOrder(frmSD1& ed) {
    // Runs after the questions and offers no way to save. A project of one day, with equal dates,
    // passes.
    if (picked(ed, 0) <= picked(ed, 1)) return true;
    return refuse(ed, 0, QStringLiteral("Дата начала должна быть раньше даты окончания."));
}

// ---- Holidays ----

bool holidayDay(frmSD1& ed) {
    // A holiday is kept as a day and a month without a year, so February allows 29.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int m = ed.Cm1.value(1) ? ed.Cm1[1]->currentIndex() : -1;
    // The position in the list serves as the month, January being 0. With no month chosen the
    // limit is 31.
    const int most = m >= 0 && m < 12 ? days[m] : 31;
    // Text that is not plain digits gives 0 and fails the same range test: "5" passes, "05" and "5
    // " are refused.
    const qint64 d = plainPositive(text1(ed, 0));
    if (d >= 1 && d <= most) return true;
    return refuse(ed, 0, QStringLiteral("День может иметь значение от 1 до ") + QString::number(most) + u'.');
}

bool holidayTwice(frmSD1& ed) {
    // holidayDay has already run, so the text here is a plain day number. The month is compared by
    // the key of the list item, not by its position.
    const QString day = text1(ed, 0).trimmed();
    const QString sql = QStringLiteral("SELECT * FROM HOLI WHERE ((HOLI.DAY)=") + QString::number(qint64(number(day))) +
                        QStringLiteral(") AND ((HOLI.MN)=") + keyText(ed, 1) + QStringLiteral(") ") + exclusion(ed) +
                        u';';
    if (RecCount(sql) <= 0) return true;
    return refuse(ed, 0,
                  QStringLiteral("Нерабочий день ") + quoted(day + u' ' + listText(ed, 1)) +
                      QStringLiteral(" уже имеется в другой строке. Измените день или месяц."));
}

// ---- Lesson times ----

bool lessonNumberTaken(frmSD1& ed) {
    const QString typed = ed.Text4.value(1) ? ed.Text4[1]->text() : QString();
    std::unique_ptr<dao::Recordset> rs;
    // If the query fails, rs stays null and the number is taken as free.
    SkipOnError([&] {
        rs = DB->OpenRecordset(QStringLiteral("SELECT UR_TIME.* From UR_TIME WHERE UR_TIME.IDUR=") +
                                   QString::number(qint64(vb::Val(typed))) + QStringLiteral(" and idg=") +
                                   keyText(ed, 0) + u';',
                               dao::dbOpenSnapshot);
    });
    if (!rs || rs->Eof()) return true;
    // The row found is the edited one only when both parts of its key are the ones it was opened with: the
    // same number in another group is another row.
    const bool editing = (SprID == -1 || SprID > 0) && !SprCopy;
    // Lesson number 0 is edited with SprID -1, because a SprID of 0 does not count as editing. The
    // -1 is therefore turned back into 0 before the comparison with IDUR.
    const int lesson = SprID == -1 ? 0 : SprID;
    // For a row opened as lesson 3 of group 5, finding lesson 3 of group 5 is the row itself and
    // passes; after the group is changed to 7, a lesson 3 found there has IDG 7 and is refused.
    if (editing && vb::Val0(rs->value(QStringLiteral("IDUR"))) == lesson &&
        vb::Val0(rs->value(QStringLiteral("IDG"))) == SprFiltrID)
        return true;
    return refuse(ed, 1,
                  QStringLiteral("Занятие с таким номером в ") + Term(QStringLiteral("группе")) + u' ' +
                      quoted(listText(ed, 0)) +
                      QStringLiteral(" уже имеется в другой строке справочника. Измените номер занятия или нажмите "
                                     "кнопку \"Отмена\"."));
}

using Rule = bool (*)(frmSD1&);
// Ties rules to the editor's EdKind. A kind without an entry is stored with no checks beyond the
// generic ones.
struct KindRules {
    int kind;
    std::vector<Rule> rules;  // run in this order; the first refusal ends the save
};

const std::vector<KindRules>& ruleTable() {
    // The order inside a kind carries meaning: holidayTwice relies on the day already accepted by
    // holidayDay, and the duplicate question of a workload comes after the checks of its own
    // fields.
    static const std::vector<KindRules> table = {
        {0,
         {workloadRoom, workloadTermHours, workloadStart, workloadEnd, workloadDateOrder, workloadCycleHours,
          workloadDuplicate}},
        {15, {studentTwice, studentDocument}},
        {2, {groupRoom}},
        {4, {roomCapacityAgainstGroups}},
        {16, {projectInStudy, projectStartEarly, projectEndEarly, projectStartLate, projectEndLate, projectOrder}},
        {8, {holidayDay, holidayTwice}},
        {10, {lessonNumberTaken}},
    };
    return table;
}

// The recounts that follow a stored workload row.
void recount(int idn, int idg) {
    // Each step has its own guard, so a failed one neither stops the rest nor reaches the catch in
    // PropagateStream, where it would undo the whole stream.
    if (idg > 0) SkipOnError([&] { FillDayPr(idg); });
    SkipOnError([&] { CalcHours(idg); });
    SkipOnError([&] { CalcItogi(idn, 0, 0); });
    SkipOnError([&] { SetMore(idn, int(vb::Val0(rsRasp->value(QStringLiteral("VEROS"))))); });
    SkipOnError([&] { SetMore(idn, 0); });
}

}  // namespace

bool CheckRecordRules(frmSD1& ed) {
    for (const KindRules& k : ruleTable()) {
        if (k.kind != ed.EdKind) continue;
        for (Rule rule : k.rules) {
            bool passed = true;
            // A rule whose lookup cannot run lets the save go on.
            SkipOnError([&] { passed = rule(ed); });
            if (!passed) return false;
        }
    }
    return true;
}

void PropagateStream(frmSD1& /*ed*/, bool editing) {
    if (!editing) return;
    const QString self = QString::number(SprID);
    // The values come from the row as stored, not from the form. The snapshot has to stay open
    // through the loop, because v reads from it for every row of the stream.
    auto saved =
        DB->OpenRecordset(QStringLiteral("SELECT * FROM SPNAGR WHERE IDN=") + self + u';', dao::dbOpenSnapshot);
    if (saved->Eof()) return;
    const int stream = int(vb::Val0(saved->value(QStringLiteral("IDNN"))));
    if (stream < 1) return;
    const auto v = [&](const char* c) { return saved->value(QString::fromLatin1(c)); };
    // The hours in CH are passed on only when the saved row has NO_CALC set; otherwise this write
    // leaves each row its own CH.
    const bool byHand = vb::Val0(v("NO_CALC")) != 0;
    // The whole stream changes together: a failure part-way leaves every row as it was.
    DB->BeginTrans();
    try {
        // The edited row is left out, as it already holds the values.
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPNAGR WHERE (((IDNN)=") + QString::number(stream) +
                                        QStringLiteral(") AND ((IDN)<>") + self + QStringLiteral(")) ORDER BY IDN;"),
                                    dao::dbOpenDynaset);
        for (; !rs->Eof(); rs->MoveNext()) {
            int idn = 0, idg = 0;
            // Becomes true only after Update has gone through, so a failure at any earlier step
            // leaves it false.
            bool stored = false;
            // A row that cannot be changed is passed over.
            SkipOnError([&] {
                idn = rs->value(QStringLiteral("IDN")).toInt();
                idg = int(vb::Val0(rs->value(QStringLiteral("IDG"))));
                rs->Edit();
                // Teacher, group, subgroup and subject are not among the copied fields: they are
                // what tells the rows of a stream apart.
                for (const char* c : {"IDT", "IDA", "CHSEM"}) rs->setValue(QString::fromLatin1(c), vb::Val0(v(c)));
                for (const char* c : {"DATNN", "DATKK", "NO_CALC"}) rs->setValue(QString::fromLatin1(c), v(c));
                if (byHand) rs->setValue(QStringLiteral("CH"), vb::Val0(v("CH")));
                for (const char* c : {"Po_Zam", "PRAKT", "WITHD"}) rs->setValue(QString::fromLatin1(c), v(c));
                rs->Update();
                stored = true;
            });
            if (!stored) {
                // Drops the edit a failed row may have left open before the loop moves on. It is
                // guarded because the failure may have come before Edit, with nothing to cancel.
                SkipOnError([&] { rs->CancelUpdate(); });
                continue;
            }
            recount(idn, idg);
        }
        rs->Close();
        DB->CommitTrans();
    } catch (...) {
        // A failing rollback is swallowed so that the first error is the one thrown on.
        SkipOnError([] { DB->Rollback(); });
        throw;
    }
    // Comes after the commit, so a stream that was rolled back never reports success.
    ui::MsgBox(QStringLiteral("Поскольку эта нагрузка связана, то аналогичные данные были внесены во все связанные с "
                              "ней нагрузки."),
               ui::vbOKOnly + ui::vbInformation);
}

void InstallRecordRules() {
    // Both hooks are reached through the class, not an editor object, so one call serves every
    // editor opened afterwards. Until it is made, the hooks do not point to these functions.
    frmSD1::rules().check = CheckRecordRules;
    frmSD1::rules().afterWorkloadStored = PropagateStream;
}
