// Mail and pages over libcurl: a MIME letter composed, the SMTP options, the letter sent with TLS, transfer errors
// in words, and a page fetched over HTTP(S). What a letter says is decided by its window.
#include "mail.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QUrl>

namespace mail {

namespace {

// A QByteArray and not a bare literal, so that an expression such as "MIME-Version: 1.0" + kCrLf
// joins text: two plain literals cannot be added.
const QByteArray kCrLf = "\r\n";

// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Two bytes for each full line and two for a shorter last one. 100 bytes of data make 136
    // characters: 136 + 2 + 2 = 140, just what lines of 76 and 60 characters with their CR LF
    // take. Empty data gives empty output, without a line end.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) {
        out += b.mid(i, 76);
        out += kCrLf;
    }
    return out;
}

// Control characters count as not plain, CR and LF among them: a subject holding a line break is
// therefore encoded as base64 and cannot start a header line of its own. An empty string is plain.
bool plainAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

// Four random 32-bit numbers in hexadecimal without leading zeros, so the length varies, up to 11
// + 32 = 43 characters. Every part is written in base64, whose alphabet has no hyphen, so no line
// of content can be taken for a delimiter.
QByteArray randomBoundary() {
    QByteArray b = "----=_Part_";
    for (int i = 0; i < 4; ++i) b += QByteArray::number(QRandomGenerator::global()->generate(), 16);
    return b;
}

// An invalid date stands for the present moment. The RFC 2822 form has English day and month names
// whatever the user's locale, so Latin-1 loses nothing.
QByteArray dateHeader(const QDateTime& when) {
    const QDateTime d = when.isValid() ? when : QDateTime::currentDateTime();
    return d.toString(Qt::RFC2822Date).toLatin1();
}

QByteArray angle(const QString& address) { return '<' + address.trimmed().toUtf8() + '>'; }

}  // namespace

// Plain text goes out unchanged; other text becomes a row of encoded words, each on a folded line.
// A mail reader drops the line break and space between neighbouring encoded words, so the pieces
// join without a gap. At three UTF-8 bytes a character, 12 characters make 36 bytes, 48 in base64,
// and 60 with the 12 characters of framing.
QByteArray EncodeHeaderWord(const QString& text) {
    if (plainAscii(text)) return text.toLatin1();
    // Encoded words stay under 76 characters: a dozen characters of text at most each, never
    // splitting a surrogate pair.
    QByteArray out;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype n = std::min<qsizetype>(12, text.size() - i);
        // When the twelfth unit is the first half of a surrogate pair, the word takes 11 and the
        // whole pair opens the next one. The test applies only while text remains, when n is 12,
        // so n cannot fall to zero and the loop always advances.
        if (i + n < text.size() && text.at(i + n - 1).isHighSurrogate()) --n;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + text.mid(i, n).toUtf8().toBase64() + "?=";
        i += n;
    }
    return out;
}

