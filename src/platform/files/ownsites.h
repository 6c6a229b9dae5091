#pragma once
// A site written whole beside its folder before it takes the folder's place: ".~raspisanie.<process>.<site's
// name>.site" beside the site. The folder carries a mark of the program's own while it is being written, and only a
// folder so named and so marked, of a writer that is gone, is removed by RemoveLeftoverSites (from the site's parent
// folder); returns how many went.
#include <QString>

namespace ownfiles {

QString StagedSitePath(const QString& site);
bool MarkStagedSite(const QString& folder);
void UnmarkStagedSite(const QString& folder);
// The mark's file in a staged folder: whatever removes such a folder removes it last, so that a folder left half
// removed is still known for a leftover.
QString StagedSiteMark(const QString& folder);
int RemoveLeftoverSites(const QString& parent);

}  // namespace ownfiles
