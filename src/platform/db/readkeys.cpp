// Keys read without a record set: the first column of a query's rows as whole numbers, with the second as text, each
// text kept once when the caller asks so.
#include <unordered_map>

#include "platform/db/db_internal.h"

namespace dao {

using namespace detail;

QList<qint64> Database::ReadKeys(const QString& sql, const QVariantList& params) {
    return readKeys(sql, params, nullptr);
}

QList<qint64> Database::ReadKeys(const QString& sql, QStringList& texts, const QVariantList& params) {
    texts.clear();
    return readKeys(sql, params, &texts);
}

QList<qint64> Database::ReadKeys(const QString& sql, QStringList& texts, QList<qint32>& textOf,
                                 const QVariantList& params) {
    texts.clear();
    textOf.clear();
    return readKeys(sql, params, &texts, &textOf);
}

namespace {
struct ViewHash {
    size_t operator()(QStringView v) const noexcept { return qHash(v); }
};
}  // namespace

QList<qint64> Database::readKeys(const QString& sql, const QVariantList& params, QStringList* texts,
                                 QList<qint32>* textOf) {
    if (!d_) fail(3420, jetText(3420));
    const jetsql::Translation tr = d_->translate(sql);
    if (tr.kind != jetsql::StatementKind::Select) fail(3219, jetText(3219));
    Stmt st(d_->prepare(tr.sql));
    const int n = sqlite3_bind_parameter_count(st);
    if (params.size() < n) fail(3061, jetText(3061, QString::number(n - params.size())));
    for (int i = 0; i < n; ++i) bindValue(st, i + 1, params[i]);
    QList<qint64> keys;
    // Each text met, viewed in its place in `texts` (a text's characters stay where they are as the list grows).
    std::unordered_map<QStringView, qint32, ViewHash> met;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        keys << sqlite3_column_int64(st, 0);
        if (!texts) continue;
        if (sqlite3_column_type(st, 1) == SQLITE_NULL) {
            if (textOf)
                *textOf << -1;
            else
                *texts << QString();
            continue;
        }
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(st, 1));
        const QStringView view(text, sqlite3_column_bytes16(st, 1) / 2);
        if (!textOf) {
            *texts << view.toString();
            continue;
        }
        const auto it = met.find(view);
        if (it != met.end()) {
            *textOf << it->second;
            continue;
        }
        const auto place = static_cast<qint32>(texts->size());
        *texts << view.toString();
        met.emplace(QStringView(texts->constLast()), place);
        *textOf << place;
    }
    if (rc != SQLITE_DONE) failSqlite(d_->db, rc);
    return keys;
}

}  // namespace dao
