/*
 * Reads the Markdown fixture of SQL texts and turns its headed blocks into CorpusEntry values.
 * corpus() finds the blocks with one pattern, fills the placeholders of the SQL, then searches the
 * notes under the block for a stored query, a record set and the columns read. Nothing is cached,
 * so a second call reads the file again, and a file that does not open gives an empty list.
 */
#include "corpus.h"

#include "testutil.h"

#include <QFile>
#include <QRegularExpression>

namespace jettest {

bool CorpusEntry::ddl() const {
    // The creation and upgrade statements of a file (the core's own work), with the two UPDATEs of the
    // column rebuild, which need columns that the table-definition interface appends between them.
    if (kind.startsWith(QLatin1String("CREATE")) || kind.startsWith(QLatin1String("ALTER"))) return true;
    return id == QLatin1String("DATA-045") || id == QLatin1String("DATA-048");
}

QList<CorpusEntry> corpus() {
    QList<CorpusEntry> out;
    QFile f(testutil::fixturesDir() + QStringLiteral("/jet-sql-corpus.md"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QString text = QString::fromUtf8(f.readAll());
    // The notes group is lazy and ends before the next #### or ## heading or at the end of the
    // text, so an entry never takes in its neighbour's notes. A block is found when its heading, a
    // blank line and the sql fence follow each other in just this form.
    static const QRegularExpression entry(
        QStringLiteral(
            "^#### ([A-Z][A-Z0-9]*-\\d\\d\\d) · ([^\\n]*)\\n\\n```sql\\n(.*?)\\n```\\n(.*?)(?=^####|^## |\\z)"),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+):([^}]*)\\}"));
    static const QRegularExpression stored(QStringLiteral("the SQL of the stored query (\\w+)"));
    static const QRegularExpression recordSet(QStringLiteral("Record set: `(\\w+)`"));
    auto it = entry.globalMatch(text);
    while (it.hasNext()) {
        auto m = it.next();
        CorpusEntry e;
        e.id = m.captured(1);
        const QStringList head = m.captured(2).split(QStringLiteral(" · "));
        e.kind = head.value(0);
        e.outside = m.captured(2).contains(QLatin1String("outside database"));
        e.sql = m.captured(3);
        // The second group is the example: {ID:5} becomes 5.
        e.sql.replace(placeholder, QStringLiteral("\\2"));
        e.notes = m.captured(4);
        if (auto s = stored.match(e.notes); s.hasMatch()) e.storedQueryName = s.captured(1);
        if (auto r = recordSet.match(e.notes); r.hasMatch()) e.recordSet = r.captured(1);
        static const QRegularExpression readsLine(QStringLiteral("^- Reads: (.*)$"),
                                                  QRegularExpression::MultilineOption);
        if (auto r = readsLine.match(e.notes); r.hasMatch()) {
            for (QString name : r.captured(1).split(QStringLiteral(", "))) {
                name = name.trimmed();
                // Descriptions ("as above", "the date columns (dd_mm_yyyy)", "IDN (UROKI.IDN)") are not names.
                if (name.contains(u' ') || name.contains(u'(') || name.contains(u')') || name.contains(u'"')) continue;
                // The result column is called LAST, without the brackets of [LAST].
                if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
                if (!name.isEmpty()) e.reads << name;
            }
        }
        out << e;
    }
    return out;
}

}  // namespace jettest
