// The user manual the build lays beside the program: the help commands find it and hand that file to the
// desktop's PDF viewer, and the file itself is a PDF with the bookmarks of its chapters. Its sections for the first
// week say what the user meets, its table of the tool bars names every button, the captions of pictures made on
// changed data say what was changed, and the assistant's page follows its order of first steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "../current/calc_fixture.h"
#include "board/fillcolumn.h"
#include "current/frmTekRas.h"
#include "data/journal.h"
#include "data/lists.h"
#include "planner/frmOsnRasp.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "reports/tabelcalc.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

namespace {

QStringList g_opened;
void recordOpened(const QString& path) { g_opened << path; }

const QString kManual = QStringLiteral("Руководство пользователя.pdf");
QString builtManual() { return QStringLiteral(RASP_PROGRAM_DIR) + u'/' + kManual; }

// The PDF's way of writing a bookmark's title: UTF-16 with its byte-order mark, in hexadecimal.
QByteArray pdfTitle(const QString& text) {
    QByteArray hex = "<FEFF";
    for (QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// A program's standard output, or nothing with `ok` false when it cannot be run or fails.
QByteArray runTool(const QString& program, const QStringList& args, bool* ok) {
    QProcess p;
    p.start(program, args);
    const bool ended = p.waitForFinished(120000);
    if (!ended) {
        p.kill();
        ADD_FAILURE() << program.toStdString() << " did not end within two minutes";
    }
    *ok = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// The text of every page, one string each, as a reader's search and copy get it.
QStringList pageTexts(const QString& pdf, bool layout = false) {
    QStringList pages;
    bool ok = true;
    for (int page = 1; ok; ++page) {
        QStringList args{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)};
        if (layout) args << QStringLiteral("-layout");
        const QByteArray text = runTool(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"), &ok);
        if (ok) pages << QString::fromUtf8(text);
    }
    return pages;
}

// The objects of a PDF that qpdf wrote in its plain form (one copy of each object, nothing compressed).
struct PlainPdf {
    QHash<int, QByteArray> objects;
    QList<int> pages;  // the page objects in order
    QByteArray object(const QByteArray& ref) const { return objects.value(ref.split(' ').value(0).toInt()); }
};

PlainPdf plainPdf(const QString& pdf, const QString& folder) {
    PlainPdf out;
    const QString qdf = folder + QStringLiteral("/plain.pdf");
    bool ok = false;
    runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, qdf},
            &ok);
    QFile f(qdf);
    if (!ok || !f.open(QIODevice::ReadOnly)) return out;
    const QByteArray data = f.readAll();
    static const QRegularExpression obj(
        QStringLiteral("(?:^|\\n)(%% Page \\d+\\n(?:%%[^\\n]*\\n)*)?(\\d+) 0 obj\\n(.*?)\\nendobj"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = obj.globalMatch(QString::fromLatin1(data)); it.hasNext();) {
        const auto m = it.next();
        const int num = m.captured(2).toInt();
        out.objects.insert(num, m.captured(3).toLatin1());
        if (!m.captured(1).isEmpty()) out.pages << num;
    }
    return out;
}

bool toolsPresent(const QStringList& tools) {
    for (const QString& t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty()) return false;
    return true;
}

class Manual : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        ASSERT_TRUE(QFile::copy(builtManual(), dir.file(kManual)))
            << "the build lays the manual into the program folder";
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
        OpenJournal();
        frmSplash::setDelay(60000);
        g_opened.clear();
        shell::setOpenRecorder(&recordOpened);
        main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        main->Form_Load();
        main->show();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible()) w->close();
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::setOpenRecorder([](const QString&) {});
        CloseRs(rsLast);
        CalcDb::TearDown();
    }

    // The "Помощь" button of a window, clicked as the user clicks it.
    void clickHelp(QWidget* window) {
        ASSERT_NE(window, nullptr);
        QPushButton* help = nullptr;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (QString(b->text()).remove(u'&') == QStringLiteral("Помощь")) help = b;
        ASSERT_NE(help, nullptr) << window->windowTitle().toStdString();
        QTest::mouseClick(help, Qt::LeftButton);
    }

