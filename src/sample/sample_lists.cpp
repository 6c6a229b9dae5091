// The sample institution's constant rows, as the builder's value lists.
#include <QDate>
#include <QHash>
#include <algorithm>

#include "sample.h"
#include "sample_data.h"

using namespace sample::detail;

namespace {

// Every Cyrillic literal here goes through this, since the bytes are UTF-8; fromLatin1 would turn
// each Russian letter into two wrong characters.
QString U(const char* text) { return QString::fromUtf8(text); }

// Flattens the strings into one list without row marks: a row is just the next few values, so one
// string added or dropped in a multi-column list shifts every later row.
QVariantList texts(std::initializer_list<const char*> list) {
    QVariantList out;
    for (const char* t : list) out << U(t);
    return out;
}

// The sample term of the groups and of the workload.
const QDate kTermStart(2020, 9, 1);
// Only the group rows take this end date; the workload has its own, earlier ends in workloadEnd.
// SampleRasp repeats both term dates as literals, so a change of term must be made there too.
const QDate kTermEnd(2020, 12, 31);

// Classroom types of the 45 sample classrooms (step 4), by key.
int roomType(int ida) {
    // The result is a position in the SampleSpaud list, counted from 1. parseNagr uses the same
    // mapping, so a workload row with a fixed classroom has the type that classroom has in
    // SampleSpkaud.
    if (ida >= 1 && ida <= 29) return 1;
    // Classroom 45 stands at the end of the list, outside the neighbouring run, yet is a foreign
    // language room like 30 and 31; 44 is likewise a sports hall beside 35 and 36.
    if (ida == 30 || ida == 31 || ida == 45) return 2;
    if (ida >= 32 && ida <= 34) return 3;
    if (ida == 35 || ida == 36 || ida == 44) return 4;
    // Within the 45 classrooms this is 37 to 43. Any other key, 0 included, would land here too,
    // so callers test for "no classroom" first.
    return 5;
}

// The position of "Физкультура" in SampleSppred, counted from 1. A subject inserted before it
// there moves it, and this number has to follow.
constexpr int kPhysicalEducation = 71;

// The workload period follows the group: the first-year groups 1, 2, 24 and 25 study to 29 December,
// group 16 starts late, everyone else ends on 22 December.
QDate workloadStart(int idg) { return idg == 16 ? QDate(2020, 10, 28) : kTermStart; }
QDate workloadEnd(int idg) {
    // Group 16 has the later end as well as the late start: its workload runs from 28 October to
    // 29 December. These numbers are positions in kGroups, not the group names.
    return (idg == 1 || idg == 2 || idg == 24 || idg == 25 || idg == 16) ? QDate(2020, 12, 29) : QDate(2020, 12, 22);
}

// One workload row as the lessons need it.
struct NagrRow {
    // Zero in ida means no fixed classroom and zero in idgg no subgroup; both zeros go into the
    // value list as they are.
    int idp = 0, idg = 0, idd = 0, idt = 0, ida = 0, chsem = 0, idgg = 0;
};

// Rows come out in the order of the texts, and that order is their key. An entry "1/33/4 a20 s1"
// gives group 1, subject 33, 4 hours, classroom 20, type 1, subgroup 1. A missing or unreadable
// number becomes 0 without an error.
QList<NagrRow> parseNagr(const NagrLine* lines, int count) {
    QList<NagrRow> out;
    for (int i = 0; i < count; ++i) {
        // A semicolon at the very end of a text adds no row. A semicolon followed by a space
        // would: the blank piece is not empty, so it would become a row of zeros and shift every
        // later key.
        const QStringList entries = QString::fromLatin1(lines[i].entries).split(u';', Qt::SkipEmptyParts);
        for (const QString& entry : entries) {
            // simplified() removes the space left after the semicolon and folds repeated ones, so
            // parts[0] is the g/d/h group and no part after it is empty.
            const QStringList parts = entry.simplified().split(u' ');
            const QStringList gdh = parts.value(0).split(u'/');
            NagrRow r;
            r.idp = lines[i].idp;
            r.idg = gdh.value(0).toInt();
            r.idd = gdh.value(1).toInt();
            r.chsem = gdh.value(2).toInt();
            for (int k = 1; k < parts.size(); ++k) {
                // The letter alone tells the two options apart, so they may come in either order,
                // and a part with another first letter is passed over.
                if (parts[k].startsWith(u'a')) r.ida = parts[k].mid(1).toInt();
                if (parts[k].startsWith(u's')) r.idgg = parts[k].mid(1).toInt();
            }
            // A fixed classroom decides the type, so "a32" gives 3 whatever the subject. Without
            // one, physical education asks for a sports hall (4) and any other subject for a
            // general classroom (1).
            r.idt = r.ida ? roomType(r.ida) : (r.idd == kPhysicalEducation ? 4 : 1);
            out << r;
        }
    }
    return out;
}

// Nine values a row, in the order of SampleNagrFields; the two must change together. The period is
// not in the texts but worked out from the group here.
QVariantList nagrValues(const QList<NagrRow>& rows) {
    QVariantList out;
    out.reserve(rows.size() * 9);
    for (const NagrRow& r : rows)
        out << r.idp << r.idg << r.idd << r.idt << r.ida << r.chsem << workloadStart(r.idg) << workloadEnd(r.idg)
            << r.idgg;
    return out;
}

// Both workload sets in key order (key k is element k - 1).
const QList<NagrRow>& allNagr() {
    // Parsed once, at the first call, and kept. Keys run on through both sets: if the first had
    // 200 rows, the first row of the second would be key 201. Swapping the operands would tie the
    // lessons to the wrong rows.
    static const QList<NagrRow> rows = parseNagr(kNagr1, kNagr1Count) + parseNagr(kNagr2, kNagr2Count);
    return rows;
}

}  // namespace

