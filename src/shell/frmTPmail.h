#pragma once
// The support letter: the user writes to the maker's technical support and the program sends
// the letter itself over SMTP with TLS, with the chosen files and the program's usage logs
// attached (the form lists every file that goes with the letter). The mail server, sender
// mailbox and support address are settings (supportcontact.h); without them the form says
// that sending needs them.
#include <QDialog>
#include <QStringList>

#include "platform/mail/mail.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The e-mail test of the contact field: a list of addresses separated by ";". The verdict
// and the fault text (the address followed by the fault) are those of the last address.
bool IsValidEmailAddress(const QString& strEmail, QString& sReason);
// The telephone test: digits, optionally one group of digits in parentheses, then three,
// two and two digits, with or without hyphens.
bool IsValidPhoneNumber(const QString& text);

// The letter's text, lines joined by CR LF; the message keeps its own line breaks as CR LF.
QString SupportLetterText(const QString& fio, const QString& login, bool byEmail, const QString& contact,
                          const QString& message);

// The files that go with a letter, in order: the chosen files that exist, then the usage logs
// "logger_backup" and "logger" of the program folder when they exist.
QStringList SupportLetterAttachments(const QStringList& chosen);

class frmTPmail : public QDialog {
    Q_OBJECT
public:
    explicit frmTPmail(QWidget* parent = nullptr);

    QGroupBox* Frame1;         // "Заполните форму обращения"
    QLabel* Label1;            // "! Тема сообщения"
    QLineEdit* Text1;          // subject
    QLabel* Label4;            // "! Ваши фамилия, имя, отчество"
    QLineEdit* Text4;          // full name
    QRadioButton* Option1[2];  // the answer "по эл. почте" or "по телефону"
    QLabel* Label5;            // the contact's caption: e-mail or phone, after Option1
    QLineEdit* Text5;          // contact
    QLabel* Label6;            // "! Логин для входа на сайт …"
    QLineEdit* Text6;          // site login
    QLabel* Label2;            // "! Текст сообщения"
    QPlainTextEdit* Text2;     // message
    QLabel* Label3;            // "Файлы вложения"
    QLineEdit* Text3[3];       // attachments: the box shows the name, the property "path" holds the full path
    QToolButton* Command1[3];  // "...": chooses the attachment of its row
    QToolButton* Command2[3];  // clears the attachment of its row
    QLabel* lblSent;
    QListWidget* lstSent;  // every file that goes with the letter
    QLabel* lblSetup;      // what the settings still lack for sending
    QPushButton* OK;
    QPushButton* Cancel;

    // Sends through this sender; the real SMTP sender when none is set.
    mail::Sender* sender = nullptr;

    QString attachmentPath(int i) const;
    void setAttachment(int i, const QString& path);
    void Option1_Click();
    void Command1_Click(int i);  // choose a file
    void Command2_Click(int i);  // clear a row
    void OK_Click();

    // Sends a letter: composes it, leaves out files that cannot be read (named in
    // notAttached) and hands it to the sender. Incomplete settings send nothing.
    mail::SendResult Send_Mail(const QString& MailTo, const QString& MailSubject, const QString& MailText,
                               const QStringList& MailAttachment, QStringList* notAttached = nullptr);

    // Refills the list of files that go with the letter.
    void refreshSentList();
};

// The menu's command: a fresh letter form, shown modally.
void ShowSupportLetter(QWidget* parent = nullptr);
