/*
 * Accepts TLS connections on the loopback address, reads each request up to the end of its
 * headers, and writes back the scripted bytes. The constructor sets up the context and the socket,
 * then starts the thread; if a step fails it returns early with port_ still 0, so valid() is false
 * and no thread runs. SetReply and the thread share reply_ under the mutex.
 */
#include "tests/engine/net/RawTlsServer.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace nettest {

namespace {

constexpr int POLL_MILLISECONDS = 20;          // how soon the thread notices the destructor
constexpr int SOCKET_TIMEOUT_SECONDS = 5;      // a client that stalls cannot hold the thread longer
constexpr size_t MAX_REQUEST_BYTES = 64 * 1024;

}  // namespace

RawTlsServer::RawTlsServer(const TestCertificate& certificate) {
    context_ = SSL_CTX_new(TLS_server_method());
    if (!context_ || !certificate.valid() || SSL_CTX_use_certificate(context_, certificate.certificate()) != 1 ||
        SSL_CTX_use_PrivateKey(context_, certificate.privateKey()) != 1) {
        return;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so the system picks a free one and getsockname reads it back.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the socket and the context.
    thread_ = std::thread([this] { Serve(); });
}

RawTlsServer::~RawTlsServer() {
    stopping_ = true;
    // The join comes before the frees, as the thread may still be using both. It is not joinable
    // if the constructor gave up early.
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (context_) SSL_CTX_free(context_);
}

void RawTlsServer::SetReply(std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(bytes);
}

void RawTlsServer::Serve() {
    while (!stopping_) {
        pollfd waiting{listenFd_, POLLIN, 0};
        // A timeout gives 0 and an error gives -1; both go back to check stopping_.
        if (::poll(&waiting, 1, POLL_MILLISECONDS) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const timeval limit{SOCKET_TIMEOUT_SECONDS, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        Answer(fd);
        ::close(fd);
    }
}

void RawTlsServer::Answer(int fd) {
    SSL* ssl = SSL_new(context_);
    if (!ssl) return;
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        // The request's headers first, so the client is waiting for the reply when it comes.
        std::string request;
        char buffer[4096];
        // The whole text is searched each time, because the blank line may be split across two
        // reads.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < MAX_REQUEST_BYTES) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        std::string reply;
        {
            // Copied under the lock, so a slow client cannot hold up SetReply.
            std::lock_guard<std::mutex> lock(mutex_);
            reply = reply_;
        }
        size_t sent = 0;
        while (sent < reply.size()) {
            const int n = SSL_write(ssl, reply.data() + sent, static_cast<int>(reply.size() - sent));
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}

}  // namespace nettest
