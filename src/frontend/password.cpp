// Level passwords, the cheat codes, the password screen and the level chooser.
#include "frontend/password.h"

#include "game/main.h"
#include "platform/config.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "video/gfx.h"

#include <cstdio>
#include <cstring>

// Entry n - 1 is the password of level n. Only the first `maxmap` (48) are ever accepted.
const char pw[64][5] = {
    "BEBV", "JEKM", "POPO", "FUFC", "JEXU", "VOVJ", "KORM", "BIVK", //
    "NUPE", "VUTZ", "PODI", "FELJ", "FIBK", "RUWR", "MEFX", "JIGS", //
    "NOHC", "BYVA", "XERU", "WOFD", "TAPA", "DOKR", "BUBX", "WERF", //
    "SELY", "BYSS", "TODB", "XYZF", "XETJ", "WACD", "XYSY", "LOXE", //
    "NYFK", "SENA", "TEBX", "BYMN", "HIBA", "BOVJ", "TYDP", "PELN", //
    "CORF", "DYBO", "CIFV", "RAZR", "FEKG", "JEJK", "VECW", "VEJR", //
    "ZENF", "XIMI", "LOCF", "NAHI", "MURN", "HIDA", "GUJS", "MUKO", //
    "JYMI", "BYVH", "HYXY", "JUJL", "ROSX", "NYZF", "DUNC", "POVP", //
};
// The first four characters of DEFAULT_PASSWORD, followed by a terminator.
char last_pw[5] = {DEFAULT_PASSWORD[0], DEFAULT_PASSWORD[1], DEFAULT_PASSWORD[2],
                   DEFAULT_PASSWORD[3], '\0'};

namespace {

// Zero means editing continues; any other value is shown for a second and then ends the screen.
enum PwResult { PW_EDITING = 0, PW_LEVEL = 1, PW_INVALID = 2, PW_CHEAT = 3, PW_CLASSIC = 4 };

// Looks `text` up among the level passwords in play; sets curr_map on a match.
int lookup_level(const char* text) {
    // The result stays PW_EDITING only when no password is in play (maxmap of 0 or less);
    // otherwise it becomes INVALID unless some entry matched, and a later match would overwrite
    // curr_map.
    int result = PW_EDITING;
    // The second bound keeps the scan inside the 64-entry table even if maxmap were larger.
    for (int i = 0; i < maxmap && i < 64; i++) {
        result = result == PW_LEVEL ? PW_LEVEL : PW_INVALID;
        if (strcmp(pw[i], text) == 0) {
            curr_map = i + 1;
            result = PW_LEVEL;
        }
    }
    return result;
}

// The three cheats that change the player record; 0 when `text` is none of them.
int try_player_cheat(const char* text) {
    // Each cheat changes one Player field; enter_pw clears all three on entry, so only a code
    // typed in this visit applies.
    if (strcmp(text, "BIRK") == 0) {
        Player.bonus_lives = 3;
        return PW_CHEAT;
    }
    if (strcmp(text, "FUMO") == 0) {
        Player.infinite_lives = 1;
        return PW_CHEAT;
    }
    if (strcmp(text, "GADE") == 0) {
        Player.time_bonus = 999;
        return PW_CHEAT;
    }
    return PW_EDITING;
}

int validate_by_button(const char* text) {
    int result = try_player_cheat(text);
    if (result) return result;
    // The classic code is checked only on the button path: it sets classic_mode and switches music
    // before any level lookup.
    if (strcmp(text, "HWIP") == 0) {
        classic_mode = 1;
        play_music(2, -1);
        return PW_CLASSIC;
    }
    return lookup_level(text);
}

// A touch outside the letters confirms too, but knows nothing of the classic code.
int validate_by_touch(const char* text) {
    int result = try_player_cheat(text);
    if (result) return result;
    return lookup_level(text);
}

void draw_verdict(int result) {
    switch (result) {
    case PW_LEVEL: {
        char line[32];
        // The x position follows the text length: "LEVEL 12" has 8 characters and starts at x =
        // 96.
        int len = snprintf(line, sizeof line, "LEVEL %d", curr_map);
        put_text(screen, 160 - 8 * len, 190, line);
        break;
    }
    case PW_INVALID:
        put_text(screen, 88, 190, "NOT VALID");
        break;
    case PW_CHEAT:
        put_text(screen, 96, 190, "CHEATER!~");
        break;
    case PW_CLASSIC:
        put_text(screen, 64, 190, "INDEED HWIP!~");
        break;
    default:
        return;
    }
    // Every verdict except a level match adds the notice that the menu follows.
    if (result != PW_LEVEL) put_text1(screen, 76, 210, "RETURNING TO MENU NOW~");
}

} // namespace

