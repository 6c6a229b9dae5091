/*
 * Each test gets a new database in its own temporary folder, while one settings store serves the
 * whole run. SetUp must open db before the table makers or count can use it. The stage-one tables
 * come from SQL read out of a Markdown fixture, and errorOf turns a thrown error into a number to
 * compare.
 */
#include "dbfixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/settings/settings.h"
#include "testutil.h"

namespace dbtest {

namespace {
// The layer records its unfinished writes in the per-user settings: these tests keep a store of their own.
class SettingsOfTheTests : public ::testing::Environment {
public:
    void SetUp() override { settings::setStorePath(dir_.filePath(QStringLiteral("settings.ini"))); }
    void TearDown() override { settings::setStorePath(QString()); }

private:
    QTemporaryDir dir_;
};
// GoogleTest owns and deletes the environment, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const g_settings = ::testing::AddGlobalTestEnvironment(new SettingsOfTheTests);
}  // namespace

QStringList corpusStatements(int firstId, int lastId) {
    QFile f(testutil::fixturesDir() + QStringLiteral("/jet-sql-corpus.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    // The lazy body group may span lines but stops at the first closing fence; a greedy one would
    // swallow later entries.
    static const QRegularExpression entry(QStringLiteral("#### DATA-(\\d{3}) [^\\n]*\\n\\n```sql\\n(.*?)\\n```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int id = m.captured(1).toInt();
        // Both ends count: 1 to 42 gives up to 42 statements.
        if (id >= firstId && id <= lastId) out << m.captured(2);
    }
    return out;
}

void DbTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    db = dao::CreateDatabase(path());
}

void DbTest::makeStageOne() {
    const QStringList ddl = corpusStatements(1, 42);
    // An unreadable corpus yields an empty list and fails here. The assertion leaves only this
    // function, not the calling test.
    ASSERT_EQ(ddl.size(), 42);
    for (const QString& sql : ddl) ASSERT_NO_THROW(db->Execute(sql)) << sql.toStdString();
}

void DbTest::makeTypes() {
    db->Execute(QStringLiteral(
        "CREATE TABLE T ([ID] COUNTER, [L] INTEGER, [I] SMALLINT, [B] BYTE, [F] BIT, [S] SINGLE, [D] DATETIME, "
        "[TX] STRING(5), [DB] DOUBLE)"));
}

int DbTest::count(const QString& sql) {
    auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
    // No row and a first value of zero both give 0.
    return rs->Eof() ? 0 : rs->value(0).toInt();
}

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const dao::DbError& e) {
        return e.number();
    } catch (const vb::RuntimeError& e) {
        return e.number();
    }
    // Exceptions of other types pass through to the caller.
    return 0;
}

}  // namespace dbtest
