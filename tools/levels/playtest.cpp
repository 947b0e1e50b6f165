// The playtest kit: routes timed by the frame model, the script that plays them in the real
// game, the verdict read from the game's text log, and stripped level copies.
#include "playtest.h"

#include "rules.h"

#include "frontend/password.h"
#include "game/play_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vornlv {

namespace {

// The digits after `prefix` at the start of `name` (all of the rest), 0 when there are none.
int number_after(const std::string& name, const std::string& prefix) {
    // At least one character must follow the prefix, and every one must be a digit. The n > 1000
    // test before each digit keeps the result at most 10009 and returns 0 beyond it. So "vorn-017"
    // gives 17 and "vorn-17a" gives 0.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    int n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 1000) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Any letter but U, D or L gives right.
const char* key_of(char letter) {
    switch (letter) {
    case 'U':
        return "up";
    case 'D':
        return "down";
    case 'L':
        return "left";
    default:
        return "right";
    }
}

bool one_of(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text == w) return true;
    return false;
}

} // namespace

// The vorn- prefix is tried first. A number outside 1-48 or 1-32, such as "vorn-049", leaves
// number 0.
Slot slot_of_name(const std::string& name) {
    Slot s;
    if (const int n = number_after(name, "vorn-"); n >= 1 && n <= 48) {
        s.number = n;
    } else if (const int c = number_after(name, "lev"); c >= 1 && c <= 32) {
        s.classic = true;
        s.number = c;
    }
    return s;
}

// %03d pads to three digits: classic 5 gives "lev005.vlf".
std::string slot_member(const Slot& slot) {
    char name[32];
    std::snprintf(name, sizeof name, slot.classic ? "lev%03d.vlf" : "vorn-%03d.vlf", slot.number);
    return name;
}

// Menu presses are two frames apart. The cursor starts on RUN VORN (1) and is kept between
// screens, so a second password needs no down presses. For classic level 1 (HWIP only): down at
// 109 and 111, return at 113, password screen from 114, letters at 116-122, return at 124. The
// menu is back at 125: up at 127 and 129, return at 131, start screen at 132, return at 142, and
// play from 143.
RunScript run_script(const Slot& slot, const std::string& route, const PressPlan& plan,
                     const std::string& capture_file) {
    RunScript run;
    std::ostringstream s;
    s << "# splash (START once the logo rests) and credits\n100 press return\n106 press return\n";
    int menu = 107; // the title menu's first frame
    int cursor = 1; // RUN VORN
    std::vector<std::string> passwords;
    if (slot.classic) passwords.push_back("HWIP");
    // Level N uses entry N-1 of pw; level 1 uses none.
    if (slot.number >= 2) passwords.push_back(pw[slot.number - 1]);
    for (const std::string& word : passwords) {
        s << "# password screen: " << word << "\n";
        int f = menu;
        for (; cursor < 3; ++cursor)
            s << (f += 2) << " press down\n";
        s << (f += 2) << " press return\n";
        const int screen = f + 1; // the password screen opens inside the menu's frame
        for (int i = 0; i < 4; ++i)
            s << screen + 2 + 2 * i << " press "
              << static_cast<char>(std::tolower(static_cast<unsigned char>(word[i]))) << "\n";
        s << screen + 10 << " press return\n";
        // The verdict waits a second of the clock and returns into the menu's frame.
        menu = screen + 11;
    }
    s << "# title menu: RUN VORN\n";
    int f = menu;
    for (; cursor > 1; --cursor)
        s << (f += 2) << " press up\n";
    s << (f += 2) << " press return\n";
    const int start_screen = f + 1;
    s << "# the level-start screen\n" << start_screen + 10 << " press return\n";
    run.first_play_frame = start_screen + 11;
    s << "# the route\n";
    for (size_t i = 0; i < plan.frames.size(); ++i) {
        // Plan frames count from the first frame of play, so each one is shifted by
        // first_play_frame.
        const int frame = run.first_play_frame + plan.frames[i];
        run.press_frames.push_back(frame);
        s << frame << " press " << key_of(route[i]) << "\n";
    }
    // The capture comes eight frames after the plan ends, and the quit two frames after that.
    run.capture_frame = run.first_play_frame + plan.end_frame + 8;
    s << run.capture_frame << " capture " << capture_file << "\n";
    s << run.capture_frame + 2 << " quit\n";
    run.text = s.str();
    return run;
}

