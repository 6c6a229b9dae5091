// The reference list definitions by kind, their fillers for combo boxes, list boxes, list views and the chooser's
// text, the name lookup by key, and the combo boxes' type-ahead. The report lists are reportlist.cpp; the
// multi-level chooser's window is settings/VibNom.
#include "lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <cmath>
#include <memory>
#include <optional>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace {

struct ListDef {
    int kind;
    const char* sql;
    const char* key;
    const char* shown;
};

// Kinds 10..16 and 19 have no query.
const ListDef kListDefs[] = {
    {ListTeachers, R"sql(SELECT SPPREP.* From SPPREP ORDER BY SPPREP.FAMIO;)sql", "IDP", "FAMIO"},
    {ListGroups, R"sql(SELECT SPGRUP.IDG, SPGRUP.NAIM, SPGRUP.NAIM AS GRP FROM SPGRUP ORDER BY SPGRUP.NAIM;)sql", "IDG",
     "GRP"},
    {ListRooms,
     R"sql(SELECT SPKAUD.*, trim(SPKAUD.KAUDI & "  " & SPKAUD.Memo) AS AUD From SPKAUD ORDER BY trim(SPKAUD.KAUDI & "  " & SPKAUD.Memo);)sql",
     "IDA", "AUD"},
    {ListRoomTypes, R"sql(SELECT SPAUD.* From SPAUD ORDER BY SPAUD.NAIM;)sql", "IDT", "NAIM"},
    {ListSpecialtyAbbrevs, R"sql(SELECT SPOTD.* From SPOTD ORDER BY SPOTD.Sokr;)sql", "IDO", "Sokr"},
    {ListDepartments, R"sql(SELECT SPKAF.* From SPKAF ORDER BY SPKAF.NAIM;)sql", "IDK", "NAIM"},
    {ListMonths, R"sql(SELECT MONTH.* From MONTH ORDER BY MONTH.MN;)sql", "mn", "NAIM"},
    {ListSpecialties,
     R"sql(SELECT SPOTD.*, TRIM("" & SPOTD.KOD & "  " & SPOTD.NAIM) AS OTD From SPOTD ORDER BY SPOTD.NAIM;)sql", "IDO",
     "OTD"},
    {ListSubjects, R"sql(SELECT SPPRED.* From SPPRED ORDER BY SPPRED.NAIM;)sql", "idd", "NAIM"},
    {ListSpecialtyNames, R"sql(SELECT SPOTD.* From SPOTD ORDER BY SPOTD.KOD;)sql", "IDO", "NAIM"},
    {ListLessonTypes, R"sql(SELECT SPTIPZ.* From SPTIPZ ORDER BY SPTIPZ.NAIM;)sql", "IDZ", "NAIM"},
    {ListGroupTypes, R"sql(SELECT SPTIPG.* From SPTIPG ORDER BY SPTIPG.NAIM;)sql", "IDF", "NAIM"},
    {ListProjects,
     R"sql(SELECT SPRASP.*, "" & CStr([SPRASP]![IDR]) & IIF([SPRASP]![DEY],"*","") & ". " & Format([SPRASP]![DAT1],"dd/mm/yyyy") & "-" & Format([SPRASP]![DAT2],"dd/mm/yyyy") & " " & [SPRASP]![MEMO] AS PRO FROM SPRASP ORDER BY SPRASP.IDR;)sql",
     "IDR", "PRO"},
    {ListStudyKinds, R"sql(SELECT SPVID.* From SPVID ORDER BY SPVID.NAIM;)sql", "IDV", "NAIM"},
    {ListGroupNames, R"sql(SELECT naim,idg from spgrup order by naim;)sql", "idg", "naim"},
    {ListProjectDates, R"sql(SELECT *,dat1 & " - " & dat2 as n from sprasp;)sql", "idr", "n"},
};

struct NaimDef {
    int kind;
    const char* sqlBeforeKey;
    const char* column;
};

