// The database object: the connection, statements, transactions and the file it works on (the catalog of Jet
// metadata is in catalog.cpp, the signatures of cleanly closed files in filesignature.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include "platform/db/asidefile.h"
#include "platform/db/cleanfile.h"
#include "platform/db/db_internal.h"
#include "platform/db/filegone.h"
#include "platform/db/filehold.h"

namespace dao {
namespace detail {

namespace {

QString keyOf(const QString& name) { return name.toUpper(); }

// Counts the rows written per table, so that record sets know which of their rows to read again.
void updateHook(void* p, int, const char*, const char* table, sqlite3_int64) {
    auto* d = static_cast<DatabaseImpl*>(p);
    if (!d->lastHookCount || d->lastHookTable != table) {
        d->lastHookTable = QByteArray(table);
        d->lastHookCount = &d->versions[QString::fromUtf8(table).toUpper()];
    }
    ++*d->lastHookCount;
    ++d->hookCalls;
}

}  // namespace

// The connections whose file is watched (see watchFile), by their engine handle.
QHash<const sqlite3*, const DatabaseImpl*>& watchedConnections() {
    // Never taken down: the program's own connection lives in a program-wide variable, closed by the exit handlers
    // when the program ends through exit() (the toolkit's way out when the display goes away), and those may run
    // after the destructor of a table kept here would have.
    static auto* const connections = new QHash<const sqlite3*, const DatabaseImpl*>;
    return *connections;
}

DatabaseImpl::~DatabaseImpl() {
    if (watched) watchedConnections().remove(db);
    for (auto* rs : recordsets) {
        rs->db = nullptr;
        rs->open = false;
    }
    recordsets.clear();
    finalizeAll();
    if (db) sqlite3_close_v2(db);
    if (share) endConnection(*share);
}

void DatabaseImpl::requireOpen() const {
    if (!db) fail(3420, jetText(3420));
}

sqlite3_stmt* DatabaseImpl::prepare(const QString& sql) {
    requireOpen();
    if (auto* st = statements.value(sql, nullptr)) return st;
    if (statements.size() >= 400 && Stmt::live == 0) {
        // Texts built with values inside them would otherwise pile up without end.
        columnLayouts.clear();
        for (auto it = statements.begin(); it != statements.end();) {
            if (sqlite3_stmt_busy(*it)) {
                ++it;
            } else {
                sqlite3_finalize(*it);
                it = statements.erase(it);
            }
        }
    }
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        failSqlite(db, rc);
    }
    if (!st) fail(3000, QStringLiteral("Пустая инструкция SQL."));
    statements.insert(sql, st);
    return st;
}

void DatabaseImpl::exec(const QString& sql) {
    requireOpen();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) failSqlite(db, rc);
}

void DatabaseImpl::finalizeAll() {
    columnLayouts.clear();
    for (auto* st : std::as_const(statements)) sqlite3_finalize(st);
    statements.clear();
}

void DatabaseImpl::resetAll() {
    for (auto* st : std::as_const(statements)) sqlite3_reset(st);
}

jetsql::Translation DatabaseImpl::translate(const QString& jetSql) {
    auto it = translations.constFind(jetSql);
    if (it != translations.cend()) return *it;
    jetsql::Translation t = jetsql::translate(jetSql, schema);
    if (translations.size() >= 2000) translations.clear();
    if (t.kind == jetsql::StatementKind::Other) {
        // Tell the kind from the statement's first word when the translation does not say.
        static const QRegularExpression first(QStringLiteral("^[\\s(]*(\\w+)"));
        const QString w = first.match(t.sql).captured(1).toUpper();
        if (w == QLatin1String("SELECT") || w == QLatin1String("WITH") || w == QLatin1String("VALUES"))
            t.kind = jetsql::StatementKind::Select;
        else if (w == QLatin1String("INSERT"))
            t.kind = jetsql::StatementKind::Insert;
        else if (w == QLatin1String("UPDATE"))
            t.kind = jetsql::StatementKind::Update;
        else if (w == QLatin1String("DELETE"))
            t.kind = jetsql::StatementKind::Delete;
    }
    // A cross-tab's columns come from the data: its text is made afresh every time.
    if (!t.dataDependent) translations.insert(jetSql, t);
    return t;
}

