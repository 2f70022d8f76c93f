#include "platform/DesktopSystem.h"

#include "platform/Log.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

#ifndef __EMSCRIPTEN__
extern "C" char** environ;

// Starts a program with its arguments, without a shell, and reaps it on a thread of its own
// so it never lingers as a zombie. onFailure runs (on that thread) when the program could
// not be started or ended with an error. Returns false when it could not be started.
bool spawn(std::vector<std::string> args, std::function<void()> onFailure = {}) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        if (onFailure) onFailure();
        return false;
    }
    std::thread([pid, onFailure = std::move(onFailure)] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (failed && onFailure) onFailure();
    }).detach();
    return true;
}
#endif

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string environmentLanguage() {
#ifdef __EMSCRIPTEN__
    // The page has no environment; SDL asks the browser (navigator.languages).
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string first = locales[0].language ? locales[0].language : "";
        SDL_free(locales);
        return first;
    }
#endif
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

std::string desktopDataDir() {
    char* pref = SDL_GetPrefPath("", "Mimblet");
    if (pref == nullptr) return "./";
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

} // namespace

std::string DesktopSystem::languageOf(const std::string& locale) {
    // The language is the locale's leading run of letters, up to the region ("pt_BR"), the
    // codeset ("de_DE.UTF-8") or the modifier ("es_ES@euro"). Two letters or three ("fil",
    // "haw"): a language has a three-letter code when it has no two-letter one. "C" and
    // "POSIX" name no language.
    std::size_t letters = 0;
    while (letters < locale.size() && std::isalpha(static_cast<unsigned char>(locale[letters])))
        ++letters;
    if (letters < 2 || letters > 3) return "en";
    std::string code = locale.substr(0, letters);
    for (char& c : code)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

DesktopSystem::DesktopSystem(SystemOptions options)
    : language_(languageOf(options.language.empty() ? environmentLanguage() : options.language)),
      appId_(std::move(options.appId)), startTime_(options.startTime),
      startedAt_(std::chrono::steady_clock::now()) {
    if (options.dataDir.empty()) {
        dataDir_ = withSlash(desktopDataDir());
    } else {
        std::error_code ec;
        fs::create_directories(options.dataDir, ec);
        dataDir_ = withSlash(std::move(options.dataDir));
    }
}

void DesktopSystem::openUrl(const std::string& url) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        log::warn(log::Category::System, "not opening " + url + ": only web addresses are opened");
        return;
    }
#ifdef __EMSCRIPTEN__
    // In the page SDL opens the address in a new tab.
    SDL_OpenURL(url.c_str());
#else
    spawn({"xdg-open", url}, [url] {
        log::warn(log::Category::System, "xdg-open could not open " + url +
                                             " (it comes with xdg-utils and needs a browser)");
    });
#endif
}

#ifdef __EMSCRIPTEN__
// The page hands the photo to the Web Share API as a file where the browser takes files,
// and offers it as a download where not.
EM_JS(void, sharePhotoInPage, (const char* pathText, const char* titleText, const char* wordsText),
      {
          const path = UTF8ToString(pathText);
          const title = UTF8ToString(titleText);
          const words = UTF8ToString(wordsText);
          const name = path.substring(path.lastIndexOf('/') + 1);
          const blob = new Blob([FS.readFile(path)], {
              type:
                  'image/jpeg'
          });
          const file = new File([blob], name, {
              type:
                  'image/jpeg'
          });
          if (navigator.canShare && navigator.canShare({files : [file]})) {
              navigator.share({files : [file], title : title, text : words}).catch(function(){});
              return;
          }
          const a = document.createElement('a');
          a.href = URL.createObjectURL(blob);
          a.download = name;
          document.body.appendChild(a);
          a.click();
          setTimeout(
              function() {
                  URL.revokeObjectURL(a.href);
                  a.remove();
              },
              1000);
      });

void DesktopSystem::shareFile(const std::string& path, const std::string& title,
                              const std::string& text) {
    sharePhotoInPage(path.c_str(), title.c_str(), text.c_str());
}
#else
void DesktopSystem::shareFile(const std::string& path, const std::string& title,
                              const std::string& text) {
    // An absolute path cannot be mistaken for an option of the program it is handed to.
    std::error_code ec;
    const fs::path file = fs::absolute(path, ec);
    if (ec) return;
    const std::string folder = file.parent_path().string();
    std::vector<std::string> mail{"xdg-email", "--attach", file.string(), "--subject", title};
    if (!text.empty()) {
        mail.push_back("--body");
        mail.push_back(text);
    }
    spawn(mail, [folder] {
        spawn({"xdg-open", folder}, [folder] {
            log::warn(log::Category::System, "neither xdg-email nor xdg-open could show " + folder);
        });
    });
}
#endif

std::chrono::sys_seconds DesktopSystem::localNow() const {
    if (startTime_) {
        const auto elapsed = std::chrono::steady_clock::now() - startedAt_;
        return *startTime_ + std::chrono::floor<std::chrono::seconds>(elapsed);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The local fields read back as if they were UTC: the game only wants the fields.
    return std::chrono::sys_seconds(std::chrono::seconds(timegm(&local)));
}

std::vector<std::string> RecordingSystem::takeOpened() {
    return std::exchange(opened_, {});
}

std::vector<RecordingSystem::SharedFile> RecordingSystem::takeShared() {
    return std::exchange(shared_, {});
}

} // namespace platform