Composed ComposeMessage(const Message& m, const QByteArray& boundaryIn) {
    Composed c;
    QStringEncoder enc(m.charset.constData());
    // Bytes and the charset named in the header are chosen by the same test and must stay in step:
    // a charset unknown to Qt turns both to UTF-8. If only one changed, the reader would decode
    // the text wrongly.
    const QByteArray bodyBytes = enc.isValid() ? QByteArray(enc.encode(m.textBody)) : m.textBody.toUtf8();
    const QByteArray charset = enc.isValid() ? m.charset : QByteArray("utf-8");

    struct Part {
        QString name;
        QByteArray data;
    };
    QList<Part> parts;
    // A file that cannot be read does not stop the letter: it is listed in unreadable with the
    // reason, and the caller decides what to do. Empty paths are passed over and appear in neither
    // list.
    for (const QString& path : m.attachments) {
        if (path.isEmpty()) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            c.unreadable << path + QStringLiteral(": ") + f.errorString();
            continue;
        }
        QByteArray data = f.readAll();
        // readAll has no failure result of its own and may return only the beginning of a file, so
        // the error state is asked afterwards; a file read in part is not attached.
        if (f.error() != QFileDevice::NoError) {
            c.unreadable << path + QStringLiteral(": ") + f.errorString();
            continue;
        }
        // Only the file name travels with the letter, while attached keeps the full path for the
        // caller.
        parts.append({QFileInfo(path).fileName(), std::move(data)});
        c.attached << path;
    }

    QByteArray h;
    h += "From: " + angle(m.from) + kCrLf;
    h += "To: " + angle(m.to) + kCrLf;
    h += "Subject: " + EncodeHeaderWord(m.subject) + kCrLf;
    h += "Date: " + dateHeader(m.date) + kCrLf;
    h += "MIME-Version: 1.0" + kCrLf;

    // These lines serve two places: as headers of the whole letter when it has no attachments, or
    // as headers of its first part. That is why they are kept apart from h.
    const QByteArray textHeaders =
        "Content-Type: text/plain; charset=\"" + charset + "\"" + kCrLf + "Content-Transfer-Encoding: base64" + kCrLf;
    if (parts.isEmpty()) {
        // The extra CR LF makes the empty line that ends the headers; without it the body would be
        // read as more headers.
        c.mime = h + textHeaders + kCrLf + base64Lines(bodyBytes);
        return c;
    }
    // A boundary given by the caller, along with a fixed date, makes the composed bytes
    // repeatable.
    const QByteArray boundary = boundaryIn.isEmpty() ? randomBoundary() : boundaryIn;
    QByteArray b = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrLf + kCrLf;
    // Text before the first delimiter is ignored by MIME readers and seen only in programs that do
    // not know MIME.
    b += "This is a multi-part message in MIME format." + kCrLf;
    b += "--" + boundary + kCrLf + textHeaders + kCrLf + base64Lines(bodyBytes);
    for (const Part& p : parts) {
        const QByteArray name = EncodeHeaderWord(p.name);
        b += "--" + boundary + kCrLf;
        b += "Content-Type: application/octet-stream; name=\"" + name + "\"" + kCrLf;
        b += "Content-Transfer-Encoding: base64" + kCrLf;
        b += "Content-Disposition: attachment; filename=\"" + name + "\"" + kCrLf + kCrLf;
        b += base64Lines(p.data);
    }
    // The two hyphens after the boundary mark the end of the last part.
    b += "--" + boundary + "--" + kCrLf;
    c.mime = std::move(b);
    return c;
}

SmtpOptions MakeSmtpOptions(const SmtpConfig& config, const QString& from, const QString& to) {
    SmtpOptions o;
    const QByteArray host = config.server.trimmed().toUtf8();
    const int port = config.port > 0 ? config.port : 465;
    o.url = (port == 465 ? QByteArray("smtps://") : QByteArray("smtp://")) + host + ':' + QByteArray::number(port);
    o.user = config.user.trimmed().toUtf8();
    o.password = config.password.toUtf8();
    o.mailFrom = angle(from);
    o.recipients << angle(to);
    return o;
}

namespace {

// Borrows the letter without copying it, so the bytes must outlive the transfer; pos counts what
// has been handed over.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

// Hands libcurl the next piece and moves pos on. With room for 65536 bytes, a letter of 100000
// goes as 65536 and then 34464; a further call returns 0, which means the end of the data. pos
// never passes the size, so the unsigned subtraction cannot wrap.
size_t readChunk(char* buffer, size_t size, size_t nitems, void* userdata) {
    auto* u = static_cast<Upload*>(userdata);
    const size_t room = size * nitems;
    const size_t left = static_cast<size_t>(u->data->size() - u->pos);
    const size_t n = std::min(room, left);
    memcpy(buffer, u->data->constData() + u->pos, n);
    u->pos += static_cast<qsizetype>(n);
    return n;
}

// Remembers the server's last answer line (SMTP answers arrive as incoming header data).
int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* userdata) {
    if (type != CURLINFO_HEADER_IN) return 0;
    // The data has no terminating zero, so its length must be given.
    QByteArray line(data, static_cast<qsizetype>(size));
    line = line.trimmed();
    if (!line.isEmpty()) *static_cast<QByteArray*>(userdata) = line;
    return 0;
}

// Must report the full count: libcurl takes a smaller number as a write failure and ends the
// transfer.
size_t collect(char* ptr, size_t size, size_t nmemb, void* userdata) {
    static_cast<QByteArray*>(userdata)->append(ptr, static_cast<qsizetype>(size * nmemb));
    return size * nmemb;
}

// The transfer library, with the TLS, Kerberos and directory libraries it brings, is loaded when mail is first sent
// or a page first fetched, not at every start of the program (a start that sends nothing would load some twenty
// libraries for nothing). Only the headers are used at build time.
struct CurlLib {
    CURL* (*easy_init)() = nullptr;
    // Variadic, so the compiler does not convert arguments to what the option expects: numbers
    // must be written as long (1L) or curl_off_t, as the option demands.
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    QString error;  // why the library could not be used; empty when it can
};

