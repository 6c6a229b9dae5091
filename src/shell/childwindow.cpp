#include "childwindow.h"

#include <QHash>
#include <QVariant>

namespace {
QHash<QString, ChildWindowFactory>& registry() {
    static QHash<QString, ChildWindowFactory> r;
    return r;
}
}  // namespace

ChildWindow::ChildWindow(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

QString ChildWindow::tag() const { return property("Tag").toString(); }
void ChildWindow::setTag(const QString& tag) { setProperty("Tag", tag); }

void RegisterChildWindow(const QString& name, ChildWindowFactory factory) {
    registry().insert(name, std::move(factory));
}
void UnregisterChildWindow(const QString& name) { registry().remove(name); }
bool ChildWindowRegistered(const QString& name) { return registry().contains(name); }

ChildWindow* CreateChildWindow(const QString& name) {
    const auto it = registry().constFind(name);
    if (it == registry().constEnd() || !*it) return nullptr;
    return (*it)();
}
