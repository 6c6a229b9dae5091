// Student counts on the sample institution and the 76-КД-с form read back from its saved workbook.
#include <QDate>
#include <QDir>
#include <QFile>
#include <optional>

#include "data/globals.h"
#include "data/status.h"
#include "data/utils.h"
#include "diskfull.h"
#include "export_fixture.h"
#include "platform/compat/vb.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "sampledb.h"

using namespace exptest;

namespace {

// Builds the sample once before the first test and closes it after the last. The outcome goes into
// Sample::built instead of being asserted here, so each test checks it first and stops by itself
// when the build failed.
class SampleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Sample::built = testutil::buildSample(Sample::dir); }
    void TearDown() override { testutil::closeSample(Sample::dir); }
};

// Initialising this variable is what registers the environment, before main runs the tests.
// GoogleTest takes ownership of the object, so it must not be deleted here; nothing reads the
// pointer, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new SampleEnvironment);

TEST(ExportCounts, KindsOnTheSampleInstitution) {
    ASSERT_TRUE(Sample::built);
    const QString spec1 = kodOf(1);
    // An empty kod means all specialties, and the rows not tied to one year pass 0 as kurs.
    struct Case {
        QVariant kod;
        int kurs;
        int tip;
        int expected;
    };
    // The expected counts belong to the sample's students, so a change to the sample data moves
    // them.
    const Case cases[] = {
        {{}, 1, 5, 9},      // all specialties, year 1
        {{}, 2, 5, 21},     // year 2
        {{}, 1, 4, 2},      // year 1, group type 2
        {{}, 2, 4, 4},      // year 2, group type 2
        {spec1, 0, 1, 32},  // the specialty
        {spec1, 0, 2, 9},   // the specialty, group type 2
        {spec1, 2, 3, 11},  // the specialty, year 2
        {spec1, 3, 3, 14},  // the specialty, year 3
        {spec1, 0, 6, 12},  // female students of the specialty
        {spec1, 0, 7, 16},  // graduating groups (years 3 and 4)
        {spec1, 0, 8, 11},  // graduating groups of type 1
        {spec1, 0, 9, 4},   // female students there
        {spec1, 0, 10, 0},  // no such kind
    };
    ui::Script script;
    for (const Case& c : cases)
        EXPECT_EQ(exportstat::dannie_po_specialnosti(c.kod, c.kurs, c.tip), c.expected)
            << "kind " << c.tip << " year " << c.kurs;
    // The script has no answers because no count may show a message. Kind 10 must give its 0
    // silently, unlike the failed query further down, which also returns 0 but reports an error.
    EXPECT_TRUE(script.asked().empty());
}

TEST(ExportCounts, AQuoteInACodeCountsLikeAnyOtherText) {
    ASSERT_TRUE(Sample::built);
    // The sample is shared by the tests, so the changed code lives only inside this transaction.
    // The checks before Rollback are EXPECT, not ASSERT: an early return would leave the
    // transaction open.
    DB->BeginTrans();
    // The double quote would end a quoted literal if the code were pasted into SQL text. Here it
    // is bound as a parameter.
    DB->Execute(QStringLiteral("UPDATE SPOTD SET KOD=? WHERE IDO=2;"), {QStringLiteral("09\".02")});
    ui::Script script;
    EXPECT_EQ(exportstat::dannie_po_specialnosti(QStringLiteral("09\".02"), 0, 1), 10);
    EXPECT_TRUE(script.asked().empty());
    DB->Rollback();
}

