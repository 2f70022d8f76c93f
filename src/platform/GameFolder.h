#pragma once

#include <string>
#include <vector>

namespace platform {

// Where the game's read-only files live: the folder that holds assets/ and the shipped
// mimblet.toml. A build tree (or an unpacked copy of it) keeps them beside the program;
// an installed game keeps them in its data folder, which is looked for first relative to
// the program (a package unpacked anywhere still finds its own files) and then at the
// prefix the game was built for.

// The folders to try, in order, for a program in `programFolder`.
[[nodiscard]] std::vector<std::string> gameFolderCandidates(const std::string& programFolder);

// The first of `candidates` that holds an assets/ folder; the first one when none does, so
// what reports a missing asset folder names the place a build tree would have it.
[[nodiscard]] std::string chooseGameFolder(const std::vector<std::string>& candidates);

// The folder of the running program, from SDL_GetBasePath ("" when SDL cannot tell).
[[nodiscard]] std::string programFolder();

// chooseGameFolder(gameFolderCandidates(programFolder())), with a trailing slash.
[[nodiscard]] std::string findGameFolder();

} // namespace platform