const NaimDef kNaimDefs[] = {
    {ListTeachers, R"sql(SELECT SPPREP.* From SPPREP WHERE ((SPPREP.IDP)=)sql", "FAMIO"},
    {ListGroups, R"sql(SELECT SPGRUP.IDG, SPGRUP.NAIM, SPGRUP.NAIM AS GRP FROM SPGRUP WHERE ((SPGRUP.IDG)=)sql", "GRP"},
    {ListRooms,
     R"sql(SELECT SPKAUD.*, trim(SPKAUD.KAUDI & "  " & SPKAUD.Memo) AS AUD From SPKAUD WHERE ((SPKAUD.IDA)=)sql",
     "AUD"},
    {ListRoomTypes, R"sql(SELECT SPAUD.* From SPAUD WHERE ((SPAUD.IDT)=)sql", "NAIM"},
    {ListSpecialtyAbbrevs, R"sql(SELECT SPOTD.* From SPOTD WHERE ((SPOTD.IDO)=)sql", "Sokr"},
    {ListDepartments, R"sql(SELECT SPKAF.* From SPKAF WHERE ((SPKAF.IDK)=)sql", "NAIM"},
    {ListMonths, R"sql(SELECT MONTH.* From MONTH WHERE ((MONTH.MN)=)sql", "NAIM"},
    {ListSpecialties,
     R"sql(SELECT SPOTD.*, TRIM("" & SPOTD.KOD & "  " & SPOTD.NAIM) AS OTD From SPOTD WHERE ((SPOTD.IDO)=)sql", "OTD"},
    {ListSubjects, R"sql(SELECT SPPRED.* From SPPRED WHERE ((SPPRED.IDD)=)sql", "NAIM"},
    {ListSpecialtyNames, R"sql(SELECT SPOTD.* From SPOTD WHERE ((SPOTD.IDO)=)sql", "NAIM"},
    {ListSubgroups, "", ""},
    {ListDepartmentOfTeacher, R"sql(SELECT SPPREP.* From SPPREP WHERE ((SPPREP.IDP)=)sql", "IDK"},
    {ListSpecialtyOfGroup, R"sql(SELECT SPGRUP.* FROM SPGRUP WHERE ((SPGRUP.IDG)=)sql", "IDO"},
    {ListTypeOfRoom, R"sql(SELECT SPKAUD.* From SPKAUD WHERE (((SPKAUD.IDA)=)sql", "IDT"},
    {ListRoomOfTeacher, R"sql(SELECT SPPREP.* From SPPREP WHERE ((SPPREP.IDP)=)sql", "IDA"},
    {ListRoomOfGroup, R"sql(SELECT SPGRUP.* FROM SPGRUP WHERE ((SPGRUP.IDG)=)sql", "IDA"},
    {ListRoles, R"sql(SELECT USERS.* From USERS WHERE ((USERS.IDU)=)sql", "IDU"},
    {ListLessonTypes, R"sql(SELECT SPTIPZ.* From SPTIPZ WHERE ((SPTIPZ.IDZ)=)sql", "IDZ"},
    {ListGroupTypes, R"sql(SELECT SPTIPG.* From SPTIPG WHERE ((SPTIPG.IDF)=)sql", "IDF"},
};

static_assert(std::size(kNaimDefs) == 19, "one name lookup per kind 0..18, in kind order");

const ListDef* listDef(int kind) {
    for (const ListDef& d : kListDefs)
        if (d.kind == kind) return &d;
    return nullptr;
}

// A key read as a number: empty, non-numeric or out-of-range keys read as 0.
qint32 keyOf(const QVariant& v) {
    if (v.isNull()) return 0;
    bool ok = false;
    const double x = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(x)) return 0;
    try {
        return vb::CLng(x);
    } catch (...) {
        // A number beyond the range of whole numbers names no row.
        return 0;
    }
}

QString subgroupText(int i) {
    return i == 0 ? QStringLiteral("0 (") + Term(QStringLiteral("группа")) + QStringLiteral(" полностью)")
                  : QString::number(i);
}

struct FixedItem {
    QString text;
    std::optional<qint32> datum;
};

// The fixed lists; nullopt for a kind that is filled from its query.
std::optional<QList<FixedItem>> fixedList(int kind) {
    QList<FixedItem> items;
    switch (kind) {
        case ListSubgroups:
            for (int i = 0; i <= KolPgr; ++i) items << FixedItem{subgroupText(i), i};
            return items;
        case ListRoles:
            return QList<FixedItem>{{QStringLiteral("Администратор"), 0},
                                    {QStringLiteral("Диспетчер"), 1},
                                    {QStringLiteral("Пользователь"), 2}};
        case ListSexes:
            return QList<FixedItem>{{QStringLiteral("Мужской"), std::nullopt},
                                    {QStringLiteral("Женский"), std::nullopt}};
        case ListTimesheetForms:
            return QList<FixedItem>{{QStringLiteral("Форма Т-13"), 0}, {QStringLiteral("Форма ОКУД 0504421"), 1}};
        default: return std::nullopt;
    }
}

// Walks the rows of a kind's query, giving each row's shown value and key; false when the kind has no query
// or the query fails (then nothing, or only the rows read before the failure, were given).
template <typename Row>
bool forEachRow(int kind, Row row) {
    const ListDef* d = listDef(kind);
    if (!d || !DB || !DB->isOpen()) return false;
    try {
        auto rs = DB->OpenRecordset(QString::fromUtf8(d->sql), dao::dbOpenSnapshot);
        const QString key = QString::fromLatin1(d->key);
        const QString shown = QString::fromLatin1(d->shown);
        for (; !rs->Eof(); rs->MoveNext()) row(rs->value(shown), keyOf(rs->value(key)));
        CloseRs(rs);
        return true;
    } catch (...) {
        LogPassedError();
        return false;
    }
}