qint64 DatabaseImpl::reserveCounter(const TableInfo& t) {
    const QString key = keyOf(t.name);
    CounterReservation& r = reservedCounters[key];
    const quint64 now = version(key);
    if (r.last > 0 && r.version == now) return ++r.last;
    qint64 seq = 0;
    bool known = false;
    {
        Stmt st(prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?")));
        bindValue(st, 1, t.name);
        if (sqlite3_step(st) == SQLITE_ROW) {
            seq = sqlite3_column_int64(st, 0);
            known = true;
        }
    }
    if (!known) {
        // A table that has never had a row, or a key column made outside the layer.
        Stmt st(prepare(QStringLiteral("SELECT max(rowid) FROM ") + qid(t.name)));
        if (sqlite3_step(st) == SQLITE_ROW) seq = sqlite3_column_int64(st, 0);
    }
    r.last = qMax(seq, r.last) + 1;
    r.version = now;
    return r.last;
}

void DatabaseImpl::keepReservation(const QString& upperTable, quint64 versionBefore, qint64 key) {
    auto it = reservedCounters.find(upperTable);
    if (it == reservedCounters.end() || it->version != versionBefore || key > it->last) return;
    it->version = version(upperTable);
}

void DatabaseImpl::writeChecks(const TableInfo& t) {
    const QString ins = qid(QStringLiteral("_jet_chk_") + t.name + QStringLiteral("_i"));
    const QString upd = qid(QStringLiteral("_jet_chk_") + t.name + QStringLiteral("_u"));
    exec(QStringLiteral("DROP TRIGGER IF EXISTS %1; DROP TRIGGER IF EXISTS %2;").arg(ins, upd));
    QStringList whens, cols;
    for (const auto& c : t.columns) {
        const QString n = QStringLiteral("NEW.") + qid(c.name);
        const QString tag = QString(c.name).replace(u'\'', QLatin1String("''"));
        auto raise = [&](int num) { return QStringLiteral(" THEN RAISE(ABORT, 'JET%1 %2')").arg(num).arg(tag); };
        bool checked = true;
        switch (c.type) {
            case dbText:
                if (c.size > 0)
                    whens << QStringLiteral("WHEN length(%1) > %2").arg(n).arg(c.size) + raise(3163);
                else
                    checked = false;
                break;
            case dbByte:
            case dbInteger:
            case dbLong: {
                const QString range = c.type == dbByte      ? QStringLiteral("0 AND 255")
                                      : c.type == dbInteger ? QStringLiteral("-32768 AND 32767")
                                                            : QStringLiteral("-2147483648 AND 2147483647");
                whens << QStringLiteral("WHEN typeof(%1) IN ('text', 'blob')").arg(n) + raise(3421);
                whens << QStringLiteral("WHEN %1 NOT BETWEEN %2").arg(n, range) + raise(3349);
                break;
            }
            case dbBoolean:
            case dbSingle:
            case dbDouble:
            case dbCurrency:
            case dbDate: whens << QStringLiteral("WHEN typeof(%1) IN ('text', 'blob')").arg(n) + raise(3421); break;
            default: checked = false;
        }
        if (checked) cols << qid(c.name);
    }
    if (whens.isEmpty()) return;
    const QString body = QStringLiteral(" BEGIN SELECT CASE ") + whens.join(u' ') + QStringLiteral(" END; END;");
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2").arg(ins, qid(t.name)) + body);
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3")
             .arg(upd, cols.join(QLatin1String(", ")), qid(t.name)) +
         body);
}

void DatabaseImpl::inSavepoint(const std::function<void()>& work) {
    if (schemaBatch) {
        work();
        return;
    }
    exec(QStringLiteral("SAVEPOINT jet_ddl"));
    try {
        persistCatalog();
        work();
        exec(QStringLiteral("RELEASE jet_ddl"));
    } catch (...) {
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK TO jet_ddl; RELEASE jet_ddl;", nullptr, nullptr, nullptr);
        }
        schemaChanged();
        throw;
    }
    schemaChanged();
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------------------
// Database

Database::Database() : TableDefs(this), QueryDefs(this) {}

Database::~Database() { Close(); }

