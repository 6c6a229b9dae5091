#pragma once
// Files this program closed cleanly after the engine's check. A file is checked when it is opened (a damaged file
// is refused before anything is read from it); one that this program closed itself, and that nobody has touched
// since, need not be read whole again: its signature on the disk tells.
#include <QString>
#include <functional>

namespace dao {

// The file as it lies on the disk: device, inode, size, modification and change times (the change time moves
// with every write, copy over it, rename or change of its times). Empty when the file is missing or a journal of
// the engine lies beside it.
// A file whose last change was seconds old when its content was read is not read again while its identity, size
// and times stand.
QString FileSignature(const QString& path);

// The signature the file had when this program last closed it after a check, in this run (or as handed over by
// TrustCleanFile); empty when none.
QString CleanSignature(const QString& path);

// Whether the signature's content was read when the file's last change was already seconds old (see
// FileSignature): while the file's identity, size and times stand, its content is the one read.
bool SettledSignature(const QString& signature);

// A signature remembered from an earlier run: opening the file while it still has it skips the check. A settled
// one (SettledSignature when it was taken) is judged by the file's identity, size and times without reading it.
void TrustCleanFile(const QString& path, const QString& signature, bool settled = false);

// Forgets that the file was closed sound: a file refused on its opening is checked whole again the next time.
void DistrustFile(const QString& path);

// How many times this run has run the engine's check of a file being opened.
int OpenChecks();

// How many times this run has read a file whole for its signature.
int SignatureContentReads();

// For tests: the wall clock the signatures judge a file's age by (nanoseconds since the epoch); none, the system's.
// Signatures kept so far are forgotten.
void setSignatureClock(std::function<qint64()> clock);

}  // namespace dao
