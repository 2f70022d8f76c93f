#pragma once

#include <string>

// What the binary checks before it opens a window, so that a broken installation or a bad
// folder on the command line ends at once with one line naming the problem, instead of a
// black window or a store that later has "no room".

// Empty when the asset folder holds everything the game reads at start: the manifest
// atlas.json with every sheet and picture it names, the sound bank, and the fonts manifest
// with a file for every face the game draws with. Otherwise a phrase naming the first thing
// missing.
std::string missingAsset(const std::string& assetDir);

// Empty when dir is a folder the game can keep its store in (it is made when it does not
// exist yet); otherwise a phrase saying what is wrong with it.
std::string dataFolderProblem(const std::string& dir);
