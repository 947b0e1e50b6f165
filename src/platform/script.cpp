// Scripted mode: scripts of per-frame input, the virtual clock switch, frame capture and the
// recording of real sessions in the same format.
#include "platform/script.h"

#include "platform/control.h"
#include "platform/fpshelper.h"
#include "video/gfx.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// --- Key names, spelled as SDL_GetKeyName spells them ---------------------------------
// Scripts are read before SDL's video subsystem (which fills SDL's own name table) starts,
// so the names live here as well.
struct KeyName {
    int code;
    const char* name;
};
// Both script_key_code and script_key_name search this table front to back, so the first match
// wins. A key missing here can still be written by its decimal code.
const KeyName key_names[] = {
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
    {SDLK_CLEAR, "clear"},
    {SDLK_RETURN, "return"},
    {SDLK_PAUSE, "pause"},
    {SDLK_ESCAPE, "escape"},
    {SDLK_SPACE, "space"},
    {SDLK_EXCLAIM, "!"},
    {SDLK_QUOTEDBL, "\""},
    {SDLK_DOLLAR, "$"},
    {SDLK_AMPERSAND, "&"},
    {SDLK_QUOTE, "'"},
    {SDLK_LEFTPAREN, "("},
    {SDLK_RIGHTPAREN, ")"},
    {SDLK_ASTERISK, "*"},
    {SDLK_PLUS, "+"},
    {SDLK_COMMA, ","},
    {SDLK_MINUS, "-"},
    {SDLK_PERIOD, "."},
    {SDLK_SLASH, "/"},
    {SDLK_0, "0"},
    {SDLK_1, "1"},
    {SDLK_2, "2"},
    {SDLK_3, "3"},
    {SDLK_4, "4"},
    {SDLK_5, "5"},
    {SDLK_6, "6"},
    {SDLK_7, "7"},
    {SDLK_8, "8"},
    {SDLK_9, "9"},
    {SDLK_COLON, ":"},
    {SDLK_SEMICOLON, ";"},
    {SDLK_LESS, "<"},
    {SDLK_EQUALS, "="},
    {SDLK_GREATER, ">"},
    {SDLK_QUESTION, "?"},
    {SDLK_AT, "@"},
    {SDLK_LEFTBRACKET, "["},
    {SDLK_BACKSLASH, "\\"},
    {SDLK_RIGHTBRACKET, "]"},
    {SDLK_CARET, "^"},
    {SDLK_UNDERSCORE, "_"},
    {SDLK_BACKQUOTE, "`"},
    {SDLK_a, "a"},
    {SDLK_b, "b"},
    {SDLK_c, "c"},
    {SDLK_d, "d"},
    {SDLK_e, "e"},
    {SDLK_f, "f"},
    {SDLK_g, "g"},
    {SDLK_h, "h"},
    {SDLK_i, "i"},
    {SDLK_j, "j"},
    {SDLK_k, "k"},
    {SDLK_l, "l"},
    {SDLK_m, "m"},
    {SDLK_n, "n"},
    {SDLK_o, "o"},
    {SDLK_p, "p"},
    {SDLK_q, "q"},
    {SDLK_r, "r"},
    {SDLK_s, "s"},
    {SDLK_t, "t"},
    {SDLK_u, "u"},
    {SDLK_v, "v"},
    {SDLK_w, "w"},
    {SDLK_x, "x"},
    {SDLK_y, "y"},
    {SDLK_z, "z"},
    {SDLK_DELETE, "delete"},
    {SDLK_KP0, "[0]"},
    {SDLK_KP1, "[1]"},
    {SDLK_KP2, "[2]"},
    {SDLK_KP3, "[3]"},
    {SDLK_KP4, "[4]"},
    {SDLK_KP5, "[5]"},
    {SDLK_KP6, "[6]"},
    {SDLK_KP7, "[7]"},
    {SDLK_KP8, "[8]"},
    {SDLK_KP9, "[9]"},
    {SDLK_KP_PERIOD, "[.]"},
    {SDLK_KP_DIVIDE, "[/]"},
    {SDLK_KP_MULTIPLY, "[*]"},
    {SDLK_KP_MINUS, "[-]"},
    {SDLK_KP_PLUS, "[+]"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_KP_EQUALS, "equals"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_RIGHT, "right"},
    {SDLK_LEFT, "left"},
    {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},
    {SDLK_F1, "f1"},
    {SDLK_F2, "f2"},
    {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},
    {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},
    {SDLK_F10, "f10"},
    {SDLK_F11, "f11"},
    {SDLK_F12, "f12"},
    {SDLK_F13, "f13"},
    {SDLK_F14, "f14"},
    {SDLK_F15, "f15"},
    {SDLK_NUMLOCK, "numlock"},
    {SDLK_CAPSLOCK, "caps lock"},
    {SDLK_SCROLLOCK, "scroll lock"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RALT, "right alt"},
    {SDLK_LALT, "left alt"},
    {SDLK_RMETA, "right meta"},
    {SDLK_LMETA, "left meta"},
    {SDLK_LSUPER, "left super"},
    {SDLK_RSUPER, "right super"},
    {SDLK_MODE, "alt gr"},
    {SDLK_COMPOSE, "compose"},
    {SDLK_HELP, "help"},
    {SDLK_PRINT, "print screen"},
    {SDLK_SYSREQ, "sys req"},
    {SDLK_BREAK, "break"},
    {SDLK_MENU, "menu"},
    {SDLK_POWER, "power"},
    {SDLK_EURO, "euro"},
    {SDLK_UNDO, "undo"},
};

