// A failed Undo or Redo walk is passed over with its status line, and leaves its trace in the usage log: one line
// naming the command and the walk's step.
#include <QRegularExpression>

#include "calc_fixture.h"
#include "current/undo.h"
#include "data/journal.h"
#include "data/status.h"

namespace {

class UndoLog : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        setRasp("DATNT", QDate(2026, 9, 1));
        setRasp("DATKT", QDate(2026, 12, 31));
        setRasp("DATR", QDate(2026, 10, 1));
        OpenJournal();
        ResetUndoRedo();
        idn_ = addWorkload(3, 4, 40, QDate(2026, 9, 1), QDate(2026, 12, 31));
    }
    void TearDown() override {
        CloseRs(rsLast);
        CalcDb::TearDown();
    }

    // What the board's assign command does: one lesson, one journal row.
    int assign(QDate d, int ur) {
        BeginJournalGroup();
        auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
        rs->AddNew();
        rs->setValue("DAT", d);
        rs->setValue("UR", ur);
        rs->setValue("IDN", idn_);
        rs->setValue("IDP", 3);
        rs->setValue("IDG", 4);
        rs->setValue("IDR", 0);
        rs->setValue("ZP", false);
        rs->setValue("MORE", false);
        const int id = rs->value("ID").toInt();
        JournalAppend(*rs, 1, "назначение занятия", true);
        rs->Update();
        После_действия();
        return id;
    }

    // What the board's classroom substitution does: one changed row.
    void replaceClassroom(int id, int ida) {
        BeginJournalGroup();
        auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=?", dao::dbOpenDynaset, {id});
        JournalAppend(*rs, 2, "замену аудитории", false);
        rs->Edit();
        rs->setValue("IDA", ida);
        rs->Update();
        После_действия();
    }

    QString log() const { return QString::fromUtf8(testutil::readFile(dir_.file("logger"))); }

    int idn_ = 0;
};

}  // namespace

// The lesson whose classroom was substituted vanished behind the journal's back: the walk that would reverse or
// repeat the substitution fails. The user sees the status line; the log has one line of the error passed over.
TEST_F(UndoLog, AFailedWalkLeavesOneLineInTheUsageLog) {
    const struct {
        const char* command;
        bool redo;
        const char* status;
    } cases[] = {
        {"Отменить", false, "Последнее действие не было отменено."},
        {"Вернуть", true, "Действие не было возвращено."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM [LAST]");
        rsLast->Requery();
        ResetUndoRedo();
        QFile::remove(dir_.file("logger"));
        const int a = assign(QDate(2026, 9, 7), 1);
        replaceClassroom(a, 9);
        if (c.redo) {
            UndoLast();
            ASSERT_EQ(StatusText(), "Последнее действие отменено.");
        }
        DB->Execute("DELETE FROM UROKI WHERE ID=?", {a});
        WriteLog(QString::fromUtf8(c.command));
        c.redo ? RedoLast() : UndoLast();
        EXPECT_EQ(StatusText(), QString::fromUtf8(c.status));
        const QString text = log();
        const QRegularExpression line(QStringLiteral("Пропущена ошибка \\(команда \"%1\", шаг undo\\.cpp:\\d+\\): \\S")
                                          .arg(QRegularExpression::escape(QString::fromUtf8(c.command))));
        EXPECT_EQ(text.count(line), 1) << text.toStdString();
    }
}
