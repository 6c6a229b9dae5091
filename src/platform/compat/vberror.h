#pragma once
// The run-time error object shared by the platform layers: a number in the style of
// the original engine (3022 duplicate key, 13 type mismatch, ...) and a description,
// so that messages built as "number description" read the same everywhere.
#include <QString>
#include <exception>

namespace vb {

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toUtf8()) {}
    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    int number_;
    QString description_;
    QByteArray what_;
};

// Well-known numbers of the language runtime.
enum ErrorNumber {
    errOverflow = 6,
    errSubscript = 9,
    errTypeMismatch = 13,
    errFileNotFound = 53,
    errPathNotFound = 76,
    errObjectRequired = 424,
};

}  // namespace vb