// --- The loaded script -----------------------------------------------------------------
struct Entry {
    // The absolute frame at which the entry is due; any "+N" has already been resolved against the
    // previous line.
    int frame;
    bool capture;     // a capture instead of an input event
    SDL_Event event;  // the input event (capture == false)
    std::string file; // the capture's file (capture == true)
    bool done;        // captures: already saved
};

// True from a successful load until script_reset. It gates the text log, the fixed seed and the
// frame-matched captures.
bool active = false;
std::vector<Entry> entries; // sorted by frame, stable
// Index of the first entry not yet delivered; only script_take_frame_events moves it forward.
size_t next_entry = 0;
// Counts calls of script_take_frame_events. It is one ahead of the frame whose events were last
// delivered, which is why captures and the text log use frame_counter - 1.
int frame_counter = 0;
// -1 means no limit; otherwise a quit is appended on every frame from this one on.
int frame_limit = -1;
// Held state as the script's events leave it, indexed by key code and by joystick button. Both
// tables are cleared on each load and each reset.
bool keys_held[SDLK_LAST];
bool buttons_held[256];
// The message of the last failed load; neither a successful load nor script_reset clears it.
std::string last_error;

// --- Recording and capture -------------------------------------------------------------
FILE* record_file = nullptr;
// Frame number written on each recorded line; record_start sets it to 0 and record_end_frame
// advances it.
int record_frame = 0;
std::string capture_dir;
// Numbers the files of capture_every_frame; only another call of capture_every_frame restarts it.
long capture_count = 0;

// --- Text log --------------------------------------------------------------------------
FILE* text_log = nullptr;
std::vector<std::string> texts_shown;   // "<x> <y> <text>" of the last presented frame
std::vector<std::string> texts_drawing; // ... of the frame being drawn