    frmMain* main = nullptr;
    testutil::TempAppDir dir;
};

}  // namespace

TEST_F(Manual, EveryHelpCommandOpensTheManualBesideTheProgram) {
    const QString manual = dir.file(kManual);
    EXPECT_TRUE(main->menuItem(QStringLiteral("mnuHelpManual"))->isEnabled());
    QAction* button = main->toolButton(QStringLiteral("keyHelp"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());

    QTest::keyClick(main, Qt::Key_F1);
    EXPECT_EQ(g_opened, QStringList{manual}) << "F1";

    g_opened.clear();
    QTest::mouseClick(main->tbToolBar->widgetForAction(button), Qt::LeftButton);
    EXPECT_EQ(g_opened, QStringList{manual}) << "the tool bar's button";

    g_opened.clear();
    frmTekRas* current = frmTekRas::Open(main);
    clickHelp(current);
    EXPECT_EQ(g_opened, QStringList{manual}) << "the current timetable's Помощь";
    current->close();

    g_opened.clear();
    InstallPlanner();
    main->OpenWindow(QStringLiteral("frmOsnRasp"));
    clickHelp(frmOsnRasp::openInstance());
    EXPECT_EQ(g_opened, QStringList{manual}) << "the main timetable's Помощь";
}

// Each key of the board's Действия menu (the board's context menu) is in the manual's table of the board's keys, so
// a key given a command there is told to the user.
TEST_F(Manual, TheKeysOfTheBoardsMenuAreInTheManual) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    const QString text = pageTexts(builtManual()).join(u'\n');
    const qsizetype table = text.lastIndexOf(QStringLiteral("Планшет занятий\n"));
    ASSERT_GT(table, 0) << "the keys chapter has no section on the board";
    const QString keys = text.mid(table, 3000);
    QMenu* dey = main->subMenu(QStringLiteral("mnuDey"));
    ASSERT_NE(dey, nullptr);
    int named = 0;
    for (QAction* a : dey->actions())
        for (const QKeySequence& k : a->shortcuts()) {
            ++named;
            EXPECT_TRUE(keys.contains(k.toString(QKeySequence::NativeText)))
                << k.toString().toStdString() << " of «" << a->text().toStdString() << "»";
        }
    EXPECT_GT(named, 0) << "the board's menu names no key";
}

namespace {

// The whole text of the manual with its spaces and line ends made single spaces, as a reader's search sees it.
QString manualText() { return pageTexts(builtManual()).join(u' ').simplified(); }

// The text of a section or chapter: what follows its numbered heading ("3.5. Кнопки панелей инструментов", the
// contents left aside), as far as a section of the manual runs.
QString sectionText(const QString& text, const QString& title) {
    const QRegularExpression heading(QStringLiteral("\\b\\d+(?:\\.\\d+)?\\. ") + QRegularExpression::escape(title));
    qsizetype start = -1;
    for (auto it = heading.globalMatch(text); it.hasNext();) start = it.next().capturedEnd();
    return start < 0 ? QString() : text.mid(start, 4000);
}

}  // namespace

