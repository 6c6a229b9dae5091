// The record editor's definitions, placement and numeric rules.
#include "sd1fields.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/ui/ui.h"

namespace {

// One field as the tables below write it; BuildSd1Fields spreads it over the parallel lists of
// Sd1Fields. The position of a row in its table is the field number and sets the order on the
// screen.
struct FieldRow {
    const char* caption;
    int ctl;
    const char* column;
    int code;
    int req;
    int num;
    // Multiplied by 2915 twips in LayoutSd1, except for a check box, which has a fixed size there.
    int width;
};

// clang-format off
const FieldRow kWorkload[] = {
    {"Преподаватель", 1, "IDP", 0, 1, 0, 2},
    {"Группа", 1, "IDG", 1, 1, 0, 2},
    {"Подгруппа", 1, "IDGG", 10, 1, 0, 2},
    {"Дисциплина", 1, "IDD", 8, 1, 0, 2},
    {"Обязательная ауд.", 1, "IDA", 2, 0, 0, 2},
    {"Тип аудиторий", 1, "IDT", 3, 1, 0, 2},
    {"Часов в семестре", 0, "CHSEM", 4, 1, 0, 2},
    {nullptr, 2, "NO_CALC", 0, 0, 2, 0},  // "Вводить количество часов в " + KolNed + " нед."
    {nullptr, 0, "CH2", 3, 0, 0, 2},      // "Часов в " + KolNed + " нед."
    {"Дата начала", 3, "DATNN", 0, 0, 2, 2},
    {"Дата окончания", 3, "DATKK", 0, 0, 0, 2},
    {"Назначать с другими дисциплинами", 2, "WITHD", 0, 0, 0, 0},
    {"Практика", 2, "PRAKT", 0, 0, 0, 0},
    {"Только в текущем расписании", 2, "Po_Zam", 0, 0, 0, 0},
    {"Тип занятия", 1, "IDZ", 17, 0, 0, 2},
    {"Примечание", 0, "MEMO", 50, 0, 0, 2},
};
const FieldRow kSpecialties[] = {
    {"Код", 0, "Kod", 10, 2, 0, 2},
    {"Наименование", 0, "Naim", 100, 2, 0, 2},
    {"Сокращение", 0, "Sokr", 30, 2, 0, 2},
};
// kolStud is the figure LinkNagr adds up and compares with the KOL of a room; both carry the
// whole-number rule.
const FieldRow kGroups[] = {
    {"Специальность", 1, "IDO", 7, 1, 0, 2},
    {"Курс", 0, "KURS", 2, 0, 1, 2},
    {"Группа", 0, "NAIM", 30, 2, 0, 2},
    {"Аудитория", 1, "IDA", 2, 0, 0, 2},
    {"Кл. руководитель", 1, "IDP", 0, 0, 0, 2},
    {"Вид обучения", 1, "IDV", 21, 0, 0, 2},
    {"Тип группы", 1, "IDF", 18, 0, 0, 2},
    {"Выпускная", 2, "FINAL", 0, 0, 0, 2},
    {"Начало", 3, "DATNN", 0, 0, 0, 2},
    {"Окончание", 3, "DATKK", 0, 0, 0, 2},
    {"Примечание", 0, "MEMO", 50, 0, 0, 2},
    {"Количество, чел.", 0, "kolStud", 50, 0, 1, 2},
};
const FieldRow kTeachers[] = {
    {"Таб. №", 0, "TABNOM", 10, 0, 0, 2},
    {"Фамилия И.О.", 0, "FAMIO", 255, 2, 0, 2},
    {"Кафедра", 1, "IDK", 5, 0, 0, 2},
    {"Аудитория", 1, "IDA", 2, 0, 0, 2},
    {"Адрес", 0, "ADRESS", 2000, 0, 0, 2},
    {"Телефон", 0, "PHONE", 255, 0, 1, 2},
    {"Примечание", 0, "MEMO", 50, 0, 0, 2},
};
const FieldRow kRooms[] = {
    {"Аудитория", 0, "KAUDI", 10, 2, 0, 2},
    {"Тип аудитории", 1, "IDT", 3, 1, 0, 2},
    {"Вместимость, чел.", 0, "KOL", 4, 0, 1, 2},
    {"Время открытия", 6, "TIM1", 0, 0, 0, 2},
    {"Время закрытия", 6, "TIM2", 0, 0, 0, 2},
    {"Примечание", 0, "MEMO", 20, 0, 0, 2},
};
const FieldRow kRoomTypes[] = {
    {"Наименование", 0, "NAIM", 20, 2, 0, 2},
    {"Сокращение", 0, "SOKR", 2, 2, 0, 2},
};
const FieldRow kSubjects[] = {
    {"Код", 0, "KOD", 20, 0, 0, 2},
    {"Наименование", 0, "NAIM", 255, 2, 0, 2},
    {"Полное наименование", 0, "MEMO", 255, 0, 0, 2},
};
const FieldRow kDepartments[] = {
    {"Наименование", 0, "NAIM", 50, 2, 0, 2},
};
const FieldRow kHolidays[] = {
    {"День", 0, "DAY", 2, 2, 0, 2},
    {"Месяц", 1, "MN", 6, 1, 0, 2},
    {"Наименование", 0, "NAIM", 50, 0, 0, 2},
};
const FieldRow kBanReasons[] = {
    {"Наименование", 0, "NAIM", 50, 2, 0, 2},
    {"Табель", 0, "TABEL", 2, 0, 0, 2},
    {"Весь день", 2, "ALLDAY", 0, 0, 0, 0},
    {"Рабочий день", 2, "RABDAY", 0, 0, 0, 0},
};
const FieldRow kLessonTimes[] = {
    {"Группа", 1, "IDG", 1, 1, 0, 2},
    {"Номер занятия", 11, "IDUR", 2, 2, 0, 1},
    {"Время", 4, "NAIM", 50, 1, 0, 2},
};
// Both password rows name the column PSSW, so the column list of this kind holds it twice and a
// search by name finds the first.
const FieldRow kUsers[] = {
    {"Пользователь", 0, "NAIM", 50, 2, 0, 2},
    {"Роль", 1, "ROLE", 16, 0, 0, 2},
    {"Пароль", 5, "PSSW", 15, 0, 0, 2},
    {"Подтверждение пароля", 5, "PSSW", 15, 0, 0, 2},
};
const FieldRow kLessonTypes[] = {
    {"Наименование", 0, "NAIM", 50, 2, 0, 2},
    {"Краткое наименование", 0, "shname", 50, 2, 0, 2},
    {"Примечание", 0, "MEMO", 150, 0, 0, 2},
};
const FieldRow kGroupTypes[] = {
    {"Наименование", 0, "NAIM", 50, 2, 0, 2},
    {"Примечание", 0, "MEMO", 150, 0, 0, 2},
};
// The name parts are marked required but not unique, which leaves room for namesakes.
const FieldRow kStudents[] = {
    {"Фамилия", 0, "FAM", 50, 1, 0, 2},
    {"Имя", 0, "IM", 50, 1, 0, 2},
    {"Отчество", 0, "OTCH", 50, 1, 0, 2},
    {"Группа", 1, "IDG", 1, 0, 0, 2},
    {"П/г", 1, "IDGG", 10, 0, 0, 2},
    {"Пол", 1, "POL", 19, 0, 0, 2},
    {"Дата рождения", 3, "D_R", 0, 0, 0, 2},
    {"Удостоверение личности", 0, "DOC", 100, 0, 0, 2},
    {"Примечание", 0, "MEMO", 100, 0, 0, 2},
};
const FieldRow kProjects[] = {
    {"Начало", 3, "DAT1", 0, 0, 0, 2},
    {"Окончание", 3, "DAT2", 0, 0, 0, 2},
    {"Примечание", 0, "MEMO", 50, 0, 0, 2},
};
const FieldRow kKindsOfStudy[] = {
    {"Наименование", 0, "NAIM", 50, 2, 0, 2},
    {"Примечание", 0, "MEMO", 150, 0, 0, 2},
};

// The index is the kind and has to match the cases of BuildSd1Fields; the empty entry at 13 keeps
// 14 to 17 in place. The strings are built at program start, so a static initialiser in another
// source file must not call SprKind.
const SprKindDef kKinds[18] = {
    {"SPNAGR", "IDN", "Нагрузка", 12},        {"SPOTD", "IDO", "Специальность", 1},
    {"SPGRUP", "IDG", "Группа", 0},           {"SPPREP", "IDP", "Преподаватель", 0},
    {"SPKAUD", "IDA", "Аудитория", 0},        {"SPAUD", "IDT", "Тип аудитории", 0},
    {"SPPRED", "IDD", "Дисциплина", 0},       {"SPKAF", "IDK", "Кафедра", 0},
    {"HOLI", "IDH", "Праздник", 2},           {"SPPRIH", "IDI", "Причина запрета", 0},
    {"UR_TIME", "IDUR", "Время занятия", 0},  {"USERS", "IDU", "Пользователь", 0},
    {"SPTIPZ", "IDZ", "Тип занятия", 0},      {},
    {"SPTIPG", "IDF", "Тип группы", 0},       {"SPSTUD", "IDS", "Студент", 0},
    {"SPRASP", "IDR", "Проект расписания", 0}, {"SPVID", "IDV", "Вид обучения", 0},
};
// clang-format on

template <size_t N>
void append(Sd1Fields& f, const FieldRow (&rows)[N]) {
    // Each row adds one element to all seven lists, which keeps one index valid across them. A
    // null caption still takes its place, as an empty string.
    for (const FieldRow& r : rows) {
        f.FldCaption << QString::fromUtf8(r.caption ? r.caption : "");
        f.FldCtl << r.ctl;
        f.FldColumn << QString::fromLatin1(r.column);
        f.FldCode << r.code;
        f.FldReq << r.req;
        f.FldNum << r.num;
        f.FldWidth << r.width;
    }
}

// A whole text that reads as a number written with a decimal comma: sign, digits, at most one comma.
bool isCommaNumber(const QString& text) {
    // Takes "2,5", "2,", ",5" and "-3"; turns down "2.5", "1,2,3", a lone comma and an empty text.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(,\\d*)?|,\\d+)\\s*$"));
    return re.match(text).hasMatch();
}

}  // namespace

