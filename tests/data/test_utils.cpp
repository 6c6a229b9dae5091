#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QToolBar>

#include "data/counted.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/vberror.h"
#include "override.h"
#include "platform/db/db.h"
#include "testutil.h"

namespace {
class UsageLog : public ::testing::Test {
protected:
    void SetUp() override {
        setLogClock([] { return QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3)); });
    }
    void TearDown() override { setLogClock(nullptr); }
    testutil::TempAppDir dir;
};
}  // namespace

TEST_F(UsageLog, EntryFormat) {
    WriteLog(QStringLiteral("Открытие руководства"));
    WriteLog(QStringLiteral("Второе"));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(dir.file("logger"))),
              QStringLiteral("11.12.2026 (9:05:03): Открытие руководства\n11.12.2026 (9:05:03): Второе\n"));
}

// A step whose error is passed over leaves one line under the running command, naming the command, the step (its
// source file and line) and the error; the same error again under the same command adds nothing, another error
// adds its own line, and the next command logs the error once more.
TEST_F(UsageLog, AnErrorPassedOverIsLoggedOncePerCommandAndError) {
    const auto fail = [](int number, const char* text) {
        SkipOnError([&] { throw vb::RuntimeError(number, QString::fromUtf8(text)); });
    };
    const int line = __LINE__ - 2;  // the line of the SkipOnError above
    WriteLog(QStringLiteral("Меню Печать"));
    for (int i = 0; i < 3; ++i) fail(3078, "Нет таблицы SPRASP");
    fail(13, "Несоответствие типа");
    WriteLog(QStringLiteral("Меню Обновить"));
    fail(3078, "Нет таблицы SPRASP");
    const QString step = QStringLiteral("test_utils.cpp:") + QString::number(line);
    const QString at = QStringLiteral("11.12.2026 (9:05:03): ");
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(dir.file("logger"))),
              at + QStringLiteral("Меню Печать\n") + at + QStringLiteral("Пропущена ошибка (команда \"Меню Печать\", шаг ") +
                  step + QStringLiteral("): 3078 Нет таблицы SPRASP\n") + at +
                  QStringLiteral("Пропущена ошибка (команда \"Меню Печать\", шаг ") + step +
                  QStringLiteral("): 13 Несоответствие типа\n") + at + QStringLiteral("Меню Обновить\n") + at +
                  QStringLiteral("Пропущена ошибка (команда \"Меню Обновить\", шаг ") + step +
                  QStringLiteral("): 3078 Нет таблицы SPRASP\n"));
}

// A toolbar button pressed leaves a line naming it by its caption (its tip when it has none, the underline mark
// left out) and its window; a button the bar does not hold, or no bar, leaves the line without a name.
TEST_F(UsageLog, AToolbarButtonIsLoggedByItsCaptionOrTip) {
    QToolBar bar;
    QAction* print = bar.addAction(QStringLiteral("&Печать"));
    print->setObjectName(QStringLiteral("print"));
    QAction* refresh = bar.addAction(QIcon(), QString());
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setToolTip(QStringLiteral("Обновить"));
    const struct {
        const QToolBar* bar;
        const char* key;
        const char* line;
    } cases[] = {
        {&bar, "print", "Кнопка тулбара Печать (Справочник)"},
        {&bar, "refresh", "Кнопка тулбара Обновить (Справочник)"},
        {&bar, "missing", "Кнопка тулбара  (Справочник)"},
        {nullptr, "print", "Кнопка тулбара  (Справочник)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QFile::remove(dir.file("logger"));
        LogToolButton(c.bar, QString::fromLatin1(c.key), QStringLiteral("Справочник"));
        EXPECT_EQ(QString::fromUtf8(testutil::readFile(dir.file("logger"))),
                  QStringLiteral("11.12.2026 (9:05:03): ") + QString::fromUtf8(c.line) + u'\n');
    }
}

TEST_F(UsageLog, RotatesOnlyAboveFifteenMegabytesToTheHundredth) {
    const QByteArray entry = LogEntry(QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3)), QStringLiteral("x")).toUtf8();
    struct Case { double mbAfterWrite; bool rotated; };
    // 15.004 MB reads 15.00 and stays; 15.006 MB reads 15.01 and rotates.
    for (const Case c : {Case{15.004, false}, Case{15.006, true}}) {
        QFile::remove(dir.file("logger"));
        testutil::writeFile(dir.file("logger_backup"), "old backup");
        const qint64 target = static_cast<qint64>(c.mbAfterWrite * 1048576.0);
        testutil::writeFile(dir.file("logger"), QByteArray(target - entry.size(), 'a'));
        WriteLog(QStringLiteral("x"));
        EXPECT_EQ(QFile::exists(dir.file("logger")), !c.rotated) << c.mbAfterWrite;
        const QByteArray backup = testutil::readFile(dir.file("logger_backup"));
        if (c.rotated) {
            EXPECT_EQ(backup.size(), target);  // the old backup was replaced
            EXPECT_TRUE(backup.endsWith(entry));
        } else {
            EXPECT_EQ(backup, QByteArray("old backup"));
        }
    }
    EXPECT_DOUBLE_EQ(LogSizeMb(static_cast<qint64>(15.005 * 1048576.0) + 1), 15.01);
}

