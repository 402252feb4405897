#pragma once
// The local game service over HTTPS, bound to 127.0.0.1 only. Start() returns once the port
// is bound and listening, so a client may connect at once; requests are served on a pool of
// threads until Stop().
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
