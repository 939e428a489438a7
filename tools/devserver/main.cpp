// bx-devserver: the loopback servers of the demo.
//   bx-devserver [--release DIR] [--http-port N] [--game-port N] [--port-file FILE]
// Starts the HTTP update server over the release folder DIR and the game
// server, both on 127.0.0.1 (port 0: any free port), writes
// "http=<port>\ngame=<port>\n" to FILE when given (atomically, once both
// listen), and runs until SIGTERM or SIGINT. The game server pushes
// "welcome" after the reply to each connection's first request.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "devserver/GameServer.h"
#include "devserver/UpdateServer.h"
#include "engine/FileSystem.h"

namespace {
void Usage() {
    std::cerr << "usage: bx-devserver [--release DIR] [--http-port N] [--game-port N] [--port-file FILE]\n";
}
}  // namespace

int main(int argc, char** argv) {
    std::string release = "update-release", portFile;
    int httpPort = 18747, gamePort = 18748;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        std::string value = argv[++i];
        if (arg == "--release") release = value;
        else if (arg == "--http-port") httpPort = std::atoi(value.c_str());
        else if (arg == "--game-port") gamePort = std::atoi(value.c_str());
        else if (arg == "--port-file") portFile = value;
        else {
            Usage();
            return 2;
        }
    }
    // The signals are taken by sigwait below, on this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    bxdev::UpdateServer update;
    int http = update.Start(release, httpPort);
    if (http <= 0) {
        std::cerr << "bx-devserver: cannot serve " << release << " on 127.0.0.1:" << httpPort << "\n";
        return 1;
    }
    bxdev::GameServer game;
    game.SetPushAfterFirstRequest("welcome");
    int tcp = game.Start(gamePort);
    if (tcp <= 0) {
        std::cerr << "bx-devserver: cannot listen on 127.0.0.1:" << gamePort << "\n";
        return 1;
    }
    std::cout << "bx-devserver: update server http://127.0.0.1:" << http << " (release " << release
              << "), game server 127.0.0.1:" << tcp << std::endl;
    if (!portFile.empty())
        engine::FileSystem::WriteFileAtomic(portFile, "http=" + std::to_string(http) + "\ngame=" + std::to_string(tcp) + "\n");
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::cout << "bx-devserver: stopping" << std::endl;
    update.Stop();
    game.Stop();
    return 0;
}
