#pragma once
// The table of docs/developing.md that leads from what the user sees (a window's title, a menu command's captions)
// to the code behind it, read as the tour and its own checks need it. A row's first cell holds one or more keys in
// backticks, a `*` in a key standing for any text (a title that names a date or a group); its second cell the file,
// its third the function or class.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "codetext.h"

namespace codetable {

inline QString developingPath() { return QStringLiteral(RASP_SOURCE_DIR "/docs/developing.md"); }

struct Row {
    int line = 0;  // in the document, from 1
    QStringList keys;
    QString file;
    QString function;
};

inline QStringList backticked(const QString& cell) {
    QStringList out;
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    for (const QRegularExpressionMatch& m : quoted.globalMatch(cell)) out << m.captured(1);
    return out;
}

inline QStringList documentLines(const QString& path = developingPath()) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// The table is the one under the heading `heading`: its rows up to the first line that is not a row.
inline QList<Row> readTable(const QStringList& lines, const QString& heading = QStringLiteral("## Finding the code")) {
    QList<Row> rows;
    int i = int(lines.indexOf(heading));
    if (i < 0) return rows;
    while (++i < lines.size() && !lines[i].startsWith(u'|')) {
    }
    for (; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
        QStringList cells = lines[i].split(u'|');
        if (cells.size() < 5) continue;
        cells = cells.mid(1, 3);
        if (cells[1].trimmed().startsWith(QStringLiteral("---"))) continue;
        const QStringList files = backticked(cells[1]), functions = backticked(cells[2]);
        Row r;
        r.line = i + 1;
        r.keys = backticked(cells[0]);
        r.file = files.value(0);
        r.function = functions.value(0);
        if (!r.keys.isEmpty()) rows << r;
    }
    return rows;
}

// Whether a key of a row names `text`: the same text, a `*` standing for any.
inline bool keyMatches(const QString& key, const QString& text) {
    if (!key.contains(u'*')) return key == text;
    const QRegularExpression re(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(key).replace(QStringLiteral("\\*"), QStringLiteral(".*"))));
    return re.match(text).hasMatch();
}

inline bool covers(const QList<Row>& rows, const QString& text) {
    for (const Row& r : rows)
        for (const QString& k : r.keys)
            if (keyMatches(k, text)) return true;
    return false;
}

// Whether `code` (comments and literals blanked) defines `name`: a class or struct of that name with a body, or a
// function of that name whose parameter list is followed by its body (or a constructor's initializers), not by a
// semicolon or more of an expression.
inline bool defines(const QString& code, const QString& name) {
    const QRegularExpression type(QStringLiteral("\\b(class|struct)\\s+") + QRegularExpression::escape(name) +
                                  QStringLiteral("\\b[^;{]*\\{"));
    if (type.match(code).hasMatch()) return true;
    const QRegularExpression call(QStringLiteral("(^|[^\\w])") + QRegularExpression::escape(name) +
                                  QStringLiteral("\\s*\\("));
    static const QRegularExpression after(
        QStringLiteral("^\\s*((const|override|final|noexcept|mutable)\\b\\s*|->[^{;]*)*(\\{|:[^:])"));
    for (const QRegularExpressionMatch& m : call.globalMatch(code)) {
        qsizetype i = m.capturedEnd() - 1;  // the opening parenthesis
        int depth = 0;
        for (; i < code.size(); ++i) {
            if (code[i] == u'(') ++depth;
            if (code[i] == u')' && --depth == 0) break;
        }
        if (i < code.size() && after.match(code.mid(i + 1, 200)).hasMatch()) return true;
    }
    return false;
}

// The paragraphs longer than `most` lines: runs of text lines, a list item or a heading starting a new one; tables
// and fenced code are not paragraphs.
inline QStringList longParagraphs(const QStringList& lines, int most) {
    QStringList out;
    bool fenced = false;
    int start = -1, count = 0;
    const auto end = [&] {
        if (count > most) out << QStringLiteral("line %1: %2 lines").arg(start + 1).arg(count);
        start = -1;
        count = 0;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.startsWith(QStringLiteral("```"))) {
            end();
            fenced = !fenced;
            continue;
        }
        if (fenced || l.trimmed().isEmpty() || l.startsWith(u'|') || l.startsWith(u'#')) {
            end();
            continue;
        }
        static const QRegularExpression item(QStringLiteral("^(- |\\d+\\. )"));
        if (item.match(l).hasMatch()) end();
        if (start < 0) start = i;
        ++count;
    }
    end();
    return out;
}

}  // namespace codetable
