#pragma once
// A run of publishing writes the whole site into a folder beside it and swaps it in at once at the end, so that a
// kill or a power cut in the middle leaves the old site or the new one, never half of each (pages of the new run
// linking to pages the run never reached). Whatever else the folder holds (a user's own subfolders and files) goes
// over into the new folder as it is, by links to the same files.
#include <QString>
#include <functional>

namespace web {

class StagedSite {
public:
    // Prepares the folder beside `site`: the program's own hidden name, holding the folder as it stands (its files
    // linked, the site's own copied where the disk has no links). ready() is false when that could not be done, and
    // why() then says why, for the question asked before the run writes into the site itself, page by page.
    explicit StagedSite(const QString& site);
    // A folder never swapped in is removed: at once, or after the command when removeLater() was called.
    ~StagedSite();
    StagedSite(const StagedSite&) = delete;
    StagedSite& operator=(const StagedSite&) = delete;

    bool ready() const { return ready_; }
    QString path() const { return staging_; }
    QString why() const { return why_; }
    // Makes the new site durable: one disk sync for all its files, beside a long command's painted window. The run
    // may still be stopped after it (the folder is then removed as a stopped run's is): nothing of the old site has
    // changed yet.
    void makeDurable();
    // Puts the new site (made durable first, when makeDurable was not called) in the site's place in one step and
    // removes the old site. "" when done; otherwise what went wrong and where the old site is, which is under its own
    // name again unless the system refused that too. Past its first step nothing can be undone: a run is no longer
    // stopped once it is called.
    QString swapIn();
    // The run was stopped: the folder, never to be swapped in, is removed after the command, a few entries at a time
    // at the event loop's turns, so that the window closes at once and no one waits for it (RemovingLater).
    void removeLater() { later_ = true; }

private:
    QString site_;
    QString staging_;
    QString why_;
    bool ready_ = false;
    bool later_ = false;
    bool durable_ = false;
};

// The moments of a swap a test may act at: the new site made durable (the old one untouched), and the two names
// exchanged (the old site under the hidden name, about to be removed).
enum class SwapMoment { Durable, Exchanged };
// Tests only: `probe` is called at each moment of a swap, as the program reaches it. An empty function removes it.
void setSwapProbe(std::function<void(SwapMoment)> probe);

// The folders of stopped runs still being removed. A removal that leaves the folder behind is written to the usage
// log; one the program's exit cuts short is written there too, and its folder, still marked, goes at the next start.
QStringList RemovingLater();

// The pages written into the site itself (no staging) are made durable together, once, at the end of the run.
void SyncFolder(const QString& folder);

// Tests only: `fault` is asked before each rename the swap makes (exchange: the one-step swap of the two names) and
// returns the error number that rename is to fail with, or 0 to let it run. An empty function restores the system.
void setRenameFault(std::function<int(const QString& from, const QString& to, bool exchange)> fault);

}  // namespace web