SprKindDef SprKind(int kind) {
    if (kind < 0 || kind > 17) return {};
    // Works on a copy, so putting the word through Term leaves the shared table as it is.
    SprKindDef d = kKinds[kind];
    d.word = Term(d.word);
    return d;
}

// A kind without a table, such as 13, gives an empty definition whose n() is 0.
Sd1Fields BuildSd1Fields(int kind) {
    Sd1Fields f;
    switch (kind) {
        case 0:
            append(f, kWorkload);
            // 7 and 8 are the positions of the two null captions in kWorkload; a row inserted
            // above them there means changing these numbers too.
            f.FldCaption[7] =
                QStringLiteral("Вводить количество часов в ") + QString::number(KolNed) + QStringLiteral(" нед.");
            f.FldCaption[8] = QStringLiteral("Часов в ") + QString::number(KolNed) + QStringLiteral(" нед.");
            break;
        case 1: append(f, kSpecialties); break;
        case 2: append(f, kGroups); break;
        case 3: append(f, kTeachers); break;
        case 4: append(f, kRooms); break;
        case 5: append(f, kRoomTypes); break;
        case 6: append(f, kSubjects); break;
        case 7: append(f, kDepartments); break;
        case 8: append(f, kHolidays); break;
        case 9: append(f, kBanReasons); break;
        case 10:
            append(f, kLessonTimes);
            f.extraHeight = 1355;
            break;
        case 11: append(f, kUsers); break;
        case 12: append(f, kLessonTypes); break;
        case 14: append(f, kGroupTypes); break;
        case 15: append(f, kStudents); break;
        case 16: append(f, kProjects); break;
        case 17: append(f, kKindsOfStudy); break;
        default: break;
    }
    // Runs last so that the two captions composed for the workload go through Term as well.
    for (QString& c : f.FldCaption) c = Term(c);
    return f;
}