// Pairs of full and short name. The row order gives the type numbers 1 to 5 that roomType returns.
QVariantList SampleSpaud() {
    return texts(
        {"Общего пользования", "ОП", "Иностранный язык", "ИН", "ПК", "ПК", "Спорт.зал", "СЗ", "Внешние", "ВН"});
}

// One value a row; kDepartments in SampleSpprep points at these seven rows by position, counted
// from 1.
QVariantList SampleSpkaf() {
    return texts({"Компьютерный центр", "Общеобразовательных дисциплин", "Общественных и социальных дисциплин",
                  "Экономических дисциплин", "Бухгалтерских дисциплин", "Физического воспитания",
                  "Землеустроительных дисциплин"});
}

// Three values a row: code, name, letter. The first number of each kGroups row, 1 to 4, is a
// position in this list.
QVariantList SampleSpotd() {
    return texts({"080110", "Бухгалтерский учет", "Б", "120301", "Землеустройство", "З", "080501", "Менеджмент", "М",
                  "030503", "Правоведение", "П"});
}

QVariantList SampleSpkaud() {
    // Runs in parallel with kNotes: element i of both describes classroom i + 1. That key is what
    // roomType, the workload's "a" option, the lessons, the groups and the teachers' own rooms
    // refer to.
    static const char* const kNumbers[] = {"101",  "104",  "202",  "204",  "204о", "205о", "206", "208", "209",
                                           "210о", "214",  "216",  "301",  "306",  "307",  "308", "315", "317",
                                           "321о", "402",  "404",  "405",  "407",  "408",  "412", "414", "421о",
                                           "6общ", "7общ", "521о", "8общ", "406",  "409",  "411", "11а", "11б",
                                           "вн1",  "вн2",  "вн3",  "вн4",  "вн5",  "вн6",  "вн7", "11в", "215"};
    // The empty notes of classrooms 40 to 44 hold their places; without them the note of classroom
    // 45 would move to classroom 40.
    static const char* const kNotes[] = {"Экологии и БЖ",
                                         "Документ.обесп.упр.",
                                         "Основ с/х пр-ва",
                                         "Дисциплин права",
                                         "Заочное отделение",
                                         "Заочное отделение",
                                         "Правоохр.и суд.орг.",
                                         "Геодезии с осн.карт.",
                                         "Физика",
                                         "Заочное отделение",
                                         "Зем.права и кадастра",
                                         "Зем.проектир.",
                                         "Инженер.графика",
                                         "Экономики с/х",
                                         "Анализа и статистики",
                                         "Соц.-эк. дисциплин",
                                         "Менеджмента",
                                         "Русского языка",
                                         "Общежитие",
                                         "Математики",
                                         "Бух.учета",
                                         "ВТ",
                                         "Финансирования",
                                         "Налогообложения",
                                         "Соц.-эк.дисциплин",
                                         "Упр.психологии",
                                         "Общежитие",
                                         "Общежитие",
                                         "Общежитие",
                                         "Немецкий",
                                         "Английский",
                                         "Инф.технологий",
                                         "Информатики и ЭВМ",
                                         "КОЭИ",
                                         "Спорт.зал",
                                         "Спорт.зал",
                                         "Стадион",
                                         "Улица",
                                         "Парк",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "Ин.яз."};
    QVariantList out;
    // The bound is the length of both tables and has to change with them; i + 1 turns the index
    // into the classroom key.
    for (int i = 0; i < 45; ++i) out << roomType(i + 1) << U(kNumbers[i]) << U(kNotes[i]);
    return out;
}

