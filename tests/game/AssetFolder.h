#pragma once

#include <filesystem>
#include <string>

// The asset folder the build made beside the game binary.
inline std::string builtAssetDir() {
    return (std::filesystem::path(MIMBLET_BINARY).parent_path() / "assets").string() + "/";
}
