#pragma once
// How the program reaches its maker's technical support: the outgoing mail server and the
// sender mailbox of the support letter, the support address and telephone, the maker's web
// site and the remote-access pages. All of them are per-user settings (section "Settings"),
// so that no mailbox or password is built into the program; the mailbox password is stored
// encrypted, never in clear.
#include <QString>
#include <QStringList>

struct SupportMailSettings {
    QString server;          // outgoing mail server
    int port = 465;          // TLS from the first byte on 465, STARTTLS on any other port
    QString sender;          // the sender mailbox, also the login
    QString password;        // in memory in clear; stored encrypted
    QString supportAddress;  // where letters go
};

namespace supportkeys {
inline constexpr const char* kSection = "Settings";
inline constexpr const char* kServer = "SupportMailServer";
inline constexpr const char* kPort = "SupportMailPort";
inline constexpr const char* kSender = "SupportMailSender";
inline constexpr const char* kPassword = "SupportMailPassword";
inline constexpr const char* kAddress = "SupportMailAddress";
inline constexpr const char* kPhone = "SupportPhone";
inline constexpr const char* kSite = "MakerSite";
inline constexpr const char* kHelpPage = "RemoteAccessHelpUrl";
inline constexpr const char* kNewsPage = "UpdateNewsUrl";
}  // namespace supportkeys

SupportMailSettings LoadSupportMailSettings();
// Stores the settings, the password encrypted unless `withPassword` is false (the stored one then stays). False when
// the password could not be encrypted: the stored one stays, and the rest is stored.
bool SaveSupportMailSettings(const SupportMailSettings& s, bool withPassword = true);

// Captions of the settings that sending a letter needs and that are empty; none when complete.
QStringList MissingSupportMailSettings(const SupportMailSettings& s);

QString SupportAddress();
QString SupportPhone();
// How the user reaches support, as the remote-access notices say it: " по бесплатному телефону <phone> или
// e-mail: <address>", either half alone when only it is set, and nothing when neither is set.
QString SupportContactWords();
QString MakerSite();
// The remote-access instructions page on the maker's web site; empty when not set.
QString RemoteAccessHelpUrl();
void SaveRemoteAccessHelpUrl(const QString& url);
// The page with the news of program versions; empty when not set.
QString UpdateNewsUrl();