// The sections a new user needs in the first week, each saying what the user meets there: the message or question
// as the program words it, and what to do.
TEST_F(Manual, ItsSectionsForTheFirstWeekSayWhatTheUserMeets) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    const QString text = manualText();
    // The main window at the first start on the smallest screen, as the program places it: its share of the work
    // area and its size.
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "MainState"})
        settings::DeleteSetting(QStringLiteral("Settings"), QString::fromLatin1(key));
    const WinRect small = PixelsToTwips({0, 0, 1024, 768});
    const MainPlacement first = ComputeMainPlacement(small, [&](const MainPlacement&) { return small; });
    const QString share = QString::number(qRound(100 * first.width / small.right)) + QStringLiteral(" %");
    const QString size =
        QStringLiteral("%1×%2").arg(qRound(first.width / TwipsPerPixel)).arg(qRound(first.height / TwipsPerPixel));
    const struct {
        const char* section;
        QStringList says;
    } cases[] = {
        {"Части главного окна", {share + QStringLiteral(" рабочей области экрана"), size}},
        {"Длинные журналы: строки по мере прокрутки",
         {QStringLiteral("500"), QStringLiteral("End"), QStringLiteral("Строк:"), QStringLiteral("в конце списка"),
          QStringLiteral("заголовку столбца"), QStringLiteral("Ctrl+End: список сразу встаёт на последнюю"),
          QStringLiteral("сортируются сразу, без чтения всего журнала")}},
        {"Текущее расписание и замены",
         {QStringLiteral("«Создать текущее расписание на период с … по …, используя проект … основного расписания?»"),
          QStringLiteral("Кнопка по умолчанию в нём — «Нет»: Enter отменяет создание"),
          QStringLiteral("и тогда, когда создание отменено")}},
        {"Почему часов больше, чем в нагрузке",
         {QStringLiteral("66–72 часа"), QStringLiteral("до ближайшего целого числа занятий"),
          QStringLiteral("«Занятие сверх нагрузки»"), QStringLiteral("«Занятие превышает норму по нагрузке»")}},
        {"Отчёты учёта часов",
         {QStringLiteral("у преподавателя считается один раз, а у групп — один раз у каждой группы потока")}},
        {"Табель по преподавателям",
         {QStringLiteral("по календарю, а не по проведённым парам"), QStringLiteral("«Праздничные дни»")}},
        {"Печать справочника",
         {QStringLiteral("«Печатать справочник кафедр?»"), QStringLiteral("Кнопка по умолчанию"),
          QStringLiteral("отметить столбцы"), QStringLiteral("пуст, печать невозможна")}},
        {"Вопрос о сжатии базы данных",
         {QStringLiteral("«Для стабильной работы приложения рекомендуем вам выполнить сжатие базы данных."),
          QStringLiteral("Составить основное расписание"), QStringLiteral("Удалить основное расписание"),
          QStringLiteral("Создать текущее расписание"), QStringLiteral("Удалить текущее расписание"),
          QStringLiteral("Сжать базу данных")}},
        {"Проверка базы данных нашла ошибки",
         {QStringLiteral("«Проверка базы данных обнаружила ошибки.»"),
          QStringLiteral("«Структура базы данных не соответствует программе.»"),
          QStringLiteral("Восстановите базу данных из копии."), QStringLiteral("Восстановить со съемного диска"),
          QStringLiteral("Вложить в письмо базу данных")}},
        {"Книга или руководство не открываются",
         {QStringLiteral("Откуда берётся сообщение «Не удалось открыть…»"), QStringLiteral("xdg-open"),
          QStringLiteral("через минуту"), QStringLiteral("уже записана")}},
        {"Кнопки панелей инструментов",
         {QStringLiteral("«?» — это «Ваш помощник»"), QStringLiteral("красно-белая кнопка")}},
        {"Словарь терминов",
         {QStringLiteral("Составитель —"), QStringLiteral("Секция —"), QStringLiteral("Меньше секций")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const QString section = sectionText(text, QString::fromUtf8(c.section));
        ASSERT_FALSE(section.isEmpty()) << "no such section";
        for (const QString& phrase : c.says) EXPECT_TRUE(section.contains(phrase)) << phrase.toStdString();
    }
}

// The manual's statements of what the program shows, each said as the program does it: the week in a board's column
// head and the recommended hours in the object box's tip and on the status line; the object box's type-ahead, which
// finds a word inside a name when no name begins with what was typed; the print window Ctrl+P opens on a board of
// each timetable; the compaction question in each window's own words; the timesheet's period from its date.
TEST_F(Manual, ItsStatementsOfWhatTheProgramShowsAreThoseOfTheProgram) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    const QString text = manualText();
    // The object box finds "Б 22" by "22", typed as the user types it.
    QComboBox box;
    box.addItems({QStringLiteral("А 11"), QStringLiteral("Б 22"), QStringLiteral("В 33")});
    InstallTypeAhead(&box);
    box.lineEdit()->selectAll();  // as a box reached by keys offers its name for overtyping
    QTest::keyClicks(box.lineEdit(), QStringLiteral("22"));
    ASSERT_EQ(box.currentText(), QStringLiteral("Б 22"));
    const QString recommended = board::DayHintText(2).section(u':', 0, 0);
    const tabel::Period period = tabel::MonthFrom(QDate(2026, 9, 30));
    const struct {
        const char* section;
        QStringList says;
    } cases[] = {
        {"Что показывает сетка",
         {QStringLiteral("неделя цикла; подсказка называет её: «Неделя: 2»"),
          QStringLiteral("подсказка списка объекта"), QStringLiteral("строка состояния: «") + recommended}},
        {"Планшет занятий", {QStringLiteral("«22» выбирает «") + box.currentText() + u'»'}},
        {"Текущее расписание и лист замен",
         {QStringLiteral("в основном — «Печать основного расписания»"),
          QStringLiteral("в текущем расписании — это окно, «Печать текущего расписания»")}},
        {"Вопрос о сжатии базы данных",
         {QStringLiteral("Это займет немного времени. Выполнить сейчас?"),
          QStringLiteral("Это займетне много времени. Выполнить сейчас?")}},
        {"Табель по преподавателям",
         {QStringLiteral("«Выберите дату для расчета» — первый день периода"),
          QStringLiteral("(от %1 — по %2)").arg(vb::DateText(period.d1), vb::DateText(period.last()))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const QString section = sectionText(text, QString::fromUtf8(c.section));
        ASSERT_FALSE(section.isEmpty()) << "no such section";
        for (const QString& phrase : c.says) EXPECT_TRUE(section.contains(phrase)) << phrase.toStdString();
    }
    // The wrong statements are gone.
    EXPECT_FALSE(text.contains(QStringLiteral("рекомендуемое число часов в день;")));
    EXPECT_FALSE(text.contains(QStringLiteral("открывает то же окно")));
}

// Every button of the two tool bars is in the manual's table of the buttons, by the name its tip gives it.
// The manual's table of the board's keys says where Esc and Enter take the keyboard among the grid, the dates and
// the object boxes of each view, that a box reached by keys offers its name for overtyping, and what a name not in
// the list does, with the status line's own words (the board's input tests hold the program to each of these).
TEST_F(Manual, TheBoardsKeyTableSaysWhereEscAndEnterGo) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    const QString keys = sectionText(manualText(), QStringLiteral("Планшет занятий"));
    ASSERT_FALSE(keys.isEmpty()) << "the keys chapter has no section on the board";
    for (const char* says :
         {"В расписании на период — к дате столбца, где курсор; в расписании на день — к списку объекта этого столбца",
          "К списку объекта над сеткой", "К дате планшета над сеткой",
          "Список, в который перешли клавишами, выделяет имя целиком: набранное заменяет его",
          "К дате столбца, где курсор; второй Enter", "Esc в этом списке ничего не делает",
          "К списку объекта столбца, где курсор",
          "Enter оставляет курсор в списке и возвращает в него имя показанного объекта",
          "«… нет в списке; на планшете остается …»"})
        EXPECT_TRUE(keys.contains(QString::fromUtf8(says))) << says;
}

TEST_F(Manual, EveryToolBarButtonIsNamedInTheManual) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    const QString section = sectionText(manualText(), QStringLiteral("Кнопки панелей инструментов"));
    ASSERT_FALSE(section.isEmpty());
    int named = 0;
    for (QToolBar* bar : {main->tbToolBar, main->tbSpr})
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty()) continue;
            // Refresh stays hidden for good; the assistant's button is hidden only here, with no assistant page.
            if (!a->isVisible() && a->objectName() != QStringLiteral("keyStart")) continue;
            // The name of a button that can be pressed (Undo and Redo say "Нельзя …" until there is something).
            QString name = a->toolTip().startsWith(QStringLiteral("Нельзя")) ? a->statusTip() : a->toolTip();
            name = name.left(name.indexOf(QStringLiteral(" ("))).simplified();
            ++named;
            EXPECT_TRUE(section.contains(name)) << a->objectName().toStdString() << " «" << name.toStdString() << "»";
        }
    EXPECT_GE(named, 29);
}

