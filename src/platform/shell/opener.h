#pragma once
// Opening a document with the desktop's program while the user is shown that it is under way.
#include <QString>
#include <functional>

namespace shell {

// Opens as OpenDocument does, showing the user that it is under way: until the desktop's opener answers, and for
// five seconds at most (an opener may run on with the program it started), the status line says `opening` and the
// pointer is busy; asked again for the same document meanwhile, nothing new starts. When it could not be opened,
// that is told at once, seconds or a minute later as it may be: the status line names what could not be opened, the
// usage log takes the message `failureText`, and the message comes (with the warning icon) as a notice that takes
// neither the keyboard nor the click the user is making, over the dialog it was asked from when that is still
// open. Only a question that came up after the opening was asked is answered first, so that the message never lands
// on top of it. It is shown once.
void OpenDocumentWatched(const QString& pathOrUrl, const QString& opening, const QString& failureText);

// The failures of OpenDocumentWatched heard of and not yet shown (waiting for a newer question to close): with
// OpenersAtWork, what a caller waits for before it looks at what was said.
int FailuresToTell();

// How the status line shows a text for a while (the program's status line; nothing until set): the hook shows the
// text and returns what puts the line back as it was, unless something else has been written there meanwhile.
using StatusHook = std::function<std::function<void()>(const QString& text)>;
void setStatusHook(StatusHook hook);
// How the usage log takes a line about an opening that failed (nothing until set).
using LogHook = std::function<void(const QString& line)>;
void setLogHook(LogHook hook);
// Leaves a line in the usage log through that hook (the standard error output until one is set): for a document
// that is not handed to the desktop at all.
void LogNotOpened(const QString& line);

}  // namespace shell
