#pragma once
// The program folder and opening documents or pages with the desktop's programs.
#include <QString>

namespace shell {

// The program folder: the folder of the executable, where the resources lie and where
// the program keeps its log, archive, documents and web site. Tests redirect it.
QString AppPath();
void setAppPath(const QString& path);

// A path inside the program folder.
QString InAppPath(const QString& name);

// Opens a file or a web address with the desktop's program for it ("xdg-open", found on the search path);
// false when that fails: no opener, or the opener ending with a failure (no program for this kind of file).
// In test mode nothing is opened; the request is recorded instead.
bool OpenDocument(const QString& pathOrUrl);
void setOpenRecorder(void (*recorder)(const QString&));
// In test mode, what a recorded opening reports: true, unless a test makes opening fail.
void setOpenResult(bool opened);

// Opens as OpenDocument does; when the desktop cannot open it (no opener installed, no program for the
// kind of file), tells the user what could not be opened, `what` ("папку базы данных", "страницу" …)
// followed by the path or address, and returns false.
bool OpenDocumentOrSay(const QString& pathOrUrl, const QString& what);

// The first free file name: "name.ext", then "name (1).ext", "name (2).ext", ...
// An output file is never overwritten.
QString FirstFreeFileName(const QString& path);

}  // namespace shell