TEST(ExportCounts, ALargeYearCountsUpTo32767AndAFailedQueryIsReported) {
    ASSERT_TRUE(Sample::built);
    DB->BeginTrans();
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPSTUD;"), dao::dbOpenDynaset);
    // 40000 new students are more than a signed 16-bit number holds, so the count must stop at
    // 32767 and neither wrap round nor fail.
    for (int i = 0; i < 40000; ++i) {
        rs->AddNew();
        rs->setValue(QStringLiteral("FAM"), QStringLiteral("Иванов"));
        rs->setValue(QStringLiteral("IDG"), 1);
        rs->setValue(QStringLiteral("IDGG"), 1);
        rs->Update();
    }
    // The recordset is let go before the count and the rollback, so it does not outlive the
    // transaction it was opened in.
    rs.reset();
    EXPECT_EQ(exportstat::dannie_po_specialnosti(QVariant(), 1, 5), 32767);
    DB->Rollback();

    const QString kod = kodOf(1);
    ui::Script script{ui::button(ui::vbOK)};
    // Moving DB out leaves the count without a database, which makes its query fail. DB is put
    // back before the ASSERT below, which could leave the test early while later tests still need
    // the connection.
    auto held = std::move(DB);
    EXPECT_EQ(exportstat::dannie_po_specialnosti(kod, 0, 7), 0);
    DB = std::move(held);
    ASSERT_EQ(script.asked().size(), 1u);
    // Only the fixed beginning is compared, since the text after it depends on the failure.
    EXPECT_TRUE(script.asked()[0].text.startsWith(QStringLiteral("Ошибка обращения к базе данных: ")));
    EXPECT_EQ(script.asked()[0].style, ui::vbExclamation + ui::vbOKOnly);
}

// ---- 76-КД-с ----

QString templateSource() { return QStringLiteral(RASP_SOURCE_DIR "/resources/Шаблоны/76-КД-с.xlsx"); }

// QFile::copy does not overwrite, so this works once per folder. A failed ASSERT returns from this
// helper only; the calling test carries on.
void installTemplate(const AppFolder& folder) {
    QDir().mkpath(folder.file(QStringLiteral("Шаблоны")));
    ASSERT_TRUE(QFile::copy(templateSource(), folder.file(QStringLiteral("Шаблоны/76-КД-с.xlsx"))));
}

QString savedMessage(const QString& name) {
    return QStringLiteral("Печатная форма отчета 76-КД-с выполнена и сохранена в файле \"") + name +
           QStringLiteral("\".");
}

// A form saved into the program folder, there being no «Документы»: the message names the folder too.
QString savedInProgramFolder(const AppFolder& folder, const QString& name) {
    return QStringLiteral("Печатная форма отчета 76-КД-с выполнена и сохранена в файле \"") + name +
           QStringLiteral("\" в папке \"") + QDir::toNativeSeparators(folder.path()) +
           QStringLiteral("\" (папки \"Документы\" в папке программы нет).");
}