// The static is built on the first call, once even if threads race for it, so the global
// initialisation also runs once. A failure is kept as well: later calls return the same error
// without another attempt until the program restarts. The library is not closed after a successful
// load, so the pointers stay valid.
const CurlLib& curlLib() {
    static const CurlLib lib = [] {
        CurlLib l;
        // RTLD_NOW resolves all symbols here, so an incomplete set of libraries shows as a load
        // error and not in the middle of a transfer.
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            l.error = QString::fromLocal8Bit(dlerror());
            return l;
        }
        // Looks up one function and casts it to the type of the pointer it fills. Only the first
        // missing name is reported.
        const auto sym = [&](auto& to, const char* name) {
            void* p = dlsym(h, name);
            if (!p && l.error.isEmpty()) l.error = QString::fromLocal8Bit(dlerror());
            to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(p);
        };
        CURLcode (*global_init)(long) = nullptr;
        sym(global_init, "curl_global_init");
        sym(l.easy_init, "curl_easy_init");
        sym(l.easy_setopt, "curl_easy_setopt");
        sym(l.easy_perform, "curl_easy_perform");
        sym(l.easy_getinfo, "curl_easy_getinfo");
        sym(l.easy_cleanup, "curl_easy_cleanup");
        sym(l.slist_append, "curl_slist_append");
        sym(l.slist_free_all, "curl_slist_free_all");
        // The error is tested first: with a symbol missing, global_init itself may be null.
        if (l.error.isEmpty() && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            l.error = QStringLiteral("библиотека не запустилась");
        return l;
    }();
    return lib;
}

// The library ready for use, or null with the reason the transfer cannot be made.
const CurlLib* useCurl(QString& why) {
    const CurlLib& lib = curlLib();
    if (lib.error.isEmpty()) return &lib;
    why = QStringLiteral("не загружена библиотека передачи данных libcurl.so.4 (%1)").arg(lib.error);
    return nullptr;
}

// Faults of the link itself, as opposed to TLS, login or other errors. The sender asks this only
// after ruling out a refusal by the server.
bool isConnectionFault(CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR: return true;
        default: return false;
    }
}

}  // namespace

QString TransferErrorText(int code, const QString& host) {
    const QString server = host.isEmpty() ? QStringLiteral("сервер") : QStringLiteral("сервер ") + host;
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return QStringLiteral("адрес указывает на способ связи, который не поддерживается");
        case CURLE_URL_MALFORMAT: return QStringLiteral("адрес записан с ошибкой");
        case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("не найден прокси-сервер");
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("не найден ") + server +
                   QStringLiteral(" (нет подключения к Интернету или адрес указан неверно)");
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("не удалось подключиться: ") + server + QStringLiteral(" не отвечает");
        case CURLE_REMOTE_ACCESS_DENIED: return server + QStringLiteral(" отказал в доступе");
        case CURLE_HTTP_RETURNED_ERROR: return server + QStringLiteral(" ответил ошибкой");
        case CURLE_WRITE_ERROR: return QStringLiteral("не удалось сохранить полученные данные");
        case CURLE_READ_ERROR: return QStringLiteral("не удалось прочитать отправляемые данные");
        case CURLE_OUT_OF_MEMORY: return QStringLiteral("недостаточно памяти");
        case CURLE_OPERATION_TIMEDOUT: return server + QStringLiteral(" не ответил за отведенное время");
        case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("не удалось установить защищенное соединение: ") + server;
        case CURLE_TOO_MANY_REDIRECTS: return QStringLiteral("слишком много перенаправлений на другие адреса");
        case CURLE_GOT_NOTHING: return server + QStringLiteral(" ничего не ответил");
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR: return QStringLiteral("соединение прервано: ") + server;
        case CURLE_PEER_FAILED_VERIFICATION:
            return QStringLiteral("сертификат: ") + server + QStringLiteral(" не прошел проверку подлинности");
        case CURLE_USE_SSL_FAILED: return server + QStringLiteral(" не поддерживает защищенное соединение");
        case CURLE_LOGIN_DENIED: return server + QStringLiteral(" отклонил имя пользователя или пароль");
        case CURLE_SSL_CACERT_BADFILE: return QStringLiteral("не удалось прочитать сертификаты удостоверяющих центров");
        case CURLE_REMOTE_FILE_NOT_FOUND: return QStringLiteral("страница не найдена");
        default: return QStringLiteral("ошибка сети (код %1)").arg(code);
    }
}

