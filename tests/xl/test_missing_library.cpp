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

#include <xlsxwriter.h>
#include <zip.h>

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

// Each stand-in of a library that cannot be loaded answers as the library answers a failure, never 0 (which for most
// of them means success): a book is never reported written, nor a package read, when nothing was done.
TEST(MissingLibrary, EveryStandInAnswersAFailure) {
    for (lazylib::Library* library : {&ZipLibrary(), &XlsxWriterLibrary()})
        if (library->loaded())
            GTEST_SKIP() << "an earlier test loaded " << library->fileName() << ": run this one alone";
    lazylib::setLogSink(&keepLine);
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    const char* const realZip = ZipLibrary().fileName();
    const char* const realWriter = XlsxWriterLibrary().fileName();
    ZipLibrary().setFileName("libraspmissing.so.0");
    XlsxWriterLibrary().setFileName("libraspmissing.so.0");
    const auto back = qScopeGuard([&] {
        ZipLibrary().setFileName(realZip);
        XlsxWriterLibrary().setFileName(realWriter);
    });
    // The arguments are never reached: the stand-in answers before it would call the library.
    const struct {
        const char* name;
        std::function<bool()> failed;
    } cases[] = {
        {"zip_open", [] { return zip_open("x", 0, nullptr) == nullptr; }},
        {"zip_close", [] { return zip_close(nullptr) == -1; }},
        {"zip_stat", [] { return zip_stat(nullptr, "x", 0, nullptr) == -1; }},
        {"zip_name_locate", [] { return zip_name_locate(nullptr, "x", 0) == -1; }},
        {"zip_fopen", [] { return zip_fopen(nullptr, "x", 0) == nullptr; }},
        {"zip_fread", [] { return zip_fread(nullptr, nullptr, 1) == -1; }},
        {"zip_fclose", [] { return zip_fclose(nullptr) == -1; }},
        {"workbook_close", [] { return workbook_close(nullptr) != LXW_NO_ERROR; }},
        {"worksheet_merge_range",
         [] { return worksheet_merge_range(nullptr, 0, 0, 0, 1, "x", nullptr) != LXW_NO_ERROR; }},
        {"worksheet_set_column", [] { return worksheet_set_column(nullptr, 0, 0, 1, nullptr) != LXW_NO_ERROR; }},
        {"worksheet_set_row_opt",
         [] { return worksheet_set_row_opt(nullptr, 0, 1, nullptr, nullptr) != LXW_NO_ERROR; }},
        {"worksheet_write_number", [] { return worksheet_write_number(nullptr, 0, 0, 1, nullptr) != LXW_NO_ERROR; }},
        {"worksheet_write_string", [] { return worksheet_write_string(nullptr, 0, 0, "x", nullptr) != LXW_NO_ERROR; }},
        {"worksheet_write_blank", [] { return worksheet_write_blank(nullptr, 0, 0, nullptr) != LXW_NO_ERROR; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.failed()) << "the stand-in answered as a success";
    }
}
