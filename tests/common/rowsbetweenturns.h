#pragma once
// Counts the rows the database engine gives, and the rows it writes (adds, changes, removes), between two turns of the
// event loop, for tests that a long step reads or writes in pieces with a turn between: the most rows seen between two
// turns (or before the first, or after the last); and the texts the status line showed at the turns inside a long
// command, each change once.
#include <sqlite3.h>

#include <QAbstractEventDispatcher>
#include <QObject>
#include <algorithm>

#include "data/globals.h"
#include "data/longcommand.h"
#include "data/status.h"
#include "platform/db/db.h"

class RowsBetweenTurns {
public:
    RowsBetweenTurns() {
        sqlite3_trace_v2(
            DB->handle(), SQLITE_TRACE_ROW,
            [](unsigned, void* self, void*, void*) {
                ++static_cast<RowsBetweenTurns*>(self)->sinceTurn_;
                return 0;
            },
            this);
        changed_ = sqlite3_total_changes64(DB->handle());
        awake_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                  [this] { turn(); });
    }
    ~RowsBetweenTurns() { stop(); }
    RowsBetweenTurns(const RowsBetweenTurns&) = delete;
    RowsBetweenTurns& operator=(const RowsBetweenTurns&) = delete;

    // Stops counting; the rows since the last turn count as a stretch of their own.
    void stop() {
        if (!awake_) return;
        QObject::disconnect(awake_);
        awake_ = {};
        sqlite3_trace_v2(DB->handle(), 0, nullptr, nullptr);
        turn();
    }
    // The most rows given between two turns.
    int most() const { return most_; }
    // The most rows written between two turns.
    qint64 mostWritten() const { return mostWritten_; }
    // The status line's texts at the turns inside a long command, in turn.
    QStringList painted() const { return painted_; }

private:
    void turn() {
        most_ = std::max(most_, sinceTurn_);
        sinceTurn_ = 0;
        const qint64 changed = sqlite3_total_changes64(DB->handle());
        mostWritten_ = std::max(mostWritten_, changed - changed_);
        changed_ = changed;
        if (LongCommand::Running() && (painted_.isEmpty() || StatusText() != painted_.last())) painted_ << StatusText();
    }
    int sinceTurn_ = 0, most_ = 0;
    qint64 changed_ = 0, mostWritten_ = 0;
    QStringList painted_;
    QMetaObject::Connection awake_;
};
