// A workbook library that cannot be loaded when the first workbook is written or read: the save or the opening is
// refused with error 1004 that names the library (what the command tells the user), the usage log has the line,
// and no file is left where the book was to be.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>

#include "platform/compat/vberror.h"
#include "platform/xl/workbook.h"
#include "platform/xl/xllibraries.h"

using namespace xl;

namespace {

QStringList g_logged;
void keepLine(const QString& line) { g_logged << line; }

struct Case {
    const char* name;
    lazylib::Library& (*library)();
    // Uses the library on a book in `folder`; what the user asked for is named `path`.
    std::function<void(const QString& path)> use;
};

}  // namespace

TEST(MissingLibrary, TheWorkbookIsRefusedNamingTheLibrary) {
    const Case cases[] = {
        {"a book saved", &XlsxWriterLibrary,
         [](const QString& path) {
             Application app;
             Workbook* wb = app.Workbooks().Add();
             wb->ActiveSheet()->Cells(1, 1).setValue(QStringLiteral("Проба"));
             wb->SaveAs(path);
         }},
        {"a book opened", &ZipLibrary,
         [](const QString& path) {
             {
                 QFile f(path);
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write("PK\x03\x04 not read");
             }
             // The book read is the user's own: it stays, and is taken away here once the refusal is seen.
             const auto gone = qScopeGuard([&] { QFile::remove(path); });
             Application app;
             app.Workbooks().Open(path);
         }},
    };
    lazylib::setLogSink(&keepLine);
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lazylib::Library& library = c.library();
        if (library.loaded()) GTEST_SKIP() << "an earlier test loaded " << library.fileName() << ": run this one alone";
        const char* const real = library.fileName();
        library.setFileName("libraspmissing.so.0");
        const auto back = qScopeGuard([&] { library.setFileName(real); });
        g_logged.clear();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Книга.xlsx"));
        try {
            c.use(path);
            ADD_FAILURE() << "no error raised";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), 1004);
            EXPECT_TRUE(e.description().contains(QStringLiteral("libraspmissing.so.0"))) << e.what();
        }
        EXPECT_FALSE(library.loaded());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "a file was left";
        ASSERT_EQ(g_logged.size(), 1) << g_logged.join(u'\n').toStdString();
        EXPECT_TRUE(g_logged[0].contains(QStringLiteral("libraspmissing.so.0"))) << g_logged[0].toStdString();
    }
}
