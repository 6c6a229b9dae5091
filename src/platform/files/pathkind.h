#pragma once
// What lies at a path where the program looks for one of its files, told in words when it is not a file it can use:
// a file that is not there is one thing, a folder, a named pipe, a device or a link that leads round in a circle in
// its place, or a folder on the way that the user may not enter, are others, and the user is told which.
#include <QString>

namespace files {

enum class PathKind {
    File,      // a regular file (or a link to one)
    Missing,   // nothing there, or a link that leads to nothing
    Folder,
    Pipe,      // a named pipe
    Device,    // a character or block device
    Socket,
    LinkLoop,  // links that lead round in a circle
    Closed,    // a folder on the way that this user may not enter
};

// The kind of what lies at `path`; for Closed, `closedFolder` takes the first folder on the way that cannot be
// entered.
PathKind KindAt(const QString& path, QString* closedFolder = nullptr);

// Why the file at `path` cannot be used, in words that go after a colon ("по этому пути находится папка, а не файл");
// empty for a file and for a path where nothing is.
QString NotAFileReason(const QString& path);

}  // namespace files