// Each log line holds a frame, two numbers and the drawn text. TIME readings are taken from any
// frame, including those before play, until the verdict. So time_left is the last one drawn by
// then. "TIME UP" and a bare "TIME" are not read.
Verdict read_verdict(const std::string& text_log, const std::vector<int>& press_frames,
                     int first_play_frame) {
    Verdict v;
    std::istringstream in(text_log);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int frame = 0, x = 0, y = 0;
        if (!(fields >> frame >> x >> y)) continue;
        std::string text;
        std::getline(fields, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        if (text.compare(0, 4, "TIME") == 0 && text.size() > 4 && text != "TIME UP")
            v.time_left = std::atoi(text.c_str() + 4);
        // Message words count from one frame before the first frame of play. The first known word
        // ends the search, and unknown text is skipped.
        if (frame < first_play_frame - 1) continue;
        if (one_of(text, {"OUCH", "DANG", "NOOO", "MEEH"}))
            v.kind = VERDICT_FELL;
        else if (text == "TIME UP")
            v.kind = VERDICT_TIME_UP;
        else if (one_of(text, {"DONE", "NICE", "COOL", "YEAH", "WELL DONE", "ADMIRABLE",
                               "EXCELLENT", "SPLENDID!"}) ||
                 text.compare(0, 16, "you have done it") == 0)
            v.kind = VERDICT_WON;
        else
            continue;
        // Without any of these words, the verdict stays stuck with frame -1, and every press below
        // counts as a move.
        v.frame = frame;
        break;
    }
    // The keys the game had seen by then: a message screen's words are logged with the frame
    // of play that ended the attempt. Without one, the whole route was pressed.
    for (int f : press_frames)
        if (v.frame < 0 || f <= v.frame) v.moves++;
    return v;
}

// A win returns at once with its time. With time_always, the time is added to a fall or a stall,
// but never to time up.
std::string verdict_line(const Verdict& v, bool time_always) {
    std::string line;
    switch (v.kind) {
    case VERDICT_WON:
        return "won (" + std::to_string(v.moves) + " moves, " + std::to_string(v.time_left) +
               " s left)";
    case VERDICT_FELL:
        line = "fell at move " + std::to_string(v.moves);
        break;
    case VERDICT_TIME_UP:
        line = "time up at move " + std::to_string(v.moves);
        break;
    case VERDICT_STUCK:
        line = "stuck after move " + std::to_string(v.moves);
        break;
    }
    if (time_always && v.kind != VERDICT_TIME_UP)
        line += " (" + std::to_string(v.time_left) + " s left)";
    return line;
}

// Parsing comes first, so a broken source gives err and no output. A line is kept when its text
// before the first colon, trimmed of spaces, is title or grid; a line with no colon is judged
// whole. The BOARD_ROWS lines after grid are kept as they are. A trailing carriage return is
// removed only for the test.
bool strip_source(const std::string& text, std::string& out, std::string& err) {
    Level lv;
    if (!parse_source(text, lv, err)) return false;
    out.clear();
    std::istringstream in(text);
    std::string line;
    int grid_rows = -1;
    while (std::getline(in, line)) {
        std::string bare = line;
        if (!bare.empty() && bare.back() == '\r') bare.pop_back();
        if (grid_rows >= 0 && grid_rows < BOARD_ROWS) {
            out += line + "\n";
            ++grid_rows;
            continue;
        }
        size_t a = 0;
        while (a < bare.size() && std::isspace(static_cast<unsigned char>(bare[a])))
            ++a;
        std::string key = bare.substr(a, bare.find(':', a) - a);
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
            key.pop_back();
        if (key == "title" || key == "grid") out += line + "\n";
        if (key == "grid") grid_rows = 0;
    }
    return true;
}

} // namespace vornlv
