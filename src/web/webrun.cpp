// The publishing run: the site folder settled, the template's files copied, the shared tables prepared, the chosen
// sections run in order and the result told. The sections' pages are in weblists, webtimetable and webworkload.
#include "webrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "data/longcommand.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/vberror.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "stagedsite.h"

namespace web {

namespace {

const QString kUser = QStringLiteral("User");
const QString kNotMade = QStringLiteral("Веб-страницы не сформированы.");

// One section of the run, in the order of the run.
struct SectionDef {
    const char* logLine;
    const char* failureLine;
    const char* templateName;
    // The pages of the section once its template is read.
    void (*pages)(WebRun&);
};

// The sections after the list pages, in the order of the run (check boxes 1 to 5). The main, current, one-day,
// fulfilment and journal pages are built on this frame by their own routines.
const SectionDef kSections[5] = {
    {"Создание страниц основного расписания...", "Страницы основного расписания не созданы.", "b.htm", MainPages},
    {"Создание страниц текущего расписания...", "Страницы текущего расписания не созданы.", "c.htm", CurrentPages},
    {"Создание страниц расписания на день...", "Страницы расписания на день не созданы.", "h.htm", OneDayPages},
    {"Создание страниц выполнения нагрузки...", "Страницы выполнения нагрузки не созданы.", "v.htm", WorkloadPages},
    {"Создание страниц журнала занятий...", "Страницы журнала занятий не созданы.", "v.htm", JournalPages},
};

QStringList terms(const QStringList& words) { return TermArray(QVariant(words)).toStringList(); }

// A folder on another machine's drive or share, which this system never reaches by that name.
bool namesForeignDrive(const QString& t) {
    const bool driveLetter = t.size() >= 2 && t[1] == u':' && t[0].unicode() < 128 && t[0].isLetter();
    return driveLetter || t.startsWith(QStringLiteral("//"));
}

// Copies a file over an older copy.
void copyOver(const QString& from, const QString& to) {
    if (QFileInfo::exists(to) && !QFile::remove(to))
        throw vb::RuntimeError(75, QStringLiteral("Не удалось заменить файл ") + QDir::toNativeSeparators(to));
    QFile source(from);
    if (!source.copy(to))
        throw vb::RuntimeError(75, source.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(from));
}

}  // namespace

void CopyFolderOver(const QString& from, const QString& to) {
    if (!QFileInfo(from).isDir())
        throw vb::RuntimeError(76, QStringLiteral("Папка не найдена: ") + QDir::toNativeSeparators(from));
    if (!QDir().mkpath(to))
        throw vb::RuntimeError(75, QStringLiteral("Не удалось создать папку ") + QDir::toNativeSeparators(to));
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink()) continue;
        const QString target = to + u'/' + source.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            if (!QDir().mkpath(target))
                throw vb::RuntimeError(75,
                                       QStringLiteral("Не удалось создать папку ") + QDir::toNativeSeparators(target));
        } else {
            copyOver(entry.filePath(), target);
        }
    }
}

QString PubChecks(const QString& stored) { return stored.size() <= 6 ? QStringLiteral("1111111") : stored.left(7); }

WebRun::WebRun(const RunChoices& c, RunView view) : choices(c), view_(std::move(view)) {}

void WebRun::AddLog(const QString& line) {
    if (!view_.addLog) return;
    if (staging_.isEmpty()) return view_.addLog(line);
    QString shown = line;
    shown.replace(QDir::toNativeSeparators(staging_), QDir::toNativeSeparators(stagedSite_));
    view_.addLog(shown);
}

void WebRun::Repaint() {
    if (view_.repaint) view_.repaint();
    if (stoppable_ && view_.stopAsked && view_.stopAsked()) Stopped = true;
}

void WebRun::setProgress(int value, int maximum) {
    barValue_ = value;
    barMaximum_ = maximum;
    if (view_.progress) view_.progress(value, maximum);
}

void WebRun::stepProgress() {
    if (barMaximum_ > barValue_) setProgress(barValue_ + 1, barMaximum_);
}

bool WebRun::readSectionTemplate(const QString& name, const QString& failureLine) {
    TplText.clear();
    ErrText = ReadTemplate(TplDir + u'/' + name, TplText);
    if (ErrText.isEmpty()) return true;
    AllOk = false;
    AddLog(ErrText + QStringLiteral("\r\n") + failureLine);
    return false;
}

