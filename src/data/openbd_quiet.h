#pragma once
// The opening routine without a word to the user, handing back what it would have said.
#include <QString>

// Opens an existing file as OpenBDQuietly does; `why`, when given, gets what the opening would have said of a
// refused file.
bool OpenBDQuietly(const QString& path, QString* why);

// Creates a new file as OpenBD(path, true) does, showing nothing; `why` gets the error that stopped it.
bool CreateBDQuietly(const QString& path, QString* why = nullptr);
