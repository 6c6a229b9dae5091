// A library loaded at its first use: its loading, the failure told once in the usage log or as an error to the
// user, and a function found by name. The stand-ins themselves are declared where each library is called.
#include "lazylib.h"

#include <dlfcn.h>

#include <cstdio>

#include "vberror.h"

namespace lazylib {

namespace {

std::atomic<void (*)(const QString&)> g_sink{nullptr};

void tell(const QString& line) {
    if (auto* sink = g_sink.load()) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

QString notLoaded(const Library& library, const QString& why) {
    return QStringLiteral("Не загружена ") + QString::fromUtf8(library.what()) + QStringLiteral(" (") +
           QString::fromUtf8(library.fileName()) + QStringLiteral("): ") + why;
}

}  // namespace

void setLogSink(void (*sink)(const QString& line)) { g_sink.store(sink); }

void note(const QString& line) { tell(line); }

bool Library::load(QString* why) {
    if (loaded()) return true;
    const std::lock_guard lock(mutex_);
    if (loaded()) return true;
    // Its own names stay its own (RTLD_LOCAL): the stand-ins that carry the same names in the program are not
    // taken for them, and the library's functions call one another as they were built to.
    void* handle = ::dlopen(fileName_, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (why) *why = QString::fromLocal8Bit(::dlerror());
        return false;
    }
    handle_.store(handle, std::memory_order_release);
    return true;
}

bool Library::loadOrLog() {
    QString why;
    if (load(&why)) return true;
    tell(notLoaded(*this, why));
    return false;
}

void Library::require(int number) {
    QString why;
    if (load(&why)) return;
    const QString text = notLoaded(*this, why);
    tell(text);
    throw vb::RuntimeError(number, text);
}

void* Library::function(const char* name) {
    QString why;
    if (!load(&why)) {
        tell(QStringLiteral("Функция ") + QString::fromLatin1(name) + QStringLiteral(" не вызвана. ") +
             notLoaded(*this, why));
        return nullptr;
    }
    void* f = ::dlsym(handle_.load(std::memory_order_acquire), name);
    if (!f)
        tell(QStringLiteral("Функция ") + QString::fromLatin1(name) + QStringLiteral(" не найдена в ") +
             QString::fromUtf8(fileName_));
    return f;
}

void Library::setFileName(const char* fileName) {
    const std::lock_guard lock(mutex_);
    if (!loaded()) fileName_ = fileName;
}

namespace detail {
void* resolve(Library& library, const char* name) { return library.function(name); }
}  // namespace detail

}  // namespace lazylib
