// The about box: the version text, the system information it tells, and its controls. The program's version
// numbers are program-wide values (data/globals.h).
#include "frmAbout.h"


#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QtGlobal>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "shellhooks.h"

// Fills the about box from values read at run time: the program's version numbers, the Qt version
// and the database engine's version. The constructor builds and connects the controls once, while
// the text of the system information is put together anew at each click and shown in a message
// box.
QString AboutVersionText() { return QStringLiteral("Версия %1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision); }

// The last line joins the system's name with the processor architecture in brackets. qVersion()
// names the Qt library loaded at run time, which may differ from the one compiled against.
QString SystemInfoText() {
    const QString sqlite = dao::EngineVersion();
    return ui::appTitle() + u' ' + QStringLiteral("%1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision) +
           QStringLiteral("\nQt ") + QString::fromLatin1(qVersion()) + QStringLiteral("\nSQLite ") +
           sqlite + u'\n' + QSysInfo::prettyProductName() + QStringLiteral(" (") +
           QSysInfo::currentCpuArchitecture() + u')';
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("О программе \"") + ui::appTitle() + u'"');
    picIcon = new QLabel(this);
    picIcon->setPixmap(ui::ProgramIcon().pixmap(48, 48));
    lblTitle = new QLabel(ProgramName(), this);
    QFont f = lblTitle->font();
    f.setBold(true);
    // The title grows with the dialog's font: 10 points become 14.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblTitle->setFont(f);
    lblVersion = new QLabel(AboutVersionText(), this);
    // The plural ending is glued onto the word from ProgramKind(), which therefore has to be a
    // stem that takes it.
    lblDescription =
        new QLabel(QStringLiteral("Программа для автоматизации составления расписания учебных занятий в ") +
                       ProgramKind() + QStringLiteral("ах."),
                   this);
    // Without wrapping, the whole sentence on one line would set the least width of the dialog.
    lblDescription->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) + QStringLiteral(", SQLite ") +
                            dao::EngineVersion(),
                        this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdSysInfo = new QPushButton(QStringLiteral("&Сведения о системе..."), this);
    cmdOK->setDefault(true);
    // Keeps Enter on OK even while this button has the focus.
    cmdSysInfo->setAutoDefault(false);

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(lblVersion);
    text->addWidget(lblDescription);
    text->addStretch(1);
    text->addWidget(Label2);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(480, 220);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::StartSysInfo() {
    const QString info = SystemInfoText();
    if (info.isEmpty()) {
        ui::MsgBox(QStringLiteral("Сведения о системе сейчас недоступны."), ui::vbOKOnly);
        return;
    }
    ui::MsgBox(info, ui::vbOKOnly);
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // The shared help key handler comes first; what it does not take goes on to QDialog, which
    // closes on Esc and presses the default button on Enter.
    if (shellhooks::HandleHelpKey(event)) return;
    QDialog::keyPressEvent(event);
}