// One value a row, 84 rows. The middle number of a workload entry is a position here, so 33 means
// "Математика". A new subject put in its alphabetical place would renumber all that follow; at the
// end it changes no key.
QVariantList SampleSppred() {
    return texts({"Авт.обр.зем.работ",
                  "Авт.сист.обр.эк.инф.",
                  "Администр.право",
                  "Анализ хоз.деятельн.",
                  "Арбитраж",
                  "Безопасн.жизн.",
                  "Биология",
                  "Бухгалтерский учет",
                  "Введение в специальность",
                  "География",
                  "Геодезия",
                  "Гос.налог.служба",
                  "Гос.регулир.эк.",
                  "Гражданский процесс",
                  "Гражданское право",
                  "Дел.ин.яз.",
                  "Документац.обеспеч.упр.",
                  "Зем.проектирование",
                  "Земельное право",
                  "Инженер.графика",
                  "Иностранный язык",
                  "Инф.технология",
                  "Инф.обесп.упр.деят.",
                  "Информатика",
                  "История",
                  "История гос.и права России",
                  "Конституц.право",
                  "Культура общения",
                  "Ландшафт.и экология зем.",
                  "Литература",
                  "Логика",
                  "Маркетинг",
                  "Математика",
                  "Междунар.стандарты уч.",
                  "Междунар.эк.отн.",
                  "Менеджмент",
                  "Метрология и станд.",
                  "Микроэкономика",
                  "Налоги и налогообл.",
                  "Налогообложение",
                  "Обществознание",
                  "ОВС",
                  "ОВС (мед)",
                  "Орг.и технолог.отр.",
                  "Орг.-прав.формы хоз.деят.",
                  "Осн.мелиорации",
                  "Осн.безопасн.жиз.",
                  "Осн.полит.и соц.",
                  "Осн.с/х пр-ва",
                  "Осн.философии",
                  "Основы права",
                  "Основы экономики",
                  "Почвоведение",
                  "Прав.и док.обесп.",
                  "Право соц.защиты",
                  "Правов.обеспеч.",
                  "Правов.регулир.",
                  "Предприн.право",
                  "Римское право",
                  "Рус.яз.и культ.речи",
                  "Русский язык",
                  "Стратег.менедж.",
                  "Страхование",
                  "Теория бух.учета",
                  "Теория гос. и права",
                  "Трудовое право",
                  "Уголовное право",
                  "Уголовный процесс",
                  "Управл.психол.",
                  "Физика",
                  "Физкультура",
                  "Фин., ден.обращ. и кредит",
                  "Финансовое право",
                  "Фотограмметрия",
                  "Химия",
                  "Эк.статистика",
                  "Экол.осн.природоп.",
                  "Экология",
                  "Экон.теория",
                  "Экономика и управл.",
                  "Экономика орг.(предпр.)",
                  "Этика деловых отнош.",
                  "Этика проф.деят.",
                  "Юридическая служба"});
}

