// The tip of the day: the tips read from "TIPOFDAY.TXT", the random first tip and the steps round the list, and
// the start-up choice kept in the per-user settings.
#include "frmTip.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "data/settingvalues.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "shellhooks.h"

namespace {
const QString kTipsFile = QStringLiteral("TIPOFDAY.TXT");
const QString kUser = QStringLiteral("User");
const QString kShowTips = QStringLiteral("Show Tips at Startup");
// A tips file is a few kilobytes; anything far beyond that is not one, and is not read in full.
constexpr qint64 kMaxTipsBytes = 4 * 1024 * 1024;
}  // namespace

// The cast drops the fraction, so with r below 1 the result stays in 1..count: for 5 tips, r = 0
// gives 1 and r = 0.99 gives 5.95, cut to 5. A count of 0 gives 1, a number with no tip behind it,
// which DisplayCurrentTip never looks up because it returns first on an empty list.
int RandomTipNumber(double r, int count) { return static_cast<int>(r * count + 1); }

// Past the last tip the count starts again at 1: after tip 5 of 5 comes tip 1.
int NextTipNumber(int current, int count) { return current + 1 > count ? 1 : current + 1; }

// Below the first tip it goes to the last: before tip 1 of 5 comes tip 5. With no tips it gives 0.
int PreviousTipNumber(int current, int count) { return current - 1 < 1 ? count : current - 1; }

QStringList TipLines(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The error flag is meaningful only once the text has been decoded, which the assignment to a
    // QString above does. UTF-8 goes first because Russian text in Windows-1251 rarely forms valid
    // UTF-8, while the single-byte decoder would take UTF-8 bytes as wrong letters without
    // complaint.
    if (utf8.hasError()) {
        QStringDecoder cp1251("windows-1251");
        text = cp1251(bytes);
    }
    // A byte order mark left at the front would become part of the first tip.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    // A split gives at least one element, so last() is valid here. Only one empty end piece goes:
    // "a\n\n" splits into "a", "", "" and keeps "a" and one empty tip.
    if (lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

bool TipsWantedAtStartup() { return IntSetting(kUser, kShowTips, 1, 0, 1) == 1; }

frmTip::frmTip(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Совет дня"));
    lblHeading = new QLabel(QStringLiteral("Знаете ли Вы, что..."), this);
    QFont f = lblHeading->font();
    f.setBold(true);
    lblHeading->setFont(f);
    lblTipText = new QLabel(this);
    lblTipText->setWordWrap(true);
    // Plain text shows a tip with angle brackets as written instead of reading it as markup.
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setMinimumSize(360, 120);
    Command1 = new QPushButton(QStringLiteral("< &Предыдущий"), this);
    cmdNextTip = new QPushButton(QStringLiteral("&Следующий >"), this);
    cmdOK = new QPushButton(QStringLiteral("&Закрыть"), this);
    cmdOK->setDefault(true);
    // Push buttons in a dialog are auto-default, so a focused one would take Enter; with this off
    // for both step buttons, Enter stays with cmdOK.
    Command1->setAutoDefault(false);
    cmdNextTip->setAutoDefault(false);
    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("Показывать при запуске"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkLoadTipsAtStartup);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(cmdNextTip);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(lblTipText, 1);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmTip::Command1_Click);
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::cmdNextTip_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this, [this](bool) { chkLoadTipsAtStartup_Click(); });

    // The toggled signal is already connected, so ticking the box here also writes the setting as
    // "1"; a box that stays unticked emits nothing.
    chkLoadTipsAtStartup->setChecked(TipsWantedAtStartup());
    // An empty file still counts as loaded: the label then stays blank and this text is not shown.
    if (!LoadTips(shell::InAppPath(kTipsFile)))
        lblTipText->setText(QStringLiteral("Файл ") + kTipsFile + QStringLiteral(" не найден! ") +
                            QStringLiteral("\r\n") + QStringLiteral("Создайте текстовый файл ") + kTipsFile +
                            QStringLiteral(", используя текстовый редактор, создавая по 1 строке на совет. ") +
                            QStringLiteral("Поместите его в папке приложения. "));
}

bool frmTip::LoadTips(const QString& sFile) {
    if (sFile.isEmpty()) return false;
    QFile file(sFile);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.read(kMaxTipsBytes);
    // read() returns an empty array both for an empty file and on failure, so the error state has
    // to tell them apart.
    if (file.error() != QFileDevice::NoError) return false;
    Tips += TipLines(bytes);
    // Drawn after the append, so the number covers the whole list, earlier tips included.
    CurrentTip = RandomTipNumber(QRandomGenerator::global()->generateDouble(), static_cast<int>(Tips.size()));
    DisplayCurrentTip();
    return true;
}

void frmTip::DisplayCurrentTip() {
    if (Tips.isEmpty()) return;
    // CurrentTip is 1-based and the list 0-based; value() gives an empty text for an index outside
    // the list.
    lblTipText->setText(Tips.value(CurrentTip - 1));
}

void frmTip::cmdNextTip_Click() {
    CurrentTip = NextTipNumber(CurrentTip, static_cast<int>(Tips.size()));
    DisplayCurrentTip();
}

void frmTip::Command1_Click() {
    CurrentTip = PreviousTipNumber(CurrentTip, static_cast<int>(Tips.size()));
    DisplayCurrentTip();
}

void frmTip::chkLoadTipsAtStartup_Click() {
    settings::SaveSetting(kUser, kShowTips, chkLoadTipsAtStartup->isChecked() ? "1" : "0");
}

void frmTip::keyPressEvent(QKeyEvent* event) {
    // The help key is tried first; other keys must reach QDialog, which closes on Escape and
    // presses the default button on Enter.
    if (shellhooks::HandleHelpKey(event)) return;
    QDialog::keyPressEvent(event);
}
