/*
 * Prepares what a print test needs and reads back what the print saved. PrintDb empties the group
 * type, reason and holiday tables, creates the output folder and copies the templates into the
 * test's own directory. A test then fills the database through the add helpers, whose returned
 * keys link the later rows, and runs a print. Book opens the saved file at the path docs() builds,
 * and at() and text() turn its cells into comparable values.
 */
#pragma once
// A fresh database with teachers, groups of two group types, ban reasons and a holiday, the templates laid
// beside the program, and saved workbooks read back with the program's own reader.
#include <QDir>
#include <QFile>

#include "../current/calc_fixture.h"
#include "data/status.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"

namespace tstest {

// A saved workbook read back.
struct Book {
    // Held as long as the Book, because wb is a plain pointer obtained through it and is not
    // deleted here.
    std::unique_ptr<xl::Application> app = std::make_unique<xl::Application>();
    xl::Workbook* wb = nullptr;
    explicit Book(const QString& path) { wb = app->Workbooks().Open(path); }
    xl::Worksheet* sheet(const QString& name) const { return wb->Worksheets(name); }
    xl::Worksheet* first() const { return wb->Worksheets(1); }
    QStringList names() const {
        QStringList out;
        for (const auto& ws : wb->sheets()) out << ws->Name();
        return out;
    }
};

// A cell's value as the tests compare it: invalid when empty, a number, or a text (dates as their text).
inline QVariant at(const xl::Worksheet* ws, int r, int c) {
    const xl::CellValue v = ws->valueAt(r, c);
    if (auto s = std::get_if<QString>(&v)) return *s;
    if (std::get_if<double>(&v)) {
        // A date cell also holds a double, so only Value() tells it from a number; 3 September
        // 2024 comes back as "03.09.2024".
        const QVariant shown = const_cast<xl::Worksheet*>(ws)->Cells(r, c).Value();
        if (shown.typeId() == QMetaType::QDateTime) return shown.toDateTime().toString("dd.MM.yyyy");
        return std::get<double>(v);
    }
    // Being invalid, an empty cell stays distinct from a cell holding 0; text() loses that
    // difference between empty and "".
    return {};
}
inline QString text(const xl::Worksheet* ws, int r, int c) { return at(ws, r, c).toString(); }

class PrintDb : public CalcDb {
protected:
    void SetUp() override {
        // Goes first, as the steps below use the base fixture's dir_ and DB.
        CalcDb::SetUp();
        QDir().mkpath(dir_.file("Документы"));
        layTemplates();
        shell::setOpenRecorder(&ignoreOpen);
        // Clears text left by an earlier test, which could otherwise satisfy a check.
        SetStatusText(QString());
        setRasp("NAIM", QStringLiteral("Колледж связи № 54"));
        setRasp("MNJ", 2);
        DB->Execute("DELETE FROM SPTIPG");
        DB->Execute("DELETE FROM SPPRIH");
        DB->Execute("DELETE FROM HOLI");
    }

    static void ignoreOpen(const QString&) {}

    // Works on copies, so a test can remove a template without touching the source tree.
    void layTemplates() {
        const QString from = QStringLiteral(RASP_SOURCE_DIR) + "/resources/Шаблоны";
        QDir().mkpath(dir_.file("Шаблоны"));
        for (const char* name :
             {"Табель (шаблон).xlsx", "Табель (шаблон)1.xlsx", "Факт по группам за месяц (шаблон).xlsx"})
            QFile::copy(from + "/" + QString::fromUtf8(name), dir_.file("Шаблоны/" + QString::fromUtf8(name)));
    }

    int addTeacher(const QString& name, int idk, const QString& number = QString()) {
        DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, TABNOM) VALUES (?, ?, ?)",
                    {name, idk, number.isEmpty() ? QVariant() : QVariant(number)});
        // The highest key is the new row's as long as keys ascend and no other insert comes
        // between; the other add helpers rely on this too.
        return int(DB->OpenRecordset("SELECT Max(IDP) FROM SPPREP", dao::dbOpenSnapshot)->value(0).toInt());
    }
    int addType(const QString& name) {
        DB->Execute("INSERT INTO SPTIPG (NAIM) VALUES (?)", {name});
        return int(DB->OpenRecordset("SELECT Max(IDF) FROM SPTIPG", dao::dbOpenSnapshot)->value(0).toInt());
    }
    int addGroup(const QString& name, const QVariant& idf, int ido = 0) {
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDF, IDO) VALUES (?, ?, ?)", {name, idf, ido});
        return int(DB->OpenRecordset("SELECT Max(IDG) FROM SPGRUP", dao::dbOpenSnapshot)->value(0).toInt());
    }
    int addReason(const QString& code, bool allDay, bool workDay) {
        DB->Execute("INSERT INTO SPPRIH (NAIM, TABEL, ALLDAY, RABDAY) VALUES (?, ?, ?, ?)",
                    {QStringLiteral("Причина ") + code, code, allDay, workDay});
        return int(DB->OpenRecordset("SELECT Max(IDI) FROM SPPRIH", dao::dbOpenSnapshot)->value(0).toInt());
    }
    // A lesson of the current timetable; `stream` its stream number.
    void lesson(int idp, int idg, QDate dat, int ur, int stream = 0, int idn = 0) {
        const int id = addLesson(idn, dat, ur, 0, false, idp, idg);
        // Stream 0 leaves IDNN as addLesson wrote it.
        if (stream) DB->Execute("UPDATE UROKI SET IDNN=? WHERE ID=?", {stream, id});
    }
    // `reason` is a key returned by addReason; the ban carries 0 as its workload line.
    void ban(int idp, int idg, QDate dat, int ur, int reason) {
        const int id = addLesson(0, dat, ur, 0, true, idp, idg);
        DB->Execute("UPDATE UROKI SET IDI=? WHERE ID=?", {reason, id});
    }

    QString docs(const QString& name) const { return dir_.file("Документы/" + name); }
};

}  // namespace tstest
