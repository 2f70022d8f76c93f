#include "StartChecks.h"

#include "classes/Globals.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The faces the game's text styles name: the bubble's three fonts, the gallery's counter
// and the more-games page's two.
constexpr std::array<std::string_view, 6> kFaces{"Duzuv",         "TektonPro", "Ravie",
                                                 "HelveticaBold", "Segoe UI",  "Segoe UI Bold"};

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The manifest at path, or a phrase saying why it cannot be read.
std::string readManifest(const fs::path& path, nlohmann::json& manifest) {
    if (!isFile(path)) return path.string() + " is missing";
    std::ifstream in(path, std::ios::binary);
    manifest = nlohmann::json::parse(in, nullptr, false);
    if (!manifest.is_object()) return path.string() + " is not a readable manifest";
    return {};
}

// Every entry of a manifest section names a file that is there.
std::string missingFileOf(const fs::path& dir, const nlohmann::json& manifest,
                          const char* section) {
    const auto found = manifest.find(section);
    if (found == manifest.end() || !found->is_object())
        return (dir / "atlas.json").string() + " has no " + section;
    for (const auto& [name, entry] : found->items()) {
        const auto file = entry.is_object() ? entry.find("file") : entry.end();
        if (file == entry.end() || !file->is_string())
            return (dir / "atlas.json").string() + " names no file for " + name;
        if (!isFile(dir / file->get<std::string>()))
            return (dir / file->get<std::string>()).string() + " is missing";
    }
    return {};
}

} // namespace

std::string missingAsset(const std::string& assetDir) {
    const fs::path dir(assetDir);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return "the asset folder " + assetDir + " does not exist";

    nlohmann::json atlas;
    if (auto problem = readManifest(dir / "atlas.json", atlas); !problem.empty()) return problem;
    for (const char* section : {"sheets", "pictures"})
        if (auto problem = missingFileOf(dir, atlas, section); !problem.empty()) return problem;

    for (const auto& sound : Globals::soundFiles())
        if (!isFile(dir / sound)) return (dir / sound).string() + " is missing";

    nlohmann::json fonts;
    const fs::path fontDir = dir / "fonts";
    if (auto problem = readManifest(fontDir / "fonts.json", fonts); !problem.empty())
        return problem;
    for (std::string_view face : kFaces) {
        const auto file = fonts.find(std::string(face));
        if (file == fonts.end() || !file->is_string())
            return (fontDir / "fonts.json").string() + " names no file for the face " +
                   std::string(face);
        if (!isFile(fontDir / file->get<std::string>()))
            return (fontDir / file->get<std::string>()).string() + " is missing";
    }
    return {};
}

std::string dataFolderProblem(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec))
        return fs::exists(dir, ec) ? "the data folder " + dir + " is not a folder"
                                   : "the data folder " + dir + " cannot be made";
    // The store writes beside itself (its journal too), so a folder that only reads is as
    // useless as none: try a file of our own and take it away again.
    const fs::path probe = fs::path(dir) / (".mimblet-write-test-" + std::to_string(::getpid()));
    bool written = static_cast<bool>(std::ofstream(probe) << "ok");
    fs::remove(probe, ec);
    return written ? std::string{} : "the data folder " + dir + " cannot be written";
}