// The casts to unsigned char keep isspace defined for bytes above 127.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Accepts only a whole decimal string within [lo, hi]. Trailing characters, an overflow reported
// through errno, or an empty string fail and leave *out untouched.
bool parse_int(const std::string& s, long lo, long hi, int* out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

// Fills the outer type and the key member's copy of it; the modifiers and the other keysym fields
// stay zero from the value-initialisation.
SDL_Event key_event(bool down, int code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(code);
    return e;
}

// Every scripted joystick event belongs to joystick 0.
SDL_Event button_event(bool down, int button) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = 0;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// A word of a script line as an error message shows it: in quotes, cut to 40 characters, and
// every byte that is not printable ASCII written as \xNN, so that a binary or endless line
// cannot flood or garble the terminal.
std::string quote_word(const std::string& word) {
    constexpr size_t SHOWN = 40;
    std::string out = "'";
    for (size_t i = 0; i < word.size() && i < SHOWN; i++) {
        const unsigned char c = (unsigned char)word[i];
        // The backslash is escaped too, so a literal "\x41" in a word cannot pass for an escape:
        // "a\b" shows as 'a\x5Cb'.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += (char)c;
        } else {
            char esc[8];
            snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    out += "'";
    // The length note appears only when the word was cut: a 50-character word shows its first 40
    // followed by "(50 characters)".
    if (word.size() > SHOWN) out += " (" + std::to_string(word.size()) + " characters)";
    return out;
}

// Parses the whole text into *out and stops at the first bad line with last_error set. Because
// *out is cleared first, on failure it holds the entries before the bad line, which the caller
// discards.
bool parse_script(const std::string& text, std::vector<Entry>* out) {
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    // The frame of the last non-blank line, used as the base for a "+N" frame. It starts at 0, so
    // a leading "+5" means frame 5.
    int previous_frame = 0;
    out->clear();
    auto fail = [&](const std::string& why) {
        last_error = "line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++line_no;
        size_t hash = raw.find('#');
        // Everything from '#' on is dropped before trimming, so a comment-only line counts as
        // blank yet still advances line_no.
        if (hash != std::string::npos) raw.erase(hash);
        std::string line = trim(raw);
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string frame_word, command;
        // A line holding only a frame leaves command empty, and it then fails as the unknown
        // command ''.
        words >> frame_word >> command;
        int frame = 0;
        if (!frame_word.empty() && frame_word[0] == '+') {
            int delta = 0;
            if (!parse_int(frame_word.substr(1), 0, SCRIPT_MAX_FRAME, &delta))
                return fail("bad frame " + quote_word(frame_word));
            // Computed wide: a chain of +N lines must not run past the last frame.
            const long long sum = (long long)previous_frame + delta;
            // For example, a previous frame of 999999999 plus "+5" gives 1000000004, which is
            // rejected here rather than wrapping in int.
            if (sum > SCRIPT_MAX_FRAME)
                return fail("frame " + std::to_string(sum) + " is beyond the last frame " +
                            std::to_string(SCRIPT_MAX_FRAME));
            frame = (int)sum;
        } else if (!parse_int(frame_word, 0, SCRIPT_MAX_FRAME, &frame)) {
            return fail("bad frame " + quote_word(frame_word));
        }
        // "+N" counts from the previous line, not from the largest frame so far: the lines "10 …",
        // "5 …", "+1 …" put the last entry at frame 6.
        previous_frame = frame;
        std::string rest;
        std::getline(words, rest);
        rest = trim(rest);
        Entry entry{frame, false, SDL_Event{}, std::string(), false};
        if (command == "key" || command == "joy") {
            std::istringstream r(rest);
            std::string dir;
            r >> dir;
            std::string what;
            // The key name is the rest of the line, so names that hold spaces, such as "page up",
            // work.
            std::getline(r, what);
            what = trim(what);
            if (dir != "down" && dir != "up") return fail("expected down or up after " + command);
            bool down = dir == "down";
            if (command == "key") {
                int code = script_key_code(what.c_str());
                if (code < 0) return fail("unknown key " + quote_word(what));
                entry.event = key_event(down, code);
            } else {
                int button = 0;
                // Buttons are bounded to 0..255, the size of buttons_held.
                if (!parse_int(what, 0, 255, &button))
                    return fail("bad button " + quote_word(what));
                entry.event = button_event(down, button);
            }
            out->push_back(entry);
        } else if (command == "press") {
            int code = script_key_code(rest.c_str());
            if (code < 0) return fail("unknown key " + quote_word(rest));
            // press makes two entries, down at this frame and up at the next, so frame + 1 must
            // stay within SCRIPT_MAX_FRAME.
            if (frame >= SCRIPT_MAX_FRAME)
                return fail("press at the last frame: its release would be beyond it");
            entry.event = key_event(true, code);
            out->push_back(entry);
            entry.frame = frame + 1;
            entry.event = key_event(false, code);
            out->push_back(entry);
        } else if (command == "axis") {
            std::istringstream r(rest);
            std::string a, v, extra;
            r >> a >> v >> extra;
            int axis = 0, value = 0;
            // A third word lands in extra and fails the line; the value range is that of Sint16.
            if (!extra.empty() || !parse_int(a, 0, 255, &axis) ||
                !parse_int(v, -32768, 32767, &value))
                return fail("expected: axis <axis> <value>");
            entry.event.type = SDL_JOYAXISMOTION;
            entry.event.jaxis.type = SDL_JOYAXISMOTION;
            entry.event.jaxis.which = 0;
            entry.event.jaxis.axis = static_cast<Uint8>(axis);
            entry.event.jaxis.value = static_cast<Sint16>(value);
            out->push_back(entry);
        } else if (command == "click") {
            std::istringstream r(rest);
            std::string xs, ys, extra;
            r >> xs >> ys >> extra;
            int x = 0, y = 0;
            // Coordinates are bounded to the Uint16 fields they are stored in.
            if (!extra.empty() || !parse_int(xs, 0, 65535, &x) || !parse_int(ys, 0, 65535, &y))
                return fail("expected: click <x> <y>");
            entry.event.type = SDL_MOUSEBUTTONDOWN;
            entry.event.button.type = SDL_MOUSEBUTTONDOWN;
            entry.event.button.button = SDL_BUTTON_LEFT;
            entry.event.button.state = SDL_PRESSED;
            entry.event.button.x = static_cast<Uint16>(x);
            entry.event.button.y = static_cast<Uint16>(y);
            out->push_back(entry);
        } else if (command == "quit") {
            if (!rest.empty()) return fail("quit takes no argument");
            entry.event.type = SDL_QUIT;
            entry.event.quit.type = SDL_QUIT;
            out->push_back(entry);
        } else if (command == "capture") {
            if (rest.empty()) return fail("capture needs a file name");
            entry.capture = true;
            // The file name is the trimmed rest of the line, so it may contain spaces.
            entry.file = rest;
            out->push_back(entry);
        } else {
            return fail("unknown command " + quote_word(command));
        }
    }
    // A stable sort by frame keeps line order within a frame. Lines may therefore be written out
    // of frame order, while one frame's events still arrive in script order.
    std::stable_sort(out->begin(), out->end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return true;
}

void clear_held() {
    memset(keys_held, 0, sizeof keys_held);
    memset(buttons_held, 0, sizeof buttons_held);
}

// Without a screen surface nothing is saved; a failed write is reported on stderr and the run goes
// on.
void save_screen(const std::string& path) {
    if (!screen) return;
    if (SDL_SaveBMP(screen, path.c_str()) != 0)
        fprintf(stderr, "capture: cannot write %s: %s\n", path.c_str(), SDL_GetError());
}

} // namespace

// Tries the table, then a single capital letter, then a decimal code below SDLK_LAST. Because the
// table matches first, "5" is the digit key while "05" is code 5.
int script_key_code(const char* name) {
    if (!name || !*name) return -1;
    for (const KeyName& k : key_names)
        if (strcmp(k.name, name) == 0) return k.code;
    // Capital letters stand for their keys too ("A" is the key "a").
    if (name[1] == '\0' && isupper(static_cast<unsigned char>(name[0])))
        return tolower(static_cast<unsigned char>(name[0]));
    int code = 0;
    if (parse_int(name, 0, SDLK_LAST - 1, &code)) return code;
    return -1;
}

// A code without a name is returned in a static buffer that the next such call overwrites, so the
// result must be used before calling again.
const char* script_key_name(int code) {
    static char buf[16];
    for (const KeyName& k : key_names)
        if (k.code == code) return k.name;
    // At least two digits: a single digit is the name of a digit key ("5" is code 53), so
    // the codes 0 to 7, which have no name, are written "00" to "07".
    snprintf(buf, sizeof buf, "%02d", code);
    return buf;
}

// Parses into a local vector first, so a failed load leaves the current script, its position and
// its held state untouched.
bool script_load_text(const char* text) {
    std::vector<Entry> parsed;
    if (!text || !parse_script(text, &parsed)) return false;
    entries = std::move(parsed);
    next_entry = 0;
    frame_counter = 0;
    frame_limit = -1;
    clear_held();
    active = true;
    // A fresh virtual clock from 0, pacing by frame budgets without sleeping.
    virtual_clock_stop();
    virtual_clock_start(true);
    // Seeds with the same fixed value that record_start uses, so a replayed recording draws the
    // numbers the recorded session drew.
    srand(SCRIPT_RANDOM_SEED);
    return true;
}

bool script_load_file(const char* path) {
    const std::string name = path ? path : "(null)";
    // Opened without blocking (a fifo must not stall the start), a regular file only, its size
    // checked before it is read.
    int fd = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) {
        // With a null path no open is tried, and EINVAL supplies the reason shown.
        last_error = "cannot read " + name + " (" + strerror(path ? errno : EINVAL) + ")";
        return false;
    }
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) != 0) {
        last_error = "cannot read " + name + " (" + strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        last_error = name + " is not a regular file";
    } else if (st.st_size > SCRIPT_MAX_BYTES) {
        last_error = name + " is " + std::to_string((long long)st.st_size) +
                     " bytes, more than a script may hold (" + std::to_string(SCRIPT_MAX_BYTES) +
                     ")";
    } else if (st.st_size == 0) {
        // An empty file is an error here, although script_load_text accepts empty text as a script
        // with no entries.
        last_error = name + " is empty";
    } else {
        text.resize((size_t)st.st_size);
        size_t got = 0;
        // Reads until the size fstat reported, retrying on EINTR. An early end of file or a read
        // error leaves got short, which is reported as a changed file.
        while (got < text.size()) {
            ssize_t n = read(fd, &text[got], text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += (size_t)n;
        }
        if (got != text.size()) {
            last_error = "cannot read " + name + " (it changed while it was read)";
            text.clear();
        }
    }
    close(fd);
    // Every failure above leaves text empty, and the zero-size check makes a successful read
    // non-empty, so empty text means failure.
    if (text.empty()) return false;
    // A script is text: a NUL would end it early and silently drop what follows.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        const long line = 1 + (long)std::count(text.begin(), text.begin() + (long)nul, '\n');
        last_error = "line " + std::to_string(line) + ": a NUL byte (a script is text)";
        return false;
    }
    return script_load_text(text.c_str());
}

