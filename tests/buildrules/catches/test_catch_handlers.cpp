// Every catch handler in src accounts for the error it catches. A handler is accounted for when its block
//   - throws or rethrows (the word throw), or
//   - calls one of kTelling: a call that tells the user or the usage log (MsgBox, LogPassedError, WriteLog, …),
//     or hands what went wrong to a caller that does (ReaderFailure, refuse, vb::CurrentError, …), or
//   - uses the error it names (catch (const X& e) … e …), passing it on or deciding by it, or
//   - carries a comment saying why nothing is lost, or who tells: a comment after its opening brace on that
//     brace's line, or a comment as the first line inside the block.
// Anything else drops an error unseen, and the handler is named here by its file and line. Text inside string
// literals and comments is not read as code.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "codetext.h"

namespace {

// The calls that tell the user or leave a line in the usage log.
const QStringList kTelling = {
    // Telling the user or the usage log.
    QStringLiteral("MsgBox"), QStringLiteral("LogPassedError"), QStringLiteral("LogNote"), QStringLiteral("WriteLog"),
    QStringLiteral("say"), QStringLiteral("fail"), QStringLiteral("warn"), QStringLiteral("ReportError"),
    QStringLiteral("unhandled"), QStringLiteral("SetStatusText"), QStringLiteral("AddLog"),
    QStringLiteral("logUnreadable"), QStringLiteral("tellRefusal"), QStringLiteral("reopenPrevious"),
    QStringLiteral("putBack"), QStringLiteral("PassOverUnlessDiskFull"),
    // Handing the failure to a caller that tells it.
    QStringLiteral("refuse"), QStringLiteral("ReaderFailure"), QStringLiteral("abandonedPass"),
    QStringLiteral("sqlite3_result_error"), QStringLiteral("CurrentError"), QStringLiteral("errorText"),
    QStringLiteral("cause"),
};

// The offset of the bracket that closes the one at `open`, or -1.
qsizetype closing(const QString& code, qsizetype open, QChar in, QChar out) {
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code[i] == in) ++depth;
        if (code[i] == out && --depth == 0) return i;
    }
    return -1;
}

bool startsWithComment(QStringView line) {
    const QStringView t = line.trimmed();
    return t.startsWith(u"//") || t.startsWith(u"/*");
}

// The lines (1-based) of the handlers in `text` that drop what they catch.
QList<int> silentHandlers(const QString& text) {
    static const QRegularExpression catchWord(QStringLiteral("\\bcatch\\s*\\("));
    static const QRegularExpression telling(QStringLiteral("\\bthrow\\b|\\b(") + kTelling.join(u'|') +
                                            QStringLiteral(")\\s*\\("));
    const QString code = testutil::codeOnly(text);
    QList<int> found;
    for (auto it = catchWord.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const qsizetype paren = closing(code, m.capturedEnd() - 1, u'(', u')');
        if (paren < 0) continue;
        qsizetype brace = paren + 1;
        while (brace < code.size() && code[brace].isSpace()) ++brace;
        if (brace >= code.size() || code[brace] != u'{') continue;
        const qsizetype end = closing(code, brace, u'{', u'}');
        if (end < 0) continue;
        const QStringView block = QStringView(code).mid(brace, end - brace + 1);
        if (telling.match(block).hasMatch()) continue;
        // The name the handler gives the error, used in its block.
        static const QRegularExpression named(QStringLiteral("[&*\\s](\\w+)\\s*$"));
        const auto name = named.match(QStringView(code).mid(m.capturedEnd(), paren - m.capturedEnd()));
        if (name.hasMatch() &&
            QRegularExpression(QStringLiteral("\\b") + name.captured(1) + QStringLiteral("\\b")).match(block).hasMatch())
            continue;
        // A comment on the brace's line, after the brace, or as the block's first line.
        const qsizetype lineEnd = text.indexOf(u'\n', brace);
        const QStringView braceRest = QStringView(text).mid(brace + 1, (lineEnd < 0 ? text.size() : lineEnd) - brace - 1);
        bool commented = braceRest.contains(u"//") || braceRest.contains(u"/*");
        if (!commented && lineEnd >= 0 && lineEnd < end) {
            const qsizetype nextEnd = text.indexOf(u'\n', lineEnd + 1);
            commented = startsWithComment(QStringView(text).mid(lineEnd + 1, nextEnd - lineEnd - 1));
        }
        if (!commented) found << int(text.left(m.capturedStart()).count(u'\n')) + 1;
    }
    return found;
}

TEST(CatchHandlers, TheRuleTellsASilentHandlerFromOneThatAccountsForItsError) {
    struct Case {
        const char* name;
        const char* text;
        QList<int> silent;
    };
    const Case cases[] = {
        {"empty typed", "try { f(); } catch (const vb::RuntimeError&) {\n}\n", {1}},
        {"empty any", "void g() {\n    try {\n        f();\n    } catch (...) {\n    }\n}\n", {4}},
        {"returns a default", "try { f(); }\ncatch (const std::exception& e) {\n    return {};\n}\n", {2}},
        {"sets a flag only", "try { f(); } catch (const X& e) {\n    failed = true;\n}\n", {1}},
        {"passes the error on", "try { f(); } catch (const X& e) {\n    why = e.text();\n}\n", {}},
        {"rethrows", "try { f(); } catch (...) {\n    undo();\n    throw;\n}\n", {}},
        {"logs", "try { f(); } catch (const X&) {\n    LogPassedError();\n}\n", {}},
        {"tells", "try { f(); } catch (const X& e) {\n    ui::MsgBox(e.text());\n}\n", {}},
        {"says why on the brace line", "try { f(); } catch (...) {  // Nothing was written yet.\n}\n", {}},
        {"says why on its first line", "try { f(); } catch (...) {\n    // Tidying up after a failure.\n}\n", {}},
        {"a comment further down is not the why", "try { f(); } catch (...) {\n    x = 1;\n    // later\n}\n", {1}},
        {"a word in a string is not a call", "try { f(); } catch (...) {\n    s = \"throw MsgBox(\";\n}\n", {1}},
        {"a catch in a string or comment is no handler", "s = \"catch (x) {}\"; // catch (...) {}\n", {}},
        {"a throw in a nested lambda counts", "try { f(); } catch (...) {\n    g([] { throw 1; });\n}\n", {}},
        {"the second of two", "try { f(); } catch (const A&) {\n    throw;\n} catch (const B&) {\n}\n", {3}},
    };
    for (const Case& c : cases) EXPECT_EQ(silentHandlers(QString::fromUtf8(c.text)), c.silent) << c.name;
}

TEST(CatchHandlers, NoHandlerInTheProgramDropsAnErrorUnseen) {
    const QString src = QStringLiteral(RASP_SOURCE_DIR "/src");
    QStringList silent;
    int files = 0;
    for (QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (int line : silentHandlers(QString::fromUtf8(file.readAll())))
            silent << QDir(src).relativeFilePath(path) + u':' + QString::number(line);
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(silent.isEmpty()) << "Catch handlers that neither rethrow, tell, log nor say why nothing is lost:\n"
                                  << silent.join(u'\n').toStdString();
}

}  // namespace
