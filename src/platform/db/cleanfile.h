#pragma once
// Files this program closed cleanly after the engine's check. A file is checked when it is opened (a damaged file
// is refused before anything is read from it); one that this program closed itself, and that nobody has touched
// since, need not be read whole again: its signature on the disk tells.
#include <QString>

namespace dao {

// The file as it lies on the disk: device, inode, size, modification and change times (the change time moves
// with every write, copy over it, rename or change of its times). Empty when the file is missing or a journal of
// the engine lies beside it.
QString FileSignature(const QString& path);

// The signature the file had when this program last closed it after a check, in this run (or as handed over by
// TrustCleanFile); empty when none.
QString CleanSignature(const QString& path);

// A signature remembered from an earlier run: opening the file while it still has it skips the check.
void TrustCleanFile(const QString& path, const QString& signature);

// How many times this run has run the engine's check of a file being opened.
int OpenChecks();

}  // namespace dao
