#pragma once
// A TLS server on 127.0.0.1 that answers each connection with scripted raw bytes and then closes
// it: for the broken replies no real server library would send (nothing at all, headers cut short,
// a body shorter than announced). One connection at a time, on a thread of its own.

#include "tests/engine/net/TestCertificate.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

typedef struct ssl_ctx_st SSL_CTX;

namespace nettest {

class RawTlsServer {
public:
    explicit RawTlsServer(const TestCertificate& certificate);
    ~RawTlsServer();
    RawTlsServer(const RawTlsServer&) = delete;
    RawTlsServer& operator=(const RawTlsServer&) = delete;

    bool valid() const { return port_ > 0; }
    int port() const { return port_; }
    // What every later connection gets once its request headers are in: these bytes, then a clean
    // TLS close (close_notify), so the client cannot blame a lost connection.
    void SetReply(std::string bytes);

private:
    void Serve();
    void Answer(int fd);

    SSL_CTX* context_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::string reply_;
    std::thread thread_;
};

}  // namespace nettest