void password_edit_step(PasswordEdit& e, int key, int held, bool same_column_tap) {
    // The countdown set by a held-control action skips the whole step, so a key typed in those
    // frames is dropped as well.
    if (e.repeat > 0) {
        e.repeat--;
        return;
    }
    char* text = e.text;
    int& cursor = e.cursor;
    if (key != -1) {
        int c = key;
        // Lower-case letters fold to upper case; at cursor 4, to the right of the last letter,
        // typed letters are ignored.
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c >= 'A' && c <= 'Z' && cursor <= 3) {
            text[cursor] = (char)c;
            play_sfx(SFX_SELECT);
            cursor++;
        }
    }
    // Deletes the letter left of the cursor (or the first letter at 0) and closes the gap; "ABCD"
    // with the cursor at 2 becomes "ACD " with the cursor at 1, and at cursor 4 only the last
    // letter becomes a space.
    if (key == 127 || key == 8) {
        if (cursor <= 3) {
            int from = cursor == 0 ? 0 : cursor - 1;
            memmove(text + from, text + from + 1, (size_t)(3 - from));
        }
        text[3] = ' ';
        if (cursor > 0) cursor--;
    }
    bool acted = true;
    // Up steps back through the alphabet with A wrapping to Z; down or a tap on the current letter
    // steps forward with Z wrapping to A. At cursor 4 both branches are skipped and only left or
    // right can act.
    if ((held & CTRL_UP) && cursor <= 3) {
        char& c = text[cursor];
        c = c > 'A' ? (char)(c - 1) : 'Z';
    } else if (((held & CTRL_DOWN) || same_column_tap) && cursor <= 3) {
        char& c = text[cursor];
        c = c <= 'Y' ? (char)(c + 1) : 'A';
    } else if (held & CTRL_LEFT) {
        if (cursor > 0) cursor--;
    } else if (held & CTRL_RIGHT) {
        if (cursor < 4) cursor++;
    } else {
        acted = false;
    }
    if (acted) {
        play_sfx(SFX_SELECT);
        // Five idle frames follow each held action, so a control held down repeats every sixth
        // frame.
        e.repeat = 5;
    }
}

// The last matching password wins; without a match, curr_map keeps its value.
void check_lastpw() {
    for (int i = 0; i < maxmap && i < 64; i++)
        if (strcmp(pw[i], last_pw) == 0) curr_map = i + 1;
}

void enter_pw() {
    static const char* const cursor_marks[5] = {".    ", " .   ", "  .  ", "   . ", "    ."};
    // Cheats from an earlier visit are cleared, so only one typed now counts.
    Player.bonus_lives = 0;
    Player.infinite_lives = 0;
    Player.time_bonus = 0;
    PasswordEdit edit;
    char* text = edit.text;
    int& cursor = edit.cursor;
    int result = PW_EDITING;
    bool quit = false;
    initFPS();
    for (;;) {
        // Reset before polling so that a key not reported this frame reads as -1.
        last_key = -1;
        int tx = -1, ty = -1;
        unsigned flags = check_controls(&tx, &ty, 0, 0, 0, nullptr);
        if (flags & CTRL_QUIT) quit = true;

        bool same_column_tap = false;
        if (tx != -1) {
            // The letters span x 130..190 in 15-pixel columns 0..4, and x 190 gives column 4, the
            // slot right of the last letter; a touch anywhere else submits the text.
            if (tx >= 130 && tx <= 190 && ty >= 160 && ty <= 192) {
                int column = (tx - 130) / 15;
                if (column == cursor)
                    same_column_tap = true;
                else
                    cursor = column;
            } else {
                result = validate_by_touch(text);
            }
        }
        // Evaluated after the touch, so a button in the same frame overrides the touch verdict.
        if (flags & (CTRL_START | CTRL_SELECT)) result = validate_by_button(text);
        if (quit_vorn == 1) return;

        // Held controls are read only in frames that may act on them.
        int held = edit.repeat == 0 ? get_controls() : 0;
        password_edit_step(edit, last_key, held, same_column_tap);

        drawPic(screen, 0, 0, 320, 240, vornmenu, 0, 0, 320, 240);
        drawPic(screen, 108, 148, 104, 24, scoreboard, 0, 0, 104, 24);
        put_text(screen, 96, 128, "PASSWORD~");
        put_text(screen, 128, 152, text);
        // The cursor runs 0..4, matching the five mark strings.
        put_text(screen, 128, 176, cursor_marks[cursor]);
        draw_verdict(result);
        GFX_Flip(screen);
        controlFPS();
        // The verdict frame is already on screen, so the one-second delay keeps it visible before
        // returning.
        if (result != PW_EDITING) {
            game_delay(1000);
            return;
        }
        if (quit) return;
    }
}

void select_level() {
    // The level offered starts from the current level and is written back to curr_map every frame.
    int level = curr_map;
    initFPS();
    for (;;) {
        unsigned flags = check_controls(nullptr, nullptr, 0, 0, 0, nullptr);
        bool done = (flags & (CTRL_QUIT | CTRL_START | CTRL_SELECT)) != 0;
        // Read every frame without a repeat delay, so holding a direction moves one level per
        // frame.
        int held = get_controls();
        if (screen) SDL_FillRect(screen, nullptr, 0);
        put_text(screen, 10, 10, "SELECT");
        // Set before this frame's change, so on leaving, curr_map is the level drawn in the last
        // frame and that frame's step is not applied.
        curr_map = level;
        char line[32];
        snprintf(line, sizeof line, "LEVEL: %d", level);
        put_text(screen, 10, 26, line);
        if (held & CTRL_UP) {
            level++;
            // Up wraps from maxmap to 1 and down wraps from 1 to maxmap.
            if (level == maxmap + 1) level = 1;
        } else if (held & CTRL_DOWN) {
            level--;
            if (level == 0) level = maxmap;
        }
        GFX_Flip(screen);
        controlFPS();
        if (done) return;
    }
}
