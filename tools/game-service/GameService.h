#pragma once
// The local game service over HTTPS, bound to 127.0.0.1 only. Start() returns once the port
// is bound and listening, so a client may connect at once; requests are served on a pool of
// `workers` threads until Stop(). Reads and writes time out after `ioTimeoutSeconds`. A body longer
// than 256 KiB is refused with HTTP 413: a chunked one or one announced above 1 MiB before any
// of it is read, and with the connection closed; a smaller one after it was read and dropped.
//
// In a test:
//     gameservice::ServiceConfig config;            // fill login secrets, key secret,
//     config.port = 0;                              // certificate, key and database path
//     gameservice::GameService service(config);
//     std::string error;
//     ASSERT_TRUE(service.Start(error)) << error;   // service.port() is the bound port
//     ...
//     service.Stop();   // waits up to keepAliveSeconds for idle kept-alive connections:
//                       // close the clients first, or set a small keepAliveSeconds

#include "tools/game-service/ServiceConfig.h"

#include <memory>
#include <string>

namespace gameservice {

class GameService {
public:
    explicit GameService(ServiceConfig config);
    ~GameService();   // stops
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // Opens the store, loads the certificate and binds 127.0.0.1 on the configured port (0: a
    // free one). False with a reason; nothing keeps running then.
    bool Start(std::string& error);
    void Stop();

    bool running() const;
    int port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace gameservice
