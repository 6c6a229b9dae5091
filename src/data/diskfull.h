#pragma once
// A command whose writes the disk of the database file had no room for is told so, never as an unexpected error:
// the user can free room and try again, and hears that nothing of the command was saved (every command that writes
// several rows does so in one transaction, which the failed write takes back whole).
#include <QString>
#include <source_location>

#include "platform/compat/vberror.h"

// The number the database layer gives a write that the disk had no room for.
constexpr int kDiskFullError = 3035;

inline bool IsDiskFull(const vb::CaughtError& e) { return e.number == kDiskFullError; }

// "Недостаточно места на диске, где находится файл базы данных «<file>». <notSaved> Освободите место на диске и
// повторите.": the file is `path`, or the open database's when none is given; a new file not yet in its place is
// named by its folder ("Недостаточно места на диске в папке «<folder>». …").
QString DiskFullText(const QString& notSaved, const QString& path = QString());

// The message of a command's caught error: the full-disk text with `notSaved` (and `path`) for a full disk, the
// command's own unexpected-error message for any other error.
QString CaughtErrorText(const vb::CaughtError& e, const QString& notSaved, const QString& unexpected,
                        const QString& path = QString());

// In a catch block of a step whose failure the command passes over: a write the disk had no room for is not passed
// over but goes on to end the command (nothing after it could be written either, and the user must hear why); any
// other error leaves its line in the usage log and the command goes on.
void PassOverUnlessDiskFull(const std::source_location& where = std::source_location::current());
