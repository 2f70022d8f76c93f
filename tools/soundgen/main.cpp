// soundgen: makes every sound of the game as OGG Vorbis into one folder.
//
// The effects and cat sounds are synthesised here (Effects.cpp). The music is the
// ABC tune beside this file, turned into MIDI by abc2midi, rendered by fluidsynth
// with a General MIDI soundfont and folded into a seamless loop (Loop.cpp). Every
// effect is brought to one loudness and the music to a lower one (Loudness.cpp),
// so no press is louder or softer than another. Every sound is then encoded by oggenc with a fixed
// stream serial number, so two runs give the same files. Independent sounds are made on several
// threads.
#include "Effects.h"
#include "Loop.h"
#include "Loudness.h"
#include "Tune.h"
#include "Wav.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

const std::string kMusic = "SND_BG";

struct Settings {
    fs::path outDir, workDir;
    std::string abc2midi = "abc2midi", fluidsynth = "fluidsynth", oggenc = "oggenc";
    fs::path soundfont, tune;
};

// Runs a program with an argument vector (no shell) and throws if it fails.
void run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string line;
    for (const std::string& a : args)
        line += (line.empty() ? "" : " ") + a;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start: " + line);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + line);
}

void requireFile(const fs::path& path, const std::string& madeBy) {
    if (!fs::exists(path) || fs::file_size(path) == 0)
        throw std::runtime_error(madeBy + " did not write " + path.string());
}

// Encodes a WAV into the output folder. The file appears under its final name
// only when it is complete, so an interrupted build never leaves half a sound.
void encode(const Settings& s, const fs::path& wav, const std::string& name, unsigned serial) {
    const fs::path partial = s.workDir / (name + ".ogg");
    run({s.oggenc, "--quiet", "--quality=4", "--serial=" + std::to_string(serial),
         "--output=" + partial.string(), wav.string()});
    requireFile(partial, "oggenc");
    const fs::path target = s.outDir / (name + ".ogg");
    std::error_code error;
    fs::rename(partial, target, error);
    if (error) { // another file system: copy instead
        fs::copy_file(partial, target, fs::copy_options::overwrite_existing);
        fs::remove(partial);
    }
}

void makeEffect(const Settings& s, const std::string& name, unsigned serial) {
    Audio audio;
    audio.channels = 1;
    audio.sampleRate = kSampleRate;
    audio.samples = synthesise(name);
    normaliseLoudness(audio.samples, audio.channels, audio.sampleRate, kEffectLoudness,
                      kPeakCeilingDb, name.c_str());
    const fs::path wav = s.workDir / (name + ".wav");
    writeWav16(wav.string(), audio);
    encode(s, wav, name, serial);
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void makeMusic(const Settings& s, unsigned serial) {
    if (s.tune.empty() || s.soundfont.empty())
        throw std::runtime_error("the music needs --tune and --soundfont");
    const TuneTiming timing = readTuneTiming(readText(s.tune));
    const fs::path midi = s.workDir / (kMusic + ".mid");
    const fs::path rendering = s.workDir / (kMusic + ".render.wav");
    fs::remove(midi);
    run({s.abc2midi, s.tune.string(), "-o", midi.string(), "-silent"});
    requireFile(midi, "abc2midi");
    // Fixed settings: timing by sample count (not the wall clock), one thread,
    // float output so nothing is clipped or dithered before we set its loudness.
    run({s.fluidsynth,
         "-n",
         "-i",
         "-q",
         "-r",
         std::to_string(kSampleRate),
         "-g",
         "0.5",
         "-o",
         "synth.cpu-cores=1",
         "-o",
         "player.timing-source=sample",
         "-T",
         "wav",
         "-O",
         "float",
         "-F",
         rendering.string(),
         s.soundfont.string(),
         midi.string()});
    Audio loop = foldLoop(readWav(rendering.string()), tuneFrames(timing, kSampleRate));
    normaliseLoudness(loop.samples, loop.channels, loop.sampleRate, kMusicLoudness, kPeakCeilingDb,
                      kMusic.c_str());
    const fs::path wav = s.workDir / (kMusic + ".wav");
    writeWav16(wav.string(), loop);
    encode(s, wav, kMusic, serial);
}

std::vector<std::string> allSounds() {
    std::vector<std::string> names{kMusic};
    const auto& effects = effectNames();
    names.insert(names.end(), effects.begin(), effects.end());
    return names;
}

} // namespace