// What the fillers need of a combo box or a list box.
template <typename Control>
void fillItems(Control* control, int kind, bool keep) {
    if (!control) return;
    if (!keep) control->clear();
    auto add = [control](const QString& text, std::optional<qint32> datum) {
        control->addItem(text);
        // The datum goes on the item just added, so a list added to kept items keeps every item's key right.
        if (datum) control->setItemData(control->count() - 1, *datum, Qt::UserRole);
    };
    if (const auto fixed = fixedList(kind)) {
        for (const FixedItem& item : *fixed) add(item.text, item.datum);
        return;
    }
    forEachRow(kind, [&](const QVariant& shown, qint32 key) { add(shown.toString(), key); });
}

// QListWidget speaks of rows where a combo box speaks of items.
struct ListBox {
    QListWidget* w;
    void clear() { w->clear(); }
    void addItem(const QString& text) { w->addItem(text); }
    int count() const { return w->count(); }
    void setItemData(int row, const QVariant& v, int role) { w->item(row)->setData(role, v); }
};

}  // namespace

QVariant SprListDef(int kind, int part) {
    if (kind < 0 || kind > 23) return QVariant();
    const ListDef* d = listDef(kind);
    if (!d) return QStringLiteral("");
    switch (part) {
        case 0: return QString::fromUtf8(d->sql);
        case 1: return QString::fromLatin1(d->key);
        case 2: return QString::fromLatin1(d->shown);
        default: return QStringLiteral("");
    }
}

void FillList(QComboBox* control, int kind, bool keep) {
    if (!control) return;
    // A freshly filled combo box has nothing chosen until the user or the caller chooses.
    const int before = keep ? control->currentIndex() : -1;
    fillItems(control, kind, keep);
    control->setCurrentIndex(before);
}

bool ChooseProject(QComboBox* control, int project) {
    FillList(control, ListProjects);
    int index = control->findData(project);
    if (index < 0 && control->count() > 0) index = 0;
    if (index < 0) return false;
    control->setCurrentIndex(index);
    return true;
}

void FillList(QListWidget* control, int kind, bool keep) {
    if (!control) return;
    ListBox box{control};
    fillItems(&box, kind, keep);
}

void FillLVGroups(QTreeWidget* view, int kind) {
    if (!view) return;
    auto add = [view](const QString& text, qint32 key) {
        auto* item = new QTreeWidgetItem(view);
        item->setText(0, text);
        item->setText(1, QString::number(key));
    };
    if (kind == ListSubgroups) {
        for (int i = 0; i <= KolPgr; ++i) add(i == 0 ? QStringLiteral("0 (группа полностью)") : QString::number(i), i);
        return;
    }
    forEachRow(kind, [&](const QVariant& shown, qint32 key) { add(shown.toString(), key); });
}

QString FillChoice(int kind, QList<qint32>& ids) {
    QString s;
    if (kind == ListSubgroups) {
        for (int i = 0; i <= KolPgr; ++i) {
            s += QString::number(i);
            if (i == 0) s += QStringLiteral(" (группа полностью)");
            s += QStringLiteral("/*/");
            ids.resize(i + 2);
            ids[i] = i;
            ids[i + 1] = 0;
        }
    } else {
        int i = 0;
        forEachRow(kind, [&](const QVariant& shown, qint32 key) {
            // An empty name still makes an item, so that item k and key k stay together.
            s += shown.toString() + QStringLiteral("/*/");
            ids.resize(i + 2);
            ids[i] = key;
            ids[i + 1] = key;
            ++i;
        });
    }
    s.chop(3);
    return s;
}

QVariant GetNaim(int kind, qint32 key, const QString& column) {
    if (kind < 0 || kind > 18 || key == 0) return QVariant();
    const NaimDef& d = kNaimDefs[kind];
    QVariant result;
    if (d.sqlBeforeKey[0] != '\0') {
        const QString sql = QString::fromUtf8(d.sqlBeforeKey) + QString::number(key) +
                            (kind == ListTypeOfRoom ? QStringLiteral("));") : QStringLiteral(");"));
        result = GetFieldValue(sql, column.isEmpty() ? QString::fromLatin1(d.column) : column);
    } else {
        result = QStringLiteral("");
    }
    if (kind > ListSubgroups) return keyOf(result);
    return result;
}

// ---- Type-ahead ----

namespace {
// Choosing an item changes the text again; the inner call would find the same item, so it is left out and the
// outer call's selection is the one that stays.
bool g_completing = false;
}  // namespace

