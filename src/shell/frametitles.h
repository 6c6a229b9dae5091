#pragma once
// Child windows' frames kept untitled while they are placed. A frame with a title has its title bar shape the title's
// letters again for every edge it measures at each size, place or state change and each layout it is asked for:
// placing a board and the assistant at the start came to some two hundred shapings, a twentieth of the main window's
// first showing. The frames get their titles back when the scope ends, before anything is painted; a title a window
// takes meanwhile comes through to its frame as always, and is left as it is.
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

class FramesUntitled {
public:
    explicit FramesUntitled(const QList<QMdiSubWindow*>& frames) {
        for (QMdiSubWindow* sub : frames) {
            const QString title = sub->windowTitle();
            if (title.isEmpty()) continue;
            kept_.push_back({sub, title});
            sub->setWindowTitle(QString());
        }
    }
    ~FramesUntitled() {
        for (const auto& [sub, title] : kept_)
            if (sub && sub->windowTitle().isEmpty()) sub->setWindowTitle(title);
    }
    FramesUntitled(const FramesUntitled&) = delete;
    FramesUntitled& operator=(const FramesUntitled&) = delete;

private:
    std::vector<std::pair<QPointer<QMdiSubWindow>, QString>> kept_;
};
