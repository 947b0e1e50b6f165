// High-score table: placing a score, the name entry, the table screen and the vorn.hi file.
#include "frontend/highscores.h"

#include "frontend/menu.h"
#include "game/main.h"
#include "platform/bytes.h"
#include "platform/config.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "video/gfx.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int high_scores[6];
char high_names[6][7];
const char* hiscore_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";

namespace {

constexpr int HI_FILE_SIZE = 66; // six little-endian 32-bit scores, six 7-byte name slots

const char* hi_path() {
    return filename(configFolder, "vorn", "hi");
}

// Position of `c` in the name alphabet, or -1.
int letter_index(char c) {
    if (c == 0) return -1;
    const char* p = strchr(hiscore_letters, c);
    return p ? (int)(p - hiscore_letters) : -1;
}

// Copies a name slot as a text: up to and including its NUL, never past the 7-byte slot.
void copy_name_slot(char* dst, const char* src) {
    size_t len = strnlen(src, 7);
    memcpy(dst, src, len < 7 ? len + 1 : 7);
}

} // namespace

namespace {

// A vorn.hi that exists but is not a table (wrong size, not a plain file, unreadable) is the
// player's file all the same: it is never replaced by the default table. Only when a new score
// was entered is it moved aside (vorn.hi.bad, vorn.hi.bad.1, ...) and the new table written.
//
// Scores entered in this run and not yet saved. A save merges them into the table found on
// disk at that moment, under the save lock, so that two games sharing the folder keep each
// other's scores.
struct Entry {
    int score;
    char name[7];
};
std::vector<Entry> unsaved;

enum class DiskTable { NONE, TABLE, OTHER };

// Reads the table at `path` into `scores`/`names` when it is one. NONE: no file or an empty
// one (nothing to keep); OTHER: something that is not a table (`why` says what).
DiskTable read_table(const char* path, int* scores, char (*names)[7], std::string* why) {
    // Non-blocking, so that a fifo or a device under that name cannot stall the game.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return DiskTable::NONE;
        if (why) *why = std::string("cannot be read (") + strerror(errno) + ")";
        return DiskTable::OTHER;
    }
    // The size is checked before anything is read: a table is exactly 66 bytes.
    struct stat st {};
    unsigned char buf[HI_FILE_SIZE];
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == HI_FILE_SIZE;
    if (ok) {
        size_t got = 0;
        while (got < sizeof buf) {
            ssize_t n = read(fd, buf + got, sizeof buf - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += (size_t)n;
        }
        ok = got == sizeof buf;
    }
    close(fd);
    if (!ok) {
        if (S_ISREG(st.st_mode) && st.st_size == 0) return DiskTable::NONE;
        if (why) *why = "is not a high-score table";
        return DiskTable::OTHER;
    }
    for (int i = 0; i < 6; i++)
        scores[i] = read_le32(buf + 4 * i);
    memcpy(names, buf + 24, 42);
    return DiskTable::TABLE;
}

// Places `score` as a new entry would be placed: below every entry it does not beat. The
// place (0..5), or -1 when it earns none.
int place_score(int* scores, char (*names)[7], int score, const char* name) {
    int place = -1;
    for (int i = 0; i < 6; i++) {
        if (score > scores[i]) {
            place = i;
            break;
        }
    }
    if (place < 0) return -1;
    for (int k = 4; k >= place; k--) {
        scores[k + 1] = scores[k];
        copy_name_slot(names[k + 1], names[k]);
    }
    scores[place] = score;
    if (name) memcpy(names[place], name, 7);
    return place;
}

} // namespace

void read_highscores() {
    unsaved.clear();
    const char* path = hi_path();
    std::string why;
    if (read_table(path, high_scores, high_names, &why) == DiskTable::OTHER)
        fprintf(stderr, "%s %s; the default table is shown and the file is left as it is\n", path,
                why.c_str());
}

void write_highscores() {
    const std::string path = hi_path();
    SaveLock lock(path.c_str());
    int scores[6];
    char names[6][7];
    const DiskTable found = read_table(path.c_str(), scores, names, nullptr);
    if (found == DiskTable::TABLE) {
        // Another game may have saved since this one read the table: this run's new entries
        // join the table on disk, which then is this run's table too.
        if (unsaved.empty()) return;
        int place = -1;
        for (const Entry& e : unsaved)
            place = place_score(scores, names, e.score, e.name);
        memcpy(high_scores, scores, sizeof scores);
        memcpy(high_names, names, sizeof names);
        // The last entry is the one the table screen marks (if it still has a place).
        if (got_highscore) got_highscore = place + 1;
    } else if (found == DiskTable::OTHER) {
        if (unsaved.empty()) return; // the player's file stays as it was found
        // A new score replaces the file; the rejected one is kept beside it first.
        if (!keep_aside(path.c_str())) {
            report_save_failure("the high scores", path.c_str());
            return;
        }
    }
    unsigned char buf[HI_FILE_SIZE];
    for (int i = 0; i < 6; i++) {
        uint32_t v = (uint32_t)high_scores[i];
        for (int b = 0; b < 4; b++)
            buf[4 * i + b] = (unsigned char)(v >> (8 * b));
    }
    memcpy(buf + 24, high_names, 42);
    if (write_file_atomic(path.c_str(), buf, sizeof buf) != 0) {
        report_save_failure("the high scores", path.c_str());
        return;
    }
    unsaved.clear();
}

