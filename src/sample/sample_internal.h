#pragma once
// What the builder and the start-up share inside this folder.
#include <QString>

namespace sample::detail {

// Closes the long-lived record sets and the program's database; errors are ignored.
void closeDatabase();

// The error being handled (inside a catch block), as "number description" reads it.
struct ErrorText {
    int number = 0;
    QString description;
};
ErrorText currentError();

}  // namespace sample::detail
