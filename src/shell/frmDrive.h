#pragma once
// The drive chooser: the caller proposes a drive in `SelDrive`, shows the dialog modally and reads `DialOK`
// and, when it is true, the chosen drive back from `SelDrive`. Drives are the machine's mounted volumes,
// named by their mount points.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QPushButton;

class frmDrive : public QDialog {
    Q_OBJECT
public:
    explicit frmDrive(QWidget* parent = nullptr);

    QGroupBox* Frame1;  // "Выберите диск:"
    QComboBox* Drive1;  // item data: the mount point
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The mount points of the machine's drives (the root first, then the volumes on devices).
QStringList MachineDrives();
// Whether a drive is there and ready to be used; a test that fails counts as no.
bool DriveExists(const QString& drive);
