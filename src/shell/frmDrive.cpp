// The drive chooser: the machine's mounted volumes listed, the proposed one selected, OK handing the choice back.
// The disk copy and restore that ask for it are in dbfile.cpp.
#include "frmDrive.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "data/globals.h"
#include "platform/ui/ui.h"
#include "shellhooks.h"

QStringList MachineDrives() {
    QStringList drives{QStorageInfo::root().rootPath()};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        // Volumes on devices are the user's disks; the kernel's own file systems are not drives.
        if (!v.isValid() || !v.device().startsWith("/dev/")) continue;
        if (!drives.contains(v.rootPath())) drives << v.rootPath();
    }
    return drives;
}

bool DriveExists(const QString& drive) {
    if (drive.isEmpty() || !QDir(drive).exists()) return false;
    const QStorageInfo info(drive);
    return info.isValid() && info.isReady();
}

frmDrive::frmDrive(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Выбор диска"));
    Frame1 = new QGroupBox(QStringLiteral("Выберите диск:"), this);
    Drive1 = new QComboBox(Frame1);
    for (const QString& d : MachineDrives()) {
        const QStorageInfo info(d);
        const QString name = info.displayName();
        Drive1->addItem(name.isEmpty() || name == d ? d : d + QStringLiteral(" [") + name + u']', d);
    }
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(Drive1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    OKButton->setDefault(true);
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &frmDrive::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmDrive::CancelButton_Click);
    Form_Load();
}

void frmDrive::Form_Load() {
    // The list starts on the drive of the current folder, or on the proposed one when it is there.
    QString wanted = QStorageInfo(QDir::currentPath()).rootPath();
    if (!SelDrive.isEmpty() && DriveExists(SelDrive)) wanted = QStorageInfo(SelDrive).rootPath();
    const int i = Drive1->findData(wanted);
    if (i >= 0) Drive1->setCurrentIndex(i);
    DialOK = false;
}

void frmDrive::OKButton_Click() {
    const QString drive = Drive1->currentData().toString();
    if (!DriveExists(drive)) {
        ui::MsgBox(QStringLiteral("Выбранный диск не существует, либо не готов носитель. Выберите другой диск или "
                                  "нажмите Отмена."),
                   ui::vbExclamation);
        return;
    }
    SelDrive = drive;
    DialOK = true;
    accept();
}

void frmDrive::CancelButton_Click() {
    DialOK = false;
    SelDrive.clear();
    reject();
}

void frmDrive::keyPressEvent(QKeyEvent* event) {
    if (shellhooks::HandleHelpKey(event)) return;
    QDialog::keyPressEvent(event);
}
