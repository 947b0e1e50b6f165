// Songs: the score format of assets/sfx/songs/*.song and its compilation into a module.
#pragma once
#include "modfile.h"
#include "synth.h"

#include <map>
#include <string>

namespace sfxgen {

// Reads one score and composes the module. Throws with file:line on any error in the score
// (unknown instrument, a lead line that does not fill its section, a note out of range, ...).
modfile::Module compile_song(const std::string& path,
                             const std::map<std::string, Instrument>& instruments);

} // namespace sfxgen
