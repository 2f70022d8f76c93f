// The command that plays the built game: it starts the companion server on a port of its
// own, tells the game that port, and ends both on Ctrl-C or SIGTERM.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// One run of the script, in a process group of its own as a terminal would start it, with
// its standard input, output and error on pipes.
class PlayRun {
  public:
    explicit PlayRun(const fs::path& dataDir) {
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // A shell started from a terminal has the default actions for the stop signals.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("MIMBLET_", 0) != 0) env.push_back(*e);
        env.push_back("MIMBLET_BUILD_DIR=" + std::string(MIMBLET_BUILD_TREE));
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {
            "/bin/sh",    MIMBLET_RUN_GAME_SCRIPT, "--headless", "--script", "-",
            "--data-dir", dataDir.string()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~PlayRun() {
        if (pid_ > 0 && !reaped_) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_})
            close(fd);
    }

    pid_t pid() const { return pid_; }
    void send(const std::string& text) { (void)!write(in_, text.data(), text.size()); }
    // One line of output or error, waiting at most ten seconds.
    std::string lineOf(int fd) {
        std::string line;
        char c;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }
    std::string outLine() { return lineOf(out_); }
    std::string errLine() { return lineOf(err_); }
    int wait() {
        int status = -1;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    bool reaped_ = false;
};

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            found.push_back(std::stoi(name));
    }
    return found;
}

// True once the process is gone or only a zombie waiting for its new parent.
bool ended(pid_t pid) {
    for (int i = 0; i < 50; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        if (!stat || close == std::string::npos || text[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class PlayScript : public TempFolderTest {};

TEST_F(PlayScript, EachRunHasItsOwnServerPortTheGameUsesAndSignalsEndBoth) {
    const std::string prefix = "play: the companion server listens on 127.0.0.1:";
    struct Case {
        const char* how;
        bool wholeGroup; // Ctrl-C reaches every process of the terminal's group
        int signal;
        int status;
    } cases[] = {{"Ctrl-C", true, SIGINT, 130}, {"SIGTERM to the script", false, SIGTERM, 143}};

    // Both runs at once: each must get a port of its own.
    PlayRun first(dir_ / "first");
    PlayRun second(dir_ / "second");
    PlayRun* runs[] = {&first, &second};
    std::vector<std::string> ports;
    for (PlayRun* run : runs) {
        ASSERT_GT(run->pid(), 0);
        const std::string line = run->errLine();
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        ports.push_back(line.substr(prefix.size()));
        // The game was told: its upload address names that port.
        run->send("state\n");
        const std::string state = run->outLine();
        EXPECT_NE(state.find("\"UPLOAD_URL\":\"http://127.0.0.1:" + ports.back() + "/"),
                  std::string::npos)
            << state.substr(0, 300);
    }
    EXPECT_NE(ports[0], ports[1]);
    EXPECT_NE(ports[0], "8765");

    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        PlayRun& run = *runs[i];
        const std::vector<pid_t> children = childrenOf(run.pid());
        EXPECT_EQ(children.size(), 2u) << c.how << ": the server and the game";
        kill(c.wholeGroup ? -run.pid() : run.pid(), c.signal);
        const int status = run.wait();
        ASSERT_TRUE(WIFEXITED(status)) << c.how;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.how;
        for (pid_t child : children)
            EXPECT_TRUE(ended(child)) << c.how << ": pid " << child;
    }
}

} // namespace