namespace {

// The engine takes file names of a bounded length (512 bytes, and a Cyrillic letter is two of them), and it must
// still name the journal beside the file within that bound: a file deep in folders of long names is out of its reach
// though the system opens it. The user must hear that, not that the file is damaged or its folder closed to writing.
bool beyondEnginesNames(const QString& path) {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    constexpr qsizetype kJournalEnding = sizeof("-journal") - 1;
    return vfs && QFile::encodeName(QFileInfo(path).absoluteFilePath()).size() + kJournalEnding > vfs->mxPathname;
}

QString moveToShorterPath() {
    return QStringLiteral("Перенесите файл в папку с более коротким путём или сократите имена папок.");
}

// A file held by this process (filehold.h) is reached without the engine's locks: they would meet the hold.
sqlite3* openConnection(const QString& path, int flags, Share how) {
    sqlite3* h = nullptr;
    // A connection lives and is used on the one thread that opened it: the engine's lock around every call of it
    // (each step, each column read) would guard against nothing.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags | SQLITE_OPEN_NOMUTEX,
                                   how == Share::Held ? "unix-none" : nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(h);
        if ((rc & 0xff) == SQLITE_NOTADB) fail(3343, jetText(3343, path));
        if ((rc & 0xff) == SQLITE_CANTOPEN && beyondEnginesNames(path))
            fail(3044,
                 QStringLiteral("Путь к файлу базы данных «%1» слишком длинный. ").arg(path) + moveToShorterPath());
        fail(3049, jetText(3049, path) + QStringLiteral(" (") + msg + QStringLiteral(")"));
    }
    sqlite3_extended_result_codes(h, 1);
    // A double-quoted text is always a name: a value that happens to equal a column name never
    // silently becomes that column.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Bulk writes inside one transaction stay in memory instead of spilling to the file.
    // A term of lessons with its journal rows and indexes needs more than 32 MB.
    sqlite3_exec(h, "PRAGMA cache_size = -131072", nullptr, nullptr, nullptr);
    // Inside a transaction every INSERT or UPDATE that may fail half way (the value checks, the keys)
    // keeps a statement journal of the pages it touches. On a temporary file that costs a system call
    // per page and row once the journal first grows past its memory allowance; kept in memory, a bulk
    // write of a term costs a fraction of it.
    sqlite3_exec(h, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(h, kTextOrderName, SQLITE_UTF16_ALIGNED, nullptr, jetTextCollation, nullptr);
    // The same order on the texts as the file stores them (UTF-8), which the engine then compares untranslated.
    sqlite3_create_collation_v2(h, kTextOrderName, SQLITE_UTF8, nullptr, jetTextCollationUtf8, nullptr);
    jetsql::registerFunctions(h);
    return h;
}

// Whether the file and its folder can be written. A file or folder that carries no write permission at all is
// taken as read-only even where the user could write it anyway (the superuser): the mark is what the user set.
// The owner, group and others bits are the file's own mode; the "user" bit would say what this user may do.
constexpr QFileDevice::Permissions kAnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

bool writableFolder(const QString& path) {
    const QFileInfo folder(path);
    return folder.isDir() && folder.isWritable() && (folder.permissions() & kAnyWrite);
}

// Reading goes by the same rule: a file whose mode grants no reading to anyone is unreadable to the user.
constexpr QFileDevice::Permissions kAnyRead = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

bool readable(const QFileInfo& fi) { return fi.isReadable() && (fi.permissions() & kAnyRead); }

bool writableInPlace(const QFileInfo& fi) {
    return fi.isWritable() && (fi.permissions() & kAnyWrite) && writableFolder(fi.absolutePath());
}

// A file written aside is put into place by AsideFile::commit(), which makes it durable whole; until then a kill
// leaves only a hidden file that the next start removes. Its engine need not sync each transaction nor keep a
// journal on the disk: that is hundreds of waits on the disk for a sample or a new file.
// The program's mark goes into the header at once: the engine writes the first page of a long transaction only at its
// end, and a copy cut short must still be known as the program's own by the next start's cleanup.
void markAsProgramCopy(sqlite3* h) {
    const QByteArray sql = "PRAGMA application_id = " + QByteArray::number(ownfiles::kDatabaseMark);
    sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
}

void writeAsideUnsynced(sqlite3* h, const QString& path) {
    if (!IsOpenAsideFile(path)) return;
    sqlite3_exec(h, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    markAsProgramCopy(h);
}

}  // namespace

namespace {
int g_openChecks = 0;
}  // namespace

int OpenChecks() { return g_openChecks; }

namespace {

std::function<void(const QString&)> g_fileGone;

// Turns a commit on a file no longer at its path into a rollback: the write fails (3043) instead of landing on a
// disk that has gone, and the program is told so that it can offer to save the database elsewhere.
int commitHook(void* impl) {
    const auto* d = static_cast<const DatabaseImpl*>(impl);
    if (d->transLevel > 0 && !d->committing) return 1;
    if (d->stillAtPath()) return 0;
    if (g_fileGone) g_fileGone(d->path);
    return 1;
}

}  // namespace

void setFileGoneHandler(std::function<void(const QString& path)> handler) { g_fileGone = std::move(handler); }

namespace detail {

void NoteFailure(sqlite3* db, bool noRoom) {
    auto* d = const_cast<DatabaseImpl*>(watchedConnections().value(db));
    if (!d || d->transLevel == 0 || d->lossNoted || !sqlite3_get_autocommit(db)) return;
    d->lossNoted = true;
    d->lostForRoom = noRoom;
}

bool TransactionLost(sqlite3* db, bool* forRoom) {
    const DatabaseImpl* d = watchedConnections().value(db);
    if (!d || d->transLevel == 0 || d->committing) return false;
    *forRoom = d->lostForRoom;
    return true;
}

bool FileLeftItsPath(sqlite3* db) {
    const DatabaseImpl* d = watchedConnections().value(db);
    if (!d || d->stillAtPath()) return false;
    if (g_fileGone) g_fileGone(d->path);
    return true;
}

}  // namespace detail

QString FileGoneText(const QString& path) {
    return QStringLiteral(
               "Файл базы данных «%1» недоступен: диск или сетевая папка, где он находится, отключены, "
               "либо файл перемещён или заменён другим. Изменение не записано.")
        .arg(QDir::toNativeSeparators(path));
}

void DatabaseImpl::watchFile() {
    struct stat st {};
    watched = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    device = watched ? quint64(st.st_dev) : 0;
    inode = watched ? quint64(st.st_ino) : 0;
    if (!watched) return;
    sqlite3_commit_hook(db, commitHook, this);
    watchedConnections().insert(db, this);
}

bool StillAtPath(const Database& db) {
    const DatabaseImpl* d = watchedConnections().value(db.handle());
    return !d || d->stillAtPath();
}

bool DatabaseImpl::stillAtPath() const {
    if (!watched) return true;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && quint64(st.st_dev) == device &&
           quint64(st.st_ino) == inode;
}

namespace {

quint64 nextOpening() {
    static std::atomic<quint64> openings{0};
    return ++openings;
}

}  // namespace

void Database::Create(const QString& path) {
    Close();
    const QFileInfo fi(path);
    if (fi.exists() || fi.isSymLink()) fail(3204, jetText(3204));
    if (!fi.absoluteDir().exists()) fail(3044, QStringLiteral("Папка «%1» не существует.").arg(fi.absolutePath()));
    // Said before the engine tries: its refusal reads as a damaged file, and names the file that a new database is
    // first made under, which the user never chose.
    const auto folderClosed = [&] {
        fail(3044, QStringLiteral("Папка «%1» недоступна для записи.").arg(fi.absolutePath()));
    };
    if (!writableFolder(fi.absolutePath())) folderClosed();
    // The empty file is made first and held before the engine writes a byte of it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) fail(3204, jetText(3204));
        folderClosed();
    }
    ::close(fd);
    auto d = std::make_unique<DatabaseImpl>();
    d->owner = this;
    d->opening = nextOpening();
    try {
        d->share = shareForConnection(path, HoldKind::Write, false);
        d->db = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, d->share->how);
    } catch (...) {
        d.reset();
        ::unlink(QFile::encodeName(path).constData());
        throw;
    }
    writeAsideUnsynced(d->db, path);
    d->path = fi.absoluteFilePath();
    d->watchFile();
    d->mode = dbShared;
    sqlite3_update_hook(d->db, updateHook, d.get());
    sqlite3_busy_timeout(d->db, 2000);
    d->ensureCatalogTables();
    d->loadCatalog();
    d_ = std::move(d);
}

