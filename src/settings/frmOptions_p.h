/*
 * Small inline helpers turn widget contents into plain values, read text from the shared settings
 * recordset with Null handled, and keep a copy of the globals that mirror it. row() and asByte()
 * fail by throwing vb::RuntimeError, so a pass using them can end midway. A Mirror made before the
 * first change lets its holder put the globals back by calling restore().
 */
#pragma once
// What the settings dialog's pages and its OK pass share: the stores' sections, the readers of the boxes and the
// settings row, the texts of the OK pass's questions and refusals, and the program-wide mirror of the row.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "data/globals.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace options_detail {
inline const QString kUser = QStringLiteral("User");
inline const QString kSettings = QStringLiteral("Settings");

inline QString boxText(const QCheckBox* b) { return QString::number(BoxValue(b)); }
// A box in the partially checked state counts as ticked, since just the Unchecked state is ruled
// out.
inline bool ticked(const QCheckBox* b) { return b->checkState() != Qt::Unchecked; }

// Throws error 91 when no recordset is set, so callers never dereference a null rsRasp. The
// reference is valid while rsRasp keeps the same object.
inline dao::Recordset& row() {
    if (!rsRasp) throw vb::RuntimeError(91, QStringLiteral("Переменная объекта не задана"));
    return *rsRasp;
}
// A Null field and an empty text both come back as an empty string; a caller that must tell them
// apart has to read the field itself.
inline QString rowText(dao::Recordset& rs, const char* field) {
    const QVariant v = rs.value(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}
// A byte setting; a larger number is refused like a control refuses it.
inline int asByte(double v) {
    // The test runs on the fraction before the cast drops it: 254.9 gives 254, while 255.5 and
    // -0.5 are refused.
    if (v < 0 || v > 255) throw vb::RuntimeError(6, QStringLiteral("Переполнение"));
    return static_cast<int>(v);
}
inline double num(const QVariant& v) { return vb::Val0(v); }
// A box holding nothing but spaces gives an invalid QVariant, whose isNull() is true, not an empty
// string; " 12 " gives the text "12".
inline QVariant trimmedOrNull(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

inline const char* const kM1 =
    "Максимальное количество используемых пар (часов) в день будет увеличено, так как в основном или текущем "
    "расписании имеются соответствующие занятия или запреты.";
inline const char* const kM2 =
    "Невозможно изменить количество недель, так как изменения в основном расписании запрещены. Чтобы разрешить "
    "изменения снимите флажок на вкладке \"Общие\": \"Запретить изменения в основном расписаний\".";
inline const char* const kM3 =
    "Вы уменьшаете период основного расписания, но в неделе, которая будет скрыта имеются назначенные занятия, "
    "поэтому изменить период основного расписания невозможно. Сначала отмените занятия или удалите основное "
    "расписание.";
inline const char* const kQ1 =
    "Основное расписание уже существует. Добавляемые недели будут пусты. Вы уверены, что хотите изменить "
    "количество недель в основном расписании?";
inline const char* const kM4 =
    "Невозможно изменить количество дней в неделе, так как изменения в основном расписании запрещены. Чтобы "
    "разрешить изменения снимите флажок на вкладке \"Общие\".";
inline const char* const kQ2 =
    "Основное расписание уже существует. Изменения отразятся на плановых показателях. Вы уверены, что хотите "
    "изменить количество дней в неделе?";
inline const char* const kM5 =
    "Поскольку в основном или текущем расписании имеются назначенные занятия или запреты на нулевую пару (час), "
    "то использование нулевых пар (часов) не будет отключено.";
inline const char* const kQ3 =
    "Изменение значения параметра \"Занятий в день одного предмета\" может негативно отразиться на качестве "
    "автоматически составляемого расписания! Лучше установить \"По расчету\". Применить выбранное Вами значение?";
inline const char* const kQ4 =
    "Вы изменили продолжительность занятия (урока). Если Вы уже создали расписание, то это может привести к "
    "серьезным изменениям показателей в отчетности. Применить выбранное Вами значение?";
inline const char* const kBusy =
    "Извините, но параметры расписания редактируются другим пользователем. Одновременное внесение изменений "
    "несколькими пользователями невозможно. Попробуйте изменить параметры в другое время.";

// The program-wide mirror of the settings row, as a pass found it.
struct Mirror {
    // The initialisers read the globals when the object is constructed: made while KolDn is 6, it
    // still holds 6 after KolDn becomes 5.
    int kolUr = KolUr, kolNed = KolNed, kolDn = KolDn, avtoUrPo = AvtoUrPo, avtoUrS = AvtoUrS, kolPgr = KolPgr,
        chasUr = ChasUr;
    bool nulUr = NulUr;
    // Nothing calls this on destruction, and it leaves the recordset untouched. A global added to
    // the fields above needs its line here too.
    void restore() const {
        KolUr = kolUr;
        KolNed = kolNed;
        KolDn = kolDn;
        AvtoUrPo = avtoUrPo;
        AvtoUrS = avtoUrS;
        KolPgr = kolPgr;
        ChasUr = chasUr;
        NulUr = nulUr;
    }
};

// The count comes back under the alias ID, so it is read as that field; rows with ZP set are left
// out.
inline QString lessonCountSql(int veros) {
    return QStringLiteral("SELECT Count(UROKI.ID) AS [ID] From UROKI WHERE (((UROKI.IDR)=") + QString::number(veros) +
           QStringLiteral(") AND ((UROKI.ZP)=False));");
}

inline void refocusCaller(const QString& caller) {
    // The name is captured by value because the lambda runs half a second later, when the argument
    // may be gone. Searching by name then also means a widget deleted meanwhile is just not found.
    QTimer::singleShot(500, qApp, [caller] {
        for (QWidget* w : QApplication::allWidgets()) {
            if (w->objectName() != caller) continue;
            w->activateWindow();
            w->setFocus();
        }
    });
}

inline QDateTime dateValue(const QDateEdit* e) { return QDateTime(e->date(), QTime(0, 0)); }

}  // namespace options_detail
