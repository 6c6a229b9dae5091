// The support contact's settings read and stored (the mailbox password encrypted), what is missing for sending,
// and the addresses and pages. The letter itself is frmTPmail.cpp.
#include "supportcontact.h"

#include "data/settingvalues.h"
#include "platform/crypt/crypt.h"
#include "platform/settings/settings.h"

namespace {
QString get(const char* key, const QString& def = QString()) {
    return settings::GetSetting(QString::fromLatin1(supportkeys::kSection), QString::fromLatin1(key), def);
}
// Shares the section with get, so a value put here is found again by get under the same key.
void put(const char* key, const QString& value) {
    settings::SaveSetting(QString::fromLatin1(supportkeys::kSection), QString::fromLatin1(key), value);
}
}  // namespace

// The text fields are trimmed, but the password is kept exactly as decrypted, since a blank at
// either end may belong to it.
SupportMailSettings LoadSupportMailSettings() {
    SupportMailSettings s;
    s.server = get(supportkeys::kServer).trimmed();
    // The port passed as the default is the struct's own initial 465, as nothing has assigned
    // s.port yet.
    s.port = IntSetting(QString::fromLatin1(supportkeys::kSection), QString::fromLatin1(supportkeys::kPort), s.port, 1,
                        65535);
    s.sender = get(supportkeys::kSender).trimmed();
    s.password = DecryptStr(get(supportkeys::kPassword));
    s.supportAddress = get(supportkeys::kAddress).trimmed();
    return s;
}

bool SaveSupportMailSettings(const SupportMailSettings& s, bool withPassword) {
    put(supportkeys::kServer, s.server.trimmed());
    put(supportkeys::kPort, QString::number(s.port));
    put(supportkeys::kSender, s.sender.trimmed());
    bool sealed = true;
    if (withPassword) {
        const QString stored = EncryptStr(s.password);
        // An empty result counts as failure only for a non-empty password. With "abc" and an empty
        // result, nothing is written and the old password survives; an empty password passes and
        // replaces the stored one.
        sealed = s.password.isEmpty() || !stored.isEmpty();
        if (sealed) put(supportkeys::kPassword, stored);
    }
    put(supportkeys::kAddress, s.supportAddress.trimmed());
    return sealed;
}

// Blanks count as content here, so the fields must come trimmed, as LoadSupportMailSettings gives
// them. The port is not checked because it starts with a usable default.
QStringList MissingSupportMailSettings(const SupportMailSettings& s) {
    QStringList out;
    if (s.server.isEmpty()) out << QStringLiteral("сервер исходящей почты");
    if (s.sender.isEmpty()) out << QStringLiteral("почтовый ящик отправителя");
    if (s.password.isEmpty()) out << QStringLiteral("пароль почтового ящика");
    if (s.supportAddress.isEmpty()) out << QStringLiteral("адрес технической поддержки");
    return out;
}

QString SupportAddress() { return get(supportkeys::kAddress).trimmed(); }
QString SupportPhone() { return get(supportkeys::kPhone).trimmed(); }
// The result starts with a space so that it can follow a sentence directly. The preposition "по"
// appears once: with only the address X set the result is " по e-mail: X", while after a phone "
// или" takes its place.
QString SupportContactWords() {
    const QString phone = SupportPhone();
    const QString address = SupportAddress();
    QString words;
    if (!phone.isEmpty()) words += QStringLiteral(" по бесплатному телефону ") + phone;
    if (!address.isEmpty())
        words +=
            (phone.isEmpty() ? QStringLiteral(" по") : QStringLiteral(" или")) + QStringLiteral(" e-mail: ") + address;
    return words;
}
QString MakerSite() { return get(supportkeys::kSite).trimmed(); }
QString RemoteAccessHelpUrl() { return get(supportkeys::kHelpPage).trimmed(); }
// A url of blanks only is stored as empty, which reads back as not set.
void SaveRemoteAccessHelpUrl(const QString& url) { put(supportkeys::kHelpPage, url.trimmed()); }
QString UpdateNewsUrl() { return get(supportkeys::kNewsPage).trimmed(); }
