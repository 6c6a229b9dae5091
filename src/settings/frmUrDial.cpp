// The column chooser: its items and stored flags, the box list, the clearing command's forced pairs, OK storing
// the flag string; and the clearing command's choice of parts. What a printed list does with the columns is its own.
#include "settings/frmUrDial.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

#include "data/globals.h"
#include "data/openers.h"
#include "data/settingvalues.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

namespace {
constexpr int tw(int twips) { return twips / 15; }

const QString kUser = QStringLiteral("User");
}  // namespace

QStringList UrDialItems(const QVariantList& sc, int nper, const QString& naim, int minus, bool rper) {
    QStringList out;
    const int last = static_cast<int>(sc.size()) - 1;
    for (int k = 1; k <= last - 1 - minus; ++k) {
        const QVariant& e = sc.at(k);
        if (k == nper) {
            if (rper)
                out += e.toStringList();
            else
                out << naim;
            continue;
        }
        out << e.toString();
    }
    return out;
}

QList<bool> UrDialFlags(const QString& stored, int n) {
    QList<bool> flags;
    const bool useDefault = stored.size() < n;
    for (int i = 0; i < n; ++i) flags << (useDefault || stored.at(i) == QLatin1Char('1'));
    return flags;
}

frmUrDial::frmUrDial(QWidget* parent, Use use) : QDialog(parent), use_(use) {
    setWindowTitle(QStringLiteral("Печатная форма"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    frame_ = new QGroupBox(QStringLiteral("Выберите графы для печати"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    help_ = new QPushButton(QStringLiteral("Помощь"), this);
    // Both list modes share one size: two columns of fifteen boxes and the button row beneath.
    frame_->setGeometry(tw(120), tw(120), tw(5310), tw(5775));
    ok_->setGeometry(tw(120), tw(6000), tw(1215), tw(315));
    cancel_->setGeometry(tw(1440), tw(6000), tw(1215), tw(315));
    help_->setGeometry(tw(2760), tw(6000), tw(1095), tw(315));
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(false);
    help_->setAutoDefault(false);
    setFixedSize(tw(5640), tw(6435));
    connect(ok_, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(help_, &QPushButton::clicked, this, [] { ShowManual(); });
}

void frmUrDial::univers(const QVariantList& sc, const QString& optt, int nper, const QString& naim, int minus,
                        bool rper) {
    items_ = UrDialItems(sc, nper, naim, minus, rper);
    key_ = optt;
}

void frmUrDial::Form_Load() {
    DialOK = false;
    qDeleteAll(boxes_);
    boxes_.clear();
    if (use_ == Use::Clearing) {
        setWindowTitle(QStringLiteral("Очистить базу данных"));
        frame_->setTitle(QStringLiteral("Выберите данные, которые необходимо очистить:"));
    } else {
        setWindowTitle(QStringLiteral("Печатная форма"));
        frame_->setTitle(QStringLiteral("Выберите графы для печати"));
    }
    const int n = static_cast<int>(items_.size());
    const QList<bool> flags = UrDialFlags(FlagSetting(kUser, key_, QString(n, QLatin1Char('1'))), n);
    // Columns of fifteen boxes, 2640 twips apart; a list longer than thirty opens a third column (and more)
    // beside the two rather than running below the frame, and the frame and the dialog widen with it.
    const int columns = std::max(2, (n + 14) / 15);
    const int extra = (columns - 2) * 2640;
    frame_->resize(tw(5310 + extra), frame_->height());
    setFixedSize(tw(5640 + extra), height());
    for (int i = 0; i < n; ++i) {
        auto* box = new QCheckBox(items_.at(i), frame_);
        const int left = 240 + 2640 * (i / 15);
        const int top = 240 + 360 * (i % 15);
        box->setGeometry(tw(left), tw(top), tw(2295), tw(375));
        box->setChecked(flags.at(i));
        boxes_ << box;
        if (i > 0) setTabOrder(boxes_.at(i - 1), box);
        connect(box, &QCheckBox::clicked, this, [this, i] { Ch1_Click(i); });
        box->show();
    }
    if (use_ == Use::Clearing) applyClearingRule();
}

// Clearing the projects or the workload takes both timetables with it, so those two are forced on while
// either is chosen; the user's own ticks on them come back into play once neither is.
void frmUrDial::applyClearingRule() {
    if (boxes_.size() < 4) return;
    const bool forced = boxes_.at(2)->isChecked() || boxes_.at(3)->isChecked();
    for (int i = 0; i < 2; ++i) {
        if (forced) boxes_.at(i)->setChecked(true);
        boxes_.at(i)->setEnabled(!forced);
    }
}

void frmUrDial::Ch1_Click(int index) {
    if (use_ == Use::Clearing && (index == 2 || index == 3)) applyClearingRule();
}

void frmUrDial::Show() {
    Form_Load();
    ui::ShowModal(this);
    qDeleteAll(boxes_);
    boxes_.clear();
}

void frmUrDial::OKButton_Click() {
    QString flags;
    for (auto* box : boxes_) flags += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    const bool signature =
        !boxes_.isEmpty() && items_.last() == QStringLiteral("Подпись") && boxes_.last()->isChecked();
    settings::SaveSetting(kUser, QStringLiteral("UrDial1"), signature ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(kUser, key_, flags);
    DialOK = true;
    accept();
}

void frmUrDial::CancelButton_Click() {
    DialOK = false;
    QDialog::reject();
}

void frmUrDial::reject() { CancelButton_Click(); }

void frmUrDial::keyPressEvent(QKeyEvent* e) {
    if (!TakeManualAndEscapeKeys(e)) QDialog::keyPressEvent(e);
}

bool AskClearingChoice() {
    frmUrDial dlg(nullptr, frmUrDial::Use::Clearing);
    const QVariantList sc{QString(),
                          QStringLiteral("Текущее расписание"),
                          QStringLiteral("Основное расписание"),
                          QStringLiteral("Проекты расписания"),
                          QStringLiteral("Нагрузка"),
                          QString()};
    dlg.univers(sc, QStringLiteral("MnuDel"), 0, QString(), 0, false);
    dlg.Show();
    return DialOK;
}
