#include "testutil.h"

#include <QFile>

#include "platform/settings/settings.h"
#include "platform/shell/shell.h"

namespace testutil {

TempAppDir::TempAppDir() {
    shell::setAppPath(dir_.path());
    settings::setStorePath(dir_.path() + QStringLiteral("/settings.ini"));
}

TempAppDir::~TempAppDir() {
    shell::setAppPath(QString());
    settings::setStorePath(QString());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QString fixturesDir() { return qEnvironmentVariable("RASP_FIXTURES", QStringLiteral(RASP_SOURCE_DIR "/tests/fixtures")); }

}  // namespace testutil
