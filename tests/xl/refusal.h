#pragma once
// What a call refused: the number and text of the spreadsheet error it raised (0 and empty when it raised none).
#include <QString>
#include <functional>

#include "platform/compat/vberror.h"

namespace xltest {

struct Refusal {
    int number = 0;
    QString message;
};

inline Refusal RefusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::RuntimeError& e) {
        return {e.number(), e.description()};
    }
    return {};
}

}  // namespace xltest
