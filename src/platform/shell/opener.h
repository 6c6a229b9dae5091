#pragma once
// Opening a document with the desktop's program while the user is shown that it is under way.
#include <QString>
#include <functional>

namespace shell {

// Opens as OpenDocument does, showing the user that it is under way: until the desktop's opener answers, and for
// five seconds at most (an opener may run on with the program it started), the status line says `opening` and the
// pointer is busy; asked again for the same document meanwhile, nothing new starts. When it could not be opened,
// the message `failureText` (with the warning icon) comes at once, unless another question of the program is open or
// the user, gone on to work meanwhile, is typing or clicking: then it waits until that question has closed and the
// user pauses, so that it never lands on top of one nor takes the user's keys; it is shown once.
void OpenDocumentWatched(const QString& pathOrUrl, const QString& opening, const QString& failureText);

// The failures of OpenDocumentWatched heard of and not yet shown (waiting for a question to close or for the user's
// pause): with OpenersAtWork, what a caller waits for before it looks at what was said.
int FailuresToTell();

// How the status line shows a text for a while (the program's status line; nothing until set): the hook shows the
// text and returns what puts the line back as it was, unless something else has been written there meanwhile.
using StatusHook = std::function<std::function<void()>(const QString& text)>;
void setStatusHook(StatusHook hook);

}  // namespace shell
