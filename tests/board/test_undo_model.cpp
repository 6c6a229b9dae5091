// Undo and Redo against a plain model: seeded random sequences of the board's journalled commands, Undo, Redo, the
// file closed and opened again, compacted and checked. After every step the lessons must be what the model says:
// the state after the command the journal's position stands on, nothing applied twice, no lesson row doubled, and
// every workload row's placed count equal to its lessons. The sequences' count and length can be raised with
// RASP_UNDO_MODEL_SEQUENCES and RASP_UNDO_MODEL_SEED (the first seed); a failure prints its seed and its steps.
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "board/bans.h"
#include "board/removal.h"
#include "current/workingstate.h"
#include "lessonops_fixture.h"
#include "shell/dbfile.h"

namespace {

// The lessons as the user sees them, every value but the key (Undo and Redo give a lesson back under a new one),
// sorted: the flag of a lesson beyond the norm included.
QStringList lessonsSeen() {
    return LessonOps::dump(
        "SELECT DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, IDI, IDNN, IDU, DT, HAND, MORE FROM UROKI "
        "ORDER BY DAT, UR, IDP, IDG, IDGG, ZP, IDN, IDR, IDA, IDD, IDI, MORE");
}

// The journalled history as the user can reach it: the state after each command still in the journal, where the
// position stands, and how far back Undo may go in this run.
struct Model {
    QList<QStringList> states;  // states[0]: before the first command of the sequence
    int position = 0;           // the state in effect
    int floor = 0;              // Undo never goes below it: the commands of an earlier run

    bool undoable() const { return position > floor; }
    bool redoable() const { return position + 1 < states.size(); }
    void command(const QStringList& after) {
        states.resize(position + 1);
        states << after;
        ++position;
    }
    // The file opened again: what is in effect stays, nothing before it is undone, nothing after it redone.
    void reopened() {
        states.resize(position + 1);
        floor = position;
    }
};

class UndoModel : public LessonOps {
protected:
    void SetUp() override {
        LessonOps::SetUp();
        // Thousands of commits: the file lives in memory where there is a memory file system, so that the run
        // measures the program's work and not the disk's syncs.
        if (memoryDir_.isValid()) {
            CloseRs(rsLast);
            CloseRs(rsRasp);
            DB->Close();
            const QString there = memoryDir_.filePath(QStringLiteral("test.db"));
            ASSERT_TRUE(QFile::copy(path_, there));
            path_ = there;
            DB = dao::OpenDatabase(path_, true);
            rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        }
        setRasp("PrZap", false);
        dbfile::setHooks({[] { LoadWorkingState(); }, {}});
        PathBD = QFileInfo(path_).absoluteFilePath();
        // A user who says yes to every question and closes every message.
        ui::setTestMode([](const ui::Question& q) {
            const int buttons = ui::buttonsOf(q.style);
            return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
        });
    }
    void TearDown() override {
        ui::setTestMode([](const ui::Question& q) {
            ADD_FAILURE() << "Unscripted question: " << ui::describe(q).toStdString();
            return ui::button(ui::vbCancel);
        });
        dbfile::setHooks({});
        PathBD.clear();
        LessonOps::TearDown();
    }

    // A sequence starts on an empty timetable and an empty journal, as a new file.
    void startOver() {
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM [LAST]");
        settle();
        CloseRs(rsLast);
        OpenJournal();
        ResetUndoRedo();
    }

    // A random cell of a random timetable: the main timetable's first week or the current timetable after the
    // working date, the first two groups' columns, lessons 1 to 4.
    void pickCell(QRandomGenerator& r, QString& step) {
        const bool main = r.bounded(2) == 0;
        const qint32 group = r.bounded(3) == 0 ? is2 : is1;
        const QDate date = (main ? kMainTue : kTue).addDays(r.bounded(2));
        const int ur = 1 + static_cast<int>(r.bounded(4));
        show(1, group, date, ur, main);
        shownGroup_ = group;
        m.DragCopy = false;
        selectOnly(m, {CellIndex(0, ur - m.UrCur, 0)});
        step += QStringLiteral(" %1 %2 %3 урок %4")
                    .arg(main ? "осн." : "тек.", group == is1 ? "ИС-1" : "ИС-2", date.toString("dd.MM.yyyy"))
                    .arg(ur);
    }

