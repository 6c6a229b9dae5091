// The developers' guide stays true to the source: each file its table of windows and commands names is there and
// defines the function or class named beside it (a name only in a comment, a message or a call is not enough), and no
// paragraph of the guide runs past ten lines. That every window and command of the program has its row is checked by
// the window tour, which meets them all.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "codetable.h"

namespace {

TEST(CodeTable, EachRowNamesAFileThatHoldsItsFunction) {
    const QList<codetable::Row> rows = codetable::readTable(codetable::documentLines());
    ASSERT_FALSE(rows.isEmpty()) << "no table under \"## Finding the code\" in "
                                 << codetable::developingPath().toStdString();
    QStringList wrong;
    for (const codetable::Row& r : rows) {
        const QString where = QStringLiteral("line %1 (%2)").arg(r.line).arg(r.keys.join(QStringLiteral(", ")));
        if (r.file.isEmpty() || r.function.isEmpty()) {
            wrong << where + QStringLiteral(": no file or no function");
            continue;
        }
        QFile f(QStringLiteral(RASP_SOURCE_DIR "/") + r.file);
        if (!f.open(QIODevice::ReadOnly)) {
            wrong << where + QStringLiteral(": no file ") + r.file;
            continue;
        }
        // A member is looked for by its own name: the file defines it after its class's name and "::". A name in a
        // comment, a message or a call is no definition.
        const QString name = r.function.section(QStringLiteral("::"), -1);
        if (!codetable::defines(testutil::codeOnly(QString::fromUtf8(f.readAll())), name))
            wrong << where + QStringLiteral(": ") + r.file + QStringLiteral(" defines no ") + r.function;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// A definition is told from every other place a name can stand in a source file.
TEST(CodeTable, ADefinitionIsFoundAndNoOtherMentionIsTakenForOne) {
    const struct {
        const char* name;
        const char* code;
        bool defines;
    } cases[] = {
        {"a function", "void frmX::Command1_Click() {\n}", true},
        {"a function of const parameters and body", "int Command1_Click(const QList<int>& a, int (*f)(int)) const\n{ }",
         true},
        {"a constructor with initializers", "Command1_Click::Command1_Click(QWidget* p) : QDialog(p) {}", true},
        {"a function returning a trailing type", "auto Command1_Click(int n) -> int { return n; }", true},
        {"a class", "class Command1_Click : public QObject {\n};", true},
        {"a name in a line comment", "// Command1_Click() { does it }\nvoid other() {}", false},
        {"a name in a block comment", "/* Command1_Click() {} */ void other() {}", false},
        {"a name in a message", "void other() { say(\"Command1_Click() {\"); }", false},
        {"a call", "void other() { Command1_Click(); if (Command1_Click()) {} }", false},
        {"a declaration", "void Command1_Click();", false},
        {"a class declared ahead", "class Command1_Click;", false},
        {"a longer name", "void Command1_Click2() {}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codetable::defines(testutil::codeOnly(QString::fromUtf8(c.code)), QStringLiteral("Command1_Click")),
                  c.defines);
    }
}

TEST(CodeTable, NoParagraphOfTheGuideRunsPastTenLines) {
    const QStringList lines = codetable::documentLines();
    ASSERT_FALSE(lines.isEmpty());
    const QStringList tooLong = codetable::longParagraphs(lines, 10);
    EXPECT_TRUE(tooLong.isEmpty()) << "paragraphs past ten lines in " << codetable::developingPath().toStdString()
                                   << ":\n"
                                   << tooLong.join(u'\n').toStdString();
}

}  // namespace