// kNames and kDepartments are parallel, with teacher i + 1 at index i. The same key is the idp of
// the workload texts and of kGroups, so teachers cannot be reordered here alone.
QVariantList SampleSpprep() {
    static const char* const kNames[] = {
        "Абрамова Н.В.",  "Алексеев С.И.",   "Андреева Т.П.",  "Белова Е.А.",    "Борисов В.Н.",    "Васильева О.М.",
        "Волкова И.С.",   "Гаврилов П.А.",   "Головин А.Е.",   "Горбунова Л.К.", "Григорьева М.В.", "Давыдова Е.Н.",
        "Денисова Г.П.",  "Егорова С.А.",    "Ершова Т.В.",    "Жукова Н.И.",    "Зайцев Ю.П.",     "Захарова Е.В.",
        "Иванова Л.А.",   "Ильин Д.С.",      "Казакова О.В.",  "Калинина Н.П.",  "Киселев В.А.",    "Климова Т.Н.",
        "Козлова И.В.",   "Комарова Е.Ю.",   "Кудрявцев А.Н.", "Кузнецова М.А.", "Лебедева О.С.",   "Макарова Н.В.",
        "Медведева Л.П.", "Мельникова А.С.", "Миронова Е.Г.",  "Михайлова Т.А.", "Никитина В.В.",   "Новикова С.Н.",
        "Орлов Е.В.",     "Павлова Н.А.",    "Петрова Г.И.",   "Полякова О.Н.",  "Романова Е.С.",   "Рыбакова Т.М.",
        "Савельева И.А.", "Семенова Л.В.",   "Сергеева Н.Н.",  "Соболева Е.П.",  "Соколова О.А.",   "Степанова Т.В.",
        "Тарасова М.Н.",  "Титов С.В.",      "Федорова Н.Е.",  "Филиппова Л.А.", "Фролова И.Н.",    "Харитонова Е.В.",
        "Черных А.В.",    "Шубина О.Н.",     "Яковлева Т.С."};
    static const int kDepartments[] = {4, 1, 1, 1, 7, 3, 2, 6, 7, 3, 2, 2, 5, 4, 5, 3, 7, 4, 4,
                                       6, 3, 2, 7, 2, 3, 4, 7, 2, 2, 5, 3, 5, 5, 4, 2, 2, 1, 2,
                                       4, 6, 5, 3, 4, 3, 7, 4, 3, 2, 5, 6, 3, 2, 4, 6, 2, 5, 7};
    // Teacher key to classroom key, only for those who have one: teacher 2 has classroom 32, while
    // 3 and 4 share 33. The others get 0, meaning none.
    static const QHash<int, int> kOwnRooms{{2, 32}, {3, 33}, {4, 33}, {24, 31}, {36, 9}, {37, 34}, {48, 45}};
    QVariantList out;
    for (int i = 0; i < 57; ++i) out << U(kNames[i]) << kDepartments[i] << kOwnRooms.value(i + 1, 0);
    return out;
}

QVariantList SampleSpgrup() {
    struct G {
        int ido;
        const char* naim;
        int ida, idp, idf;
    };
    // The row order gives the group keys 1 to 25 used by the workload, the students and
    // SampleUrTime. The name is no key: "11" stands in rows 1, 2 and 24 under different ido
    // values. The first-year groups 24 and 25 sit at the end, which workloadEnd relies on.
    static const G kGroups[] = {
        {1, "11", 18, 22, 1}, {3, "11", 9, 8, 1},   {1, "21", 45, 48, 1}, {1, "22", 34, 37, 1}, {1, "23", 32, 2, 1},
        {1, "24", 3, 10, 2},  {1, "31", 15, 46, 1}, {1, "32", 25, 39, 1}, {1, "33", 14, 14, 1}, {1, "34", 21, 32, 2},
        {1, "35", 16, 16, 2}, {1, "41", 24, 56, 1}, {2, "21", 13, 21, 1}, {2, "22", 12, 45, 1}, {2, "31", 11, 57, 1},
        {2, "41", 8, 27, 1},  {3, "21", 26, 25, 1}, {3, "22", 23, 19, 2}, {3, "31", 17, 26, 1}, {3, "32", 33, 54, 2},
        {4, "21", 2, 44, 1},  {4, "31", 7, 6, 1},   {4, "32", 4, 47, 2},  {2, "11", 20, 11, 1}, {1, "12", 1, 53, 2}};
    QVariantList out;
    // Seven values a row; every group gets the full term, even those whose workload starts later
    // or ends sooner.
    for (const G& g : kGroups) out << g.ido << U(g.naim) << g.ida << g.idp << g.idf << kTermStart << kTermEnd;
    return out;
}