// Gives each field a row of 360 twips, then sizes the frame by the rows used and the window by the
// frame. The workload's 16 rows make a frame of 16 * 360 + 340 = 6100, a window height of 7010 and
// a button top of 6200.
Sd1Layout LayoutSd1(int kind, const Sd1Fields& f) {
    Sd1Layout out;
    constexpr int U = 2915;
    constexpr int colStep = 5590;
    // Left edge of the controls, which also sets the label width: with 2000 a label runs from 120
    // to 1895 and stops short of the control.
    const int X = kind == 10 ? 1320 : 2000;
    // Text boxes of kind 1 grow to the left: a box two units wide spans 1300 to 7830 instead of
    // 2000 to 7830.
    const int S = kind == 1 ? 700 : 0;
    // r starts at -1 because each field steps to its row before it is placed; L keeps the last row
    // of a full first column.
    int r = -1, c = 0, L = 0;
    for (int i = 0; i < f.n(); ++i) {
        ++r;
        const int x = X + c * colStep;
        const int w = f.FldWidth.value(i) * U;
        const int top = 240 + 360 * r;
        Sd1FieldPlace p;
        switch (f.FldCtl.value(i)) {
            case CtlText: p.control = {x - S, top, w + S, 315}; break;
            case CtlCombo: p.control = {x, top, w, 315}; break;
            case CtlCheck: p.control = {x, 320 + 360 * r, 495, 255}; break;
            case CtlDate:
            case CtlTime: p.control = {x, top, w, 315}; break;
            case CtlMemo: p.control = {x, top, w, 675}; break;
            case CtlUpDown:
                // The up-down control takes the last 240 twips of the field's width. For the
                // lesson number, x 1320 and w 2915 put the box at 1320 to 3995 and the arrows at
                // 3995 to 4235.
                p.upDown = {x + w - 240, top, 240, 315};
                p.control = {x, top, w - 240, 375};
                break;
            // A password field gets no rectangle, yet it keeps its row and its label.
            default: break;
        }
        if (f.FldCtl.value(i) == CtlMemo) ++r;  // the tall box takes two rows; its label sits by the second
        // Measured on the caption after Term, the one shown. A caption of 22 characters gets a
        // taller label that starts 120 twips higher.
        p.twoLines = f.FldCaption[i].size() > 18;
        const int labelLeft = 120 + c * colStep - S;
        p.label = p.twoLines ? TwipRect{labelLeft, 340 + 360 * r - 120, X - 225, 435}
                             : TwipRect{labelLeft, 340 + 360 * r, X - 225, 255};
        out.fields << p;
        // Once row 19 is filled, placement restarts at the top, one colStep to the right. The test
        // on c lets this happen once; none of the tables above is long enough to reach it.
        if (r > 18 && c == 0) {
            L = r;
            r = -1;
            c = 1;
        }
    }
    // Without a second column the last row used sets the height; otherwise the full first column
    // does.
    if (L == 0) L = r;
    out.frame2 = kind == 10;
    out.frame.width = 2 * U + X + 240 + c * colStep;
    out.frame.height = out.frame2 ? (L + 1) * 360 + 100 + f.extraHeight : (L + 1) * 360 + 240 + 100;
    if (out.frame2) {
        for (int i = 0; i < f.n(); ++i) {
            if (f.FldCtl[i] != CtlMemo) continue;
            // The time box starts at 960 and is 675 high, so the note goes to 960 + 675 + 50 =
            // 1685 and ends at 2300, inside a frame 4 * 360 + 100 + 1355 = 2895 high.
            const TwipRect& t = out.fields[i].control;
            out.note = {1320, t.top + t.height + 50, t.width, 615};
        }
    }
    out.windowWidth = out.frame.width + 90;
    out.windowHeight = out.frame.height + 910;
    out.buttonTop = out.frame.height + 100;
    return out;
}

