// The developers' guide stays true to the source: each file its table of windows and commands names is there and
// holds the function or class named beside it, and no paragraph of the guide runs past ten lines. That every window
// and command of the program has its row is checked by the window tour, which meets them all.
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
        // A member is looked for by its own name: the file defines it after its class's name and "::".
        const QString name = r.function.section(QStringLiteral("::"), -1);
        const QRegularExpression word(QStringLiteral("(^|\\W)") + QRegularExpression::escape(name) +
                                      QStringLiteral("(\\W|$)"));
        if (!word.match(QString::fromUtf8(f.readAll())).hasMatch())
            wrong << where + QStringLiteral(": ") + r.file + QStringLiteral(" has no ") + r.function;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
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
