// Synthesis: module instruments (small 8-bit samples) and sound effects (16-bit WAV).
#pragma once
#include "modfile.h"
#include "textfile.h"

#include <map>
#include <string>
#include <vector>

namespace sfxgen {

// One instrument of assets/sfx/instruments.txt, synthesized into a module sample.
struct Instrument {
    std::string name;
    modfile::Sample sample; // volume is set by the song that uses it
    bool pitched = true;
    int play_note = 12;  // unpitched: the tracker note it is always played at
    int midi_at_c2 = 48; // pitched: the MIDI note heard at tracker note C-2
    int release = 12;    // volume slide per tick used when a note is let go
};

std::map<std::string, Instrument> load_instruments(const std::string& path);

// MIDI note -> tracker note (0 = C-1 .. 35 = B-3) for a pitched instrument; -1 when out of range.
int tracker_note(const Instrument& ins, int midi);

// Effects of assets/sfx/effects.txt, rendered at this rate, mono.
constexpr int EFFECT_RATE = 22050;
struct Effect {
    std::string name;
    std::vector<int16_t> pcm;
};
std::vector<Effect> load_effects(const std::string& path);

std::vector<uint8_t> wav_bytes(const std::vector<int16_t>& pcm, int rate);

// Note names: "C4" = 60, "F#3", "Bb5". Returns -1 if the text is not a note.
int parse_note(const std::string& s);

} // namespace sfxgen
