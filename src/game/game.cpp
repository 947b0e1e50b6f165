// Play engine, message screens and play-field drawing.
//
// The engine plays one attempt at a level: it counts frames, not time, for every rule except
// the level clock (seconds of game_ticks()). The message screens (aktion) reuse the play-field
// drawing for a frozen board. Everything is plain global state, as the rest of the game.
#include "game/game.h"

#include "frontend/password.h"
#include "frontend/pause.h"
#include "game/main.h"
#include "game/map_data.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "video/gfx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// --- display globals ---------------------------------------------------------------------
int px, py, dir, animframe, offx, offy, r, explode_index;
Dissolve dissolve[16];
int explosions[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

// --- message screen tables ---------------------------------------------------------------
const char* OUCHWords[4] = {"OUCH", "DANG", "NOOO", "MEEH"};
const char* DONEWords[4] = {"DONE", "NICE", "COOL", "YEAH"};
const char* WELLDONEWords[4] = {"WELL DONE", "ADMIRABLE", "EXCELLENT", "SPLENDID!"};
const char* EndTexts[8] = {"you have done it. your mission~",  "is accomplished. all 64 levels~",
                           "are mastered and we hope it has~", "been a pleasure for you to guide~",
                           "teodin and vorn on their task.~",  "~",
                           "thanks for playing vorn~",         nullptr};
char tmp_string_c[8] = "YES~";

namespace {

constexpr int CELL = 16;
constexpr int BOARD_ROWS = 12;
constexpr int BOARD_COLS = 20;

void add_points(int points) {
    if (Player.score <= 99999) Player.score += points;
}

// The prompt shown on the waiting message screens.
void draw_prompt(int y) {
    put_text(screen, 48, y, "PRESS A BUTTON");
}

} // namespace

// --- play-field drawing ------------------------------------------------------------------

void setup_backgroundpattern() {
    const int column = static_cast<int>((curr_map - 1) / 1.5);
    r = rand() % 4;
    for (int y = 0; y < 32; y += CELL)
        for (int x = 0; x < 32; x += CELL)
            drawPic(tiles_backcurrent, x, y, CELL, CELL, tiles_back, column * CELL, r * CELL, CELL,
                    CELL);
    // The pattern is drawn opaque. Giving it a colour key that none of its pixels has keeps
    // every pixel and sends SDL's 16-pixel-wide copies down its fast keyed path instead of the
    // slow plain one (the pattern is copied for every hole of the board, every frame).
    set_opaque_key(tiles_backcurrent);
}

void draw_map(SDL_Surface* dst) {
    switch (dir) {
    case 0:
        offy = (offy + 1) & 15;
        break;
    case 1:
        offy = (offy - 1) & 15;
        break;
    case 2:
        offx = (offx - 1) & 15;
        break;
    case 3:
        offx = (offx + 1) & 15;
        break;
    default:
        break;
    }
    for (int x = 128; x <= 304; x += CELL)
        drawPic(dst, x, 32, CELL, CELL, tiles_backcurrent, offx, offy, CELL, CELL);

    for (int row = 1; row <= BOARD_ROWS; ++row) {
        for (int column = 1; column <= BOARD_COLS; ++column) {
            const MapCell& c = Map[row][column];
            const int x = (column - 1) * CELL;
            const int y = (row - 1) * CELL + 48;
            if (c.tile == TILE_HOLE) {
                drawPic(dst, x, y, CELL, CELL, tiles_backcurrent, offx, offy, CELL, CELL);
                continue;
            }
            int sheet_x;
            if (c.tile == TILE_DOUBLE) {
                sheet_x = 80 + ((column + row + animframe / 4 - 2) % 4) * CELL;
            } else if ((column == MapData.warp1_x && row == MapData.warp1_y) ||
                       (column == MapData.warp2_x && row == MapData.warp2_y)) {
                sheet_x = 80 + (animframe / 4) * CELL;
            } else {
                sheet_x = (c.kind - 1) * CELL;
            }
            drawPic(dst, x, y, CELL, CELL, tiles, sheet_x, (c.variant - 1) * CELL, CELL, CELL);
        }
    }
    draw_dissolves(dst);
}

void add_dissolve(int column, int row) {
    for (Dissolve& d : dissolve) {
        if (d.counter == 0) {
            d.counter = 1;
            d.x = column - 1;
            d.y = row - 1;
            return;
        }
    }
}

void draw_dissolves(SDL_Surface* dst) {
    for (Dissolve& d : dissolve) {
        if (d.counter <= 0) continue;
        drawPic(dst, d.x * CELL, d.y * CELL + 48, CELL, CELL, tiles, ((d.counter - 1) / 4) * CELL,
                48, CELL, CELL);
        if (++d.counter == 17) d.counter = 0;
    }
}

void add_explosion(int column, int row) {
    for (int& e : explosions) {
        if (e == -1) {
            e = column * 65536 + row * 256;
            return;
        }
    }
}

void draw_explosions(SDL_Surface* dst) {
    for (int& e : explosions) {
        if (e == -1) continue;
        const int column = e >> 16;
        const int row = (e >> 8) & 0xff;
        const int frame = e & 0xff;
        drawPic(dst, column * CELL - CELL, row * CELL + 32, CELL, CELL, tiles, frame * CELL, 32,
                CELL, CELL);
        e = frame + 1 == 8 ? -1 : e + 1;
    }
}

void draw_raster() {
    if (!raster) return;
    for (int y = 32; y <= 224; y += CELL)
        for (int x = 0; x <= 304; x += CELL)
            drawPic(screen, x, y, raster->w, raster->h, raster, 0, 0, raster->w, raster->h);
}

void show_text() {
    snprintf(tmp_string, sizeof tmp_string, "LEVEL   %02d~", curr_map);
    put_text1(screen, 144, 6, tmp_string);
    snprintf(tmp_string, sizeof tmp_string, "TIME  %02d~", MapData.time_left);
    put_text1(screen, 240, 6, tmp_string);
    snprintf(tmp_string, sizeof tmp_string, "%05d~", Player.score);
    put_text(screen, 224, 32, tmp_string);
    // One life icon per life, at most ten: the hero's face (the front view, anim cell 0).
    const int n = Player.lives < 10 ? Player.lives : 10;
    for (int i = 0; i < n; ++i)
        drawPic(screen, 288 - 16 * i, 16, CELL, CELL, anim, 0, 0, CELL, CELL);
}

// --- play engine -------------------------------------------------------------------------

namespace {

// One attempt at a level: the rules' state from one frame to the next (the level clock and the
// tiles left are MapData's, copied in at the start and out after every frame), and whether a
// quit request or the pause screen ends it after this frame. A level without a start cell puts
// the player on the border corner; the frame step reads everything outside the grid as a hole.
struct Attempt {
    rules::Attempt play;
    rules::LevelMarks level;
    bool ending = false;
};

// Runs a screen with the music ducked to a quarter of its volume and restores the volume after.
template <class Screen> int with_music_ducked(Screen screen) {
    Mix_VolumeMusic(music_volume / 4);
    const int result = screen();
    Mix_VolumeMusic(music_volume);
    return result;
}

// A message screen over the frozen board, opened with its sound.
void message_screen(int mode, int sound) {
    with_music_ducked([=] {
        play_sfx(sound);
        aktion(mode);
        return 0;
    });
}

// The sprite standing on a cell.
void place_sprite(rules::CellPos at) {
    px = at.column * CELL - CELL;
    py = at.row * CELL + 32;
}

// Set-up: the player on the start cell, the tile sheet of the level, no effects running; then
// the level-start screen.
Attempt start_attempt() {
    Attempt a;
    a.level.start = {MapData.start_x, MapData.start_y};
    a.level.pad1 = {MapData.warp1_x, MapData.warp1_y};
    a.level.pad2 = {MapData.warp2_x, MapData.warp2_y};
    a.play.at = a.level.start;
    place_sprite(a.play.at);
    dir = 0;
    setup_backgroundpattern();
    if (classic_mode)
        tiles = classic_tiles;
    else
        tiles = curr_map > maxmap / 2 ? tiles2 : tiles1;
    for (int& e : explosions)
        e = -1;
    for (Dissolve& d : dissolve)
        d.counter = 0;
    aktion(AKTION_START);
    a.play.time_left = MapData.time_left;
    a.play.tiles_left = MapData.tiles_left;
    return a;
}

// Steps 1 and 2: poll the controls (a pointer press lands in x, y); a quit request or the
// pause screen's restart and main-menu choices end the attempt after this frame.
void poll_and_pause(Attempt& a, int& x, int& y) {
    const unsigned bits = check_controls(&x, &y, 0, 0, 0, nullptr);
    animframe = (animframe + 1) % 16;
    if (bits & CTRL_QUIT) {
        quit_vorn = 1;
        a.ending = true;
    }
    if (!(bits & (CTRL_SELECT | CTRL_START | CTRL_PAUSE))) return;
    play_sfx(SFX_PAUSE);
    const int choice = with_music_ducked(pause);
    if (choice == PAUSE_RESTART && Player.lives > 1) {
        Player.lives -= 1;
        cont = 2;
        a.ending = true;
    } else if (choice == PAUSE_MAINMENU) {
        Player.lives = 0;
        cont = 0;
        a.ending = true;
    }
}

// Step 3: the move a pointer press steers: one near the player, outside its centre square.
int pointer_move(int x, int y) {
    if (x == -1 || y < 48 || x < px - 16 || x > px + 32 || y < py - 16 || y > py + 32)
        return MOVE_NONE;
    const int dx = x - px - 8;
    const int dy = y - py - 8;
    const int adx = dx < 0 ? -dx : dx;
    const int ady = dy < 0 ? -dy : dy;
    if (adx <= 10 && ady <= 10) return MOVE_NONE;
    if (ady > adx) return dy < 0 ? MOVE_UP : MOVE_DOWN;
    return dx < 0 ? MOVE_LEFT : MOVE_RIGHT;
}

// Step 5: the whole screen.
void draw_play_frame() {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    draw_map(screen);
    drawPic(screen, 0, 0, 320, 48, top, 0, 0, 320, 48);
    drawPic(screen, px, py, CELL, CELL, anim, dir * CELL, 0, CELL, CELL);
    draw_explosions(screen);
    show_text();
}

// The move the player chooses while standing: the first of up, down, left, right that the
// pointer steers or a held control asks for.
int chosen_move(int pointer, int held) {
    if (pointer == MOVE_UP || (held & CTRL_UP)) return MOVE_UP;
    if (pointer == MOVE_DOWN || (held & CTRL_DOWN)) return MOVE_DOWN;
    if (pointer == MOVE_LEFT || (held & CTRL_LEFT)) return MOVE_LEFT;
    if (pointer == MOVE_RIGHT || (held & CTRL_RIGHT)) return MOVE_RIGHT;
    return MOVE_NONE;
}

// A tile that turned single is drawn as one from now on.
void draw_as_single(rules::CellPos at) {
    Map[at.row][at.column].kind = 1;
    Map[at.row][at.column].variant = 1;
}

// Steps 6 to 9 are the rules' frame step; what it did is shown and heard here, in its order:
// the clock's last seconds beep, the sprite travels 3, 3, 3, 3 and 4 pixels a move and faces
// its way, tiles dissolve or flash, and cleared tiles score.
void show_frame(int travelled, const rules::FrameEvents& events) {
    if (travelled != MOVE_NONE) {
        px += rules::move_dx(travelled) * 3;
        py += rules::move_dy(travelled) * 3;
    }
    for (const rules::Event& e : events) {
        switch (e.kind) {
        case rules::EVENT_SECOND:
            if (e.detail <= 5) play_sfx(SFX_BEEP1);
            break;
        case rules::EVENT_WALK:
            play_sfx(SFX_WALK);
            dir = rules::move_facing(e.detail);
            break;
        case rules::EVENT_ALARM:
            play_sfx(SFX_ALARM);
            break;
        case rules::EVENT_GIVE_WAY:
            if (e.detail == rules::TILE_VANISHES)
                add_dissolve(e.at.column, e.at.row);
            else
                draw_as_single(e.at);
            break;
        case rules::EVENT_ARRIVE:
            px += rules::move_dx(e.detail);
            py += rules::move_dy(e.detail);
            break;
        case rules::EVENT_TELEPORT:
            place_sprite(e.at);
            play_sfx(SFX_BEEP4);
            break;
        case rules::EVENT_PUSH:
            play_sfx(SFX_BEEP3);
            dir = rules::move_facing(e.detail);
            break;
        case rules::EVENT_TILE_PASS:
            if (e.detail == rules::TILE_VANISHES) {
                add_dissolve(e.at.column, e.at.row);
            } else {
                draw_as_single(e.at);
                add_explosion(e.at.column, e.at.row);
                play_sfx(SFX_EXPLODE);
            }
            add_points(rules::tile_pass_points(e.detail));
            break;
        default:
            break;
        }
    }
}

// Step 10: the end of the attempt the frame step found (fell off, won, time up), with its
// message screen. True when the attempt is over.
bool attempt_over(int outcome) {
    switch (outcome) {
    case rules::ATTEMPT_FELL:
        Player.lives = Player.lives - 1 + Player.infinite_lives;
        Player.flawless = 0;
        explode_index = 0;
        message_screen(AKTION_FELL, SFX_EXPLODE2);
        return true;
    case rules::ATTEMPT_WON:
        if (Player.flawless == 1) Player.lives += 1;
        message_screen(AKTION_WON, SFX_LEVEL_OVER_WIN);
        add_points(rules::win_points(MapData.time_left));
        curr_map += 1;
        if (curr_map == maxmap + 1) curr_map = 1;
        return true;
    case rules::ATTEMPT_TIME_UP:
        Player.lives = Player.lives - 1 + Player.infinite_lives;
        message_screen(AKTION_TIMEUP, SFX_LEVEL_OVER_DIE);
        return true;
    default:
        return false;
    }
}

} // namespace

void engine() {
    Attempt a = start_attempt();
    if (quit_vorn) return;
    initFPS();
    for (;;) {
        int x = -1, y = -1;
        poll_and_pause(a, x, y);
        const int pointer = pointer_move(x, y);
        if (quit_vorn) return; // a quit request ends the attempt before anything is drawn
        draw_play_frame();
        rules::FrameInput in;
        in.second = game_ticks() / 1000;
        in.move = chosen_move(pointer, get_controls());
        const int travelling = a.play.moving;
        const rules::FrameEvents events = rules::step(&Map[0][0], a.play, a.level, in);
        MapData.time_left = a.play.time_left;
        MapData.tiles_left = a.play.tiles_left;
        show_frame(travelling, events);
        if (attempt_over(events.outcome)) return;
        GFX_Flip(screen);
        controlFPS();
        if (a.ending) return;
    }
}

// --- message screens ---------------------------------------------------------------------

namespace {

// The level-start screen: its picture and, from level 2 on, the level's password (which
// becomes the password the game remembers).
void draw_start_message(bool blink) {
    drawPic(screen, 0, 0, 320, 240, letsgo, 0, 0, 320, 240);
    if (blink) draw_prompt(208);
    if (curr_map > 1 && curr_map <= 64) {
        memcpy(last_pw, pw[curr_map - 1], 4);
        last_pw[4] = '\0';
        put_text1(screen, 4, 8, "PASSWORD~");
        snprintf(tmp_string, sizeof tmp_string, "%s~", last_pw);
        put_text1(screen, 4, 20, tmp_string);
    }
}

// The level-won screen; after the last level, the end text (and the game is finished).
void draw_won_message(int word, bool blink) {
    if (curr_map != maxmap) {
        if (Player.flawless == 1)
            put_text_large(screen, 20, 120, WELLDONEWords[word]);
        else
            put_text_large(screen, 100, 120, DONEWords[word]);
        if (blink) draw_prompt(208);
        return;
    }
    drawPic(screen, 0, 0, 320, 240, vornmenu, 0, 0, 320, 240);
    fin = 1;
    cont = 0;
    for (int i = 0; EndTexts[i]; ++i) {
        const int len = static_cast<int>(strlen(EndTexts[i]));
        put_text1(screen, 164 - 4 * len, 128 + 12 * i, EndTexts[i]);
    }
    if (blink) draw_prompt(216);
}

// One frame of a message screen: the frozen board (or only the status bar), then the mode's
// words and pictures. `word` picks from the word tables.
void draw_message(int mode, int word, bool blink) {
    if (mode == AKTION_TIMEUP || mode == AKTION_FELL || mode == AKTION_WON) {
        draw_map(screen);
        draw_raster();
        drawPic(screen, 0, 0, 320, 48, top, 0, 0, 320, 48);
        dir = 5;
    } else {
        drawPic(screen, 0, 0, 320, 48, top, 0, 0, 320, 48);
    }
    show_text();

    switch (mode) {
    case AKTION_TIMEUP:
        put_text_large(screen, 48, 120, "TIME UP");
        if (blink) draw_prompt(208);
        break;
    case AKTION_FELL:
        drawPic(screen, px, py, CELL, CELL, tiles, explode_index * CELL, 32, CELL, CELL);
        if (explode_index <= 7) explode_index++;
        put_text_large(screen, 96, 120, OUCHWords[word]);
        if (blink) draw_prompt(208);
        break;
    case AKTION_START:
        draw_start_message(blink);
        break;
    case AKTION_WON:
        draw_won_message(word, blink);
        break;
    case AKTION_GAMEOVER:
        drawPic(screen, 0, 0, 320, 240, gameover, 0, 0, 320, 240);
        put_text(screen, 2, 192, "CONTINUE~");
        put_text1(screen, 2, 216, tmp_string_c);
        break;
    default:
        break;
    }
}

// One frame's input on a message screen: a confirm ends it (and opens the game-over question
// when the lives are gone), up/left and down/right answer the continue question. True when the
// screen ends after this frame.
bool message_input(int mode) {
    int x = -1, y = -1;
    const unsigned bits = check_controls(&x, &y, 0, 0, 0, nullptr);
    bool done = false;
    if (bits & CTRL_QUIT) {
        quit_vorn = 1;
        done = true;
    }

    // Confirm: once for a pointer press, once more for select or start.
    const int confirms = (x != -1 ? 1 : 0) + ((bits & (CTRL_SELECT | CTRL_START)) ? 1 : 0);
    for (int i = 0; i < confirms; ++i) {
        if (mode == AKTION_WON) Player.flawless = 1;
        if (Player.lives <= 0 && end_game == 0) {
            end_game = 1;
            play_sfx(SFX_LEVEL_OVER_DIE);
            aktion(AKTION_GAMEOVER);
        }
        done = true;
    }

    // The continue answer; "no" wins when both come in one frame.
    if (bits & (CTRL_UP | CTRL_LEFT)) {
        strcpy(tmp_string_c, "YES~");
        play_sfx(SFX_SELECT);
        cont = 1;
    }
    if (bits & (CTRL_DOWN | CTRL_RIGHT)) {
        strcpy(tmp_string_c, "NO~");
        play_sfx(SFX_SELECT);
        cont = 0;
    }
    // The end of the game always leads to the title menu, even when a yes came in the
    // very frame that confirmed the end text.
    if (mode == AKTION_WON && curr_map == maxmap) cont = 0;
    return done;
}

} // namespace

void aktion(int mode) {
    const int word = static_cast<int>(game_ticks() & 3);
    strcpy(tmp_string_c, "YES~");
    cont = 1;
    initFPS();
    int blink = 1;
    int blink_count = 0;
    for (;;) {
        blink_count = (blink_count + 1) % 8;
        if (blink_count == 0) blink ^= 1;
        draw_message(mode, word, blink != 0);
        const bool done = message_input(mode);
        if (quit_vorn) break;
        GFX_Flip(screen);
        controlFPS();
        if (done) break;
    }
    setup_backgroundpattern();
}
