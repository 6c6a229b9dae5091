#pragma once
// A command that can hold the program for seconds on a large institution (deleting the current timetable,
// publishing the site, the database check, a print of every teacher) runs to its end on the program's one thread as
// every command does, but gives the event loop a turn at its progress points: its window is painted again (the
// waiting text, the progress bar, whatever a question box closed just before had covered), and a button that stops
// it answers. While it runs the user's keys and clicks go nowhere else, so no command starts inside it and it is
// not started again: only the windows it opens itself (its questions) and the button that stops it take input,
// and no window closes at the user's hand. The program's own timers wait until it ends; painting goes on.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// The longest stretch between two turns of the event loop a command leaves on its own, in milliseconds: a turn
// comes at the first progress point after it. Tests set 0, so that every progress point turns the loop.
extern int LongCommandTurnMs;

class LongCommand {
public:
    // `text`, when not empty, goes to the status line. The pointer shows the program busy, and the event loop turns
    // at once, so that the text (and what a question answered just before covered) is painted before the work
    // starts. Any later text on the status line while the command runs is painted at once too.
    explicit LongCommand(const QString& text = QString());
    ~LongCommand();
    LongCommand(const LongCommand&) = delete;
    LongCommand& operator=(const LongCommand&) = delete;

    // Lets `button` take the user's click while the command runs; its own handler asks the command to stop.
    void allowStop(QWidget* button);
    void askStop() { stopAsked_ = true; }
    bool stopAsked() const { return stopAsked_; }

    // A progress point of the work: the event loop turns when its last turn is LongCommandTurnMs old or older.
    // True once the user has asked the command to stop.
    bool turn();

    // The progress point of whatever long command runs now (the innermost), for work that does not know its
    // command (a print's rows); nothing when none runs. True once that command was asked to stop.
    static bool Turn();
    // The same without waiting for the period: something the user waits to see was just put on the screen (the
    // status line's new text).
    static void TurnNow();
    // The last moment the innermost command can still be stopped (a print's workbook packed, about to take its name):
    // the event loop turns now, so that a click on the stop button that waits is heard, and true is returned when the
    // command was asked to stop. Otherwise its stop button is no longer offered (disabled): what follows cannot be
    // taken back, and a click on the way is not held against it. False when no command runs.
    static bool PointOfNoReturn();
    static bool Running() { return current_ != nullptr; }

    // While one is held, no progress point turns the event loop and Beside runs its step where it is called: for
    // work done inside a window's handler that closes that window (a window closed at a turn would be deleted under
    // its handler's feet).
    class HoldTurns {
    public:
        HoldTurns() { ++held_; }
        ~HoldTurns() { --held_; }
        HoldTurns(const HoldTurns&) = delete;
        HoldTurns& operator=(const HoldTurns&) = delete;
    };

    // Runs `work`, one step that nothing can interrupt (the engine reading a whole file), in a thread of its own
    // while a long command runs on the program's thread: the window is painted meanwhile, and takes no input until
    // the step is done. Outside a long command, or off the program's thread, `work` runs where it is called. An
    // exception `work` throws comes out here. `work` must touch nothing the window uses as it is painted.
    static void Beside(const std::function<void()>& work);

private:
    friend class LongCommandGuard;
    void turnLoop();
    QPointer<QWidget> stop_;
    bool stopAsked_ = false;
    QElapsedTimer sinceTurn_;
    LongCommand* outer_ = nullptr;
    static LongCommand* current_;
    static int held_;
};