const char* const kUsage =
    "usage: soundgen --out DIR --work DIR [--only NAME]... [--jobs N] [--tune FILE] [--soundfont "
    "FILE]\n"
    "                [--abc2midi PROGRAM] [--fluidsynth PROGRAM] [--oggenc PROGRAM]\n"
    "       soundgen --list\n"
    "Makes every sound of the game (or only the named ones) as OGG Vorbis into --out.\n";

int main(int argc, char** argv) {
    // A few "--name value" options; parsed by hand because the build compiles this
    // tool before it can make any sound, and a command-line library would cost
    // more compile time than all the synthesis takes.
    Settings s;
    std::vector<std::string> only;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool list = false;
    std::string tune, soundfont, outDir, workDir, jobsText;
    const std::map<std::string, std::string*> valued = {
        {"--out", &outDir},          {"--work", &workDir},        {"--tune", &tune},
        {"--soundfont", &soundfont}, {"--abc2midi", &s.abc2midi}, {"--fluidsynth", &s.fluidsynth},
        {"--oggenc", &s.oggenc},     {"--jobs", &jobsText}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            list = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (valued.count(arg) || arg == "--only") {
            if (i + 1 >= argc) {
                std::cerr << "soundgen: " << arg << " needs a value\n" << kUsage;
                return 2;
            }
            if (arg == "--only")
                only.emplace_back(argv[++i]);
            else
                *valued.at(arg) = argv[++i];
        } else {
            std::cerr << "soundgen: unknown argument " << arg << '\n' << kUsage;
            return 2;
        }
    }
    if (!jobsText.empty()) {
        try {
            jobs = static_cast<unsigned>(std::stoul(jobsText));
        } catch (const std::exception&) {
            jobs = 0;
        }
        if (jobs == 0) {
            std::cerr << "soundgen: --jobs needs a positive number, not " << jobsText << '\n';
            return 2;
        }
    }
    s.outDir = outDir;
    s.workDir = workDir;
    s.tune = tune;
    s.soundfont = soundfont;
    for (const fs::path& input : {s.tune, s.soundfont}) {
        if (!input.empty() && !fs::is_regular_file(input)) {
            std::cerr << "soundgen: no such file " << input.string() << '\n';
            return 2;
        }
    }

    const std::vector<std::string> names = allSounds();
    if (list) {
        for (const std::string& n : names)
            std::cout << n << '\n';
        return 0;
    }
    if (s.outDir.empty() || s.workDir.empty()) {
        std::cerr << "soundgen: --out and --work are required\n";
        return 2;
    }
    if (only.empty()) only = names;
    for (const std::string& n : only) {
        if (std::find(names.begin(), names.end(), n) == names.end()) {
            std::cerr << "soundgen: there is no sound named " << n << '\n';
            return 2;
        }
    }
    fs::create_directories(s.outDir);
    fs::create_directories(s.workDir);

    // The music takes longest, so it goes first when it is asked for.
    std::atomic<std::size_t> nextJob{0};
    std::mutex errorLock;
    std::vector<std::string> errors;
    auto worker = [&] {
        for (std::size_t i = nextJob++; i < only.size(); i = nextJob++) {
            const std::string& name = only[i];
            // The stream serial is fixed per sound, so each file is the same on every run.
            const auto serial =
                0x4D494D00u +
                static_cast<unsigned>(std::find(names.begin(), names.end(), name) - names.begin());
            try {
                if (name == kMusic)
                    makeMusic(s, serial);
                else
                    makeEffect(s, name, serial);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> hold(errorLock);
                errors.push_back(name + ": " + e.what());
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::min<std::size_t>(jobs, only.size()); ++t)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    for (const std::string& e : errors)
        std::cerr << "soundgen: " << e << '\n';
    return errors.empty() ? 0 : 1;
}
