#pragma once
// A source file's text as the compiler reads its code: comments and the insides of string, raw string and
// character literals blanked out, line breaks kept, so that a name in a comment or a message is not taken for code
// and offsets and lines are those of the text.
#include <QString>

namespace testutil {

// The text with string and character literals and comments blanked out, line breaks kept, so that offsets
// and lines are the same as in the text.
inline QString codeOnly(const QString& text) {
    QString out = text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n') out[i++] = u' ';
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i)
                if (text[i] != u'\n') out[i] = u' ';
        } else if (c == u'R' && i + 1 < n && text[i + 1] == u'"' && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            // A raw string: R"delim( … )delim".
            const qsizetype open = text.indexOf(u'(', i + 2);
            const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = text.indexOf(close, open);
            const qsizetype stop = end < 0 ? n : end + close.size();
            for (i += 2; i < stop - 1; ++i)
                if (text[i] != u'\n') out[i] = u' ';
            i = stop;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text[i - 1].isLetterOrNumber()))) {
            // A digit separator (1'000) is not a character literal.
            ++i;
            while (i < n && text[i] != c && text[i] != u'\n') {
                if (text[i] == u'\\') out[i++] = u' ';
                if (i < n) out[i++] = u' ';
            }
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace testutil
