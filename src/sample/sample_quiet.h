#pragma once
// The sample database made without a word to the user.
#include <QString>

// As CreateSampleBD(path), but a failure is not shown: it is handed back in `why`.
bool CreateSampleBD(const QString& path, QString* why);