// Rules other than 1 and 2 hand the text back unchanged. Nothing is shown here: the verdict
// carries the messages, the text to put back and where the caret goes, and the caller acts on
// them.
Sd1NumVerdict CheckNumber(const QString& text, int rule, int req, bool phone) {
    Sd1NumVerdict v;
    v.text = text;
    if (rule != 1 && rule != 2) return v;
    const QString negative = QStringLiteral("Вы ввели отрицательное значение!");
    if (vb::Val(text) < 0) {
        if (rule == 1) {
            v.messages << Sd1Message{negative + QStringLiteral(" Измените значение."), ui::vbInformation};
            v.refused = true;
            return v;
        }
        // A negative decimal is reported but not refused for its sign. The form check still
        // follows, so "-2.5" gives two messages.
        v.messages << Sd1Message{negative, ui::vbInformation};
    }
    if (rule == 1) {
        // An empty box becomes "0" whatever req says, so it passes the digits test.
        if (v.text.isEmpty()) v.text = QStringLiteral("0");
        // Digits alone, and a number a whole-number column takes: "30 чел", "12abc" or "2,5" would be stored as
        // something else than what was typed (or not at all), so they are refused as letters are.
        static const QRegularExpression digits(QStringLiteral("^\\s*\\d+\\s*$"));
        bool whole = digits.match(v.text).hasMatch();
        if (whole) {
            bool ok = false;
            // The largest value accepted is 2147483647; a run of digits too long for 64 bits
            // clears ok and is refused too.
            const qlonglong n = v.text.trimmed().toLongLong(&ok);
            whole = ok && n <= std::numeric_limits<qint32>::max();
        }
        if (!whole) {
            v.messages << Sd1Message{QStringLiteral("Введите целое число. Здесь можно вводить только цифры!"),
                                     ui::vbExclamation};
            v.refused = true;
            v.caretAtStart = true;
            return v;
        }
        // Comes after the "0" put in for an empty box, so an empty telephone stays empty.
        if (phone && v.text == QStringLiteral("0")) v.text.clear();
        return v;
    }
    // A required decimal left empty goes on and fails the form check below.
    if (text.trimmed().isEmpty() && req == 0) return v;
    if (!isCommaNumber(text)) {
        v.messages << Sd1Message{QStringLiteral("Введите целое или дробное число. Здесь можно вводить только "
                                                "цифры, а целая часть от дробной отделяется запятой!"),
                                 ui::vbExclamation};
        // Dots turn into commas but the entry stays refused: "2.5" comes back selected as "2,5",
        // which passes the next time.
        v.text.replace(u'.', u',');
        v.refused = true;
        v.selectAll = true;
    }
    return v;
}
