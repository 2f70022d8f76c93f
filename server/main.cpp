// mimblet-server: a thin entry point around MimbletServer. It prints the bound address on
// the first line of stdout (so a script that asked for port 0 can find it) and stops
// cleanly on SIGTERM or SIGINT.

#include "MimbletServer.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>
#include <variant>

int main(int argc, char** argv) {
    using namespace mimbletserver;
    CommandLineResult parsed = parseCommandLine(argc, argv);
    if (auto* exit = std::get_if<CommandLineExit>(&parsed)) {
        if (exit->code == 0)
            std::cout << exit->message;
        else
            std::cerr << "mimblet-server: " << exit->message << "\n";
        return exit->code;
    }
    ServerOptions& options = std::get<ServerOptions>(parsed);

    // Block the stop signals before any thread exists, so every worker inherits the mask and
    // only the waiting thread below ever receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up mid-reply must not kill the server.
    signal(SIGPIPE, SIG_IGN);
    // Every open connection is a descriptor: allow as many as the system lets this process
    // have, so the connection caps and not the default of 1024 decide who is turned away.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    try {
        MimbletServer server(options);
        server.bind();
        std::string shown =
            options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
        std::printf("listening on %s:%d\n", shown.c_str(), server.port());
        std::fflush(stdout);

        std::thread waiter([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            server.stop();
        });
        bool served = server.run();
        // Wake the waiter if serving ended on its own.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "mimblet-server: " << e.what() << "\n";
        return 1;
    }
}
