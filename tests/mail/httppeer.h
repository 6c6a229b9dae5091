#pragma once
// A one-answer web peer on 127.0.0.1: it takes one request, sends the answer it was given, and closes. Every
// wait is bounded by a short time-out; nothing goes beyond this machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <thread>

// A listening socket on 127.0.0.1 at a free port (returned in `port`); a wait for a connection or for data gives
// up after five seconds, so a peer never hangs a test.
inline int ListenOnLoopback(int& port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    listen(listener, 1);
    timeval tv{5, 0};
    setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return listener;
}

class HttpPeer {
public:
    explicit HttpPeer(QByteArray answer) : answer_(std::move(answer)) {
        listener_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpPeer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }

private:
    void serve() {
        const int c = accept(listener_, nullptr, nullptr);
        if (c < 0) return;
        timeval tv{5, 0};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        QByteArray request;
        char chunk[2048];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = recv(c, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            request.append(chunk, n);
        }
        send(c, answer_.constData(), answer_.size(), MSG_NOSIGNAL);
        close(c);
    }
    QByteArray answer_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};
