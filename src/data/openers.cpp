// The openers of things outside the database: the user manual, the assistant window and the multi-level chooser
// through the hooks its windows install. The chooser itself is settings/VibNom.
#include "openers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include "data/globals.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/shell/opener.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"

namespace {
AssistantWindowHook g_assistant = nullptr;
VibNomHook g_vibNom = nullptr;

const QString kManualFile = QStringLiteral("Руководство пользователя.pdf");

// The manual is there but nothing on this desktop opens it: the user is told where it lies, to open it by hand.
QString manualCannotOpen() {
    return QStringLiteral(
               "Не удается открыть Руководство пользователя: в системе не найдена программа, которая открывает "
               "файлы PDF. Руководство находится в папке программы: ") +
           QDir::toNativeSeparators(shell::AppPath()) + QStringLiteral(" в файле: \"") + kManualFile +
           QStringLiteral("\". Для открытия Руководства пользователя выберите в меню приложений: ") + ui::appTitle() +
           QStringLiteral(
               " - Руководство пользователя, либо откройте этот файл самостоятельно с помощью файлового менеджера.");
}

QString assistPath() {
    return AssistPath.isEmpty() ? shell::InAppPath(QStringLiteral("Помощник/index.htm")) : AssistPath;
}
}  // namespace

void setAssistantWindowHook(AssistantWindowHook hook) { g_assistant = hook; }
void setVibNomHook(VibNomHook hook) { g_vibNom = hook; }

void ShowManual() {
    WriteLog(QStringLiteral("Открытие руководства"));
    // The manual is the file beside the program; there is no online copy to look for first.
    const QString path = shell::InAppPath(kManualFile);
    if (QFileInfo(path).isFile()) {
        // The desktop's opener tells only when it ends, seconds later; the window that asked stays usable meanwhile,
        // and a failure waits for any question then open.
        shell::OpenDocumentWatched(path, QStringLiteral("Открывается руководство пользователя..."), manualCannotOpen());
        return;
    }
    ui::MsgBox(QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в папке программы: ") +
                   shell::AppPath() +
                   QStringLiteral(" в файле: \"Руководство пользователя.pdf\". Для открытия Руководства "
                                  "пользователя выберите в меню приложений: ") +
                   ui::appTitle() +
                   QStringLiteral(" - Руководство пользователя, либо найдите файл руководства самостоятельно с "
                                  "помощью файлового менеджера."),
               ui::vbExclamation);
}

bool TakeManualAndEscapeKeys(QKeyEvent* e, QAbstractButton* cancel) {
    if (e->key() == Qt::Key_F1) {
        ShowManual();
    } else if (cancel && e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier)) {
        cancel->click();
    } else {
        return false;
    }
    e->accept();
    return true;
}

void ShowAssistant(bool force) {
    WriteLog(QStringLiteral("Открытие помощника"));
    if (settings::GetSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), QString()).isEmpty())
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), QStringLiteral("1"));
    const bool wanted = IntSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), 1, -32768, 32767) > 0;
    if (!force && !wanted) return;
    const QString page = assistPath();
    if (QFileInfo(page).isFile()) {
        if (g_assistant) g_assistant();
        return;
    }
    if (force)
        ui::MsgBox(
            QStringLiteral("Файл страницы Помощника не найден. Он должен находится в папке программы в файле: ") +
                page +
                QStringLiteral(" Вы можете воспользоваться руководством пользователя (Справка - Руководство "
                               "пользователя)."),
            ui::vbExclamation);
}

namespace {
// A fresh array 0..count holding the source's elements 0..count where it has them; empty for a negative count.
QList<qint32> copyIds(const QList<qint32>& source, qint32 count) {
    QList<qint32> out;
    if (count < 0) return out;
    out.resize(count + 1);
    if (count != 0)
        for (qint32 i = 0; i <= count && i < source.size(); ++i) out[i] = source[i];
    return out;
}
}  // namespace

void SetVibNom(int& kind, qint32& count, QList<qint32>& ids, QWidget* textControl, int mode, bool subgroups, bool& link,
               qint32 extra) {
    VibTip = static_cast<quint8>(kind);
    VibKol = count;
    VibSvyaz = link;
    VibIDs = copyIds(ids, VibKol);
    VibNomProps props;
    props.bMod = static_cast<quint8>(mode);
    props.bPgg = subgroups;
    props.bSvs = link;
    props.DataNoUse = extra;
    DialOK = false;
    if (g_vibNom) g_vibNom(props);
    if (!DialOK) return;
    if (textControl) {
        if (auto* combo = qobject_cast<QComboBox*>(textControl))
            combo->setEditText(VibText);
        else
            textControl->setProperty("text", VibText);
    }
    kind = VibTip;
    count = VibKol;
    link = VibSvyaz;
    ids = copyIds(VibIDs, count);
}
