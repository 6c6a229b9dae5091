#pragma once
// When the open database file is no longer at its path (its disk or network folder went away, or it was replaced):
// says so, naming the file, and offers Save as, which keeps what the open connection still holds.
#include <QString>

namespace dbfile {

void OfferToSaveElsewhere(const QString& path);
// False after the offer, when the file is gone from its path.
bool FileStillThere();
// Every write refused for that reason brings the offer, once the command that wrote is over.
void InstallFileGoneOffer();

}  // namespace dbfile