void Database::Open(const QString& path, OpenMode mode) {
    Close();
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir()) fail(3024, jetText(3024, path));
    // SQLite takes an empty file for an empty database; here it is no database at all.
    // Without the right to read it the file can be neither checked nor copied: that, and not its write
    // protection, is what the user has to hear.
    if (!readable(fi)) fail(3112, jetText(3112, fi.absoluteFilePath()));
    if (fi.size() == 0) fail(3343, jetText(3343, path));
    // A file that cannot be written, or whose folder cannot take the engine's journal, is refused for writing at
    // once: otherwise the first change would fail half way through a command.
    if (mode != dbReadOnly && !writableInPlace(fi)) fail(3027, jetText(3027, fi.absoluteFilePath()));
    auto d = std::make_unique<DatabaseImpl>();
    d->owner = this;
    d->opening = nextOpening();
    // Another process that has the file, or a connection of this one that keeps it exclusively, refuses it here.
    d->share = shareForConnection(path, mode == dbReadOnly ? HoldKind::Read : HoldKind::Write, mode == dbExclusive);
    d->db = openConnection(path, mode == dbReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, d->share->how);
    if (mode != dbReadOnly) writeAsideUnsynced(d->db, path);
    d->path = fi.absoluteFilePath();
    d->mode = mode;
    if (mode != dbReadOnly) d->watchFile();
    sqlite3_update_hook(d->db, updateHook, d.get());
    try {
        if (mode == dbExclusive) {
            sqlite3_busy_timeout(d->db, 0);
            d->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            // Take the lock now, not at the first write, so that a second opener is refused at once.
            const int rc = sqlite3_exec(d->db, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) fail(3051, jetText(3051, path));
            if (rc != SQLITE_OK) failSqlite(d->db, rc);
        } else {
            sqlite3_busy_timeout(d->db, 0);
        }
        {
            // The engine's check reads the whole file: a file this program closed after a check, unchanged on the
            // disk since, is taken as it was left (the first read still meets another program's lock).
            const QString clean = CleanSignature(path);
            const bool unchanged = !clean.isEmpty() && clean == FileSignature(path);
            if (!unchanged) ++g_openChecks;
            d->takenAsClosed = unchanged;
            Stmt st(d->prepare(unchanged ? QStringLiteral("PRAGMA schema_version")
                                         : QStringLiteral("PRAGMA quick_check(1)")));
            int rc = SQLITE_OK;
            const auto check = [&] { rc = sqlite3_step(st); };
            if (unchanged)
                check();
            else
                detail::RunWholeFileStep(check);
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
                fail(mode == dbExclusive ? 3051 : 3045, jetText(mode == dbExclusive ? 3051 : 3045, path));
            if (rc != SQLITE_ROW) failSqlite(d->db, rc);
            if (!unchanged && columnValue(st, 0).toString() != QLatin1String("ok"))
                fail(3049, jetText(3049, path) + QStringLiteral(" (") + columnValue(st, 0).toString() + u')');
        }
        d->finalizeAll();
        if (mode != dbExclusive) sqlite3_busy_timeout(d->db, 2000);
        Stmt st(d->prepare(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE name LIKE '\\_jet\\_%' ESCAPE '\\' AND type = 'table'")));
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) failSqlite(d->db, rc);
        const int catalogTables = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        // A file without any catalog (another program's) gets one in memory: opening it writes nothing to it.
        if (catalogTables < 3) d->ensureCatalogTables(mode == dbReadOnly || catalogTables == 0);
        d->loadCatalog();
    } catch (const DbError& e) {
        if (e.number() == 3051 || e.number() == 3045 || e.number() == 3343 || e.number() == 3049) throw;
        if (e.number() == 3260)
            fail(mode == dbExclusive ? 3051 : 3045, jetText(mode == dbExclusive ? 3051 : 3045, path));
        fail(3049, jetText(3049, path) + QStringLiteral(" (") + e.description() + u')');
    }
    d_ = std::move(d);
}