// Forgets the script and its held state but keeps last_error and any capture or text log settings.
void script_reset() {
    active = false;
    entries.clear();
    next_entry = 0;
    frame_counter = 0;
    frame_limit = -1;
    clear_held();
    if (record_file)
        virtual_clock_start(false); // keep the recorded session's clock running
    else
        virtual_clock_stop();
}

bool script_active() {
    return active;
}
// A negative frame switches the limit off again.
void script_set_frame_limit(int frame) {
    frame_limit = frame;
}
int script_frame() {
    return frame_counter;
}
const char* script_error() {
    return last_error.c_str();
}

unsigned int vorn_random_seed() {
    if (active || record_file) return SCRIPT_RANDOM_SEED;
    return static_cast<unsigned int>(time(nullptr));
}

// Delivers every entry due up to the current frame, including any whose frame was passed without a
// call, then counts the frame. Capture entries are skipped here, and script_capture_frame saves
// them at the next present.
void script_take_frame_events(std::vector<SDL_Event>& out) {
    out.clear();
    while (next_entry < entries.size() && entries[next_entry].frame <= frame_counter) {
        const Entry& e = entries[next_entry++];
        if (e.capture) continue;
        out.push_back(e.event);
        switch (e.event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The codes come from script_key_code, whose decimal codes stop below SDLK_LAST, the
            // size of keys_held.
            keys_held[e.event.key.keysym.sym] = e.event.type == SDL_KEYDOWN;
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            buttons_held[e.event.jbutton.button] = e.event.type == SDL_JOYBUTTONDOWN;
            break;
        default:
            break;
        }
    }
    // Once the limit is reached, every further call appends a quit after that frame's events.
    if (frame_limit >= 0 && frame_counter >= frame_limit) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        out.push_back(quit);
    }
    // After this, script_frame returns one more than the frame just delivered.
    ++frame_counter;
}

