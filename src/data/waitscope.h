#pragma once
#include <QString>

// Stands for a long read that follows at once: the line gets `text` and is painted now, and the pointer turns busy,
// before the read holds the program; the pointer comes back when the scope ends.
class WaitScope {
public:
    explicit WaitScope(const QString& text);
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    bool pointer_ = false;
};
