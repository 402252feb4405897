// The local game service: HTTPS on 127.0.0.1, accounts in SQLite, settings shared with the game.
//
//   game-service [--settings FILE] [--port N] [--ready-file FILE]
//                                               serve until SIGINT or SIGTERM; once listening,
//                                               write the port into the ready file
//   game-service [--settings FILE] --init       add missing login secrets to the settings file and
//                                               make the certificates; prints the CA file's path

#include "tools/game-service/Certificates.h"
#include "tools/game-service/GameService.h"
#include "tools/game-service/PrivateFile.h"
#include "tools/game-service/ServiceConfig.h"

#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

int Init() {
    std::string error;
    const std::string settingsFile = engine::Settings::DefaultFilePath();
    if (!gameservice::EnsureSharedSettings(settingsFile, error)) {
        std::fprintf(stderr, "game-service: %s\n", error.c_str());
        return 1;
    }
    engine::World world;   // reads the settings file as it now is
    const gameservice::ServiceConfig config = gameservice::LoadServiceConfig();
    gameservice::CertificateFiles files;
    const std::string defaultCa = gameservice::DefaultDataFolder() + "/ca.pem";
    files.caFile = engine::Settings::GetString(gameservice::setting::CA, defaultCa);
    files.certFile = config.certFile;
    files.keyFile = config.keyFile;
    bool created = false;
    if (!gameservice::EnsureCertificates(files, created, error)) {
        std::fprintf(stderr, "game-service: %s\n", error.c_str());
        return 1;
    }
    if (created) std::fprintf(stderr, "game-service: made a new local CA and certificate in %s\n",
                              std::filesystem::path(files.certFile).parent_path().c_str());
    std::printf("%s\n", files.caFile.c_str());
    return 0;
}

int Serve(int portOverride, const std::string& readyFile) {
    gameservice::ServiceConfig config;
    {
        engine::World world;
        config = gameservice::LoadServiceConfig();
    }
    if (portOverride > 0) config.port = portOverride;
    config.log = [](const std::string& line) { engine::Log::Info("[game-service] " + line); };

    // Every thread inherits this mask, so only sigwait below sees the stop signals. A shell
    // starts background jobs with SIGINT ignored; take the default back so Ctrl-C stops us too.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    gameservice::GameService service(config);
    std::string error;
    if (!service.Start(error)) {
        engine::Log::Error("[game-service] " + error);
        return 1;
    }
    engine::Log::Info("[game-service] listening on https://127.0.0.1:" + std::to_string(service.port()) +
                      " with accounts in " + config.databasePath);
    if (!readyFile.empty() &&
        !gameservice::WriteFileAtomically(readyFile, std::to_string(service.port()) + "\n", 0600, error)) {
        engine::Log::Error("[game-service] " + error);
        service.Stop();
        return 1;
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    engine::Log::Info("[game-service] stopping");
    service.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool init = false;
    int port = 0;
    std::string readyFile;
    std::string settingsFile;
    engine::CommandLine args("game-service", "The local game service: HTTPS on 127.0.0.1, accounts in SQLite.");
    args.AddString("--settings", "FILE",
                   "the settings file shared with the game\n(default: $KORM_SETTINGS or ~/.config/korm/settings.json)",
                   settingsFile);
    args.AddInt("--port", "N", "the port on 127.0.0.1 (default: the setting service.port, else 9031)", port, 1,
                65535);
    args.AddString("--ready-file", "FILE", "once listening, write the port into FILE (for scripts that wait)",
                   readyFile);
    args.AddFlag("--init",
                 "add missing login secrets to the settings file, make the certificates when needed,\n"
                 "print the CA file's path and exit",
                 init);
    if (const std::optional<int> status = args.Parse(argc, argv)) return *status;
    if (!settingsFile.empty()) setenv("KORM_SETTINGS", settingsFile.c_str(), 1);
    return init ? Init() : Serve(port, readyFile);
}