// The pictures of the journals, the problem list and the chart show data the sample does not have: their captions
// say what was changed for the picture, and that the sample itself shows nothing there.
TEST_F(Manual, ThePicturesOfChangedDataSayWhatWasChanged) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    const QString text = manualText();
    for (const QString& caption : {QStringLiteral("Журнал замен занятий за 22.09.2020."),
                                   QStringLiteral("Лист проблем текущего расписания за 22.09.2020."),
                                   QStringLiteral("Динамика трудности расписания группы.")}) {
        SCOPED_TRACE(caption.toStdString());
        const qsizetype at = text.indexOf(caption);
        ASSERT_GE(at, 0) << "no such caption";
        const QString said = text.mid(at, 320);
        EXPECT_TRUE(said.contains(QStringLiteral("Для рисунка"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("В самом примере"))) << said.toStdString();
    }
}

// The assistant's start page leads through the steps in the order of the manual's chapter of first steps: each of
// its links to a step comes after the links to the steps before it (the lesson times after the groups).
TEST_F(Manual, TheAssistantListsTheStepsInTheManualsOrder) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    const QString text = manualText();
    const qsizetype from = text.indexOf(QStringLiteral("Эта глава — порядок работы"));
    ASSERT_GE(from, 0);
    const QString steps = text.mid(from, text.indexOf(QStringLiteral("Дальше каждый день работа"), from) - from);
    ASSERT_FALSE(steps.isEmpty());
    // A link of the page and the words of the step it opens.
    const QList<std::pair<QString, QString>> stepOf = {
        {QStringLiteral("СоздатьБазуДанных"), QStringLiteral("Создайте базу данных")},
        {QStringLiteral("СправочникПараметры"), QStringLiteral("Задайте параметры")},
        {QStringLiteral("СправочникПраздничныеДни"), QStringLiteral("Праздничные дни")},
        {QStringLiteral("СправочникПроектыРасписания"), QStringLiteral("Проекты расписаний")},
        {QStringLiteral("СправочникМетодическиеОбъединения"), QStringLiteral("кафедры, преподаватели")},
        {QStringLiteral("СправочникУчителя"), QStringLiteral("преподаватели; типы аудиторий")},
        {QStringLiteral("СправочникТипыАудиторий"), QStringLiteral("типы аудиторий, аудитории")},
        {QStringLiteral("СправочникАудитории"), QStringLiteral("аудитории; специальности")},
        {QStringLiteral("СправочникПараллели"), QStringLiteral("специальности, виды обучения")},
        {QStringLiteral("СправочникВидыОбучения"), QStringLiteral("виды обучения, типы групп")},
        {QStringLiteral("СправочникТипыКлассов"), QStringLiteral("типы групп, учебные группы")},
        {QStringLiteral("СправочникУчебныеКлассы"), QStringLiteral("учебные группы, студенты")},
        {QStringLiteral("СправочникУчащиеся"), QStringLiteral("студенты; дисциплины")},
        {QStringLiteral("СправочникПредметы"), QStringLiteral("дисциплины, типы занятий")},
        {QStringLiteral("СправочникТипыУроков"), QStringLiteral("типы занятий, причины запретов")},
        {QStringLiteral("СправочникПричиныЗапретов"), QStringLiteral("причины запретов. Когда")},
        {QStringLiteral("СправочникВремяУроков"), QStringLiteral("Время занятий (начало")},
        {QStringLiteral("СправочникНагрузки"), QStringLiteral("Введите нагрузку")},
        {QStringLiteral("АнализНагрузкиУ"), QStringLiteral("Проверьте нагрузку")},
        {QStringLiteral("ПланшетУроков"), QStringLiteral("Поправьте расписание вручную")},
        {QStringLiteral("ТекущееРасписание"), QStringLiteral("Создайте текущее расписание")},
    };
    QFile page(QStringLiteral(RASP_PROGRAM_DIR) + QStringLiteral("/Помощник/index.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << "the build lays the assistant's page beside the program";
    static const QRegularExpression link(QStringLiteral("<a href=\"([^\"]+)\""));
    qsizetype last = -1;
    QString lastLink;
    int found = 0;
    for (auto it = link.globalMatch(QString::fromUtf8(page.readAll())); it.hasNext();) {
        const QString target = it.next().captured(1);
        for (const auto& [word, step] : stepOf) {
            if (word != target) continue;
            const qsizetype at = steps.indexOf(step);
            ASSERT_GE(at, 0) << "the manual's steps do not name «" << step.toStdString() << "»";
            ++found;
            EXPECT_GE(at, last) << target.toStdString() << " comes after " << lastLink.toStdString()
                                << " on the page, before it in the manual";
            if (at >= last) {
                last = at;
                lastLink = target;
            }
        }
    }
    EXPECT_EQ(found, stepOf.size()) << "a step of the manual has no link on the assistant's page";
}

TEST_F(Manual, TheBuiltManualIsAPdfWithItsChaptersAsBookmarks) {
    QFile f(builtManual());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(pdf.contains("/PageMode /UseOutlines"));
    // A contents chapter, then one chapter per task, each a bookmark with its number.
    for (const QString& chapter :
         {QStringLiteral("1 Начало работы"), QStringLiteral("2 Первое расписание колледжа по шагам"),
          QStringLiteral("6 Автоматическое составление основного расписания"), QStringLiteral("7 Планшет занятий"),
          QStringLiteral("9 Заболел преподаватель: замены"), QStringLiteral("17 Резервные копии и восстановление"),
          QStringLiteral("20 Если что-то не получается"), QStringLiteral("22 Словарь терминов")})
        EXPECT_TRUE(pdf.contains(pdfTitle(chapter))) << chapter.toStdString();
    // Pictures of the windows are in it.
    EXPECT_GE(pdf.count("/Subtype /Image"), 15);
}

// The contents as a reader uses it: qpdf finds the file sound, and each entry of the contents is a link that jumps
// to the page its number names, where its heading is.
TEST(ManualPdf, ItsContentsEntriesAreLinksToThePagesOfTheirHeadings) {
    if (!toolsPresent({QStringLiteral("qpdf"), QStringLiteral("pdftotext")}))
        GTEST_SKIP() << "qpdf or pdftotext missing";
    bool ok = false;
    runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), builtManual()}, &ok);
    EXPECT_TRUE(ok) << "qpdf --check";
    QTemporaryDir folder;
    const PlainPdf pdf = plainPdf(builtManual(), folder.path());
    ASSERT_GT(pdf.pages.size(), 20);
    const QStringList texts = pageTexts(builtManual(), true);
    ASSERT_EQ(texts.size(), pdf.pages.size());

    // The links of a page: the page each one jumps to (1-based), none of them an address outside.
    static const QRegularExpression ref(QStringLiteral("(\\d+ 0 R)"));
    static const QRegularExpression dest(QStringLiteral("/Dest\\s*\\[\\s*(\\d+) 0 R"));
    const auto linksOf = [&](int pageIndex) {
        QList<int> targets;
        const QByteArray page = pdf.objects.value(pdf.pages[pageIndex]);
        const qsizetype at = page.indexOf("/Annots");
        if (at < 0) return targets;
        QByteArray list = page.mid(at + 7).trimmed();
        if (!list.startsWith('[')) list = pdf.object(list.left(list.indexOf(" R") + 2));
        list = list.left(list.indexOf(']') + 1);
        for (auto it = ref.globalMatch(QString::fromLatin1(list)); it.hasNext();) {
            const QByteArray annot = pdf.object(it.next().captured(1).toLatin1());
            if (!annot.contains("/Subtype /Link")) continue;
            EXPECT_FALSE(annot.contains("/URI")) << annot.toStdString();
            const auto m = dest.match(QString::fromLatin1(annot));
            targets << (m.hasMatch() ? pdf.pages.indexOf(m.captured(1).toInt()) + 1 : 0);
        }
        return targets;
    };

    // "1.2  Журналы ....   7": the entries of the contents pages, and the pages their links reach.
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s+(\\S.*?)\\s{2,}(\\d+)\\s*$"));
    QList<int> targets;
    int entries = 0;
    for (int i = 1; i < texts.size() && !linksOf(i).isEmpty(); ++i) {  // after the title page, up to chapter 1
        const QList<int> links = linksOf(i);
        targets << links;
        for (const QString& line : texts[i].split(u'\n')) {
            const auto m = entry.match(line);
            if (!m.hasMatch()) continue;
            ++entries;
            const int page = m.captured(3).toInt();
            EXPECT_TRUE(links.contains(page)) << line.toStdString();
            ASSERT_GE(page, 1);
            ASSERT_LE(page, texts.size());
            const QString heading = m.captured(1) + QStringLiteral(". ") + m.captured(2).simplified();
            EXPECT_TRUE(texts[page - 1].simplified().contains(heading.left(30)))
                << heading.toStdString() << " on page " << page;
        }
    }
    EXPECT_GE(entries, 60);
    EXPECT_GE(targets.size(), entries) << "a link for every entry";
    EXPECT_FALSE(targets.contains(0)) << "every link jumps to a page of the file";
}