// Runs one delivery and blocks until it ends. On the early returns only the reason is filled in,
// and status keeps its initial value.
SendResult CurlSender::perform(const SmtpOptions& o, const QByteArray& mime) {
    SendResult r;
    const CurlLib* lib = useCurl(r.reason);
    if (!lib) return r;
    CURL* curl = lib->easy_init();
    if (!curl) {
        r.reason = QStringLiteral("не удалось подготовить отправку");
        return r;
    }
    // libcurl holds pointers to lastReply, upload and the recipient list, so all three must live
    // until easy_perform returns.
    QByteArray lastReply;
    Upload upload{&mime, 0};
    curl_slist* rcpt = nullptr;
    for (const QByteArray& to : o.recipients) rcpt = lib->slist_append(rcpt, to.constData());

    lib->easy_setopt(curl, CURLOPT_URL, o.url.constData());
    lib->easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(o.requireTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, o.verifyPeer ? 1L : 0L);
    // The value 2 demands that the certificate match the host name.
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, o.verifyPeer ? 2L : 0L);
    // With no user name, no login is attempted.
    if (!o.user.isEmpty()) {
        lib->easy_setopt(curl, CURLOPT_USERNAME, o.user.constData());
        lib->easy_setopt(curl, CURLOPT_PASSWORD, o.password.constData());
    }
    lib->easy_setopt(curl, CURLOPT_MAIL_FROM, o.mailFrom.constData());
    lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    lib->easy_setopt(curl, CURLOPT_READFUNCTION, &readChunk);
    lib->easy_setopt(curl, CURLOPT_READDATA, &upload);
    lib->easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, o.connectTimeout);
    // Less than one byte a second for stallTime seconds ends the transfer as timed out. There is
    // no limit on the total time, so a large attachment may go slowly as long as it keeps moving.
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, o.stallTime);
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The debug callback is called only in verbose mode; without this line lastReply would stay
    // empty and no refusal would be recognised.
    lib->easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    lib->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &watchReplies);
    lib->easy_setopt(curl, CURLOPT_DEBUGDATA, &lastReply);

    const CURLcode rc = lib->easy_perform(curl);
    // The list is not copied by libcurl and may be freed only after the transfer.
    lib->slist_free_all(rcpt);
    lib->easy_cleanup(curl);

    r.serverReply = QString::fromUtf8(lastReply);
    if (rc == CURLE_OK) {
        r.status = SendResult::Sent;
        return r;
    }
    // The library's own texts are English: the user reads the program's words for them.
    QString reason = TransferErrorText(rc, QUrl(QString::fromUtf8(o.url)).host());
    // SMTP answers starting with 4 or 5 are temporary and permanent refusals. This is tested
    // before the connection faults, so "421" followed by a dropped line counts as Refused, while a
    // last answer of "250" and then a dropped line counts as Connection.
    const bool serverSaidNo = !lastReply.isEmpty() && (lastReply.at(0) == '4' || lastReply.at(0) == '5');
    if (serverSaidNo) {
        r.status = SendResult::Refused;
        reason += QStringLiteral("; ответ сервера: ") + r.serverReply;
    } else if (isConnectionFault(rc)) {
        r.status = SendResult::Connection;
    } else {
        r.status = SendResult::Failed;
    }
    r.reason = reason;
    return r;
}

SendResult CurlSender::send(const SmtpConfig& config, const QString& from, const QString& to, const QByteArray& mime) {
    return perform(MakeSmtpOptions(config, from, to), mime);
}

// Fetches a page and blocks until it is done. Only status 200 sets ok; in other cases error says
// why.
HttpResult HttpGet(const QString& url, long timeoutSeconds) {
    HttpResult r;
    const CurlLib* lib = useCurl(r.error);
    if (!lib) return r;
    CURL* curl = lib->easy_init();
    if (!curl) {
        r.error = QStringLiteral("не удалось подготовить запрос");
        return r;
    }
    const QByteArray u = url.toUtf8();
    lib->easy_setopt(curl, CURLOPT_URL, u.constData());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may lead only to https: an http address can move up to https, but no redirect
    // leads to plain http.
    lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Unlike the stall limit for letters, this bounds the whole request, redirects included.
    lib->easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    const CURLcode rc = lib->easy_perform(curl);
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    char* type = nullptr;
    // The string belongs to the handle, so it must be taken before easy_cleanup frees it.
    if (lib->easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
    lib->easy_cleanup(curl);
    if (rc != CURLE_OK) {
        r.error = TransferErrorText(rc, QUrl(url).host());
        // A broken transfer may have delivered part of the page; it is dropped so that it cannot
        // pass for a whole one.
        r.body.clear();
        return r;
    }
    // A 404 is a completed transfer for libcurl, so it arrives here: ok is false, error names the
    // status, and the body the server sent is kept.
    r.ok = r.status == 200;
    if (!r.ok) r.error = QStringLiteral("ответ сервера %1").arg(r.status);
    return r;
}

}  // namespace mail
