// Signatures of database files: how a file lies on the disk, and which files this run (or the last) closed
// cleanly, so that an unchanged file need not be read whole again when it is opened.
#include <sys/stat.h>
#include <ctime>

#include <xxhash.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include "platform/db/cleanfile.h"
#include "platform/db/db.h"
#include "platform/db/db_internal.h"
#include "platform/db/filehold.h"

namespace dao {

namespace {

// Canonical path -> the signature the file had when this run closed it after a check.
// Like every table of the layer that a closing connection reaches, it is never taken down (see watchedConnections).
QHash<QString, QString>& cleanFiles() {
    static auto* const files = new QHash<QString, QString>;
    return *files;
}

QString cleanKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

namespace {
void (*g_wholeFileStep)(const std::function<void()>&) = nullptr;
}  // namespace

void SetWholeFileStepRunner(void (*runner)(const std::function<void()>&)) { g_wholeFileStep = runner; }

void detail::RunWholeFileStep(const std::function<void()>& step) {
    if (g_wholeFileStep)
        g_wholeFileStep(step);
    else
        step();
}

namespace {

int g_contentReads = 0;
std::function<qint64()> g_clock;

// The wall clock in nanoseconds, as the file system stamps its times.
qint64 wallClockNs() {
    if (g_clock) return g_clock();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Signatures of files whose last change was already seconds old when their content was read, by the file's
// identity, size and times: any later change stamps a later change time, so while those stand the content is as
// it was read. The margin covers the coarsest steps file systems keep their times in (two seconds).
QHash<QString, QString>& settledSignatures() {
    static auto* const signatures = new QHash<QString, QString>;
    return *signatures;
}
constexpr qint64 kSettledNs = 3000000000LL;

// The content's hash, only ever compared with the file's own earlier one to tell a change: a fast non-cryptographic
// hash of 128 bits (a college's file takes a fraction of a millisecond, where a cryptographic hash took milliseconds
// at every opening and close). Read, not mapped: the file may not be held yet, and a mapping of a file that another
// program cuts short ends the process.
bool contentHash(QFile& file, XXH128_hash_t& out) {
    XXH3_state_t* state = XXH3_createState();
    if (!state) return false;
    const auto free = qScopeGuard([state] { XXH3_freeState(state); });
    XXH3_128bits_reset(state);
    QByteArray chunk(1 << 18, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0) return false;
        if (n == 0) break;
        XXH3_128bits_update(state, chunk.constData(), static_cast<size_t>(n));
    }
    out = XXH3_128bits_digest(state);
    return true;
}

// The identity, size and times a signature begins with (its content hash last).
QString stampOf(const QString& signature) { return signature.section(u':', 0, -2); }

}  // namespace

QString FileSignature(const QString& path) {
    // A connection that reaches the file through the engine's own locks would lose them when the descriptor read
    // here is closed: such a file is not read (and so not taken as unchanged) while it is open.
    if (detail::openUnheld(path)) return {};
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    struct stat journal {};
    if (::stat(QFile::encodeName(path + QStringLiteral("-journal")).constData(), &journal) == 0 && journal.st_size > 0)
        return {};
    const QString stamp = QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
                              .arg(qulonglong(st.st_dev))
                              .arg(qulonglong(st.st_ino))
                              .arg(qlonglong(st.st_size))
                              .arg(qlonglong(st.st_mtim.tv_sec))
                              .arg(qlonglong(st.st_mtim.tv_nsec))
                              .arg(qlonglong(st.st_ctim.tv_sec))
                              .arg(qlonglong(st.st_ctim.tv_nsec));
    if (const auto known = settledSignatures().constFind(stamp); known != settledSignatures().cend()) return *known;
    const qint64 changed = qint64(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    const bool settled = changed < wallClockNs() - kSettledNs;
    // The times move in the clock's coarse steps: a change made within the step of the close shows in the content.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    ++g_contentReads;
    XXH128_hash_t hash{};
    bool read = false;
    detail::RunWholeFileStep([&] { read = contentHash(file, hash); });
    if (!read) return {};
    const QString signature = stamp + QStringLiteral(":%1%2")
                                          .arg(qulonglong(hash.high64), 16, 16, QLatin1Char('0'))
                                          .arg(qulonglong(hash.low64), 16, 16, QLatin1Char('0'));
    if (settled) settledSignatures().insert(stamp, signature);
    return signature;
}

int SignatureContentReads() { return g_contentReads; }

void setSignatureClock(std::function<qint64()> clock) {
    g_clock = std::move(clock);
    settledSignatures().clear();
}

QString CleanSignature(const QString& path) { return cleanFiles().value(cleanKey(path)); }

bool SettledSignature(const QString& signature) {
    const QString stamp = stampOf(signature);
    return !signature.isEmpty() && settledSignatures().value(stamp) == signature;
}

void DistrustFile(const QString& path) { cleanFiles().remove(cleanKey(path)); }

void TrustCleanFile(const QString& path, const QString& signature, bool settled) {
    if (signature.isEmpty()) return;
    cleanFiles().insert(cleanKey(path), signature);
    if (settled) settledSignatures().insert(stampOf(signature), signature);
}

}  // namespace dao