TEST_F(UsageLog, FailedRotationKeepsTheBackupAndTheLog) {
    const QByteArray full(static_cast<qint64>(15.01 * 1048576.0), 'a');
    testutil::writeFile(dir.file("logger_backup"), "old backup");
    testutil::writeFile(dir.file("logger"), full);
    int tries = 0;
    setLogMover([&](const QString&, const QString&) { return ++tries, false; });
    WriteLog(QStringLiteral("x"));
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(testutil::readFile(dir.file("logger_backup")), QByteArray("old backup"));
    const QByteArray entry = LogEntry(QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3)), QStringLiteral("x")).toUtf8();
    EXPECT_EQ(testutil::readFile(dir.file("logger")), full + entry);

    // The next write tries again and, now able to, puts the whole log in the backup's place.
    setLogMover(nullptr);
    WriteLog(QStringLiteral("y"));
    EXPECT_FALSE(QFile::exists(dir.file("logger")));
    EXPECT_EQ(testutil::readFile(dir.file("logger_backup")).size(), full.size() + 2 * entry.size());
}

TEST_F(UsageLog, UnwritableFolderIsIgnored) {
    QDir(dir.path()).mkdir("logger");  // a folder where the file should be
    EXPECT_NO_THROW(WriteLog(QStringLiteral("ничего")));
    EXPECT_NO_THROW(WriteLog(QStringLiteral("снова")));
    // Nothing is written anywhere and the folder is left alone.
    EXPECT_TRUE(QFileInfo(dir.file("logger")).isDir());
    EXPECT_TRUE(QDir(dir.file("logger")).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("logger")});
}

TEST(SmallUtilities, TextRoutines) {
    QString s = QStringLiteral("среда");
    EXPECT_EQ(VinPad(s), QStringLiteral("среду"));
    EXPECT_EQ(s, QStringLiteral("среду"));
    for (const char* unchanged : {"вторник", ""}) {
        QString t = QString::fromUtf8(unchanged);
        EXPECT_EQ(VinPad(t), QString::fromUtf8(unchanged));
    }
    QString p = QStringLiteral("пятница");
    EXPECT_EQ(VinPad(p), QStringLiteral("пятницу"));

    const QString s31(31, u'я');
    EXPECT_EQ(Left31(s31 + u'ж'), s31);
    EXPECT_EQ(Left31(s31), s31);

    QString name = QStringLiteral("10/11:Б*");
    EXPECT_EQ(CleanFileName(name, QString()), QStringLiteral("1011Б"));
    EXPECT_EQ(name, QStringLiteral("1011Б"));
    QString longName(40, u'ф');
    EXPECT_EQ(CleanFileName(longName, QStringLiteral("(сем)")), QString(26, u'ф') + QStringLiteral("(сем)"));
    EXPECT_EQ(longName.size(), 26);
    QString slashes = QStringLiteral("a\\b?c");
    EXPECT_EQ(CleanFileName(slashes, QString()), QStringLiteral("abc"));

    EXPECT_EQ(Term(QStringLiteral("группа"), 1, 0), QStringLiteral("группа"));
}

