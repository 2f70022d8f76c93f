// The mimblet-server binary itself: the address line, the log on stderr, a clean stop on
// SIGTERM and SIGINT, and the exit code of a bad option.

#include "ServerFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace servertest {
namespace {

// A child process with its stdout and stderr on pipes.
class Child {
  public:
    explicit Child(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }
    pid_t pid() const { return pid_; }

    // The first line of stdout, waiting at most five seconds.
    std::string firstLine() {
        std::string line;
        char c;
        pollfd p{out_, POLLIN, 0};
        while (::poll(&p, 1, 5000) > 0 && ::read(out_, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }
    // Waits for the exit and gives its status as waitpid does.
    int wait() {
        int status = -1;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }
    std::string allStderr() {
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(err_, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<std::size_t>(n));
        return text;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool reaped_ = false;
};

class ServerProcess : public ServerFixture {};

TEST_F(ServerProcess, PrintsItsAddressLogsAndStopsCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        Child child({MIMBLET_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", data_.string(),
                     "--api-key", kKey});
        ASSERT_GT(child.pid(), 0);
        const std::string prefix = "listening on 127.0.0.1:";
        std::string line = child.firstLine();
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        std::string digits = line.substr(prefix.size());
        ASSERT_FALSE(digits.empty()) << line;
        ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << line;
        int port = std::stoi(digits);
        ASSERT_GT(port, 0);

        httplib::Client c("127.0.0.1", port);
        // One name per run: the runs share the data folder, and a published name stays taken.
        auto up = c.Post(uploadTarget(kKey, kIdentifier, std::to_string(sig) + ".jpg"),
                         fakeJpeg(800, 3), "application/octet-stream");
        ASSERT_TRUE(up);
        EXPECT_EQ(up->status, 200);
        EXPECT_EQ(c.Get("/moregames/componenta.xml")->status, 200);

        ::kill(child.pid(), sig);
        int status = child.wait();
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
        std::string log = child.allStderr();
        EXPECT_NE(log.find("POST /ios/mimblet/upload.php 200 "), std::string::npos) << log;
        EXPECT_NE(log.find("GET /moregames/componenta.xml 200 "), std::string::npos) << log;
        EXPECT_EQ(log.find(kKey), std::string::npos) << log;
    }
}

TEST_F(ServerProcess, BadOptionIsOneLineAndExitCodeTwo) {
    Child child(
        {MIMBLET_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", data_.string(), "--bogus"});
    ASSERT_GT(child.pid(), 0);
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string err = child.allStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("mimblet-server: ", 0), 0u) << err;
}

} // namespace
} // namespace servertest