bool script_key_held(int key) {
    return key >= 0 && key < SDLK_LAST && keys_held[key];
}
bool script_button_held(int button) {
    return button >= 0 && button < 256 && buttons_held[button];
}

// --- Capture ---------------------------------------------------------------------------

void capture_every_frame(const char* dir) {
    // A null or empty dir stores "", which switches per-frame capture off; the numbering restarts
    // at 0 either way.
    capture_dir = dir ? dir : "";
    capture_count = 0;
}

void script_capture_frame() {
    if (active) {
        // The frame being presented is the one whose check_controls call came last.
        const int frame = frame_counter - 1;
        // The entries are sorted by frame, so the loop stops at the first later one. done keeps a
        // capture from being saved again if the same frame is presented twice.
        for (Entry& e : entries) {
            if (e.frame > frame) break;
            if (e.capture && !e.done && e.frame == frame) {
                save_screen(e.file);
                e.done = true;
            }
        }
    }
    if (!capture_dir.empty()) {
        char name[32];
        // For example, the eighth presented frame (count 7) goes to <dir>/frame-000007.bmp.
        snprintf(name, sizeof name, "/frame-%06ld.bmp", capture_count++);
        save_screen(capture_dir + name);
    }
    if (text_log) {
        // Swapping makes the texts drawn since the last present the comparison set for the next
        // frame.
        texts_shown.swap(texts_drawing);
        texts_drawing.clear();
    }
}

// --- Text log --------------------------------------------------------------------------

bool text_log_start(const char* path) {
    // Any earlier log is closed first; the file is truncated on opening.
    text_log_stop();
    text_log = fopen(path, "w");
    return text_log != nullptr;
}

