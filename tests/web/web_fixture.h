#pragma once
// A fresh database and program folder for the web publishing tests: the shipped page templates in
// "Веб-шаблоны", the folder "www", and the publishing clock fixed at 5 September 2024, 14:30.
#include <QDir>
#include <QDirIterator>
#include <QStringDecoder>

#include "../current/calc_fixture.h"
#include "web/webpage.h"

namespace webtest {

inline QString shippedTemplates() { return QStringLiteral(RASP_SOURCE_DIR "/resources/Веб-шаблоны"); }

inline void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo e = it.nextFileInfo();
        const QString target = to + u'/' + QDir(from).relativeFilePath(e.filePath());
        if (e.isDir())
            QDir().mkpath(target);
        else
            QFile::copy(e.filePath(), target);
    }
}

inline QString cp1251(const QByteArray& bytes) {
    QStringDecoder d("windows-1251");
    return d.decode(bytes);
}

inline QString readPage(const QString& path) { return cp1251(testutil::readFile(path)); }

}  // namespace webtest

class WebDb : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        webtest::copyTree(webtest::shippedTemplates(), dir_.file(QStringLiteral("Веб-шаблоны")));
        QDir().mkpath(dir_.file(QStringLiteral("www")));
        web::setClock([] { return QDateTime(QDate(2024, 9, 5), QTime(14, 30)); });
    }
    void TearDown() override {
        // RASP_WEB_OUT keeps each test's site for a look in a browser.
        const QString out = qEnvironmentVariable("RASP_WEB_OUT");
        if (!out.isEmpty())
            webtest::copyTree(
                dir_.file(QStringLiteral("www")),
                out + u'/' + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()));
        web::setClock(nullptr);
        CalcDb::TearDown();
    }
    QString site(const QString& name) const { return dir_.file(QStringLiteral("www/") + name); }
    QString tpl(const QString& name) const { return dir_.file(QStringLiteral("Веб-шаблоны/") + name); }
};
