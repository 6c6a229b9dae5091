#pragma once
// Reads back a letter the program composed: headers, the parts of a multipart letter, each
// part's body decoded from base64. Enough of MIME for the letters the program writes.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace mimetest {

struct Part {
    QMap<QByteArray, QByteArray> headers;  // lower-case names, folded lines joined
    QByteArray body;                       // decoded when the part is base64
    QByteArray raw;                        // as it stood in the letter
    QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
};

struct Letter {
    Part top;           // the letter's own headers (and body, when it is not multipart)
    QList<Part> parts;  // the parts of a multipart letter
};

// "=?UTF-8?B?...?=" words (possibly several, folded) back to text; other text as is.
QString decodeWords(const QByteArray& value);

Letter read(const QByteArray& mime);

}  // namespace mimetest
