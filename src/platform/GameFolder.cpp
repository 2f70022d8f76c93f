/*
 * Finds where the assets lie by building an ordered list of folders and testing them on disk until
 * one fits. SDL supplies the program's folder, which seeds the first two candidates; the third is
 * fixed at build time.
 */
#include "platform/GameFolder.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

// An empty path stays empty, since a lone slash would mean the root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

std::vector<std::string> gameFolderCandidates(const std::string& programFolder) {
    std::vector<std::string> folders;
    // An empty folder becomes the current one, giving "./" as the first candidate.
    const fs::path program = programFolder.empty() ? fs::path(".") : fs::path(programFolder);
    folders.push_back(withSlash(program.lexically_normal().string()));
    // MIMBLET_DATA_FROM_BIN is the data folder as seen from the installed program
    // ("../share/mimblet"); MIMBLET_INSTALLED_DATA is where the install prefix puts it.
    folders.push_back(withSlash((program / MIMBLET_DATA_FROM_BIN).lexically_normal().string()));
    folders.push_back(withSlash(MIMBLET_INSTALLED_DATA));
    return folders;
}

std::string chooseGameFolder(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        // With an error code, a folder that cannot be examined counts as lacking assets instead of
        // throwing.
        std::error_code ec;
        if (fs::is_directory(fs::path(folder) / "assets", ec)) return withSlash(folder);
    }
    return candidates.empty() ? std::string("./") : withSlash(candidates.front());
}

std::string programFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::string folder = base;
    SDL_free(base);
    return folder;
}

std::string findGameFolder() {
    return chooseGameFolder(gameFolderCandidates(programFolder()));
}

} // namespace platform
