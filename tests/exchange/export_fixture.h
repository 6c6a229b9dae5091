#pragma once
// The sample institution, built once for the export tests, a fresh program folder per test, and stand-ins of
// the reporting programs' databases.
#include <sqlite3.h>
#include <QDir>
#include <QTemporaryDir>
#include <QVariant>

#include "data/globals.h"
#include "exchange/export_stat.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "testutil.h"

namespace exptest {

struct Sample {
    static inline testutil::TempAppDir* dir = nullptr;
    static inline bool built = false;
};

// A program folder of its own for one test; the sample database stays open where it was built.
class AppFolder {
public:
    AppFolder() { shell::setAppPath(dir_.path()); }
    ~AppFolder() { shell::setAppPath(Sample::dir ? Sample::dir->path() : QString()); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }

private:
    QTemporaryDir dir_;
};

struct Institution {
    QVariant okpo;
    QVariant name;
};

inline QString settingsName() { return rsRasp->value(QStringLiteral("NAIM")).toString(); }

// The code of the sample specialty with this key.
inline QString kodOf(int ido) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT KOD FROM SPOTD WHERE IDO=?;"), dao::dbOpenSnapshot, {ido});
    return rs->value(0).toString();
}

inline void addInstitutions(dao::Database& db, const QList<Institution>& list) {
    db.Execute(
        QStringLiteral("CREATE TABLE T_INSTITUTION ([OKPO] DOUBLE, [Name] STRING(255), [pole1] STRING(255), "
                       "[pole2] STRING(255), [pole3] STRING(255), [pole5] DATETIME, [Post] STRING(255))"));
    for (const Institution& i : list)
        db.Execute(QStringLiteral("INSERT INTO T_INSTITUTION (OKPO, Name) VALUES (?, ?)"), {i.okpo, i.name});
}

// The stand-in of the 2-НК database at its place for the current year.
inline std::unique_ptr<dao::Database> create2NK(const QList<Institution>& list) {
    const QString path = exportstat::Db2NKPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = dao::CreateDatabase(path);
    addInstitutions(*db, list);
    QString gr;
    for (int i = 1; i <= 12; ++i) gr += QStringLiteral(", [GR%1] DOUBLE").arg(i);
    db->Execute(QStringLiteral("CREATE TABLE T_DATA ([OKPO] DOUBLE, [VO] SMALLINT, [RAZDEL_ID] SMALLINT, "
                               "[STRK] SMALLINT, [SPEC] STRING(50)") +
                gr + QStringLiteral(", [GR18] DOUBLE)"));
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX RowKey ON T_DATA (OKPO, VO, RAZDEL_ID, STRK, SPEC)"));
    return db;
}

inline std::unique_ptr<dao::Database> create1Teh(const QList<Institution>& list) {
    const QString path = exportstat::Db1TehPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = dao::CreateDatabase(path);
    addInstitutions(*db, list);
    db->Execute(
        QStringLiteral("CREATE TABLE T1 ([ID_Object] DOUBLE, [ID_VO] SMALLINT, [ID_Section] SMALLINT, "
                       "[ID_Row] BYTE, [SPEC] STRING(50), [p1] DOUBLE, [P2] DOUBLE)"));
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX RowKey ON T1 (ID_Object, ID_VO, ID_Section, ID_Row, SPEC)"));
    return db;
}

// Makes the engine refuse one kind of new row, as a broken or locked target would.
inline void refuseInserts(dao::Database& db, const QString& table, const QString& when) {
    const QString sql = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ") + table + QStringLiteral(" WHEN ") +
                        when + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ASSERT_EQ(sqlite3_exec(db.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

inline int rowCount(dao::Database& db, const QString& sql, const QVariantList& params = {}) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, params);
    int n = 0;
    for (; !rs->Eof(); rs->MoveNext()) ++n;
    return n;
}

}  // namespace exptest
