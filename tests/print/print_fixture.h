#pragma once
// A fresh database with the full schema for the timetable prints, the grid templates beside the program,
// "Документы" for the saved workbooks, and a reader of what a print saved.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/globals.h"
#include "data/status.h"
#include "data/utils.h"
#include "override.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "print/printchoice.h"
#include "schemadb.h"
#include "testutil.h"

namespace printtest {

inline QStringList opened;
inline void recordOpen(const QString& path) { opened << path; }

// A saved workbook read back with the program's own reader.
struct Book {
    std::unique_ptr<xl::Application> app = std::make_unique<xl::Application>();
    xl::Worksheet* ws = nullptr;
    explicit Book(const QString& path) {
        if (!path.isEmpty()) ws = app->Workbooks().Open(path)->ActiveSheet();
    }
    QString text(int r, int c) const {
        const xl::CellValue v = ws->valueAt(r, c);
        if (auto d = std::get_if<double>(&v)) return QString::number(*d);
        if (auto s = std::get_if<QString>(&v)) return *s;
        return {};
    }
    bool merged(int r1, int c1, int r2, int c2) const {
        const auto& m = ws->merges();
        return std::find(m.begin(), m.end(), xl::Rect{r1, c1, r2, c2}) != m.end();
    }
    // The merged area that holds the cell, or the cell alone.
    xl::Rect mergeAt(int r, int c) const {
        for (const xl::Rect& m : ws->merges())
            if (m.contains(r, c)) return m;
        return {r, c, r, c};
    }
    int fill(int r, int c) const { return ws->Cells(r, c).Interior().ColorIndex(); }
    int rightLine(int r, int c) const { return ws->Cells(r, c).Borders(xl::xlEdgeRight).LineStyle(); }
};

// The timetable prints' templates, from the source tree into the program folder's "Шаблоны".
inline void copyTemplates(testutil::TempAppDir& dir) {
    const QString from = testutil::fixturesDir() + "/../../resources/Шаблоны";
    QDir().mkpath(dir.file("Шаблоны"));
    for (const char* name : {"Расписание на день (шаблон).xlsx", "Расписание на период (шаблон).xlsx",
                             "Листок замены (шаблон).xlsx", "Расписание преподавателя (шаблон).xlsx",
                             "Основное расписание (шаблон).xlsx", "Основное на 2 недели (шаблон).xlsx"})
        QFile::copy(from + "/" + name, dir.file(QString("Шаблоны/") + name));
}

// The usage log read a piece at a time: each call gives the lines that say an error was passed over, written
// since the last call (or since the reader was made), so a table of prints can name the print that wrote one.
class PassedErrors {
public:
    explicit PassedErrors(QString log) : log_(std::move(log)), read_(QFileInfo(log_).size()) {}
    // The whole log's.
    QStringList sinceStart() {
        read_ = 0;
        return sinceLast();
    }
    QStringList sinceLast() {
        QFile f(log_);
        QStringList lines;
        if (!f.open(QIODevice::ReadOnly)) return lines;
        // A log rotated in between starts again from its beginning.
        if (f.size() < read_) read_ = 0;
        f.seek(read_);
        const QString text = QString::fromUtf8(f.readAll());
        read_ = f.pos();
        for (const QString& line : text.split(u'\n'))
            if (line.contains(QStringLiteral("Пропущена ошибка"))) lines << line.trimmed();
        return lines;
    }

private:
    QString log_;
    qint64 read_ = 0;
};

}  // namespace printtest

class PrintDb : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolNedKept_{KolNed}, kolDnKept_{KolDn}, kolUrKept_{KolUr}, kolPgrKept_{KolPgr},
        chasUrKept_{ChasUr};
    testutil::Override<bool> printBigKept_{PrintBig};
    testutil::Override<QString[3]> termNameKept_{TermName};