void Database::Close() {
    if (!d_) return;
    if (d_->db && !sqlite3_get_autocommit(d_->db)) sqlite3_exec(d_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Every open file passed the check (or was taken unchanged): as this connection leaves it, it stays sound.
    const QString path = d_->db ? d_->path : QString();
    // The file stays held until its signature is taken: nobody changes it in between.
    const std::optional<ConnectionShare> share = std::exchange(d_->share, std::nullopt);
    d_.reset();
    if (!path.isEmpty()) TrustCleanFile(path, FileSignature(path));
    if (share) endConnection(*share);
}

bool Database::isOpen() const { return d_ && d_->db; }
QString Database::Name() const { return d_ ? d_->path : QString(); }
OpenMode Database::mode() const { return d_ ? d_->mode : dbShared; }
bool Database::TakenAsClosed() const { return d_ && d_->takenAsClosed; }
sqlite3* Database::handle() const { return d_ ? d_->db : nullptr; }

Database::TableMark Database::tableMark(const QString& table) const {
    if (!d_ || !d_->db) return {};
    return {d_->opening, d_->epoch, d_->versions.value(keyOf(table))};
}

void Database::SetProgressStep(int instructions, void (*step)()) {
    if (!d_ || !d_->db) return;
    if (!step || instructions <= 0) {
        sqlite3_progress_handler(d_->db, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        d_->db, instructions,
        [](void* p) {
            reinterpret_cast<void (*)()>(p)();
            return 0;
        },
        reinterpret_cast<void*>(step));
}
void Database::ExecuteSchema(const QStringList& statements) {
    if (!d_) fail(3420, jetText(3420));
    DatabaseImpl& d = *d_;
    d.recordsAffected = 0;
    for (const QString& sql : statements)
        if (!QStringView(sql).trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
            fail(3290, jetText(3290));
    d.exec(QStringLiteral("SAVEPOINT jet_schema"));
    d.schemaBatch = true;
    try {
        d.persistCatalog();
        for (const QString& sql : statements) d.executeDdl(sql);
        d.schemaBatch = false;
        d.exec(QStringLiteral("RELEASE jet_schema"));
    } catch (...) {
        d.schemaBatch = false;
        if (!sqlite3_get_autocommit(d.db))
            sqlite3_exec(d.db, "ROLLBACK TO jet_schema; RELEASE jet_schema;", nullptr, nullptr, nullptr);
        d.schemaChanged();
        throw;
    }
    d.schemaChanged();
}

int Database::RecordsAffected() const { return d_ ? d_->recordsAffected : 0; }

void Database::Execute(const QString& sql, const QVariantList& params) {
    if (!d_) fail(3420, jetText(3420));
    d_->recordsAffected = 0;
    if (d_->isDdl(sql)) {
        d_->executeDdl(sql);
        return;
    }
    const jetsql::Translation t = d_->translate(sql);
    if (t.kind == jetsql::StatementKind::Select) fail(3065, jetText(3065));
    Stmt st(d_->prepare(t.sql));
    const int n = sqlite3_bind_parameter_count(st);
    if (params.size() < n) fail(3061, jetText(3061, QString::number(n - params.size())));
    for (int i = 0; i < n; ++i) bindValue(st, i + 1, params[i]);
    const quint64 hooked = d_->hookCalls;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) failSqlite(d_->db, rc);
    d_->recordsAffected = sqlite3_changes(d_->db);
    // A DELETE without a condition empties the table without telling the row counts: only then must
    // every record set look again. A DELETE that went row by row was counted per table, so record sets
    // on other tables (the journal, walked while lessons are deleted one at a time) keep their rows.
    const bool unseen = d_->hookCalls - hooked < quint64(d_->recordsAffected);
    if ((t.kind == jetsql::StatementKind::Delete && unseen) || t.kind == jetsql::StatementKind::Other) d_->touch();
}

QList<QVariantList> Database::ExecuteNative(const QString& sql, const QVariantList& params) {
    if (!d_) fail(3420, jetText(3420));
    d_->recordsAffected = 0;
    Stmt st(d_->prepare(sql));
    const int n = sqlite3_bind_parameter_count(st);
    if (params.size() < n) fail(3061, jetText(3061, QString::number(n - params.size())));
    for (int i = 0; i < n; ++i) bindValue(st, i + 1, params[i]);
    const quint64 hooked = d_->hookCalls;
    const int columns = sqlite3_column_count(st);
    QList<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList& row = rows.emplace_back();
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row << columnValue(st, i);
    }
    if (rc != SQLITE_DONE) failSqlite(d_->db, rc);
    if (!sqlite3_stmt_readonly(st)) {
        d_->recordsAffected = sqlite3_changes(d_->db);
        // Rows changed that the row counts did not see (a table emptied at once): every record set looks again.
        if (d_->hookCalls - hooked < quint64(d_->recordsAffected)) d_->touch();
    }
    return rows;
}

void Database::BeginTrans() {
    if (!d_) fail(3420, jetText(3420));
    if (d_->transLevel == 0) d_->lossNoted = d_->lostForRoom = false;
    d_->exec(d_->transLevel == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                                 : QStringLiteral("SAVEPOINT jet_trans_%1").arg(d_->transLevel));
    ++d_->transLevel;
}

void Database::CommitTrans() {
    if (!d_) fail(3420, jetText(3420));
    if (d_->transLevel == 0 || sqlite3_get_autocommit(d_->db)) {
        d_->transLevel = 0;
        fail(3034, jetText(3034));
    }
    if (d_->transLevel == 1) {
        d_->committing = true;
        const auto done = qScopeGuard([this] { d_->committing = false; });
        d_->exec(QStringLiteral("COMMIT"));
    } else {
        d_->exec(QStringLiteral("RELEASE jet_trans_%1").arg(d_->transLevel - 1));
    }
    --d_->transLevel;
}

void Database::Rollback() {
    if (!d_) fail(3420, jetText(3420));
    if (d_->transLevel == 0) fail(3034, jetText(3034));
    if (sqlite3_get_autocommit(d_->db)) {
        // The engine has already undone the transaction (after a failed write): nothing is left to undo.
        d_->transLevel = 0;
    } else if (d_->transLevel == 1) {
        d_->resetAll();
        d_->exec(QStringLiteral("ROLLBACK"));
        d_->transLevel = 0;
    } else {
        const int lvl = d_->transLevel - 1;
        d_->exec(QStringLiteral("ROLLBACK TO jet_trans_%1; RELEASE jet_trans_%1;").arg(lvl));
        --d_->transLevel;
    }
    // Tables, columns and stored queries made inside the transaction are gone again.
    d_->schemaChanged();
}

int Database::transactionLevel() const { return d_ ? d_->transLevel : 0; }

TableDef Database::CreateTableDef(const QString& name) {
    TableDef td;
    td.d_->name = name;
    return td;
}

void Database::CreateQueryDef(const QString& name, const QString& sql) {
    if (!d_) fail(3420, jetText(3420));
    if (d_->catalog.query(name) || d_->catalog.table(name)) fail(3012, jetText(3012, name));
    d_->persistCatalog();
    Stmt st(d_->prepare(QStringLiteral("INSERT INTO _jet_queries (qkey, name, sql) VALUES (?, ?, ?)")));
    bindValue(st, 1, name.toUpper());
    bindValue(st, 2, name);
    bindValue(st, 3, sql);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) failSqlite(d_->db, rc);
    d_->schemaChanged();
}

