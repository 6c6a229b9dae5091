#include "jetsql.h"

#include "platform/compat/vberror.h"

#include <sqlite3.h>

namespace jetsql {

Translation translate(const QString& jetSql, const SchemaInfo& /*schema*/)
{
    Translation t;
    t.sql = jetSql;
    return t;
}

void registerFunctions(sqlite3* /*db*/) {}

QString quote(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

}  // namespace jetsql