protected:
    void SetUp() override {
        path_ = dir_.file("test.db");
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        KolNed = 1;
        KolDn = 6;
        KolUr = 8;
        KolPgr = 2;
        ChasUr = 2;
        PrintBig = false;
        TermName[0] = "Преподаватель";
        TermName[1] = "Группа";
        TermName[2] = "Аудитория";
        setRasp("UrMax", 8);
        setRasp("DIR_P", false);
        setRasp("OTV_P", false);
        setRasp("TIME_P", false);
        setRasp("DEL_STR", false);
        setRasp("RD_SC", 4);
        copyTemplates();
        QDir().mkpath(dir_.file("Документы"));
        printtest::opened.clear();
        shell::setOpenRecorder(&printtest::recordOpen);
        SetStatusText(QString());
    }
    void TearDown() override {
        CloseRs(rsRasp);
        if (DB) DB->Close();
        DB.reset();
    }

    void copyTemplates() { printtest::copyTemplates(dir_); }

    void setRasp(const QString& field, const QVariant& value) {
        rsRasp->MoveFirst();
        rsRasp->Edit();
        rsRasp->setValue(field, value);
        rsRasp->Update();
    }

    struct Lesson {
        QDate dat;
        int ur = 1;
        int idp = 0, idg = 0, idgg = 0, ida = 0, idd = 0;
        int idr = 0;
        int idnn = 0;
        bool ban = false;
        int idi = 0;
    };
    int add(const Lesson& l) {
        auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
        rs->AddNew();
        const int key = rs->value("ID").toInt();
        rs->setValue("DAT", l.dat);
        rs->setValue("UR", l.ur);
        rs->setValue("IDP", l.idp);
        rs->setValue("IDG", l.idg);
        rs->setValue("IDGG", l.idgg);
        rs->setValue("IDA", l.ida);
        rs->setValue("IDD", l.idd);
        rs->setValue("IDR", l.idr);
        rs->setValue("IDNN", l.idnn);
        rs->setValue("IDN", 0);
        rs->setValue("ZP", l.ban);
        rs->setValue("IDI", l.idi);
        rs->setValue("MORE", false);
        rs->Update();
        return key;
    }

    void addGroup(const QString& name, int ido = 1) {
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP) VALUES (?, ?, 0, 0)", {name, ido});
    }
    // A workload row, which a group needs to be printed by the forms that test for work.
    void addWorkload(int idg, int idp = 1) {
        DB->Execute("INSERT INTO SPNAGR (IDP, IDG, IDD, CH) VALUES (?, ?, 1, 10)", {idp, idg});
    }
    void addTeacher(const QString& name) { DB->Execute("INSERT INTO SPPREP (FAMIO, IDK) VALUES (?, 0)", {name}); }
    void addRoom(const QString& name) { DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT) VALUES (?, 0)", {name}); }
    void addSubject(const QString& name) { DB->Execute("INSERT INTO SPPRED (NAIM) VALUES (?)", {name}); }
    void addReason(const QString& name) { DB->Execute("INSERT INTO SPPRIH (NAIM) VALUES (?)", {name}); }

    // The usual small institution: specialty "ИС", teachers Иванов (1) and Петров (2), rooms 101 (1) and
    // 202 (2), subjects Математика (1) and Физика (2), ban reason Болезнь (`illness`).
    void smallInstitution() {
        DB->Execute("INSERT INTO SPOTD (KOD, NAIM, SOKR) VALUES ('09.02.07', 'Информационные системы', 'ИС')");
        addTeacher("Иванов И.И.");
        addTeacher("Петров П.П.");
        addRoom("101");
        addRoom("202");
        addSubject("Математика");
        addSubject("Физика");
        addReason("Болезнь");
        illness = reasonKey("Болезнь");
    }
    int reasonKey(const QString& name) {
        auto rs = DB->OpenRecordset("SELECT IDI FROM SPPRIH WHERE NAIM=?", dao::dbOpenSnapshot, {name});
        return rs->value("IDI").toInt();
    }

    testutil::TempAppDir dir_;
    QString path_;
    int illness = 0;  // the key of the reason "Болезнь"
};
