#pragma once
// An up-down control: only the two arrows of a spin box, stepping a number that its buddy text box shows.
#include <QLineEdit>
#include <QSpinBox>

class UpDown : public QSpinBox {
public:
    explicit UpDown(QWidget* parent = nullptr) : QSpinBox(parent) {
        lineEdit()->setReadOnly(true);
        setFixedWidth(18);
    }

protected:
    QString textFromValue(int) const override { return QString(); }
    int valueFromText(const QString&) const override { return value(); }
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
};

// The arrows step on from a year typed into the buddy box, when it is one they can reach.
inline void FollowYear(QSpinBox* upDown, const QString& typed) {
    bool ok = false;
    const int year = typed.trimmed().toInt(&ok);
    if (!ok || year < upDown->minimum() || year > upDown->maximum()) return;
    const QSignalBlocker quiet(upDown);
    upDown->setValue(year);
}
