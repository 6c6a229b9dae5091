// A library loaded at its first use: what a missing library or a missing function leaves in the usage log (or on
// the standard error output before the log's writer is installed), and the error a command that needs it raises.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QStringList>

#include "platform/compat/lazylib.h"
#include "platform/compat/vberror.h"

namespace {

QStringList g_logged;
void keepLine(const QString& line) { g_logged << line; }

lazylib::Library g_maths("libm.so.6", "библиотека вычислений");

}  // namespace

// Two functions the maths library does not give, as a library's header would declare them: one whose failure the
// library tells by a value of its own, one whose failure is 0.
extern "C" int rasp_absent_close(int handle);
extern "C" int rasp_absent_count(int handle);
LAZYLIB_FUNCTION_OR(g_maths, int, rasp_absent_close, (int handle), (handle), -7)
LAZYLIB_FUNCTION(g_maths, int, rasp_absent_count, (int handle), (handle))

TEST(LazyLibrary, AMissingLibraryIsToldOnEveryWayItIsAskedFor) {
    lazylib::Library missing("libraspmissing.so.0", "библиотека проб");
    const QString told = QStringLiteral("Не загружена библиотека проб (libraspmissing.so.0): ");
    lazylib::setLogSink(&keepLine);
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    struct Case {
        const char* way;
        std::function<void()> ask;
        QString line;  // the start of the line in the log
    };
    const Case cases[] = {
        {"a function of it", [&] { EXPECT_EQ(missing.function("rasp_probe"), nullptr); },
         QStringLiteral("Функция rasp_probe не вызвана. ") + told},
        {"loaded where the caller handles it", [&] { EXPECT_FALSE(missing.loadOrLog()); }, told},
        {"required by a command",
         [&] {
             try {
                 missing.require(1004);
                 ADD_FAILURE() << "no error raised";
             } catch (const vb::RuntimeError& e) {
                 EXPECT_EQ(e.number(), 1004);
                 EXPECT_TRUE(e.description().startsWith(told)) << e.description().toStdString();
             }
         },
         told},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        g_logged.clear();
        c.ask();
        ASSERT_EQ(g_logged.size(), 1);
        EXPECT_TRUE(g_logged[0].startsWith(c.line)) << g_logged[0].toStdString();
        // The loader's own reason follows, naming the file it did not find.
        EXPECT_TRUE(g_logged[0].mid(c.line.size()).contains(QStringLiteral("libraspmissing.so.0")))
            << g_logged[0].toStdString();
        EXPECT_FALSE(missing.loaded());
    }

    // Before the log's writer is there, the line is not lost: it goes to the standard error output.
    lazylib::setLogSink(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(missing.function("rasp_probe"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(QStringLiteral("Функция rasp_probe не вызвана. ").toStdString()), std::string::npos) << err;
}

TEST(LazyLibrary, AFunctionTheLoadedLibraryLacksIsToldAndTheFileStays) {
    lazylib::Library maths("libm.so.6", "библиотека вычислений");
    lazylib::setLogSink(&keepLine);
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    g_logged.clear();
    EXPECT_NE(maths.function("cos"), nullptr);
    EXPECT_TRUE(g_logged.isEmpty());
    EXPECT_EQ(maths.function("rasp_no_such_function"), nullptr);
    EXPECT_EQ(g_logged, QStringList{QStringLiteral("Функция rasp_no_such_function не найдена в libm.so.6")});
    // Once loaded, the library is not swapped for another file.
    maths.setFileName("libraspmissing.so.0");
    EXPECT_STREQ(maths.fileName(), "libm.so.6");
    EXPECT_TRUE(maths.loadOrLog());
}

// A stand-in whose function the library lacks answers the library's own failure, not 0 (a close or a write that
// would read as done), or a value-initialised result where that is the failure; either way the log names it.
TEST(LazyLibrary, AStandInWithoutItsFunctionAnswersTheLibrarysFailure) {
    lazylib::setLogSink(&keepLine);
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    g_logged.clear();
    EXPECT_EQ(rasp_absent_close(3), -7);
    EXPECT_EQ(rasp_absent_count(3), 0);
    EXPECT_EQ(g_logged, (QStringList{QStringLiteral("Функция rasp_absent_close не найдена в libm.so.6"),
                                     QStringLiteral("Функция rasp_absent_count не найдена в libm.so.6")}));
}
