// Mailing an archive copy of the database: the copy written into "Архив", the letter's subject, text and mail link,
// and the desktop's mail program opened on it. The letter the program sends itself is frmTPmail.cpp's.
#include "archivemail.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "data/globals.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "supportcontact.h"

namespace {

QString institutionName() {
    if (!rsRasp) return {};
    try {
        const QVariant v = rsRasp->value(QStringLiteral("NAIM"));
        return v.isNull() ? QString() : v.toString();
    } catch (const vb::RuntimeError&) {
        // The letter leaves the name for the user to type, as when it is not set; the failure is logged.
        LogPassedError();
        return {};
    }
}

}  // namespace

QString ArchiveMailSubject() { return QStringLiteral("Ливорта-расписание - база данных."); }

QString ArchiveMailBody(const QString& institution, const QString& protocol) {
    const QString crlf = QStringLiteral("\r\n");
    QString b;
    b += QStringLiteral("Здравствуйте!") + crlf;
    b += crlf;
    b += QStringLiteral("Высылаем Вам базу данных для разрешения возникших затруднений ") + crlf;
    b += QStringLiteral("(кратко опишите причины затруднений)") + crlf;
    b += crlf;
    b += QStringLiteral("Наименование учебного заведения: ") + crlf;
    b += institution + crlf;
    b += crlf;
    // The program names its kind as its title does.
    b += ProgramName() + QStringLiteral(" Версия: ") +
         QStringLiteral("%1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision) + crlf;
    b += crlf;
    if (!protocol.trimmed().isEmpty())
        b += QStringLiteral("Текст последних комментариев при составлении основного расписания: ") + crlf + protocol +
             crlf;
    b += QStringLiteral("С уважением,") + crlf;
    b += QStringLiteral("(укажите фамилию, имя, отчество полностью, должность)") + crlf;
    return b;
}

QString ArchiveMailLink(const QString& to, const QString& subject, const QString& body) {
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(to.trimmed(), "@")) +
           QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)) +
           QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

QString WriteArchiveCopy(QString* error) {
    if (!DB || PathBD.isEmpty()) {
        if (error) *error = QStringLiteral("база данных не открыта");
        return {};
    }
    const QString folder = shell::InAppPath(QStringLiteral("Архив"));
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("не удалось создать папку ") + QDir::toNativeSeparators(folder);
        return {};
    }
    const QFileInfo source(PathBD);
    const QString path =
        shell::FirstFreeFileName(folder + u'/' + source.completeBaseName() + u' ' +
                                 QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".db"));
    try {
        DB->CopyTo(path);
    } catch (const vb::RuntimeError& e) {
        // A failed copy leaves nothing under its name; whatever is there now (another program's file that took the
        // name meanwhile) is not the program's to remove.
        if (error) *error = e.description();
        return {};
    }
    if (!QFileInfo(path).isFile()) {
        if (error) *error = QStringLiteral("копия не записана");
        return {};
    }
    return path;
}

void MailArchiveCopy() {
    QString error;
    const QString path = WriteArchiveCopy(&error);
    if (path.isEmpty()) {
        SetStatusText(QStringLiteral("Архивная копия базы данных не найдена."));
        ui::MsgBox(QStringLiteral("Архивный файл не найден.") + (error.isEmpty() ? QString() : u'\n' + error),
                   ui::vbCritical);
        return;
    }
    const QString file = QDir::toNativeSeparators(path);
    const QString link =
        ArchiveMailLink(SupportAddress(), ArchiveMailSubject(), ArchiveMailBody(institutionName(), OsnProtokol));
    shell::OpenDocument(link, [file](bool opened) {
        if (!opened) {
            SetStatusText(QStringLiteral("Письмо не было сформировано."));
            ui::MsgBox(QStringLiteral("В процессе создания электронного письма произошла ошибка: не удалось открыть "
                                      "почтовую программу. Создайте письмо вручную, в которое вложите файл: ") +
                           file,
                       ui::vbCritical);
            return;
        }
        SetStatusText(QStringLiteral("Письмо успешно сформировано."));
        ui::MsgBox(
            QStringLiteral("Почтовая программа не может сама вложить файл в письмо. Вложите в письмо файл: ") + file,
            ui::vbInformation);
    });
}
