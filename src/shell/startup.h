#pragma once
// Start-up and the program-wide values it prepares. The database step (open the file used last or create
// the sample, load the working state) lives above this library; the entry point installs it.
#include <QString>
#include <QStringList>
#include <functional>

// The database step: takes the database file's path (start-up passes the empty text) and returns true once
// the database is open and the working state loaded; false when it failed and has told the user why.
using DatabaseStep = std::function<bool(const QString& path)>;
void setDatabaseStep(DatabaseStep step);
// What start-up does once the main window has first been painted: the working state's work the first window does
// not show. None by default.
void setAfterFirstPaintStep(std::function<void()> step);

// What the splash's second prepares besides the main window's frame (windows of the subsystems above, built with
// nothing of the database), and how what it prepared is taken down when no start takes it. None by default.
void setSplashPreparation(std::function<void()> prepare, std::function<void()> drop);

// Told the end of each step of start-up, for the start-up benchmark: "splash" (the first splash closed),
// "database" (the database open and the working state loaded), "window" (the main window loaded and shown, not yet
// painted). None by default.
void setStartupStepHook(void (*hook)(const char* step));
// Tells the hook that `step` has ended; steps after the first paint tell it too ("assistant": its page loaded).
void TellStartupStep(const char* step);

// Start-up: the log line, the program-wide values, the splash, the program password, the database step and
// the main window. `arguments` are the command-line words after the program's name; none changes what
// start-up does (a "/m" asking for exclusive opening is met anyway: every opening is exclusive). True when the main
// window is shown; false when start-up ended before it (the program then ends once the splash has closed).
bool Main(const QStringList& arguments);