void WebRun::startPage() {
    PageValues = QStringList(21);
    PageValues[0] = Term(QStringLiteral("группы"));
    PageValues[1] = Term(QStringLiteral("преподаватели"));
}

void WebRun::finishPage(const QString& name) {
    PageValues[9] = UpdatedStamp();
    // Page names are made of letters and keys; anything else would leave the site folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9-]+$"));
    if (plain.match(name).hasMatch())
        ErrText = WritePage(TplText, SitePath + u'/' + name + QStringLiteral(".htm"), Placeholders, PageValues,
                            SitePath, format);
    else
        ErrText = QStringLiteral("Ошибка: 52 Недопустимое имя файла: ") + name;
    if (!ErrText.isEmpty()) {
        AllOk = false;
        ++NotWritten;
        AddLog(ErrText);
    }
    stepProgress();
    Repaint();
}

void WebRun::Command1_Click() {
    if (!settleSiteFolder()) return;
    SkipOnError([&] {
        QString typed = choices.folderText.trimmed();
        if (typed.isEmpty()) typed = QStringLiteral("www");
        settings::SaveSetting(kUser, QStringLiteral("www_path"), typed);
        settings::SaveSetting(kUser, QStringLiteral("www_Cm2"), QString::number(choices.encoding));
        settings::SaveSetting(kUser, QStringLiteral("www_chk3"), QString::number(choices.lessonTimes));
    });
    format.utf8 = choices.encoding == 1;
    format.lessonTimes = choices.lessonTimes == 1;
    TplDir = FindNoCase(shell::AppPath(), QStringLiteral("веб-шаблоны"));
    SkipOnError([&] {
        QString flags;
        for (int v : choices.checks) flags += QString::number(v).right(1);
        settings::SaveSetting(kUser, QStringLiteral("www_pub"), flags);
        settings::SaveSetting(kUser, QStringLiteral("www_chk3.1"), QString::number(choices.showTypes));
    });
    SetStatusText(QStringLiteral("Идет создание веб-страниц..."));
    Repaint();
    prepareTables();
    AllOk = true;
    NotWritten = 0;
    SwapError.clear();
    Stopped = false;
    // The run writes into a folder beside the site, which takes the site's place whole at the end.
    const QString site = SitePath;
    StagedSite staged(site);
    if (staged.ready()) {
        SitePath = staged.path();
        staging_ = SitePath;
        stagedSite_ = site;
        stoppable_ = true;
        if (view_.stoppable) view_.stoppable();
    } else if (ui::MsgBox(QStringLiteral("Папку веб-сайта \"") + QDir::toNativeSeparators(site) +
                              QStringLiteral("\" нельзя заменить целиком: ") + staged.why() +
                              QStringLiteral(". Страницы будут записаны прямо в неё, одна за другой; если создание "
                                             "веб-страниц прервётся (программа будет закрыта, отключится питание), в "
                                             "папке останутся вперемешку новые и прежние страницы, и ссылки новых "
                                             "могут вести на прежние. Продолжить?"),
                          ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes) {
        SetStatusText(kNotMade);
        return;
    }
    if (!staged.ready()) {
        // Pages written one by one into the site cannot be taken back: «Отмена» is not offered, and the log says so.
        if (view_.unstoppable) view_.unstoppable();
        AddLog(QStringLiteral("Страницы записываются прямо в папку веб-сайта; остановить создание нельзя."));
    }
    copyTemplateFiles();
    Repaint();
    runSections();
    if (staged.ready() && !Stopped) {
        // The pages on the disk, then the last look at «Отмена»: a click that came while the disk was synced is heard
        // now, before anything of the old site changes.
        staged.makeDurable();
        LongCommand::TurnNow();
        Repaint();
    }
    SitePath = site;
    staging_.clear();
    if (Stopped) {
        // The pages written so far go with the folder beside the site, after the run: the window closes at once.
        // The site stays as it was.
        staged.removeLater();
        SetStatusText(kNotMade);
        setProgress(0, barMaximum_);
        return;
    }
    if (staged.ready()) {
        // From the exchange of the two names on, the run cannot be taken back: «Отмена» can no longer be pressed,
        // and the window says why.
        stoppable_ = false;
        if (view_.unstoppable) view_.unstoppable();
        const QString replacing = QStringLiteral("Прежний веб-сайт заменяется новым; остановить создание уже нельзя.");
        AddLog(replacing);
        SetStatusText(replacing);
        SwapError = staged.swapIn();
        if (!SwapError.isEmpty()) {
            AllOk = false;
            AddLog(SwapError);
        }
    } else {
        // Written in place: the pages reach the disk together, once.
        SyncFolder(site);
    }
    finish();
}

bool WebRun::settleSiteFolder() {
    QString t = choices.folderText.trimmed();
    if (t.isEmpty()) t = QStringLiteral("www");
    t.replace(u'\\', u'/');
    const bool foreign = namesForeignDrive(t);
    if (foreign)
        SitePath = t;
    else
        SitePath = QDir::cleanPath(t.startsWith(u'/') ? t : shell::AppPath() + u'/' + t);
    if (!foreign && QFileInfo(SitePath).isDir()) return true;

    const int answer = ui::MsgBox(QStringLiteral("Папка веб-сайта \"") + choices.folderText +
                                      QStringLiteral("\" не найдена. Использовать папку по умолчанию (www)?"),
                                  ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1);
    if (answer != ui::vbYes) {
        SetStatusText(kNotMade);
        ui::MsgBox(kNotMade, ui::vbExclamation);
        return false;
    }
    SitePath = shell::InAppPath(QStringLiteral("www"));
    if (QFileInfo(SitePath).isDir()) return true;
    SetStatusText(kNotMade);
    ui::MsgBox(QStringLiteral("Папка \"www\" не найдена. Невозможно сформировать веб-страницы."), ui::vbExclamation);
    return false;
}

void WebRun::copyTemplateFiles() {
    const QString from = FindNoCase(shell::AppPath(), QStringLiteral("Веб-шаблоны"));
    try {
        const QFileInfoList sheets =
            QDir(from).entryInfoList({QStringLiteral("*.css")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        if (sheets.isEmpty())
            throw vb::RuntimeError(
                53, QStringLiteral("Файлы стилей (*.css) не найдены в папке ") + QDir::toNativeSeparators(from));
        for (const QFileInfo& sheet : sheets) copyOver(sheet.filePath(), SitePath + u'/' + sheet.fileName());

        // A missing index template leaves the site's former index page in place rather than an empty one.
        QString index;
        QString error = ReadTemplate(from + QStringLiteral("/index.htm"), index);
        if (error.isEmpty()) {
            error =
                WritePage(index, SitePath + QStringLiteral("/index.htm"),
                          {QStringLiteral("группы"), QStringLiteral("преподаватели")},
                          {Term(QStringLiteral("группы")), Term(QStringLiteral("преподаватели"))}, SitePath, format);
            if (!error.isEmpty()) ++NotWritten;
        }
        if (!error.isEmpty()) {
            AllOk = false;
            AddLog(error);
        }

        CopyFolderOver(FindNoCase(from, QStringLiteral("images")), SitePath + QStringLiteral("/images"));
    } catch (...) {
        AllOk = false;
        AddLog(QStringLiteral("Возникла ошибка при копировании файлов: ") + vb::CurrentError().text());
    }
}

void WebRun::prepareTables() {
    CellLine1 = {1, 3, 0};
    CellLine2 = {2, 2, 1};
    CellLine3 = {3, 0, 3};
    ShowTypes = choices.showTypes == 1;
    KindLetter = {QStringLiteral("p"), QStringLiteral("g"), QStringLiteral("a")};
    SectionLetter = {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("v")};
    ListTitlePrefix = {QStringLiteral("Основное: "), QStringLiteral("Текущее: "), QStringLiteral("Итоги: ")};
    KindPlural = terms({QStringLiteral("преподаватели"), QStringLiteral("групы"), QStringLiteral("аудитории")});
    ListColumnTitle = {QStringLiteral("Фамилия И.О."), Term(QStringLiteral("Наименование группы")),
                       QStringLiteral("Наименование аудитории")};
    KindGenitive = terms({QStringLiteral("преподавателей"), QStringLiteral("групп"), QStringLiteral("аудиторий")});
    KindTitle = terms({QStringLiteral("Преподаватель"), QStringLiteral("Группа"), QStringLiteral("Аудитория")});
    KindByPlural =
        terms({QStringLiteral("по преподавателям"), QStringLiteral("по группам"), QStringLiteral("по аудиториям")});
    KindNameField = {QStringLiteral("FAMIO"), QStringLiteral("GR"), QStringLiteral("AU")};
    DayAbbr = {QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"), QStringLiteral("Чт"),
               QStringLiteral("Пт"), QStringLiteral("Сб"), QStringLiteral("Вс")};
    const QString groups = QStringLiteral(
        "SELECT SPGRUP.*, SPOTD.SOKR, trim(\"\" & SPGRUP.NAIM) as GR FROM SPGRUP LEFT JOIN SPOTD ON SPGRUP.IDO = "
        "SPOTD.IDO ORDER BY ");
    const QString rooms =
        QStringLiteral("SELECT SPKAUD.*, trim(SPKAUD.KAUDI & \" \" & SPKAUD.MEMO) as AU From SPKAUD ORDER BY ");
    KindListSql = {QStringLiteral("SELECT SPPREP.* From SPPREP ORDER BY SPPREP.FAMIO;"),
                   groups + QStringLiteral("SPOTD.Sokr, SPGRUP.NAIM;"), rooms + QStringLiteral("SPKAUD.KAUDI;")};
    KindPageSql = {QStringLiteral("SELECT SPPREP.* FROM SPPREP ORDER BY SPPREP.IDP;"),
                   groups + QStringLiteral("SPGRUP.IDG;"), rooms + QStringLiteral("SPKAUD.IDA;")};
    Placeholders = {QStringLiteral("группы"),
                    QStringLiteral("преподаватели"),
                    QStringLiteral("<!-- Таблица -->"),
                    QStringLiteral("<title></title>"),
                    QStringLiteral("<!-- Заголовок -->"),
                    QStringLiteral("<!-- Один день ссылка -->"),
                    QStringLiteral("<!-- Неделя ссылка -->"),
                    QStringLiteral("<!-- Основное ссылка -->"),
                    QStringLiteral("<!-- Итоги ссылка -->"),
                    QStringLiteral("<!-- Обновлено -->")};
    PageValues = QStringList(21);
}

void WebRun::runSections() {
    // The list pages read three templates and keep a frame of their own.
    if (choices.checks[0] == 1) ListPages(*this);
    if (Stopped) return;
    for (int i = 1; i < 6 && !Stopped; ++i) {
        if (choices.checks[i] != 1) continue;
        const SectionDef& s = kSections[i - 1];
        setProgress(0, barMaximum_);
        Repaint();
        AddLog(QString::fromUtf8(s.logLine));
        if (!readSectionTemplate(QString::fromUtf8(s.templateName), QString::fromUtf8(s.failureLine))) continue;
        if (s.pages) s.pages(*this);
    }
}

void WebRun::finish() {
    if (AllOk) {
        AddLog(QStringLiteral("Завершено."));
        SetStatusText(QStringLiteral("Создание веб-страниц завершено успешно."));
    } else {
        AddLog(QStringLiteral("Завершено с ошибками."));
        SetStatusText(QStringLiteral("Создание веб-страниц завершено с ошибками."));
    }
    if (!SwapError.isEmpty())
        // Nothing of this run is published: the site's name holds what it held, or the box says where it went.
        ui::MsgBox(SwapError, ui::vbCritical);
    else if (NotWritten > 0)
        // Not a success: the site is not whole. The log above says what was not written and why.
        ui::MsgBox(QStringLiteral("Создание веб-страниц завершено с ошибками: не записано файлов: ") +
                       QString::number(NotWritten) + QStringLiteral(". Что не сделано и почему, указано в протоколе."),
                   ui::vbCritical);
    else if (choices.checks[6] == 0)
        ui::MsgBox(QStringLiteral("Создание веб-страниц завершено."), ui::vbInformation);
    else
        shell::OpenDocumentOrSay(SitePath + QStringLiteral("/index.htm"), QStringLiteral("страницу"));
    setProgress(0, barMaximum_);
    Repaint();
}

}  // namespace web