void Database::DeleteQueryDef(const QString& name) {
    if (!d_) fail(3420, jetText(3420));
    if (!d_->catalog.query(name)) return;
    QueryDefs.Delete(name);
}

void Database::Compact() {
    if (!d_) fail(3420, jetText(3420));
    if (d_->transLevel > 0) fail(3219, jetText(3219));
    // The engine's rewrite does not pass the commit's check: a file no longer at its path is refused here.
    if (!d_->stillAtPath()) {
        if (g_fileGone) g_fileGone(d_->path);
        fail(3043, FileGoneText(d_->path));
    }
    d_->resetAll();
    d_->exec(QStringLiteral("VACUUM"));
}

void Database::CopyTo(const QString& path, const std::function<void()>& between, FileHold* keep) {
    if (!d_) fail(3420, jetText(3420));
    if (SameFile(path, d_->path))
        fail(
            3000,
            QStringLiteral("Не удалось скопировать базу данных в файл «%1»: это открытый файл базы данных.").arg(path));
    if (!writableFolder(QFileInfo(path).absolutePath()))
        fail(3000,
             QStringLiteral("Не удалось скопировать базу данных в файл «%1»: папка недоступна для записи.").arg(path));
    d_->resetAll();
    AsideFile aside(path, true);
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(aside.path()).constData(), &dst,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // An unfinished copy is thrown away whole, and commit() flushes the finished one: no journal needed.
        sqlite3_exec(dst, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        markAsProgramCopy(dst);
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", d_->db, "main");
        if (!b) {
            rc = sqlite3_errcode(dst);
        } else {
            // 64 pages at a time: a step of the copy is a few milliseconds even where the disk is slow to take it.
            while ((rc = sqlite3_backup_step(b, 64)) == SQLITE_OK)
                if (between) between();
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        // The copy took the source's header; the finished copy carries the mark as well.
        if (rc == SQLITE_OK) markAsProgramCopy(dst);
    }
    QString msg = dst ? QString::fromUtf8(sqlite3_errmsg(dst)) : QString();
    sqlite3_close_v2(dst);
    if ((rc & 0xff) == SQLITE_CANTOPEN && beyondEnginesNames(aside.path())) {
        msg = QStringLiteral("путь к файлу слишком длинный. ") + moveToShorterPath();
    } else {
        switch (rc & 0xff) {
            case SQLITE_CANTOPEN:
            case SQLITE_READONLY:
            case SQLITE_PERM: msg = QStringLiteral("папка недоступна для записи (") + msg + u')'; break;
            case SQLITE_FULL: msg = QStringLiteral("недостаточно места на диске (") + msg + u')'; break;
            default: break;
        }
    }
    if (rc != SQLITE_OK)
        fail(3000, QStringLiteral("Не удалось скопировать базу данных в файл «%1»: %2").arg(path, msg));
    // Held before it has a name another process could find it by.
    if (keep) *keep = FileHold(aside.path());
    try {
        aside.commit();
    } catch (...) {
        if (keep) keep->release();
        throw;
    }
}

void Database::CompactDatabase(const QString& source, const QString& target) {
    if (QFileInfo::exists(target)) fail(3204, jetText(3204));
    AsideFile aside(target);
    {
        Database src;
        src.Open(source, dbExclusive);
        Stmt st(src.d_->prepare(QStringLiteral("VACUUM INTO ?")));
        bindValue(st, 1, aside.path());
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) failSqlite(src.d_->db, rc);
    }
    {
        Database copy;
        copy.Open(aside.path(), dbExclusive);
    }
    aside.commit();
}

