#pragma once
// The run-time error object shared by the platform layers: a number in the style of
// the Jet engine and the run time (3022 duplicate key, 13 type mismatch, ...) and a description,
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

// The error being handled, read inside a catch block: the number and description of a RuntimeError,
// 51 ("internal error") with the text of any other exception.
struct CaughtError {
    int number = 0;
    QString description;
    QString text() const { return QString::number(number) + u' ' + description; }
};
inline CaughtError CurrentError() {
    try {
        throw;
    } catch (const RuntimeError& e) {
        return {e.number(), e.description()};
    } catch (const std::exception& e) {
        return {51, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        // Any other exception is named by a general text.
        return {51, QStringLiteral("Internal error")};
    }
}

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
