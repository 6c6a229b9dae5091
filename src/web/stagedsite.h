#pragma once
// A run of publishing writes the whole site into a folder beside it and swaps it in at once at the end, so that a
// kill or a power cut in the middle leaves the old site or the new one, never half of each (pages of the new run
// linking to pages the run never reached).
#include <QString>

namespace web {

class StagedSite {
public:
    // Prepares the folder beside `site`: the program's own hidden name, holding the site as it stands (its files
    // linked, not copied, where the disk allows). ready() is false when that could not be done; the run then
    // writes into the site itself, page by page, as before.
    explicit StagedSite(const QString& site);
    // A folder never swapped in is removed.
    ~StagedSite();
    StagedSite(const StagedSite&) = delete;
    StagedSite& operator=(const StagedSite&) = delete;

    bool ready() const { return ready_; }
    QString path() const { return staging_; }
    // Puts the folder in the site's place in one step and removes the old site. "" when done; otherwise what went
    // wrong, and the old site stays as it was.
    QString swapIn();

private:
    QString site_;
    QString staging_;
    bool ready_ = false;
};

}  // namespace web