// A number takes the form of its noun by its last two digits: 1 (but not 11) the first, 2-4 (but not 12-14) the
// second, everything else the third.
TEST(SmallUtilities, CountedTakesTheRussianFormOfItsNumber) {
    const struct {
        qint64 n;
        const char* want;
    } cases[] = {{0, "0 занятий"},       {1, "1 занятие"},       {2, "2 занятия"},     {4, "4 занятия"},
                 {5, "5 занятий"},       {11, "11 занятий"},     {12, "12 занятий"},   {14, "14 занятий"},
                 {20, "20 занятий"},     {21, "21 занятие"},     {22, "22 занятия"},   {25, "25 занятий"},
                 {101, "101 занятие"},   {111, "111 занятий"},   {112, "112 занятий"}, {123, "123 занятия"},
                 {1001, "1001 занятие"}, {1011, "1011 занятий"}, {-1, "-1 занятие"},   {-3, "-3 занятия"}};
    for (const auto& c : cases)
        EXPECT_EQ(Counted(c.n, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")),
                  QString::fromUtf8(c.want))
            << c.n;
}

TEST(SmallUtilities, ShiftChars) {
    EXPECT_EQ(ShiftChars(QStringLiteral("! a")), QStringLiteral("! b"));  // codes up to 33 stay
    EXPECT_EQ(ShiftChars(QStringLiteral("АБ")), QStringLiteral("БВ"));
    EXPECT_EQ(ShiftChars(QStringLiteral("я")), QString());  // code 255 would pass the code page
    EXPECT_EQ(ShiftChars(QString()), QString());
    // Characters the code page has no place for, and those that take two places, are left out.
    EXPECT_EQ(ShiftChars(QStringLiteral("a\u4e2d\U0001F600b")), QStringLiteral("bc"));
}

// A check box takes a stored state as the number it shows: 0, 1 or 2 (the third state, which the box then offers);
// a text that is no number, or a number past the three states, is refused with the error a caller can tell.
TEST(SmallUtilities, ACheckBoxTakesOnlyTheStatesItHas) {
    const struct {
        const char* stored;
        int error;  // 0: taken
        Qt::CheckState state;
    } cases[] = {
        {"0", 0, Qt::Unchecked}, {" 1 ", 0, Qt::Checked}, {"2", 0, Qt::PartiallyChecked},
        {"да", 13, Qt::Checked},  {"3", 380, Qt::Checked}, {"-1", 380, Qt::Checked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QCheckBox box;
        box.setCheckState(Qt::Checked);
        try {
            SetBoxValue(&box, QString::fromUtf8(c.stored));
            EXPECT_EQ(c.error, 0);
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
        EXPECT_EQ(box.checkState(), c.state);
        EXPECT_EQ(BoxValue(&box), c.state == Qt::PartiallyChecked ? 2 : c.state == Qt::Checked ? 1 : 0);
    }
}

TEST(SmallUtilities, TagToggleCycles) {
    struct Case { const char* tag; int button; int n; const char* expected; };
    const Case cases[] = {
        {"2", 1, 0, "0"}, {"0", 2, 0, "2"}, {"", 1, 0, "1"}, {"1", 1, 0, "2"},
        {"1", 1, 1, "0"}, {"0", 2, 1, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagToggled(QString::fromUtf8(c.tag), c.button, c.n), QString::fromUtf8(c.expected)) << c.tag;
    QLabel label;
    label.setProperty("Tag", QStringLiteral("2"));
    TagToggle(&label, 1, 0);
    EXPECT_EQ(label.property("Tag").toString(), QStringLiteral("0"));
}

TEST(SmallUtilities, SafeUBoundAndCurDir) {
    EXPECT_EQ(SafeUBound(std::vector<int>(5)), 4);
    EXPECT_EQ(SafeUBound(std::vector<int>()), -1);
    EXPECT_EQ(SafeUBound(QStringList{QStringLiteral("a")}), 0);

    const QString before = QDir::currentPath();
    EXPECT_TRUE(SetCurDir(QString()));
    EXPECT_EQ(QDir::currentPath(), before);
    testutil::TempAppDir dir;
    EXPECT_TRUE(SetCurDir(dir.path()));
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    EXPECT_FALSE(SetCurDir(dir.file("нет такой папки")));
    QDir::setCurrent(before);
}

namespace {
struct FakeRs {
    static inline int closed = 0;
    bool throws = false;
    void Close() {
        ++closed;
        if (throws) throw std::runtime_error("already closed");
    }
};
}  // namespace

TEST(SmallUtilities, CloseRsClosesAndClears) {
    auto rs = std::make_unique<FakeRs>();
    CloseRs(rs);
    EXPECT_EQ(rs, nullptr);
    EXPECT_EQ(FakeRs::closed, 1);
    CloseRs(rs);  // nothing to close
    EXPECT_EQ(FakeRs::closed, 1);
    rs = std::make_unique<FakeRs>();
    rs->throws = true;
    CloseRs(rs);  // the error is ignored
    EXPECT_EQ(rs, nullptr);
}

// A full disk is told naming the file the program knows of: the one the command wrote, else the open file, else the
// file chosen at the start; with none known the message names none, and says what was not saved only when it was
// told.
TEST(DiskFullMessage, NamesTheFileTheProgramKnowsOf) {
    testutil::TempAppDir dir;
    const QString open = dir.file(QStringLiteral("Открытая.db"));
    const QString head = QStringLiteral("Недостаточно места на диске, где находится файл базы данных");
    const QString tail = QStringLiteral("Освободите место на диске и повторите.");
    const struct {
        const char* name;
        QString path;
        bool dbOpen;
        QString pathBD;
        QString notSaved;
        QString text;
    } cases[] = {
        {"the file written", QStringLiteral("/данные/Копия.db"), true, QStringLiteral("/данные/Выбранная.db"),
         QStringLiteral("Копия не сохранена."),
         head + QStringLiteral(" «/данные/Копия.db». Копия не сохранена. ") + tail},
        {"the open file", QString(), true, QStringLiteral("/данные/Выбранная.db"), QString(),
         head + QStringLiteral(" «") + open + QStringLiteral("». ") + tail},
        {"the file chosen", QString(), false, QStringLiteral("/данные/Выбранная.db"), QString(),
         head + QStringLiteral(" «/данные/Выбранная.db». ") + tail},
        {"no file known", QString(), false, QString(), QStringLiteral("Ничего не сохранено."),
         head + QStringLiteral(". Ничего не сохранено. ") + tail},
    };
    testutil::Override<QString> pathKept(PathBD, QString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathBD = c.pathBD;
        if (c.dbOpen) {
            DB = std::make_unique<dao::Database>();
            DB->Create(open);
        }
        EXPECT_EQ(DiskFullText(c.notSaved, c.path), c.text);
        if (DB) DB->Close();
        DB.reset();
        QFile::remove(open);
    }
}

// An error's own text ending a sentence of the program's: one full stop, never two, and none lost.
TEST(EndSentence, AddsAFullStopOnlyWhereNoneEndsTheText) {
    const struct {
        const char* text;
        const char* sentence;
    } cases[] = {
        {"Файл уже открыт другой копией программы.", "Файл уже открыт другой копией программы."},
        {"Изменение не записано", "Изменение не записано."},
        {"3051 Файл занят. ", "3051 Файл занят."},
        {"Что дальше?", "Что дальше?"},
        {"Подождите…", "Подождите…"},
        {"(ошибка 5)", "(ошибка 5)."},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EndSentence(QString::fromUtf8(c.text)), QString::fromUtf8(c.sentence));
    }
}
