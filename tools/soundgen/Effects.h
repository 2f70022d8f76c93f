// The synthesised sounds of the game: the interface effects and the cat.
#pragma once

#include "Dsp.h"

#include <string>
#include <vector>

namespace soundgen {

// The names of the synthesised sounds, which are also their file names.
const std::vector<std::string>& effectNames();

// Renders one sound at kSampleRate, mono, normalised to kTargetPeak.
// Throws std::invalid_argument for a name that is not in effectNames().
Mono synthesise(const std::string& name);

} // namespace soundgen
