// The support letter: the form, the checks of the e-mail address and telephone, the letter's text and
// attachments, and the sending over SMTP. Where the letter goes is set in supportcontact.cpp.
#include "frmTPmail.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/keyboardback.h"
#include "platform/ui/ui.h"
#include "supportcontact.h"

namespace {

const QString kTitle = QStringLiteral("Письмо в техническую поддержку");
const QString kEmailCaption = QStringLiteral("! Эл. почта для обратной связи");
const QString kPhoneCaption = QStringLiteral("! Телефон для обратной связи");
const QString kFailStatus = QStringLiteral("При отправке сообщения произошла ошибка");

// Reads from the "User" section, where the form keeps the fields of the last letter and the last
// attachment folder.
QString user(const QString& key, const QString& def = QString()) {
    return settings::GetSetting(QStringLiteral("User"), key, def);
}

// Blanks only, as the contact's addresses are trimmed.
QString trimBlanks(const QString& s) {
    // b and e close in on the text from both ends: "  ab " gives b = 2 and e = 4, so "ab". Text of
    // blanks alone ends with b == e and gives an empty string. Tabs are not blanks here and stay.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ') ++b;
    while (e > b && s.at(e - 1) == u' ') --e;
    return s.mid(b, e - b);
}

QString versionText() { return QStringLiteral("%1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision); }

}  // namespace

// Checks one address or several parted by ';'. The return value and sReason agree: sReason is
// empty exactly when the result is true, and OK_Click relies on sReason alone. Empty text still
// splits into one empty part, so it is reported as too short.
bool IsValidEmailAddress(const QString& strEmail, QString& sReason) {
    QString text = strEmail;
    // One closing ';' is dropped, since it would otherwise add an empty last part, and the last
    // part decides the verdict.
    if (!text.isEmpty() && text.lastIndexOf(u';') == text.size() - 1) text.chop(1);
    bool result = false;
    sReason.clear();
    // Every address is judged; only the last one's verdict counts.
    for (const QString& part : text.split(u';')) {
        // Lower case comes first because the character class below lists only a-z.
        const QString a = trimBlanks(part).toLower();
        QString fault;
        if (a.size() <= 6) {
            fault = QStringLiteral(": Слишком короткая!");
        } else if (vb::Like(a, QStringLiteral("*[!0-9a-z@._+-]*"))) {
            fault = QStringLiteral(": Встречаются невалидные символы!");
        } else if (!vb::Like(a, QStringLiteral("*@*.*"))) {
            fault = QStringLiteral(": Отсутствуют @ или .!");
        } else if (vb::Like(a, QStringLiteral("*@*@*"))) {
            fault = QStringLiteral(": Очень много @!");
        } else if (vb::Like(a, QStringLiteral("*[@.]")) || vb::Like(a, QStringLiteral("[@.]*")) ||
                   vb::Like(a, QStringLiteral("*..*")) || !vb::Like(a, QStringLiteral("?*@?*.*?"))) {
            fault = QStringLiteral(": Невалидная электронная почта!");
        } else {
            const qsizetype suffix = a.size() - a.lastIndexOf(u'.') - 1;
            if (suffix >= 11)
                fault = QStringLiteral(": Суффикс слишком длинный!");
            else if (suffix < 2)
                fault = QStringLiteral(": Суффикс слишком короткий!");
        }
        result = fault.isEmpty();
        sReason = result ? QString() : a + fault;
    }
    return result;
}

// Accepts digits with an optional bracketed code, ending in 3-2-2 digits, with both hyphens or
// with none. The leading \d+ takes at least one digit before those seven: "12345678" and
// "8(000)123-45-67" pass, "1234567" does not. A plus sign or a space, even at the end, makes the
// number invalid.
bool IsValidPhoneNumber(const QString& text) {
    const auto opts = QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;
    static const QRegularExpression withHyphens(QStringLiteral("^\\d+(\\(\\d+\\)){0,1}\\d{3}-\\d{2}-\\d{2}$"), opts);
    static const QRegularExpression plain(QStringLiteral("^\\d+(\\(\\d+\\)){0,1}\\d{3}\\d{2}\\d{2}$"), opts);
    return withHyphens.match(text).hasMatch() || plain.match(text).hasMatch();
}

QString SupportLetterText(const QString& fio, const QString& login, bool byEmail, const QString& contact,
                          const QString& message) {
    QString msg = message;
    // Line ends are first brought to "\n" and then widened, so that "a\r\nb\nc" gets one "\r\n" at
    // each break. Widening at once would turn an existing "\r\n" into "\r\r\n".
    msg.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    const QStringList lines{
        QStringLiteral("Программа: ") + ui::appTitle() + QStringLiteral(" Версии:") + versionText(),
        QStringLiteral("ФИО пользователя: ") + fio,
        QStringLiteral("Логин пользователя: ") + login,
        (byEmail ? QStringLiteral("Эл. почта для обратной связи: ") : QStringLiteral("Телефон для обратной связи: ")) +
            contact,
        QStringLiteral("Текст сообщения: "),
        msg,
    };
    return lines.join(QStringLiteral("\r\n"));
}

// The one rule for what goes with the letter, used both for the list on the form and for the
// sending. Chosen files come first in their row order, then the program's own log files; a path
// that is empty or no longer a file is left out without a word.
QStringList SupportLetterAttachments(const QStringList& chosen) {
    QStringList out;
    for (const QString& p : chosen)
        if (!p.isEmpty() && QFileInfo(p).isFile()) out << p;
    for (const char* log : {"logger_backup", "logger"}) {
        const QString p = shell::InAppPath(QString::fromLatin1(log));
        if (QFileInfo(p).isFile()) out << p;
    }
    return out;
}

frmTPmail::frmTPmail(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (parent) setWindowIcon(parent->window()->windowIcon());

    Frame1 = new QGroupBox(QStringLiteral("Заполните форму обращения"), this);
    // The captions also serve as field names: OK_Click puts label->text() into its message about
    // an empty field, so a changed caption changes that message too.
    Label1 = new QLabel(QStringLiteral("! Тема сообщения"), Frame1);
    Text1 = new QLineEdit(Frame1);
    Label4 = new QLabel(QStringLiteral("! Ваши фамилия, имя, отчество"), Frame1);
    Text4 = new QLineEdit(Frame1);
    Option1[0] = new QRadioButton(QStringLiteral("Получить ответ по эл. почте"), Frame1);
    Option1[1] = new QRadioButton(QStringLiteral("Получить ответ по телефону"), Frame1);
    Label5 = new QLabel(kEmailCaption, Frame1);
    Text5 = new QLineEdit(Frame1);
    const QString site = MakerSite();
    Label6 = new QLabel(QStringLiteral("! Логин для входа на сайт ") + site, Frame1);
    Text6 = new QLineEdit(Frame1);
    Label2 = new QLabel(QStringLiteral("! Текст сообщения"), Frame1);
    Text2 = new QPlainTextEdit(Frame1);
    Text2->setMinimumHeight(110);
    Label3 = new QLabel(QStringLiteral("Файлы вложения"), Frame1);
    auto* rows = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        Text3[i] = new QLineEdit(Frame1);
        // The row shows only a file name, while its full path is kept in a property. Typing is
        // barred because typed text would never reach that path.
        Text3[i]->setReadOnly(true);
        Command1[i] = new QToolButton(Frame1);
        Command1[i]->setText(QStringLiteral("..."));
        Command2[i] = new QToolButton(Frame1);
        Command2[i]->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
        rows->addWidget(Text3[i], i, 0);
        rows->addWidget(Command1[i], i, 1);
        rows->addWidget(Command2[i], i, 2);
        // The row number is captured by value: i is gone when the button is clicked.
        connect(Command1[i], &QToolButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[i], &QToolButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    lblSent = new QLabel(QStringLiteral("Вместе с письмом будут отправлены файлы:"), Frame1);
    lstSent = new QListWidget(Frame1);
    lstSent->setMaximumHeight(72);
    lstSent->setFocusPolicy(Qt::NoFocus);
    lblSetup = new QLabel(Frame1);
    lblSetup->setWordWrap(true);

    // Captions stand beside their fields, so that the letter and its buttons fit a screen 768 pixels high.
    auto* options = new QHBoxLayout;
    options->addWidget(Option1[0]);
    options->addWidget(Option1[1]);
    options->addStretch(1);
    auto* f = new QGridLayout(Frame1);
    int row = 0;
    // row is captured by reference and grows only after the field is placed, so the label and its
    // field share a row and the next call starts on a new one.
    const auto addRow = [&](QWidget* label, QWidget* field) {
        f->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        f->addWidget(field, row++, 1);
    };
    addRow(Label1, Text1);
    addRow(Label4, Text4);
    f->addLayout(options, row++, 0, 1, 2);
    addRow(Label5, Text5);
    addRow(Label6, Text6);
    f->addWidget(Label2, row++, 0, 1, 2);
    // Set before row moves on, so the row that gets the spare height is the one of the message
    // text.
    f->setRowStretch(row, 1);
    f->addWidget(Text2, row++, 0, 1, 2);
    // row is not advanced here, because the caption and the three file rows stand side by side in
    // the same grid row.
    f->addWidget(Label3, row, 0, Qt::AlignLeft | Qt::AlignTop);
    f->addLayout(rows, row++, 1);
    f->addWidget(lblSent, row++, 0, 1, 2);
    f->addWidget(lstSent, row++, 0, 1, 2);
    f->addWidget(lblSetup, row++, 0, 1, 2);
    f->setColumnStretch(1, 1);

    OK = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    OK->setAutoDefault(false);
    Cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    resize(640, 560);

    connect(Option1[0], &QRadioButton::clicked, this, &frmTPmail::Option1_Click);
    connect(Option1[1], &QRadioButton::clicked, this, &frmTPmail::Option1_Click);
    connect(OK, &QPushButton::clicked, this, &frmTPmail::OK_Click);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The stored fields of the previous letter; the subject and the message start afresh.
    Text1->setText(ui::appTitle());
    Text4->setText(user(QStringLiteral("mailTPNaim")));
    Text5->setText(user(QStringLiteral("mailTPmail")));
    // With no login stored from an earlier letter, the one from the program's settings is offered.
    Text6->setText(
        user(QStringLiteral("mailTPlogin"), settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("Логин"))));
    // 0 means an answer by e-mail and is also the default, so a first letter starts with e-mail
    // chosen. OK_Click stores "0" or "1" under the same key.
    const bool byEmail = NumberSetting(QStringLiteral("User"), QStringLiteral("mailOrTelTPmail"), 0) == 0;
    Option1[byEmail ? 0 : 1]->setChecked(true);
    // setChecked does not emit clicked, so the caption of the contact field has to be set by a
    // direct call.
    Option1_Click();

    // The settings still missing are named as soon as the form opens. This is only a notice: OK
    // stays enabled, and Send_Mail checks the settings again and answers NotSet.
    const QStringList missing = MissingSupportMailSettings(LoadSupportMailSettings());
    lblSetup->setText(missing.isEmpty() ? QString()
                                        : QStringLiteral("Для отправки письма нужно указать в настройках программы: ") +
                                              missing.join(QStringLiteral(", ")) + u'.');
    lblSetup->setVisible(!missing.isEmpty());
    // No file is chosen yet, but the log files may already be on the list, and the user sees them
    // before sending.
    refreshSentList();
    Text2->setFocus();
}

QString frmTPmail::attachmentPath(int i) const { return Text3[i]->property("path").toString(); }

// Changes the path, the shown name and the list of files together. Attachments should be set only
// through here, or the form would show something other than what is sent. An empty path clears the
// row.
void frmTPmail::setAttachment(int i, const QString& path) {
    Text3[i]->setProperty("path", path);
    Text3[i]->setText(path.isEmpty() ? QString() : QFileInfo(path).fileName());
    refreshSentList();
}

void frmTPmail::Option1_Click() { Label5->setText(Option1[0]->isChecked() ? kEmailCaption : kPhoneCaption); }

void frmTPmail::Command1_Click(int i) {
    // The dialog opens in the folder of the last chosen file, or in the program's folder the first
    // time. Only the folder is saved, and only after a real choice.
    const QString start = user(QStringLiteral("frmMAILFile"), shell::AppPath());
    const QString chosen = ui::GetOpenFileName(kTitle, start, QStringLiteral("Все файлы (*)"));
    if (chosen.trimmed().isEmpty()) return;  // cancelled: the row stays as it was
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("frmMAILFile"), QFileInfo(chosen).absolutePath());
    setAttachment(i, QFileInfo(chosen).absoluteFilePath());
}

void frmTPmail::Command2_Click(int i) {
    // An empty row has nothing to clear, so no question is asked.
    if (Text3[i]->text().isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("Очистить поле?"), ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
        return;
    setAttachment(i, QString());
}

void frmTPmail::refreshSentList() {
    lstSent->clear();
    QStringList chosen;
    for (int i = 0; i < 3; ++i) chosen << attachmentPath(i);
    // The list is built anew by the same filter that OK_Click uses, so a chosen file that no
    // longer exists is missing from it even though its row still shows the name.
    for (const QString& p : SupportLetterAttachments(chosen)) lstSent->addItem(QDir::toNativeSeparators(p));
}

// Composes the letter and hands it to the sender without any message box; the caller reports the
// result. When settings are missing it returns NotSet with their names before anything is
// composed, and then notAttached is left untouched.
mail::SendResult frmTPmail::Send_Mail(const QString& MailTo, const QString& MailSubject, const QString& MailText,
                                      const QStringList& MailAttachment, QStringList* notAttached) {
    // Read anew for each letter, so settings changed since the form opened take effect.
    const SupportMailSettings s = LoadSupportMailSettings();
    const QStringList missing = MissingSupportMailSettings(s);
    if (!missing.isEmpty()) {
        mail::SendResult r;
        r.status = mail::SendResult::NotSet;
        r.reason = QStringLiteral("в настройках программы не указаны: ") + missing.join(QStringLiteral(", "));
        return r;
    }
    mail::Message m;
    m.from = s.sender;
    m.to = MailTo;
    m.subject = MailSubject;
    m.textBody = MailText;
    m.charset = "koi8-r";
    m.attachments = MailAttachment;
    const mail::Composed c = mail::ComposeMessage(m);
    // Filled before the sending, so the caller gets the list of unreadable files whether or not
    // the letter goes out.
    if (notAttached) *notAttached = c.unreadable;
    mail::CurlSender curl;
    // A sender set from outside takes the place of the network one. The local CurlSender lives
    // until the return, which is long enough because send() gives its result directly.
    mail::Sender* use = sender ? sender : &curl;
    const mail::SmtpConfig config{s.server, s.port, s.sender, s.password};
    // The same s.sender is the From of the letter, a part of the SMTP configuration and the sender
    // given to send(), so the three cannot differ.
    return use->send(config, s.sender, MailTo, c.mime);
}

void frmTPmail::OK_Click() {
    // 1. Required fields, first empty one wins.
    const std::pair<QWidget*, QLabel*> required[] = {
        {Text1, Label1}, {Text4, Label4}, {Text5, Label5}, {Text6, Label6}, {Text2, Label2}};
    for (const auto& [field, label] : required) {
        // Text2 is the one field that is not a QLineEdit, so it must be told apart before the
        // cast. A new row of the table with another widget type needs its own case here.
        const QString value = field == Text2 ? Text2->toPlainText() : static_cast<QLineEdit*>(field)->text();
        // Text of blanks alone counts as empty. The trimmed value serves only this test; the
        // letter and the settings get the text as typed.
        if (value.trimmed().isEmpty()) {
            ui::MsgBox(
                QStringLiteral("Необходимо обязательно заполнить поле \"") + label->text() + QStringLiteral("\"."),
                ui::vbExclamation, kTitle);
            field->setFocus();
            return;
        }
    }
    // 2. Chosen files that vanished: asked once.
    for (int i = 0; i < 3; ++i) {
        const QString p = attachmentPath(i);
        if (!p.isEmpty() && !QFileInfo(p).isFile()) {
            if (ui::MsgBox(QStringLiteral("Некоторых приложенных файлов не обнаружено на вашем компьютере. Продолжить "
                                          "отправку без них?"),
                           ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1, kTitle) != ui::vbYes)
                return;
            // One question covers all the vanished files. On "yes" nothing is removed here:
            // SupportLetterAttachments leaves them out below.
            break;
        }
    }
    // 3. The contact.
    const bool byEmail = Option1[0]->isChecked();
    // Text5 holds either an e-mail address or a telephone number, so the chosen option decides
    // which check applies.
    if (byEmail) {
        QString reason;
        IsValidEmailAddress(Text5->text(), reason);
        if (!reason.isEmpty()) {
            ui::MsgBox(QStringLiteral("Сообщение не отправлено. Введенная электронная почта некорректна. ") + reason,
                       ui::vbExclamation, kTitle);
            Text5->setFocus();
            return;
        }
    } else if (!IsValidPhoneNumber(Text5->text())) {
        ui::MsgBox(QStringLiteral("Сообщение не отправлено. Введенный номер телефона некорректен. "), ui::vbExclamation,
                   kTitle);
        Text5->setFocus();
        return;
    }
    WriteLog(QStringLiteral("Отправка письма в ТП"));
    QStringList chosen;
    for (int i = 0; i < 3; ++i) chosen << attachmentPath(i);
    // Collected again at this moment, since files may have appeared or vanished after the list on
    // the form was last built.
    const QStringList files = SupportLetterAttachments(chosen);
    const QString text = SupportLetterText(Text4->text(), Text6->text(), byEmail, Text5->text(), Text2->toPlainText());

    ui::ControlsOffWhileRunning running({OK, Cancel}, OK);
    SetStatusText(QStringLiteral("Подождите, идет отправка письма в техническую поддержку"));
    QStringList notAttached;
    const mail::SendResult r = Send_Mail(SupportAddress(), Text1->text(), text, files, &notAttached);
    // Called before the message boxes and before accept(), so the guard ends with the sending
    // itself and not with the dialog.
    running.done();

    // Saved whether or not the letter went out, so the fields are there again after a failure. A
    // refused check above returns earlier and saves nothing. The subject and the message are not
    // stored.
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("mailTPNaim"), Text4->text());
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("mailTPmail"), Text5->text());
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("mailTPlogin"), Text6->text());
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("mailOrTelTPmail"),
                          byEmail ? QStringLiteral("0") : QStringLiteral("1"));

    // A letter that went out is a success, whatever could not be attached; a failure names its reason.
    if (r.sent()) {
        // The status line is set before the box in both outcomes, so it no longer says that the
        // sending is under way while the box is open.
        SetStatusText(QStringLiteral("Сообщение успешно отправлено"));
        QString msg = QStringLiteral(
            "Сообщение успешно отправлено. Ждите ответа на указанную вами почту. Срок ответа на обращения составляет "
            "от 1 до 3 рабочих дней.");
        if (!notAttached.isEmpty())
            msg += QStringLiteral("\n\nНе удалось приложить к письму файлы:\n") + notAttached.join(u'\n');
        ui::MsgBox(msg, ui::vbInformation, kTitle);
        accept();
        return;
    }
    SetStatusText(kFailStatus);
    QString msg;
    // The status gives only the general sentence; the details in r.reason follow below for every
    // kind of failure. For NotSet they are the names of the missing settings.
    switch (r.status) {
        case mail::SendResult::Connection:
            msg = QStringLiteral(
                "При отправке сообщения произошла ошибка. Проверьте интернет соединение или повторите попытку позже.");
            break;
        case mail::SendResult::Refused: msg = QStringLiteral("SMTP сервер ответил отказом"); break;
        case mail::SendResult::NotSet: msg = QStringLiteral("Сообщение не отправлено."); break;
        default: msg = QStringLiteral("Произошел сбой при отправке. Не удается отправить сообщение."); break;
    }
    if (!r.reason.isEmpty()) msg += QStringLiteral("\n\nПричина: ") + r.reason;
    // There is no accept() on this path: the form stays open with its text and files, so the user
    // can correct something and press OK again.
    ui::MsgBox(msg, ui::vbExclamation, kTitle);
}

// The dialog lives on the stack and is gone once ShowModal returns. Each call builds a new form,
// which carries over only what the settings hold.
void ShowSupportLetter(QWidget* parent) {
    frmTPmail dlg(parent);
    ui::ShowModal(&dlg);
}