std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive) {
    auto db = std::make_unique<Database>();
    db->Open(path, exclusive ? dbExclusive : dbShared);
    return db;
}

std::unique_ptr<Database> CreateDatabase(const QString& path) {
    auto db = std::make_unique<Database>();
    db->Create(path);
    return db;
}

// ---------------------------------------------------------------------------------------------------------
// Table definitions

namespace {

std::shared_ptr<TableDefData> defOf(Database* db, const TableInfo& t) {
    auto d = std::make_shared<TableDefData>();
    d->name = t.name;
    d->db = db;
    for (const auto& c : t.columns) d->fields << Field{c.name, c.type, c.size, c.attributes};
    for (const auto& i : t.indexes)
        d->indexes << Index{i.name, i.fieldString(), i.primary, i.unique, i.required, i.ignoreNulls};
    return d;
}

void refreshDef(TableDefData& d, DatabaseImpl& impl) {
    const TableInfo* t = impl.catalog.table(d.name);
    if (!t) return;
    auto fresh = defOf(d.db, *t);
    d.fields = fresh->fields;
    d.indexes = fresh->indexes;
}

ColumnInfo columnOf(const Field& f) {
    ColumnInfo c;
    c.name = f.Name;
    c.type = f.Type;
    const bool counter = (f.Attributes & dbAutoIncrField) != 0;
    c.size = f.Type == dbText ? (f.Size > 0 ? f.Size : 50) : defaultSize(f.Type);
    c.attributes = f.Attributes != 0 ? f.Attributes : defaultAttributes(f.Type, counter);
    if (counter) c.attributes |= dbFixedField;
    return c;
}

}  // namespace

TableDef::TableDef() : TableDef(std::make_shared<TableDefData>()) {}
TableDef::TableDef(std::shared_ptr<TableDefData> d) : Fields(d), Indexes(d), d_(std::move(d)) {}
QString TableDef::Name() const { return d_->name; }

Field TableDef::CreateField(const QString& name, int type, int size) const {
    Field f;
    f.Name = name;
    f.Type = type;
    f.Size = type == dbText ? (size > 0 ? size : 50) : defaultSize(type);
    f.Attributes = defaultAttributes(type, false);
    return f;
}

int FieldDefs::Count() const { return int(d_->fields.size()); }
const Field& FieldDefs::operator[](int index) const {
    if (index < 0 || index >= d_->fields.size()) fail(3265, jetText(3265));
    return d_->fields[index];
}
const Field& FieldDefs::operator[](const QString& name) const {
    for (const auto& f : d_->fields)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0) return f;
    fail(3265, jetText(3265) + QStringLiteral(" (") + name + u')');
}
bool FieldDefs::contains(const QString& name) const {
    for (const auto& f : d_->fields)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}