    // One step of the user's; returns its words for the failure's report.
    QString step(QRandomGenerator& r, Model& model) {
        const qint64 journalBefore = JournalPosition();
        const int maxBefore = count("SELECT ID FROM [LAST]");
        QString step;
        const auto roomAnswer = [&r, this]() -> std::optional<qint32> {
            const qint32 rooms[] = {r101, r102, r201, r202};
            if (r.bounded(5) == 0) return std::nullopt;
            return rooms[r.bounded(4)];
        };
        const int what = static_cast<int>(r.bounded(100));
        bool journalled = true;
        if (what < 20) {
            pickCell(r, step);
            const qint32 idn = shownGroup_ == is2 ? wPetrov : (r.bounded(2) ? w1 : w2);
            step.prepend(QStringLiteral("назначить %1").arg(idn == wPetrov ? "Петров" : idn == w1 ? "мат." : "физ."));
            Nazn(m, WorkloadPick{true, QString::number(idn)}, roomAnswer);
        } else if (what < 30) {
            pickCell(r, step);
            const int to = static_cast<int>(r.bounded(4));
            step.prepend(QStringLiteral("перенести на урок %1:").arg(to + m.UrCur));
            DropLesson(m, CellIndex(0, to, 0), DragSource::Lesson, {}, roomAnswer);
        } else if (what < 40) {
            pickCell(r, step);
            step.prepend(QStringLiteral("отменить"));
            Otmn(m);
        } else if (what < 47) {
            pickCell(r, step);
            step.prepend(QStringLiteral("заменить аудиторию"));
            ChAu(m, roomAnswer);
        } else if (what < 54) {
            pickCell(r, step);
            step.prepend(QStringLiteral("запрет"));
            zapr(m, {});
        } else if (what < 72) {
            journalled = false;
            step = QStringLiteral("Отменить");
            UndoLast();
            if (model.undoable()) --model.position;
        } else if (what < 88) {
            journalled = false;
            step = QStringLiteral("Вернуть");
            RedoLast();
            if (model.redoable()) ++model.position;
        } else if (what < 94) {
            journalled = false;
            step = QStringLiteral("закрыть и открыть файл");
            EXPECT_TRUE(dbfile::SwitchTo(path_, false));
            model.reopened();
        } else if (what < 97) {
            journalled = false;
            step = QStringLiteral("сжать");
            dbfile::CompactCommand();
        } else {
            journalled = false;
            step = QStringLiteral("проверить");
            dbfile::CheckCommand();
        }
        if (journalled) {
            // A command that wrote a journal group is one more state; one that wrote nothing changed nothing.
            if (JournalPosition() != journalBefore || count("SELECT ID FROM [LAST]") != maxBefore)
                model.command(lessonsSeen());
        }
        return step;
    }

    // What must hold after every step; the first difference is reported with the steps that led to it.
    ::testing::AssertionResult holds(const Model& model) {
        const QStringList now = lessonsSeen();
        if (now != model.states[model.position])
            return ::testing::AssertionFailure()
                   << "the lessons are not the model's:\n  now: " << now.join("; ").toStdString()
                   << "\n  model: " << model.states[model.position].join("; ").toStdString();
        const int doubled = count(
            "SELECT Min(ID) FROM UROKI GROUP BY DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP HAVING Count(*) > 1");
        if (doubled > 0) return ::testing::AssertionFailure() << doubled << " lesson rows doubled";
        const QStringList placed = dump(
            "SELECT SPNAGR.IDN FROM SPNAGR WHERE Nz(SPNAGR.NAZNA, 0) <> (SELECT Count(*) FROM UROKI WHERE UROKI.IDN "
            "= SPNAGR.IDN AND UROKI.IDR = 1 AND UROKI.ZP = False)");
        if (!placed.isEmpty())
            return ::testing::AssertionFailure()
                   << "placed counts not equal to the lessons of workload " << placed.join(", ").toStdString();
        if (UndoRedo().undoEnabled != model.undoable() || UndoRedo().redoEnabled != model.redoable())
            return ::testing::AssertionFailure()
                   << "Undo " << UndoRedo().undoEnabled << " Redo " << UndoRedo().redoEnabled << ", the model: Undo "
                   << model.undoable() << " Redo " << model.redoable();
        return ::testing::AssertionSuccess();
    }

    qint32 shownGroup_ = 0;
    QTemporaryDir memoryDir_{QStringLiteral("/dev/shm/undo-model-XXXXXX")};
};

}  // namespace

TEST_F(UndoModel, RandomSequencesOfCommandsUndoAndRedoKeepTheLessonsTheModelSays) {
    const int sequences = qEnvironmentVariableIsSet("RASP_UNDO_MODEL_SEQUENCES")
                              ? qEnvironmentVariableIntValue("RASP_UNDO_MODEL_SEQUENCES")
                              : 300;
    const quint32 firstSeed = qEnvironmentVariableIsSet("RASP_UNDO_MODEL_SEED")
                                  ? static_cast<quint32>(qEnvironmentVariableIntValue("RASP_UNDO_MODEL_SEED"))
                                  : 1;
    int steps = 0, undone = 0, reopened = 0;
    for (quint32 seed = firstSeed; seed < firstSeed + static_cast<quint32>(sequences); ++seed) {
        QRandomGenerator r(seed);
        startOver();
        Model model;
        model.states << lessonsSeen();
        QStringList done;
        const int length = 20 + static_cast<int>(r.bounded(21));
        for (int i = 0; i < length; ++i) {
            done << step(r, model);
            ++steps;
            if (done.last() == QStringLiteral("Отменить")) ++undone;
            if (done.last().startsWith(QStringLiteral("закрыть"))) ++reopened;
            const ::testing::AssertionResult ok = holds(model);
            if (!ok) {
                ADD_FAILURE() << "seed " << seed << ", after step " << i + 1 << ":\n  "
                              << done.join("\n  ").toStdString() << "\n"
                              << ok.message();
                return;
            }
        }
    }
    std::printf("%d sequences, %d steps (%d Undo, %d files opened again)\n", sequences, steps, undone, reopened);
}
