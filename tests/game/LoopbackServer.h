#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The built mimblet-server binary on a free loopback port, over its own data folder. Its log
// goes to a file, so a long run never blocks on a full pipe; it is stopped with SIGTERM.
class LoopbackServer {
  public:
    LoopbackServer(const std::filesystem::path& dataDir, const std::string& apiKey)
        : data_(dataDir), log_(dataDir.parent_path() / "server.log") {
        std::filesystem::create_directories(data_);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> args{MIMBLET_SERVER_BINARY, "--listen",  "127.0.0.1:0", "--data",
                                      data_.string(),        "--api-key", apiKey};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);

        // The first line names the port the server was given.
        std::string line;
        char c;
        pollfd p{out[0], POLLIN, 0};
        while (pid_ > 0 && ::poll(&p, 1, 5000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        ::close(out[0]);
        const std::string prefix = "listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) == 0) port_ = std::atoi(line.c_str() + prefix.size());
    }
    ~LoopbackServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& data() const { return data_; }

    // How many lines of the request log begin with this text ("POST /ios/mimblet/upload.php").
    // The log is written by another process, so this waits up to two seconds for the
    // expected count to appear, and then a little longer for any line beyond it.
    int logged(const std::string& start, int expected) const {
        for (int i = 0; i < 200 && count(start) < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return count(start);
    }

  private:
    int count(const std::string& start) const {
        std::ifstream in(log_);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.rfind(start, 0) == 0;
        return n;
    }

    std::filesystem::path data_, log_;
    pid_t pid_ = -1;
    int port_ = 0;
};