// Opens the saved file afresh, so the checks see what reached the disk. fromTemplate tells whether
// the form's own cells should be there besides the filled ones.
void expectFormCells(const QString& path, bool fromTemplate) {
    xl::Application app;
    xl::Workbook* wb = app.Workbooks().Open(path);
    xl::Worksheet* ws = wb->ActiveSheet();
    auto value = [&](const char* a) { return ws->Range(QString::fromLatin1(a)).Value(); };
    // The figures agree with the counts tested above: 30 is 9 + 21, all students of years 1 and 2;
    // 9 is year 1 alone; 6 is 2 + 4, group type 2 in both years.
    for (const char* a : {"D17", "D18"}) EXPECT_EQ(value(a).toInt(), 30) << a;
    for (const char* a : {"E17", "E18"}) EXPECT_EQ(value(a).toInt(), 9) << a;
    for (const char* a : {"F17", "F18", "H17", "H18"}) EXPECT_EQ(value(a).toInt(), 6) << a;
    if (fromTemplate) {
        // Column G is the form's own.
        EXPECT_EQ(value("G17"), QVariant(0.0));
        // This label is checked only with the template, as it shows that the form was filled in
        // and not replaced.
        EXPECT_EQ(ws->Range(QStringLiteral("B17")).Text(), QStringLiteral("Численность студентов, всего"));
    } else {
        // isNull is needed here: toInt would give 0 for an empty cell as well as for a written
        // zero.
        EXPECT_TRUE(value("G17").isNull());
    }
    EXPECT_EQ(value("C10").toString(), settingsName());
    EXPECT_EQ(value("N26").toString(), rsRasp->value(QStringLiteral("DIR_FIO")).toString());
    // Text is the cell as displayed, Value below is what it stores; both are checked.
    EXPECT_EQ(ws->Range(QStringLiteral("B26")).Text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(value("B26").toDateTime().date(), QDate::currentDate());  // a date, not a text
}

TEST(Export76, FillsTheTemplateAndSavesUnderTheFirstFreeName) {
    ASSERT_TRUE(Sample::built);
    AppFolder folder;
    installTemplate(folder);
    QDir().mkpath(folder.file(QStringLiteral("Документы")));
    const QStringList names = {QStringLiteral("76-КД-с.xlsx"), QStringLiteral("76-КД-с (1).xlsx"),
                               QStringLiteral("76-КД-с (2).xlsx")};
    // Each run finds the files of the earlier ones, so the plain name is followed by (1) and then
    // (2). A new script per run keeps its messages apart.
    for (const QString& name : names) {
        ui::Script script{ui::button(ui::vbOK)};
        exportstat::Export76KDS();
        EXPECT_EQ(script.messages(), QStringList{savedMessage(name)});
        EXPECT_EQ(script.asked()[0].style, ui::vbInformation);
        ASSERT_TRUE(QFile::exists(folder.file(QStringLiteral("Документы/") + name)));
    }
    EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма отчета 76-КД-с выполнена."));
    // A numbered copy is opened, to show that it is as complete as a file under the plain name.
    expectFormCells(folder.file(QStringLiteral("Документы/76-КД-с (1).xlsx")), true);
}

TEST(Export76, WithoutDocumentsFolderTheFormGoesIntoTheProgramFolder) {
    ASSERT_TRUE(Sample::built);
    AppFolder folder;
    installTemplate(folder);
    ui::Script script{ui::button(ui::vbOK)};
    exportstat::Export76KDS();
    EXPECT_EQ(script.messages(), QStringList{savedInProgramFolder(folder, QStringLiteral("76-КД-с.xlsx"))});
    expectFormCells(folder.file(QStringLiteral("76-КД-с.xlsx")), true);
}

TEST(Export76, WithoutTemplateAsksAndYesFillsAnEmptyWorkbook) {
    ASSERT_TRUE(Sample::built);
    AppFolder folder;
    const QString question = QStringLiteral(
        "Шаблон отчета не найден! Он должен находиться в файле \"76-КД-с.xlsx\" в папке \"Шаблоны\". Выполнить "
        "печать без шаблона?");
    {
        ui::Script script{ui::button(ui::vbNo)};
        exportstat::Export76KDS();
        ASSERT_EQ(script.messages(), QStringList{question});
        // vbDefaultButton2 makes No the default, so pressing Enter does not print without the
        // template.
        EXPECT_EQ(script.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("76-КД-с.xlsx"))));
    }
    // The answers are used in order: Yes to the question, then OK to the message about the saved
    // file.
    ui::Script script{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    exportstat::Export76KDS();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(script.messages(), (QStringList{question, savedInProgramFolder(folder, QStringLiteral("76-КД-с.xlsx"))}));
    expectFormCells(folder.file(QStringLiteral("76-КД-с.xlsx")), false);
}