QVariantList SampleHoli() {
    const char* const newYear = "Новогодние каникулы";
    const char* const glory = "День воинской славы России";
    struct H {
        int day, mn;
        const char* naim;
    };
    // Day comes before month, so {4, 11} is 4 November. No year is stored.
    const H kDays[] = {{1, 1, newYear},
                       {2, 1, newYear},
                       {3, 1, newYear},
                       {4, 1, newYear},
                       {5, 1, newYear},
                       {7, 1, "Рождество Христово"},
                       {23, 2, glory},
                       {8, 3, "Международный женский день"},
                       {1, 5, "Праздник Весны и Труда"},
                       {9, 5, glory},
                       {12, 6, "День России"},
                       {4, 11, "День народного единства"}};
    QVariantList out;
    for (const H& h : kDays) out << h.day << h.mn << U(h.naim);
    return out;
}

QStringList SampleNagrFields() {
    // The column order of the values nagrValues writes, one name for each of its nine values.
    return {QStringLiteral("IDP"),   QStringLiteral("IDG"),   QStringLiteral("IDD"),
            QStringLiteral("IDT"),   QStringLiteral("IDA"),   QStringLiteral("CHSEM"),
            QStringLiteral("DATNN"), QStringLiteral("DATKK"), QStringLiteral("IDGG")};
}

// Each set is parsed afresh and given on its own. The second set's rows carry no key, so they must
// be added after the first's for the keys to agree with allNagr.
QVariantList SampleNagr1() { return nagrValues(parseNagr(kNagr1, kNagr1Count)); }
QVariantList SampleNagr2() { return nagrValues(parseNagr(kNagr2, kNagr2Count)); }

// A single row, matched by position to the columns named beside the values. KN 2 and DN 6 describe
// the cycle kLessons is laid out in, two weeks of six days; loadLimits reads them back as KolNed
// and KolDn.
QVariantList SampleRasp() {
    // Booleans are given as 1 and 0; the column turns them into True and False.
    return {QDate(2020, 9, 1),
            QDate(2020, 12, 31),
            0,  // FW
            0,  // SelKab
            0,  // LockOR
            QDate(2020, 9, 20),
            1,  // VEROS
            2,  // KN
            6,  // DN
            8,  // URMAX
            4,  // MAXAV
            1,  // MINAV
            2,  // MAXPGG
            0,  // URNUL
            1,  // PrZap
            U("Областное государственное образовательное учреждение \"Сельскохозяйственный колледж\""),
            U("Директор"),
            U("И.П. Сергеев"),
            U("Диспетчер"),
            U("Н.А. Кравцова"),
            1,  // DIR_P
            1,  // OTV_P
            1,  // TIME_P
            1,  // DEL_STR
            4,  // RD_SC
            U("396000, Воронежская обл., г. Лиски, ул. Коллективная, д. 25")};
}

QVariantList SampleUrTime() {
    // A lesson number covers two halves with a short break between them, hence two times for each
    // of the four numbers.
    static const char* const kHalves[4][2] = {{"8.00-8.45", "8.50-9.35"},
                                              {"9.45-10.30", "10.35-11.20"},
                                              {"12.20-13.05", "13.10-13.55"},
                                              {"14.05-14.50", "14.55-15.40"}};
    // Takes ur from 1 to 4 only. For 1 it gives "8.00-8.45", a line break and "8.50-9.35" as one
    // value.
    auto text = [](int ur) { return U(kHalves[ur - 1][0]) + QStringLiteral("\r\n") + U(kHalves[ur - 1][1]); };
    QVariantList out;
    // Group 1 lesson by lesson, then the other groups lesson number by lesson number.
    for (int ur = 1; ur <= 4; ++ur) out << ur << text(ur) << 1;
    // With the four rows of group 1 this makes 100 rows, four for each of the 25 groups in
    // SampleSpgrup; a group added there needs the bound raised here.
    for (int ur = 1; ur <= 4; ++ur)
        for (int g = 2; g <= 25; ++g) out << ur << text(ur) << g;
    return out;
}