int check_highscore(int score) {
    int place = -1;
    for (int i = 0; i < 6; i++) {
        if (score > high_scores[i]) {
            place = i;
            break;
        }
    }
    if (place < 0) return 0;
    for (int k = 4; k >= place; k--) {
        high_scores[k + 1] = high_scores[k];
        copy_name_slot(high_names[k + 1], high_names[k]);
    }
    high_scores[place] = score;
    enter_highscore(place);
    Entry entry{score, {}};
    memcpy(entry.name, high_names[place], 7);
    unsaved.push_back(entry);
    return place + 1;
}

void name_edit_step(NameEdit& e, int key, int held, bool same_column_tap) {
    char* name = e.name;
    int& cursor = e.cursor;
    // Typed characters and deletion act whatever the repeat counter says.
    if (key >= 0 && key <= 254 && isprint(key) && cursor <= 5) {
        char c = (char)toupper(key);
        if (letter_index(c) >= 0) name[cursor++] = c;
    }
    if (key == 127 || key == 8) {
        if (cursor <= 5) {
            int from = cursor == 0 ? 0 : cursor - 1;
            memmove(name + from, name + from + 1, (size_t)(5 - from));
        }
        name[5] = ' ';
        if (cursor > 0) cursor--;
    }
    if (e.repeat > 0) {
        e.repeat--;
        return;
    }
    const int n = (int)strlen(hiscore_letters);
    bool acted = false;
    if ((held & CTRL_UP) && cursor <= 5) {
        int at = letter_index(name[cursor]);
        if (at >= 0) {
            name[cursor] = hiscore_letters[(at + n - 1) % n];
            acted = true;
        }
    } else if (((held & CTRL_DOWN) || same_column_tap) && cursor <= 5) {
        int at = letter_index(name[cursor]);
        if (at >= 0) {
            name[cursor] = hiscore_letters[(at + 1) % n];
            acted = true;
        }
    } else if (held & CTRL_LEFT) {
        if (cursor > 0) cursor--;
        acted = true;
    } else if (held & CTRL_RIGHT) {
        if (cursor < 6) cursor++;
        acted = true;
    }
    if (acted) {
        play_sfx(SFX_SELECT);
        e.repeat = 5;
    }
}

void enter_highscore(int index) {
    static const char* const cursor_marks[7] = {".      ", " .     ", "  .    ", "   .   ",
                                                "    .  ", "     . ", "      ."};
    if (index < 0 || index > 5) return;
    char score_text[16];
    int score_len = snprintf(score_text, sizeof score_text, "%d", high_scores[index]);
    char* name = high_names[index];
    memcpy(name, "      ", 7);
    int cursor = 0, repeat = 0;
    initFPS();
    for (;;) {
        last_key = -1;
        int tx = -1, ty = -1;
        unsigned flags = check_controls(&tx, &ty, 0, 0, 0, nullptr);
        bool quit = (flags & CTRL_QUIT) != 0;

        bool same_column_tap = false;
        if (tx != -1) {
            if (tx < 115 || tx > 205 || ty < 160 || ty > 192) return;
            int column = (tx - 115) / 15;
            if (column == cursor)
                same_column_tap = true;
            else
                cursor = column;
        }
        if ((flags & (CTRL_START | CTRL_SELECT)) || quit_vorn == 1) return;
        int held = get_controls();

        NameEdit edit{name, cursor, repeat};
        name_edit_step(edit, last_key, held, same_column_tap);
        cursor = edit.cursor;
        repeat = edit.repeat;

        drawPic(screen, 0, 0, 320, 240, vornmenu, 0, 0, 320, 240);
        drawPic(screen, 108, 196, 104, 24, scoreboard, 0, 0, 104, 24);
        put_text(screen, 64, 128, "NEW HIGHSCORE");
        put_text(screen, 160 - 8 * score_len, 152, score_text);
        put_text(screen, 80, 176, "ENTER NAME");
        put_text(screen, 112, 200, name);
        put_text(screen, 112, 216, cursor_marks[cursor]);
        GFX_Flip(screen);
        controlFPS();
        if (quit) return;
    }
}

// One line of the table: place, score and name (up to its NUL, never past its slot).
void format_highscore_line(char* out, size_t size, int i, bool hide_place) {
    if (hide_place)
        snprintf(out, size, "   %10d %.7s~", high_scores[i], high_names[i]);
    else
        snprintf(out, size, "%02d %10d %.7s~", i + 1, high_scores[i], high_names[i]);
}

void show_highscores() {
    uint32_t start = game_ticks();
    initFPS();
    int blink = 0, counter = 0;
    for (;;) {
        if ((uint32_t)(game_ticks() - start) > 29999) break;
        unsigned flags = check_controls(nullptr, nullptr, 0, 0, 0, nullptr);
        drawPic(screen, 0, 0, 320, 240, vornmenu, 0, 0, 320, 240);
        put_text(screen, 80, 118, "HIGHSCORES");
        for (int i = 0; i < 6; i++) {
            format_highscore_line(tmp_string, sizeof tmp_string, i,
                                  got_highscore == i + 1 && blink == 1);
            put_text1(screen, 80, 140 + 12 * i, tmp_string);
        }
        put_scrolltext();
        GFX_Flip(screen);
        controlFPS();
        counter = (counter + 1) & 7;
        if (counter == 0) blink = 1 - blink;
        if (flags != 0) break;
    }
    got_highscore = 0;
}