void text_log_stop() {
    if (text_log) fclose(text_log);
    text_log = nullptr;
    texts_shown.clear();
    texts_drawing.clear();
}

void script_log_text(int x, int y, const char* text, size_t length) {
    // Nothing is logged unless a script plays, even while the log file is open.
    if (!text_log || !active) return;
    const size_t longest = 80; // the menu's scroll line is one long text
    const std::string line = std::to_string(x) + " " + std::to_string(y) + " " +
                             std::string(text, length < longest ? length : longest);
    texts_drawing.push_back(line);
    // A text with the same place and characters as one in the previously presented frame is not
    // written again. It is still kept in texts_drawing, so it stays known for the frame after.
    if (std::find(texts_shown.begin(), texts_shown.end(), line) != texts_shown.end()) return;
    // Each line is flushed at once, so the log is complete up to the last text even if the program
    // ends abruptly.
    fprintf(text_log, "%d %s\n", frame_counter - 1, line.c_str());
    fflush(text_log);
}

// --- Recording -------------------------------------------------------------------------

bool record_start(const char* path) {
    // Any earlier recording is closed first, and the file is truncated.
    record_stop();
    record_file = fopen(path, "w");
    if (!record_file) return false;
    record_frame = 0;
    fprintf(record_file, "# Vorn session recording: <frame> <event>; replay with VORN_SCRIPT\n");
    fflush(record_file);
    // A clock that is already running, such as a loaded script's, is left as it is.
    if (!virtual_clock_active()) virtual_clock_start(false);
    srand(SCRIPT_RANDOM_SEED);
    return true;
}

void record_stop() {
    if (!record_file) return;
    fclose(record_file);
    record_file = nullptr;
    // The clock stops only when no script is playing, since a script still needs it.
    if (!active) virtual_clock_stop();
}

bool record_active() {
    return record_file != nullptr;
}

void record_event(const SDL_Event& e) {
    if (!record_file) return;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys are written through script_key_name, so a code without a name appears as a
        // two-digit decimal that script_key_code reads back as the same code.
        fprintf(record_file, "%d key %s %s\n", record_frame, e.type == SDL_KEYDOWN ? "down" : "up",
                script_key_name(e.key.keysym.sym));
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        fprintf(record_file, "%d joy %s %d\n", record_frame,
                e.type == SDL_JOYBUTTONDOWN ? "down" : "up", e.jbutton.button);
        break;
    case SDL_JOYAXISMOTION:
        // Values inside the dead zone change nothing the game reads.
        if (e.jaxis.value < -AXIS_DEAD_ZONE || e.jaxis.value > AXIS_DEAD_ZONE)
            fprintf(record_file, "%d axis %d %d\n", record_frame, e.jaxis.axis, e.jaxis.value);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Any mouse button press is written as a click, and a click replays as a left button press
        // at the same position.
        fprintf(record_file, "%d click %d %d\n", record_frame, e.button.x, e.button.y);
        break;
    case SDL_QUIT:
        fprintf(record_file, "%d quit\n", record_frame);
        break;
    default:
        // Other events write nothing and skip the flush.
        return;
    }
    fflush(record_file);
}

void record_end_frame() {
    // Called once per check_controls call, so recorded frames match the script frames that
    // script_take_frame_events counts on replay.
    if (record_file) ++record_frame;
}

// --- Environment -----------------------------------------------------------------------

void script_init_from_env() {
    const char* script = getenv("VORN_SCRIPT");
    const char* record = getenv("VORN_RECORD");
    const char* capture = getenv("VORN_CAPTURE");
    const char* text = getenv("VORN_TEXT_LOG");
    // An unset or empty variable leaves its feature off, and any failure ends the program with
    // status 2. The script loads before recording starts, so record_start finds the script's clock
    // running and leaves it.
    if (script && *script) {
        if (!script_load_file(script)) {
            fprintf(stderr, "VORN_SCRIPT %s: %s\n", script, script_error());
            exit(2);
        }
    }
    if (record && *record) {
        if (!record_start(record)) {
            fprintf(stderr, "VORN_RECORD %s: cannot write the file\n", record);
            exit(2);
        }
    }
    if (capture && *capture) capture_every_frame(capture);
    if (text && *text && !text_log_start(text)) {
        fprintf(stderr, "VORN_TEXT_LOG %s: cannot write the file\n", text);
        exit(2);
    }
}