QStringList SampleUrokiFields() {
    // Sixteen names, in the order in which SampleUroki writes its values.
    return QStringLiteral("DAT UR IDP IDG IDGG IDA IDD IDN IDR ZP MORE IDI IDNN IDU DT HAND").split(u' ');
}

// Gives one of the ten consecutive slices of kLessons as flat rows; a set number outside 1 to 10
// gives an empty list. The table keeps only what differs between lessons, and the rest comes from
// the workload row.
QVariantList SampleUroki(int set) {
    if (set < 1 || set > 10) return {};
    int first = 0;
    // The sets lie back to back, so a set starts where the sizes before it end: with sizes 100 and
    // 90, set 2 would cover indexes 100 to 189.
    for (int s = 1; s < set; ++s) first += kLessonSetSizes[s - 1];
    // Keeps the slice inside the table should the sizes add up to more than kLessonCount.
    const int last = std::min(first + kLessonSetSizes[set - 1], kLessonCount);
    const QList<NagrRow>& nagr = allNagr();
    // A Monday, as it must be, because day 0 of a lesson row is Monday of week 1.
    const QDate cycleStart(1999, 9, 6);
    // A fixed date rather than today's, so the lesson rows come out the same on every build.
    const QDate stamp(2020, 8, 9);
    QVariantList out;
    out.reserve((last - first) * 16);
    for (int i = first; i < last; ++i) {
        const LessonRow& l = kLessons[i];
        // Workload keys start at 1 and the list at 0. idn must lie between 1 and the number of
        // rows in both sets together, as nothing checks it here.
        const NagrRow& n = nagr.at(l.idn - 1);
        // Six lesson days are spread over seven calendar days, so Sunday is left out. Day 8 is
        // week 8 / 6 = 1 and weekday 8 % 6 = 2, nine days on: Wednesday, 15 September 1999.
        const QDate dat = cycleStart.addDays(7 * (l.day / 6) + l.day % 6);
        // The classroom is the lesson's own, not the workload's fixed one. IDR 1 and ZP 0 are what
        // MarkBeyondNorm selects lessons by, and it later corrects the MORE written here as 0.
        out << dat << int(l.ur) << n.idp << n.idg << n.idgg << int(l.ida) << n.idd << int(l.idn) << 1 << 0 << 0 << 0
            << 0 << 0 << stamp << 0;
    }
    return out;
}

// Each of these finds its start from the set sizes anew, so they share no position and can be
// called in any order.
QVariantList SampleUroki1() { return SampleUroki(1); }
QVariantList SampleUroki2() { return SampleUroki(2); }
QVariantList SampleUroki3() { return SampleUroki(3); }
QVariantList SampleUroki4() { return SampleUroki(4); }
QVariantList SampleUroki5() { return SampleUroki(5); }
QVariantList SampleUroki6() { return SampleUroki(6); }
QVariantList SampleUroki7() { return SampleUroki(7); }
QVariantList SampleUroki8() { return SampleUroki(8); }
QVariantList SampleUroki9() { return SampleUroki(9); }
QVariantList SampleUroki10() { return SampleUroki(10); }

// Nine values a student. idg is a position in SampleSpgrup, so the students depend on the order of
// the groups there.
QVariantList SampleStud() {
    QVariantList out;
    out.reserve(kStudentCount * 9);
    for (int i = 0; i < kStudentCount; ++i) {
        const StudentRow& s = kStudents[i];
        // The three birth numbers become one date here; a combination that is no calendar day
        // would give an invalid QDate, not an error. The last value is a blank text that keeps the
        // row at nine.
        out << U(s.fam) << U(s.im) << U(s.otch) << s.idg << s.idgg << s.pol << QDate(s.year, s.month, s.day) << U(s.doc)
            << QString();
    }
    return out;
}
