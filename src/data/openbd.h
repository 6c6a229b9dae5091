#pragma once
// Creating, opening, verifying and upgrading the institution's database file.
#include <QString>
#include <functional>
#include <memory>

// create = true: makes a new file at `path` with the fifteen first tables and the settings
// row. create = false: opens the file exclusively, verifies it, completes it with the later
// tables and brings it up to this program's version. True when the file may be used; every
// failure has been shown to the user when it returns. Works on a connection of its own,
// closed on return: the caller opens the file again for its own use.
bool OpenBD(const QString& path, bool create);

// Why an opening refused a file. Locked: another program holds it, and starting again once it is closed may
// help. Refused: the file cannot be used as it is (no database of this program, damaged, read-only, a
// structure that does not match); it has been left exactly as it was. Declined: a newer program's file that the user,
// asked, did not want opened; left as it was too.
enum class OpenBDFailure { None, Locked, Refused, Declined };
bool OpenBD(const QString& path, bool create, OpenBDFailure* failure);

// Opens, verifies and upgrades an existing file as OpenBD does, showing nothing: false for every file OpenBD would
// refuse, and for one it would have to ask the user about. For a file the program may take up without a word (its
// own sample).
bool OpenBDQuietly(const QString& path);

// As OpenBD(path, false, failure) and OpenBDQuietly(path), but the exclusive connection the opening ends with is
// handed to `kept` instead of being closed, so that the caller need not open the file again (left empty when the
// opening ends without one). `why`, when given, gets why a file was not opened: the refusal the user was shown last,
// or for a declined file the fact the question told ("файл записан программой версии …, более новой, чем эта").
namespace dao {
class Database;
}
bool OpenBDKeeping(const QString& path, OpenBDFailure* failure, std::unique_ptr<dao::Database>* kept,
                   QString* why = nullptr);
bool OpenBDQuietlyKeeping(const QString& path, std::unique_ptr<dao::Database>* kept);

// What happens when the user cancels the group-name question: the program ends at once,
// without its normal shut-down. Tests put a function of their own here; when it returns,
// OpenBD returns false and leaves the file unstamped.
void setOpenBDProgramEnd(std::function<void()> end);
