#pragma once
// A database file whose path no longer leads to it: its removable disk or network folder went away while it was
// open (the connection still writes to the file, which nobody will find again), or it was moved or replaced. Every
// commit checks the path first; a write to a file gone from it is rolled back and fails with 3043.
#include <QString>
#include <functional>

namespace dao {

class Database;

// Whether the open file's path still leads to the file the connection writes (the same device and inode).
bool StillAtPath(const Database& db);

// Called when a write is refused so. It runs inside the engine's commit: it may only note the fact or queue work for
// later, never use the database.
void setFileGoneHandler(std::function<void(const QString& path)> handler);

// The error text of such a refusal.
QString FileGoneText(const QString& path);

}  // namespace dao