// A template that is there but cannot be read as a workbook is passed over without a question: the form is filled
// into an empty workbook and saved, as without a template.
TEST(Export76, AnUnreadableTemplateFillsAnEmptyWorkbook) {
    ASSERT_TRUE(Sample::built);
    AppFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("Шаблоны")));
    QFile file(folder.file(QStringLiteral("Шаблоны/76-КД-с.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    // Closing flushes the bytes to disk before the export reads the file.
    file.close();
    // A single answer is enough, because only the saved message is expected and no question about
    // the template.
    ui::Script script{ui::button(ui::vbOK)};
    exportstat::Export76KDS();
    EXPECT_EQ(script.messages(), QStringList{savedInProgramFolder(folder, QStringLiteral("76-КД-с.xlsx"))});
    expectFormCells(folder.file(QStringLiteral("76-КД-с.xlsx")), false);
}

// A save that fails (a documents folder nothing can be written into; a disk that fills up while the book is
// written) is an error: the message, with the error icon, says the form was not saved and why, naming the workbook,
// and nothing half-written is left in «Документы».
TEST(Export76, AFailingSaveSaysSoAndWhy) {
    ASSERT_TRUE(Sample::built);
    const QString head = QStringLiteral("Печатная форма отчета 76-КД-с выполнена, но не сохранена в файле.\r\n");
    const struct {
        const char* name;
        bool fullDisk;
    } ways[] = {{"no folder to write into", false}, {"a full disk", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        AppFolder folder;
        installTemplate(folder);
        const QString docs = folder.file(QStringLiteral("Документы"));
        if (way.fullDisk) {
            QDir().mkpath(docs);
        } else {
            // On Linux /proc/self is a directory in which no file can be created, even by root, so
            // the folder exists but the save fails.
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self"), docs));
        }
        ui::Script script{ui::button(ui::vbOK)};
        {
            // The optional sets the limit only in the full-disk case, and the block lifts it
            // before the checks run.
            std::optional<testutil::DiskFullAfter> full;
            if (way.fullDisk) full.emplace(2000);
            exportstat::Export76KDS();
        }
        ASSERT_EQ(script.asked().size(), 1u);
        const QString said = script.asked()[0].text;
        EXPECT_TRUE(said.startsWith(head)) << said.toStdString();
        // The head already contains the form's name, so only the reason after it is searched.
        EXPECT_TRUE(said.mid(head.size()).contains(QStringLiteral("76-КД-с"))) << said.toStdString();
        // The mask 0x70 keeps the icon bits and drops the buttons. vbCritical is 0x10, so an
        // exclamation icon, 0x30, would not match.
        EXPECT_EQ(script.asked()[0].style & 0x70, ui::vbCritical);
        EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма отчета 76-КД-с выполнена, но не сохранена."));
        if (way.fullDisk) {
            // Hidden and system entries are listed too, so a leftover temporary file would show
            // up.
            EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        }
    }
}

}  // namespace

namespace {

TEST(Export76, NamesAreWrittenAsTextWhateverTheyLookLike) {
    ASSERT_TRUE(Sample::built);
    AppFolder folder;
    // The settings record is shared with the other tests, so both values are kept and written back
    // straight after the export, before any check.
    const QVariant naim = rsRasp->value(QStringLiteral("NAIM"));
    const QVariant head = rsRasp->value(QStringLiteral("DIR_FIO"));
    rsRasp->Edit();
    // One name looks like a number and the other like a date, the two forms a cell could turn into
    // something other than text.
    rsRasp->setValue(QStringLiteral("NAIM"), QStringLiteral("2026"));
    rsRasp->setValue(QStringLiteral("DIR_FIO"), QStringLiteral("01.02.2003"));
    rsRasp->Update();
    ui::Script script{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    exportstat::Export76KDS();
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("NAIM"), naim);
    rsRasp->setValue(QStringLiteral("DIR_FIO"), head);
    rsRasp->Update();
    xl::Application app;
    xl::Worksheet* ws = app.Workbooks().Open(folder.file(QStringLiteral("76-КД-с.xlsx")))->ActiveSheet();
    // Comparing whole QVariants checks the type as well: a cell holding the number 2026 would not
    // equal the text.
    EXPECT_EQ(ws->Range(QStringLiteral("C10")).Value(), QVariant(QStringLiteral("2026")));
    EXPECT_EQ(ws->Range(QStringLiteral("N26")).Value(), QVariant(QStringLiteral("01.02.2003")));
}

}  // namespace
