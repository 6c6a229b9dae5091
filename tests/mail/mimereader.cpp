/*
 * Splits a composed letter into headers and body, then cuts a multipart body at its boundary and
 * runs each piece through the same header and body reader. Encoded header words stay encoded until
 * decodeWords is called on a value.
 */
#include "mimereader.h"

#include <QRegularExpression>

namespace mimetest {

namespace {

Part readPart(const QByteArray& text) {
    Part p;
    const qsizetype split = text.indexOf("\r\n\r\n");
    const QByteArray head = split < 0 ? text : text.left(split);
    p.raw = split < 0 ? QByteArray() : text.mid(split + 4);
    QByteArray last;
    for (const QByteArray& line : head.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r')) l.chop(1);
        if (l.isEmpty()) continue;
        // A folded line keeps its leading blank when joined, and repeated header names keep only
        // the last value.
        if ((l.startsWith(' ') || l.startsWith('\t')) && !last.isEmpty()) {
            p.headers[last] += l;
            continue;
        }
        const qsizetype colon = l.indexOf(':');
        if (colon < 0) continue;
        last = l.left(colon).trimmed().toLower();
        p.headers[last] = l.mid(colon + 1).trimmed();
    }
    if (p.header("Content-Transfer-Encoding").toLower() == "base64") {
        QByteArray compact = p.raw;
        compact.replace("\r\n", "");
        // Line breaks must be gone by here: decoding aborts on a character outside base64 and
        // leaves the body empty.
        p.body = QByteArray::fromBase64(compact, QByteArray::AbortOnBase64DecodingErrors);
    } else {
        p.body = p.raw;
    }
    return p;
}

}  // namespace

QString decodeWords(const QByteArray& value) {
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    const QString v = QString::fromLatin1(value);
    if (!v.contains(word)) return QString::fromUtf8(value);
    // Bytes of all words are joined before the UTF-8 decoding, so a character split between two
    // words still reads back; text around the words is dropped.
    QByteArray bytes;
    auto it = word.globalMatch(v);
    while (it.hasNext()) bytes += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

Letter read(const QByteArray& mime) {
    Letter letter;
    letter.top = readPart(mime);
    const QByteArray type = letter.top.header("Content-Type");
    const qsizetype b = type.indexOf("boundary=\"");
    if (!type.startsWith("multipart/") || b < 0) return letter;
    // For boundary="BOUNDARY-1" at b = 17, the name starts at 27, the closing quote is at 37, and
    // 37 - 17 - 10 gives its 10 characters.
    const QByteArray boundary = "--" + type.mid(b + 10, type.indexOf('"', b + 10) - b - 10);
    const QByteArray& raw = letter.top.raw;
    qsizetype at = raw.indexOf(boundary + "\r\n");
    while (at >= 0) {
        const qsizetype start = at + boundary.size() + 2;
        const qsizetype next = raw.indexOf("\r\n" + boundary, start);
        if (next < 0) break;
        letter.parts << readPart(raw.mid(start, next - start + 2));
        // The closing boundary is followed by "--" instead of CR LF, so the comparison fails and
        // -1 ends the loop.
        at = raw.mid(next + 2, boundary.size() + 2) == boundary + "\r\n" ? next + 2 : -1;
    }
    return letter;
}

}  // namespace mimetest
