#pragma once
// The program folder and opening documents or pages with the desktop's programs.
#include <QString>
#include <cstddef>
#include <functional>

namespace shell {

// The program folder: the folder of the executable, where the resources lie and where
// the program keeps its log, archive, documents and web site. Tests redirect it.
QString AppPath();
void setAppPath(const QString& path);

// A path inside the program folder.
QString InAppPath(const QString& name);

// Opens a file or a web address with the desktop's program for it ("xdg-open", found on the search path). The
// call returns at once and the window stays responsive; `done`, when given, is called once the desktop's opener
// has ended: true when it found a program for the file or page, false when it could not start or ended with a
// failure (no program for this kind of file). An opener that runs on with the program it started is waited for:
// only its end says how it went.
// In test mode nothing is opened; the request is recorded instead and `done` is called at once.
void OpenDocument(const QString& pathOrUrl, std::function<void(bool opened)> done = {});
// The desktop openers that OpenDocument started and whose end the program has not yet heard of: what a caller
// waits for before it looks at what the program made of their answers.
int OpenersAtWork();
void setOpenRecorder(void (*recorder)(const QString&));
// In test mode, what a recorded opening reports: true, unless a test makes opening fail.
void setOpenResult(bool opened);

// Opens as OpenDocument does; when the desktop cannot open it (no opener installed, no program for the kind of
// file), tells the user what could not be opened, `what` ("книгу", "папку базы данных", "страницу" …): a file by
// its name and the folder it lies in, so that it can be opened by hand, a folder or an address as it is.
void OpenDocumentOrSay(const QString& pathOrUrl, const QString& what);
// The words of that message.
QString CannotOpenText(const QString& pathOrUrl, const QString& what);

// The first free file name: "name.ext", then "name (1).ext", "name (2).ext", ...
// An output file is never overwritten.
QString FirstFreeFileName(const QString& path);

}  // namespace shell
