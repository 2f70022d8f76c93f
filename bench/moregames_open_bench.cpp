// The more-games page with a feed of 40 000 games, through the game's binary and the companion
// server on loopback, as a player meets it: the time from the tap on the home screen's
// more-games button until the page has settled, its feed read and laid out and the icons of
// the pages near the first loaded. The figure is the wall time of a run that taps, less that
// of the same run without the tap, in turn, so the start-up of the process is not counted.

#include "BenchGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kGames = 40000;
// Icons exist for the first games only: the page loads those of the pages near the one shown.
constexpr int kIcons = 400;

using benchgame::buildTree;

std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

struct Setup {
    fs::path dir =
        fs::temp_directory_path() / ("mimblet_bench_moregames_" + std::to_string(getpid()));
    pid_t server = 0;
    int serverOut = -1;
    std::string address;
    std::thread drain;

    Setup() {
        fs::create_directories(dir / "data" / "moregames" / "icons");
        server = benchgame::spawnReadingOutput({(buildTree() / "mimblet-server").string(),
                                                "--listen", "127.0.0.1:0", "--data",
                                                (dir / "data").string(), "--api-key", "MB7K2Q9XA"},
                                               &serverOut);
        const std::string first = readLine(serverOut);
        const auto at = first.rfind(' ');
        if (first.rfind("listening on", 0) != 0 || at == std::string::npos)
            throw std::runtime_error("the server did not start: " + first);
        address = "http://" + first.substr(at + 1);
        // The server writes a line per request: read away, so that it never waits on a full
        // pipe and the figure is the game's.
        drain = std::thread([fd = serverOut] {
            char buffer[4096];
            while (read(fd, buffer, sizeof buffer) > 0) {
            }
        });
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MoreGames>\n"
                          "<Language Locale=\"en\">\n";
        for (int i = 0; i < kGames; ++i) {
            if (i % 30 == 0) {
                if (i > 0) xml += "</Group>\n";
                xml += "<Group Title=\"Group " + std::to_string(i / 30) + "\">\n";
            }
            const std::string id = "game-" + std::to_string(i);
            xml += "<Game id=\"" + id + "\" Title=\"The game number " + std::to_string(i) +
                   "\" Icon=\"" + address + "/moregames/icons/" + id +
                   ".png\" Link=\"https://games.example/" + id + "\"/>\n";
        }
        xml += "</Group>\n</Language>\n</MoreGames>\n";
        std::ofstream(dir / "data" / "moregames" / "componenta.xml") << xml;
        const fs::path icon = buildTree() / "assets" / "pictures" / "Body.png";
        for (int i = 0; i < kIcons; ++i)
            fs::copy_file(icon, dir / "data" / "moregames" / "icons" /
                                    ("game-" + std::to_string(i) + ".png"));
        std::ofstream(dir / "game.toml")
            << "xml_path = \"" << address << "/moregames/componenta.xml\"\n";
        std::ofstream(dir / "base.txt") << "advance 1100\nsettle 15000\nstate\nquit\n";
        std::ofstream(dir / "open.txt")
            << "advance 1100\ntap btnMoregames\nsettle 15000\nstate\nquit\n";
        fs::create_directories(dir / "dd");
    }
    ~Setup() {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        if (drain.joinable()) drain.join();
        if (serverOut >= 0) close(serverOut);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The wall time of one run of the game with the script, and its state line.
    double run(const char* script, std::string& state) {
        int out = -1;
        const auto start = std::chrono::steady_clock::now();
        const pid_t game = benchgame::spawnReadingOutput(
            {(buildTree() / "mimblet").string(), "--headless", "--config",
             (dir / "game.toml").string(), "--data-dir", (dir / "dd").string(), "--script",
             (dir / script).string()},
            &out);
        // The state line is long (every page's background): read in large pieces, so the
        // game never waits on this side of the pipe.
        std::string all;
        char buffer[1 << 16];
        for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;)
            all.append(buffer, size_t(n));
        close(out);
        state = all.substr(0, all.find('\n'));
        int status = 0;
        waitpid(game, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("the game failed");
        return std::chrono::duration<double>(end - start).count();
    }
};

void BM_MoreGames40000_TapToSettled(benchmark::State& state) {
    Setup setup;
    std::string line;
    setup.run("open.txt", line); // the page's first run, the files warm
    std::vector<double> waits;
    for (auto _ : state) {
        const double base = setup.run("base.txt", line);
        const double open = setup.run("open.txt", line);
        if (line.find("\"totalPages\":1334") == std::string::npos &&
            line.find("\"totalPages\":5334") == std::string::npos)
            state.SkipWithError("the page did not lay the feed out");
        if (line.find("\"loading\":false") == std::string::npos)
            state.SkipWithError("the page was still loading");
        waits.push_back(open - base);
        state.SetIterationTime(open - base);
    }
    std::sort(waits.begin(), waits.end());
    state.counters["median_ms"] = waits[waits.size() / 2] * 1000;
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_MoreGames40000_TapToSettled)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
