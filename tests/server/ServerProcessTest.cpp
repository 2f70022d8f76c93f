// The mimblet-server binary itself: the address line, the log on stderr, a clean stop on
// SIGTERM and SIGINT, and the exit code of a bad option.

#include "ChildProcess.h"
#include "ServerFixture.h"

#include <signal.h>
#include <sys/wait.h>

namespace servertest {
namespace {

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

// A port another program holds: the server says so and exits, instead of leaving the player
// to guess why nothing answers.
TEST_F(ServerProcess, PortTakenByAnotherProgramSaysAddressInUse) {
    Child first({MIMBLET_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", data_.string(),
                 "--api-key", kKey});
    ASSERT_GT(first.pid(), 0);
    std::string line = first.firstLine();
    const std::string port = line.substr(line.rfind(':') + 1);
    ASSERT_FALSE(port.empty()) << line;

    Child second({MIMBLET_SERVER_BINARY, "--listen", "127.0.0.1:" + port, "--data", data_.string(),
                  "--api-key", kKey});
    ASSERT_GT(second.pid(), 0);
    int status = second.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string err = second.allStderr();
    EXPECT_NE(err.find("cannot listen on 127.0.0.1:" + port + ": address in use"),
              std::string::npos)
        << err;
}

} // namespace
} // namespace servertest