// Every line of text is stored on the one page it shows on: nothing cut at the foot of a page is also kept,
// hidden, at the top of the next, so a search finds only what is seen and a copy doubles nothing. And words are
// stored as written: "LibreOffice" is found by a search for "office" (no "ffi" ligature).
TEST(ManualPdf, NoLineOfTextIsStoredOnTwoPages) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    const QStringList texts = pageTexts(builtManual());
    ASSERT_GT(texts.size(), 20);
    // The lines of a page long enough to be a line of text rather than a word of a table.
    const auto linesOf = [](const QString& page) {
        QSet<QString> lines;
        for (const QString& raw : page.split(u'\n'))
            if (const QString line = raw.simplified(); line.size() >= 12) lines.insert(line);
        return lines;
    };
    // A line stored twice at a page break is on two pages in a row; a sentence quoted again chapters later is not.
    for (int i = 0; i + 1 < texts.size(); ++i) {
        const QSet<QString> both = linesOf(texts[i]) & linesOf(texts[i + 1]);
        for (const QString& line : both)
            ADD_FAILURE() << "on pages " << i + 1 << " and " << i + 2 << ": " << line.toStdString();
    }
    EXPECT_TRUE(texts.join(QString()).contains(QStringLiteral("LibreOffice")));
}

// A page ends short only where a chapter ends (each chapter starts a page): inside a chapter the text runs on
// to near the foot of the page. A picture that does not fit under the text lets the text after it come up; a
// list item or a short paragraph moved on whole leaves a few lines free at most.
TEST(ManualPdf, NoPageInsideAChapterEndsFarAboveItsFoot) {
    if (!toolsPresent({QStringLiteral("pdftotext")})) GTEST_SKIP() << "pdftotext missing";
    bool ok = false;
    const QString boxes = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), builtManual(), QStringLiteral("-")}, &ok));
    ASSERT_TRUE(ok);
    struct Page {
        double textBottom = 0;
        QString firstWord;
    };
    QList<Page> pages;
    static const QRegularExpression pageRe(QStringLiteral("<page [^>]*height=\"([\\d.]+)\"[^>]*>(.*?)</page>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression wordRe(QStringLiteral("<word [^>]*yMax=\"([\\d.]+)\">([^<]*)</word>"));
    double top = 1e9, foot = 0;
    for (auto it = pageRe.globalMatch(boxes); it.hasNext();) {
        const auto p = it.next();
        const double height = p.captured(1).toDouble();
        Page page;
        for (auto w = wordRe.globalMatch(p.captured(2)); w.hasNext();) {
            const auto word = w.next();
            const double yMax = word.captured(1).toDouble();
            if (yMax > height * 0.9 && word.captured(2) == QString::number(pages.size() + 1)) continue;  // its number
            if (page.firstWord.isEmpty()) page.firstWord = word.captured(2);
            page.textBottom = std::max(page.textBottom, yMax);
            top = std::min(top, yMax);
        }
        foot = std::max(foot, page.textBottom);
        pages << page;
    }
    ASSERT_GT(pages.size(), 20);
    static const QRegularExpression chapterNumber(QStringLiteral("^\\d+\\.$"));
    const double allowed = (foot - top) * 0.2;
    for (qsizetype i = 1; i + 1 < pages.size(); ++i) {
        const QString next = pages[i + 1].firstWord;
        if (next == QStringLiteral("Содержание") || chapterNumber.match(next).hasMatch()) continue;  // chapter's end
        EXPECT_LE(foot - pages[i].textBottom, allowed)
            << "page " << i + 1 << " ends " << qRound(foot - pages[i].textBottom) << " pt above the foot of the text";
    }
}