QList<Field>::const_iterator FieldDefs::begin() const { return d_->fields.cbegin(); }
QList<Field>::const_iterator FieldDefs::end() const { return d_->fields.cend(); }

void FieldDefs::Append(const Field& field) {
    if (field.Name.trimmed().isEmpty() || field.Type == 0) fail(3292, jetText(3292));
    if (contains(field.Name)) fail(3191, jetText(3191));
    if (!d_->db) {
        d_->fields << field;
        return;
    }
    DatabaseImpl& impl = *d_->db->d_;
    impl.addColumn(d_->name, columnOf(field));
    refreshDef(*d_, impl);
}

void FieldDefs::setAttributes(const QString& name, int attributes) {
    for (auto& f : d_->fields)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (d_->db) {
                d_->db->d_->setAttributes(d_->name, f.Name, attributes);
                refreshDef(*d_, *d_->db->d_);
            } else {
                f.Attributes = attributes;
            }
            return;
        }
    fail(3265, jetText(3265));
}

int IndexDefs::Count() const { return int(d_->indexes.size()); }
const Index& IndexDefs::operator[](int index) const {
    if (index < 0 || index >= d_->indexes.size()) fail(3265, jetText(3265));
    return d_->indexes[index];
}
const Index& IndexDefs::operator[](const QString& name) const {
    for (const auto& i : d_->indexes)
        if (i.Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    fail(3265, jetText(3265) + QStringLiteral(" (") + name + u')');
}
bool IndexDefs::contains(const QString& name) const {
    for (const auto& i : d_->indexes)
        if (i.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}
QList<Index>::const_iterator IndexDefs::begin() const { return d_->indexes.cbegin(); }
QList<Index>::const_iterator IndexDefs::end() const { return d_->indexes.cend(); }

int TableDefCollection::Count() const {
    if (!db_->d_) return 0;
    return int(db_->d_->catalog.tables.size());
}
TableDef TableDefCollection::operator[](int index) const {
    if (!db_->d_ || index < 0 || index >= db_->d_->catalog.tables.size()) fail(3265, jetText(3265));
    return TableDef(defOf(db_, db_->d_->catalog.tables[index]));
}
TableDef TableDefCollection::operator[](const QString& name) const {
    const TableInfo* t = db_->d_ ? db_->d_->catalog.table(name) : nullptr;
    if (!t) fail(3265, jetText(3265) + QStringLiteral(" (") + name + u')');
    return TableDef(defOf(db_, *t));
}
bool TableDefCollection::contains(const QString& name) const {
    return db_->d_ && db_->d_->catalog.table(name) != nullptr;
}
QStringList TableDefCollection::names() const {
    QStringList out;
    if (db_->d_)
        for (const auto& t : db_->d_->catalog.tables) out << t.name;
    return out;
}

void TableDefCollection::Append(TableDef& def) {
    if (!db_->d_) fail(3420, jetText(3420));
    if (def.d_->db) fail(3010, jetText(3010, def.d_->name));
    if (def.d_->fields.isEmpty())
        fail(3264, QStringLiteral("Не определено ни одного поля: таблицу или индекс нельзя добавить."));
    QList<ColumnInfo> cols;
    for (const auto& f : def.d_->fields) cols << columnOf(f);
    db_->d_->createTable(def.d_->name, cols, {});
    def.d_->db = db_;
    refreshDef(*def.d_, *db_->d_);
}

void TableDefCollection::Delete(const QString& name) {
    if (!db_->d_) fail(3420, jetText(3420));
    db_->d_->dropTable(name);
}

int QueryDefCollection::Count() const { return db_->d_ ? int(db_->d_->catalog.queries.size()) : 0; }
QueryDef QueryDefCollection::operator[](int index) const {
    if (!db_->d_ || index < 0 || index >= db_->d_->catalog.queries.size()) fail(3265, jetText(3265));
    return db_->d_->catalog.queries[index];
}
QueryDef QueryDefCollection::operator[](const QString& name) const {
    const QueryDef* q = db_->d_ ? db_->d_->catalog.query(name) : nullptr;
    if (!q) fail(3265, jetText(3265) + QStringLiteral(" (") + name + u')');
    return *q;
}
bool QueryDefCollection::contains(const QString& name) const {
    return db_->d_ && db_->d_->catalog.query(name) != nullptr;
}
void QueryDefCollection::Delete(const QString& name) {
    if (!db_->d_) fail(3420, jetText(3420));
    if (!db_->d_->catalog.query(name)) fail(3265, jetText(3265) + QStringLiteral(" (") + name + u')');
    db_->d_->persistCatalog();
    Stmt st(db_->d_->prepare(QStringLiteral("DELETE FROM _jet_queries WHERE qkey = ?")));
    bindValue(st, 1, name.toUpper());
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) failSqlite(db_->d_->db, rc);
    db_->d_->schemaChanged();
}

}  // namespace dao
