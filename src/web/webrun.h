#pragma once
// The publishing run: settles the site folder, copies the style sheets, the pictures and the index page from
// the template folder, prepares the values every section shares, runs the chosen sections in their fixed
// order and reports the result. It runs to its end on the calling thread; at its progress points the window's view
// lets the event loop turn (the window painted, nothing else of the program taking input) and may ask it to stop.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "webpage.h"

namespace web {

// The window's choices at the moment the run starts.
struct RunChoices {
    QString folderText;   // "Папка веб-сайта" as typed
    int encoding = 0;     // 0 Windows-1251, 1 UTF-8
    int lessonTimes = 0;  // "Выводить время занятий в расписание": 0, 1, 2 (grey)
    int showTypes = 0;    // "Тип занятий"
    std::array<int, 7> checks = {};  // the six sections and "открывать страницу"
    QDate workDate;                  // the picker's date
};

// How the run shows its progress in the window.
struct RunView {
    std::function<void(const QString& line)> addLog;
    std::function<void(int value, int maximum)> progress;
    std::function<void()> repaint;
    // Told once the old site can stay whole whatever happens (the run writes beside it): from then on the run may be
    // stopped. A run that writes into the site itself is never stopped half-way.
    std::function<void()> stoppable;
    // Asked at each progress point: true when the user asked the run to stop.
    std::function<bool()> stopAsked;
    // Told when the run can no longer be stopped (it writes into the site itself, or the new site is taking the old
    // one's place): the stop button is no longer offered.
    std::function<void()> unstoppable;
};

// The values of the section boxes and of "открывать страницу" as stored: one character per box, 0 clear,
// 1 ticked, 2 grey; a stored text of six characters or fewer reads as all seven ticked.
QString PubChecks(const QString& stored);

// Copies the folder with everything inside it over older copies; links are not followed. Throws on failure.
void CopyFolderOver(const QString& from, const QString& to);

class WebRun {
public:
    WebRun(const RunChoices& choices, RunView view);

    // The whole run (the window's "Начать").
    void Command1_Click();

    // ---- The values every section shares (indexed by object kind 0 teacher, 1 group, 2 classroom unless
    // said otherwise) ----
    RunChoices choices;
    PageFormat format;
    QString SitePath;  // no closing "/"
    QString TplDir;
    QString TplText;
    QString ErrText;
    bool AllOk = true;
    int NotWritten = 0;    // files of the site that could not be written in this run
    QString SwapError;     // why the new site could not take the old one's place; "" when it did
    bool Stopped = false;  // the user stopped the run: the sections end at their next page, nothing is published
    bool ShowTypes = false;
    QStringList KindLetter;
    QStringList SectionLetter;    // by section: "b", "c", "v"
    QStringList ListTitlePrefix;  // by section
    QStringList KindPlural;
    QStringList ListColumnTitle;
    QStringList KindGenitive;
    QStringList KindTitle;
    QStringList KindByPlural;
    QStringList KindNameField;
    QStringList DayAbbr;  // Monday first
    QStringList KindListSql;
    QStringList KindPageSql;
    std::array<int, 3> CellLine1 = {};
    std::array<int, 3> CellLine2 = {};
    std::array<int, 3> CellLine3 = {};
    QStringList Placeholders;
    QStringList PageValues;  // 21 entries; 0 to 9 are the placeholders' values of one page

    // ---- The section frame ----
    void AddLog(const QString& line);
    void Repaint();
    void setProgress(int value, int maximum);
    // One step forwards while the bar is short of its maximum.
    void stepProgress();
    // Reads the section's template into TplText; on failure clears AllOk, logs the reason with the section's
    // failure line below it, and returns false.
    bool readSectionTemplate(const QString& name, const QString& failureLine);
    // Empties the page values and sets the two terminology words.
    void startPage();
    // Sets the update stamp, writes the page `name` + ".htm" into the site folder (a failure is logged and
    // clears AllOk), then steps the bar and repaints.
    void finishPage(const QString& name);

private:
    // False when the run cannot go on (the folder question was declined or the default folder is missing).
    bool settleSiteFolder();
    void copyTemplateFiles();
    void prepareTables();
    void runSections();
    void finish();

    RunView view_;
    bool stoppable_ = false;
    // While the run writes into the folder beside the site, a line of the log names the site's folder instead: the
    // user knows the site, never the hidden folder the pages are first written to.
    QString staging_, stagedSite_;
    int barValue_ = 0;
    int barMaximum_ = 0;
};

// The section of the list pages: for the main timetable, the current timetable and the workload fulfilment,
// one numbered list of every teacher, every group and every classroom, each name a link to its page.
void ListPages(WebRun& run);

// The main timetable pages (bp…, bg…, ba…) of the version in use over the week cycle, and the current timetable
// pages (cp…, cg…, ca…) of one cycle's length of days from the working date.
void MainPages(WebRun& run);
void CurrentPages(WebRun& run);
// The one-day pages hp, hg and ha: every object of the kind with its lessons of the working date.
void OneDayPages(WebRun& run);
// The workload fulfilment pages (vp…, vg…, va…) and the lesson journal pages (j…, one per workload row).
void WorkloadPages(WebRun& run);
void JournalPages(WebRun& run);
// Tests only: read every slot (and every journal) with a query of its own instead of each object's period (every
// journal) at once.
void setPerSlotReading(bool perSlot);
bool perSlotReading();

}  // namespace web
