// Vorn level tools: the playtest kit. A route played in the real game (headless, under a
// script), its verdict read from what the game draws, and level copies stripped for blind
// testers.
#pragma once

#include "level.h"
#include "levelinfo.h"

#include <string>
#include <vector>

namespace vornlv {

// The place of a level in the game: normal level 1-48 or classic level 1-32.
struct Slot {
    bool classic = false;
    int number = 0; // 0: the name names no slot
};
// "vorn-017" -> normal 17, "lev005" -> classic 5; anything else -> number 0.
Slot slot_of_name(const std::string& name);
// The member of the maps archive the game loads for a slot ("vorn-017.vlf", "lev005.vlf").
std::string slot_member(const Slot& slot);

// The whole script of one run: from the splash screen through the title menu (and the password
// screen: HWIP for the classic set, then the level's password from level 2 on) to the level's
// start screen, the presses, a capture of the last frame into `capture_file`, and a quit.
struct RunScript {
    std::string text;
    int first_play_frame = 0;      // script frame of the level's first frame of play
    std::vector<int> press_frames; // script frame of each press
    int capture_frame = 0;         // script frame of the capture
};
RunScript run_script(const Slot& slot, const std::string& route, const PressPlan& plan,
                     const std::string& capture_file);

// How a run ended, as the game's message screens say it.
enum VerdictKind { VERDICT_WON, VERDICT_FELL, VERDICT_TIME_UP, VERDICT_STUCK };
struct Verdict {
    VerdictKind kind = VERDICT_STUCK;
    int moves = 0;      // keys pressed up to the verdict's frame
    int time_left = -1; // the status bar's TIME at that frame (-1 if never drawn)
    int frame = -1;     // script frame of the verdict (-1 for stuck)
};
// Reads the game's text log (VORN_TEXT_LOG): the first message word from the first frame of
// play on decides (OUCH, DANG, NOOO, MEEH: fell; TIME UP; DONE, NICE, COOL, YEAH, WELL DONE,
// ADMIRABLE, EXCELLENT, SPLENDID! or the end text: won).
Verdict read_verdict(const std::string& text_log, const std::vector<int>& press_frames,
                     int first_play_frame);
// "won (N moves, T s left)", "fell at move N", "time up at move N", "stuck after move N";
// with `time_always` the other verdicts say the time left as well.
std::string verdict_line(const Verdict& v, bool time_always);

// A level source without its recorded solution, its idea and every comment line (the legend
// included): the title line, the grid line and the twelve grid rows, byte for byte. False (and
// `err`) when the source does not parse.
bool strip_source(const std::string& text, std::string& out, std::string& err);

} // namespace vornlv