namespace {
// The part of the chosen item before the word the user is typing, when the item was found by a word inside it
// ("09.02.07  " of "09.02.07  Информационные системы" found by "Инф"): what follows it in the box is what was typed.
const char* const kTypedAfter = "typeAheadLead";

// Chooses item i for the typed text, which ends at `typedEnd` in the item's text, and leaves the rest selected for
// overtyping.
void completeWith(QComboBox* combo, int i, int typedEnd) {
    QLineEdit* edit = combo->lineEdit();
    const QString item = combo->itemText(i);
    g_completing = true;
    combo->setCurrentIndex(i);
    if (edit->text() != item) combo->setEditText(item);
    edit->setSelection(typedEnd, static_cast<int>(item.size()) - typedEnd);
    g_completing = false;
}

// Where a word of `item` begins with `typed` (letter case ignored), or -1: a word begins at the start or after a
// character that is neither a letter nor a digit.
qsizetype wordStartingWith(const QString& item, const QString& typed) {
    for (qsizetype w = 0; w + typed.size() <= item.size(); ++w) {
        if (!item[w].isLetterOrNumber() || (w > 0 && item[w - 1].isLetterOrNumber())) continue;
        if (QStringView(item).mid(w).startsWith(typed, Qt::CaseInsensitive)) return w;
    }
    return -1;
}
}  // namespace

void ComboAutoComplete(QComboBox* combo) {
    if (!QuickFind || !combo || g_completing) return;
    QLineEdit* edit = combo->lineEdit();
    if (!edit) return;
    const QString text = edit->text();
    if (text.isEmpty()) return;
    const int n = static_cast<int>(text.size());
    const QString typed = text.toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (item.left(n).toUpper() != typed) continue;
        combo->setProperty(kTypedAfter, QVariant());
        completeWith(combo, i, n);
        return;
    }
    // No item begins with it: the user may be typing a word the item shows further on (a specialty's name after its
    // code), so an item is found by any word of it the user reads.
    const QString lead = combo->property(kTypedAfter).toString();
    const QString word = !lead.isEmpty() && text.startsWith(lead) ? text.mid(lead.size()) : text;
    if (word.trimmed().isEmpty()) return;
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        const qsizetype w = wordStartingWith(item, word);
        if (w < 0) continue;
        combo->setProperty(kTypedAfter, item.left(w));
        completeWith(combo, i, static_cast<int>(w + word.size()));
        return;
    }
}

void ComboAutoFind(QComboBox* combo) {
    if (!QuickFind || !combo || !combo->lineEdit()) return;
    const QString text = combo->currentText();
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        combo->setCurrentIndex(i);
        if (combo->currentText() != text) combo->setEditText(text);
        return;
    }
    // A combo box never keeps a text that is not one of its items.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

void ComboSelTail(QComboBox* combo) {
    if (!QuickFind || !combo) return;
    QLineEdit* edit = combo->lineEdit();
    if (!edit) return;
    const QString selected = edit->selectedText();
    if (selected == edit->text()) return;
    const int a = static_cast<int>(selected.size());
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // At the very start there is nothing to the left: only the length grows.
    edit->setSelection(start > 0 ? start - 1 : 0, a + 1);
}

int ComboIndex(QComboBox* combo) {
    if (!combo || combo->count() == 0) return -1;
    // A selected item wins, also when the user has typed over its text since.
    if (combo->currentIndex() >= 0) return combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == combo->currentText()) return i;
    return -1;
}

namespace {

class TypeAheadFilter : public QObject {
public:
    TypeAheadFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Backspace && !(k->modifiers() & Qt::ShiftModifier)) ComboSelTail(combo_);
        } else if (e->type() == QEvent::FocusOut) {
            // Opening the drop-down list takes the focus too, but that is not leaving the combo.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) ComboAutoFind(combo_);
        }
        return false;
    }

private:
    QComboBox* combo_;
};

}  // namespace

void InstallTypeAhead(QComboBox* combo) {
    if (!combo) return;
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* filter = new TypeAheadFilter(combo);
    // The combo box holds the focus and hands its keys and focus changes straight to the line edit, past the
    // edit's filters; so the combo box is watched too. Events sent to the edit itself pass the edit's filter.
    combo->installEventFilter(filter);
    combo->lineEdit()->installEventFilter(filter);
    // Only the user's typing completes: text set by the program is left as it is set.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] { ComboAutoComplete(combo); });
}

QString SprTitle(int kind) {
    static const char* const titles[18] = {"Нагрузка",           "Специальности",
                                           "Учебные группы",     "Преподаватели",
                                           "Аудитории",          "Типы аудиторий",
                                           "Дисциплины",         "Кафедры",
                                           "Праздничные дни",    "Причины запретов",
                                           "Время занятий",      "Пользователи",
                                           "Типы занятий",       "",
                                           "Типы групп",         "Студенты",
                                           "Проекты расписаний", "Виды обучения"};
    return kind >= 0 && kind < 18 ? QString::fromUtf8(titles[kind]) : QString();
}
