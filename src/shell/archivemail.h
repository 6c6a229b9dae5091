#pragma once
// Mailing an archive copy of the open database to technical support: the copy is written
// into the program's "Архив" folder and a new letter is opened in the desktop's mail program
// with the subject and text filled in. A mail link cannot carry a file, so the user is told
// which file to attach; the letter is completed and sent by the user.
#include <QString>

// The letter's subject and text (lines ended by CR LF).
QString ArchiveMailSubject();
QString ArchiveMailBody(const QString& institution, const QString& protocol);

// The mail link for a letter: recipient, subject and text percent-encoded.
QString ArchiveMailLink(const QString& to, const QString& subject, const QString& body);

// Writes a copy of the open database into "Архив" under a free name; returns its path, or an
// empty text with the reason in `error`.
QString WriteArchiveCopy(QString* error = nullptr);

// The command: write the copy, open the letter, say which file to attach.
void MailArchiveCopy();
