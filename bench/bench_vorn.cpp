// Speed of the frame path: the five scaling filters against a plain 640 x 480 frame copy, the
// drawing of one frame of play, and start-up's archive loading.
//
// The filter benchmarks scale a frame of play drawn by the game's own drawing code (draw_map,
// the status bar, the player, explosions, show_text). Pictures and the level come from the
// built game data when it is there; otherwise stand-in pictures made here in the same 5-6-5
// format, colour-keyed and RLE-accelerated like the loaded ones, and a board laid out here.
// The context block of the output says which ("pictures", "level").
//
// After the table, the median CPU time of every benchmark is printed as a multiple of
// BM_memcpy_frame, next to its goal.
#include "game/game.h"
#include "game/main.h"
#include "game/map_data.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "resources/winzda.h"
#include "video/gfx.h"
#include "video/scaling.h"

#include "report.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFrameBytes = 640 * 480 * 2; // 614,400

// ---- the world a frame of play is drawn from ---------------------------------------------

bool world_ready = false;
bool world_from_game = false;       // init_vorn ran on the built game data
std::vector<SDL_Surface*> standins; // surfaces made here, freed on tear-down

uint16_t rgb(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
constexpr uint16_t kKey = 0xF81F; // magenta in 5-6-5

SDL_Surface* new565(int w, int h) {
    return SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
}
void put(SDL_Surface* s, int x, int y, uint16_t v) {
    reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = v;
}
SDL_Surface* keyed(SDL_Surface* s) {
    SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, kKey);
    return s;
}
SDL_Surface* standin(SDL_Surface* s) {
    standins.push_back(s);
    return s;
}

// A 16 x 16 tile with a light top-left edge, a dark bottom-right edge and some texture.
void draw_tile(SDL_Surface* s, int ox, int oy, uint16_t base, uint16_t light, uint16_t dark,
               unsigned seed, int holes) {
    std::mt19937 rng(seed);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint16_t v = base;
            if (x == 0 || y == 0)
                v = light;
            else if (x == 15 || y == 15)
                v = dark;
            else if (rng() % 7 == 0)
                v = dark;
            else if (rng() % 11 == 0)
                v = light;
            if (holes && static_cast<int>(rng() % 16) < holes) v = kKey;
            put(s, ox + x, oy + y, v);
        }
}

// Glyph-like cells: a few strokes on a transparent background.
SDL_Surface* make_font(int cell, int cells, bool row) {
    SDL_Surface* s = new565(row ? cell * cells : cell, row ? cell : cell * cells);
    std::mt19937 rng(cell * 7 + cells);
    for (int c = 0; c < cells; ++c) {
        const int ox = row ? c * cell : 0, oy = row ? 0 : c * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                bool ink =
                    (x == cell / 4 || y == cell / 4 || x == cell - 2 || (x + y + c) % 5 == 0) &&
                    x < cell - 1 && y < cell - 1 && rng() % 3;
                put(s, ox + x, oy + y, ink ? rgb(255, 255 - 4 * y, 200) : kKey);
            }
    }
    return keyed(s);
}

void make_standin_pictures() {
    if (!tiles) {
        SDL_Surface* s = standin(new565(144, 64));
        SDL_FillRect(s, nullptr, kKey);
        const uint16_t base[9] = {rgb(150, 120, 90), rgb(120, 120, 140), rgb(90, 140, 90),
                                  rgb(140, 100, 60), rgb(60, 100, 140),  rgb(170, 170, 60),
                                  rgb(60, 170, 170), rgb(170, 60, 170),  rgb(200, 200, 220)};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 9; ++col) {
                const uint16_t b = base[(row * 3 + col) % 9];
                const int holes = row == 2   ? (col % 9) + 2
                                  : row == 3 ? col * 3
                                             : 0; // explosions, dissolves
                if (row == 3 && col > 3) continue;
                draw_tile(s, col * 16, row * 16, b, static_cast<uint16_t>(b | 0x8410),
                          static_cast<uint16_t>((b >> 1) & 0x7BEF), row * 16 + col, holes);
            }
        tiles = tiles1 = keyed(s);
    }
    if (!tiles_back) {
        SDL_Surface* s = standin(new565(512, 64));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 512; ++x)
                put(s, x, y,
                    rgb(10 + (x / 16) * 2, 20 + ((x + y) & 15),
                        40 + (y / 16) * 10 + ((x ^ y) & 7)));
        tiles_back = s;
    }
    if (!tiles_backcurrent) {
        const SDL_PixelFormat* f = screen->format;
        tiles_backcurrent = standin(SDL_CreateRGBSurface(0, 32, 32, f->BitsPerPixel, f->Rmask,
                                                         f->Gmask, f->Bmask, f->Amask));
    }
    if (!top) {
        SDL_Surface* s = standin(new565(320, 48));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool window = x >= 128 && y >= 32 && y < 46 && x % 16 != 0;
                put(s, x, y, window ? kKey : rgb(40 + y, 40 + y, 60 + y + (x & 3)));
            }
        top = keyed(s);
    }
    if (!anim) {
        SDL_Surface* s = standin(new565(64, 16));
        SDL_FillRect(s, nullptr, kKey);
        for (int f = 0; f < 4; ++f)
            draw_tile(s, f * 16, 0, rgb(230, 200, 80), rgb(255, 240, 160), rgb(40, 20, 10), 99 + f,
                      5);
        anim = keyed(s);
    }
    if (!font_small) font_small = standin(make_font(8, 50, true));
    if (!font_medium) font_medium = standin(make_font(16, 95, false));
}

// A board with every kind of cell: crumbling, double, floor, rails, pushes, a teleporter pair
// and holes.
void make_standin_level() {
    for (auto& row : Map)
        for (auto& c : row)
            c = MapCell{};
    std::mt19937 rng(2024);
    for (int row = 1; row <= 12; ++row)
        for (int col = 1; col <= 20; ++col) {
            MapCell& c = Map[row][col];
            const unsigned k = rng() % 12;
            if (k == 0) continue; // hole
            c.variant = k >= 9 ? 2 : 1;
            c.kind =
                c.variant == 2 ? static_cast<int>(1 + rng() % 4) : static_cast<int>(1 + rng() % 5);
            c.tile = c.variant == 2 ? 5 + c.kind : c.kind;
        }
    Map[3][4] = MapCell{5, 2, 0, 1, TILE_TELEPORT, 0};
    Map[10][17] = MapCell{5, 2, 0, 1, TILE_TELEPORT, 0};
    MapData = MapDataRecord{};
    MapData.warp1_x = 4;
    MapData.warp1_y = 3;
    MapData.warp2_x = 17;
    MapData.warp2_y = 10;
    MapData.start_x = 2;
    MapData.start_y = 2;
}

void ensure_world() {
    if (world_ready) return;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    zoom = 1;
    full_screen = 0;
    world_from_game = false;
    // The built game: pictures through start-up itself.
    if (chdir(VORN_GAME_DIR) == 0) {
        openArchives();
        if (zda_full_header[ARCHIVE_GFX] && init_vorn() == 0) world_from_game = true;
    }
    if (!world_from_game) {
        SDL_Init(SDL_INIT_VIDEO);
        init_screen();
    }
    const bool had_pictures = tiles && tiles_back && top && anim && font_small && font_medium;
    make_standin_pictures();
    curr_map = 7;
    const bool real_level = zda_full_header[ARCHIVE_MAPS] && init_maps(curr_map, 0);
    if (!real_level) make_standin_level();
    tiles = tiles1;
    srand(7);
    setup_backgroundpattern();
    benchmark::AddCustomContext("pictures",
                                had_pictures ? "game data" : "stand-ins made by the benchmark");
    benchmark::AddCustomContext("level",
                                real_level ? "level 7 of the game data" : "stand-in board");
    Player = PlayerRecord{};
    Player.score = 1234;
    Player.lives = 6;
    MapData.time_left = 87;
    dir = 3;
    px = 5 * 16;
    py = 6 * 16 + 48 - 16;
    animframe = 0;
    world_ready = true;
}

void tear_down_world() {
    if (!world_ready) return;
    for (SDL_Surface* s : standins) {
        if (s == tiles1) tiles1 = nullptr;
        if (s == tiles) tiles = nullptr;
        if (s == tiles_back) tiles_back = nullptr;
        if (s == tiles_backcurrent) tiles_backcurrent = nullptr;
        if (s == top) top = nullptr;
        if (s == anim) anim = nullptr;
        if (s == font_small) font_small = nullptr;
        if (s == font_medium) font_medium = nullptr;
        SDL_FreeSurface(s);
    }
    standins.clear();
    freestuff(); // the game's own release, SDL_Quit included
    closeArchives();
    world_ready = false;
}

// Keeps a steady load of effects: four dissolves and two explosions at fixed stages.
void set_effects() {
    for (auto& d : dissolve)
        d = Dissolve{};
    for (int& e : explosions)
        e = -1;
    add_dissolve(3, 5);
    add_dissolve(8, 2);
    add_dissolve(12, 9);
    add_dissolve(19, 12);
    dissolve[1].counter = 6;
    dissolve[2].counter = 11;
    add_explosion(6, 7);
    add_explosion(15, 4);
    explosions[1] += 4;
}

// One frame of play as the engine draws it.
void draw_play_frame() {
    set_effects();
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    draw_map(screen);
    drawPic(screen, 0, 0, 320, 48, top, 0, 0, 320, 48);
    drawPic(screen, px, py, 16, 16, anim, dir * 16, 0, 16, 16);
    draw_explosions(screen);
    show_text();
    animframe = (animframe + 1) & 15;
}

// ---- benchmarks ----------------------------------------------------------------------------

// Sheets blitted cell by cell (tiles, player, fonts): RLE-accelerated, or with the plain colour
// key the game loads them with.
void set_sheet_rle(bool rle) {
    for (SDL_Surface* s : {tiles, anim, font_small, font_medium})
        if (s) SDL_SetColorKey(s, SDL_SRCCOLORKEY | (rle ? SDL_RLEACCEL : 0), s->format->colorkey);
}

// Back to the keys the game itself uses.
void restore_sheet_keys() {
    set_sheet_rle(false);
}

void BM_memcpy_frame(benchmark::State& state) {
    std::vector<uint8_t> src(kFrameBytes), dst(kFrameBytes);
    std::mt19937 rng(1);
    for (auto& b : src)
        b = static_cast<uint8_t>(rng());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kFrameBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

// With VORN_BENCH_FRAMES set to a directory, the frames the filters scaled are saved there as
// BMPs (<benchmark>.bmp, and play_frame.bmp for the source), for looking at.
void save_frame(SDL_Surface* s, const std::string& name) {
    if (const char* dir = std::getenv("VORN_BENCH_FRAMES"))
        SDL_SaveBMP(s, (std::string(dir) + "/" + name + ".bmp").c_str());
}

// A surface whose pixels start on a page, as a real window's do (X11's shared-memory image is
// page-aligned; SDL_CreateRGBSurface and the dummy driver's display start 16 bytes into a
// cache line, which costs the wide stores of the filters up to 15 %). Freed by free_aligned.
SDL_Surface* aligned_surface(int w, int h, int bpp, Uint32 r, Uint32 g, Uint32 b) {
    const int pitch = w * bpp / 8;
    void* pixels = std::aligned_alloc(4096, (static_cast<size_t>(pitch) * h + 4095) / 4096 * 4096);
    return SDL_CreateRGBSurfaceFrom(pixels, w, h, bpp, pitch, r, g, b, 0);
}
void free_aligned(SDL_Surface* s) {
    void* pixels = s->pixels;
    SDL_FreeSurface(s);
    std::free(pixels);
}

// The name of a filter benchmark for `code`: plain for the code the game runs on this
// processor, with the code's name appended for the others.
std::string coded(const std::string& name, FilterCode code) {
    return code == filter_code() ? name : name + "_" + filter_code_name(code);
}

void BM_filter(benchmark::State& state, void (*filter)(), FilterCode code,
               const std::string& name) {
    const FilterCodeScope use(code);
    ensure_world();
    draw_play_frame();
    save_frame(screen, "play_frame");
    SDL_Surface* display = fscreen;
    fscreen = aligned_surface(640, 480, 16, 0xF800, 0x07E0, 0x001F);
    for (auto _ : state) {
        filter();
        benchmark::DoNotOptimize(fscreen->pixels);
        benchmark::ClobberMemory();
    }
    save_frame(fscreen, name);
    free_aligned(fscreen);
    fscreen = display;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

// Presentation of a frame of play on a 32-bit display (the usual desktop): the 16-bit `screen`
// into a 32-bit surface of the window's size, converted in the same pass. Mode 0 is the plain
// conversion at 320 x 240, modes 1-5 the fused 2x filters at 640 x 480.
void BM_present(benchmark::State& state, FilterCode code, const std::string& name) {
    const FilterCodeScope use(code);
    ensure_world();
    draw_play_frame();
    const int mode = static_cast<int>(state.range(0));
    const int w = mode ? 640 : 320, h = mode ? 480 : 240;
    SDL_Surface* window = aligned_surface(w, h, 32, 0xFF0000, 0xFF00, 0xFF);
    SDL_Surface* display = fscreen;
    if (mode) fscreen = window;
    for (auto _ : state) {
        if (mode)
            scale_frame(mode);
        else
            convert_frame(screen, window);
        benchmark::DoNotOptimize(window->pixels);
        benchmark::ClobberMemory();
    }
    save_frame(window, name + "_" + std::to_string(mode));
    fscreen = display;
    free_aligned(window);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
}

// The physical floor of writing a frame: filling 640 x 480 x 16 bits, nothing read.
void BM_memset_frame(benchmark::State& state) {
    std::vector<uint8_t> dst(kFrameBytes);
    int v = 0;
    for (auto _ : state) {
        std::memset(dst.data(), v++ & 0xFF, kFrameBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

// The same floor for the presentation at 2x on a 32-bit display: filling 640 x 480 x 32 bits,
// 1,228,800 bytes (twice a 16-bit frame; on the measuring machine it no longer fits the
// second-level cache, the 16-bit frame does). glibc's memset writes it with `rep stosb`.
void BM_memset_frame32(benchmark::State& state) {
    std::vector<uint8_t> dst(2 * kFrameBytes);
    int v = 0;
    for (auto _ : state) {
        std::memset(dst.data(), v++ & 0xFF, dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kFrameBytes);
}

// Each 32-bit pixel of a 320-pixel row written four times (twice in each of two display rows)
// into a 640 x 480 x 32-bit frame, with the plain stores a row loop makes, the row read from
// the first-level cache: the least any 2x filter writing 32-bit pixels from plain C++ loops
// can cost, with no work per pixel.
void double_rows32(const uint32_t* __restrict s, uint32_t* __restrict d0, uint32_t* __restrict d1) {
    for (int x = 0; x < 320; ++x) {
        d0[2 * x] = d0[2 * x + 1] = s[x];
        d1[2 * x] = d1[2 * x + 1] = s[x];
    }
}
void BM_store_frame32(benchmark::State& state) {
    std::vector<uint32_t> dst(640 * 480), row(320);
    uint32_t v = 0;
    for (auto _ : state) {
        row[v % 320] = v;
        ++v;
        for (int y = 0; y < 480; y += 2)
            double_rows32(row.data(), &dst[y * 640], &dst[(y + 1) * 640]);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kFrameBytes);
}

// Scale2X's worst case for branches: random pixels from four colours.
void BM_Scale2X_noise(benchmark::State& state) {
    ensure_world();
    static const uint16_t colours[4] = {0x0000, 0xFFFF, 0xF800, 0x001F};
    std::mt19937 rng(4);
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; ++y)
        for (int x = 0; x < screen->w; ++x)
            put(screen, x, y, colours[rng() & 3]);
    SDL_UnlockSurface(screen);
    for (auto _ : state) {
        Scale2X();
        benchmark::DoNotOptimize(fscreen->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

void BM_play_frame(benchmark::State& state) {
    ensure_world();
    for (auto _ : state) {
        draw_play_frame();
        benchmark::ClobberMemory();
    }
}

// Where the time of a play frame goes: the background and board, the status bar picture and
// sprites, and the status line text; each with the cell sheets RLE-accelerated (rle:1) and with
// the plain colour keys the game uses (rle:0).
void BM_play_frame_board(benchmark::State& state) {
    ensure_world();
    set_sheet_rle(state.range(0) != 0);
    for (auto _ : state) {
        set_effects();
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        draw_map(screen);
        benchmark::ClobberMemory();
    }
    restore_sheet_keys();
}

void BM_play_frame_sprites(benchmark::State& state) {
    ensure_world();
    set_sheet_rle(state.range(0) != 0);
    for (auto _ : state) {
        set_effects();
        drawPic(screen, 0, 0, 320, 48, top, 0, 0, 320, 48);
        drawPic(screen, px, py, 16, 16, anim, dir * 16, 0, 16, 16);
        draw_explosions(screen);
        benchmark::ClobberMemory();
    }
    restore_sheet_keys();
}

void BM_play_frame_text(benchmark::State& state) {
    ensure_world();
    set_sheet_rle(state.range(0) != 0);
    for (auto _ : state) {
        show_text();
        benchmark::ClobberMemory();
    }
    restore_sheet_keys();
}

// What one board's worth of tile cells (240 blits of 16 x 16) costs by the way the cell is
// held: 0 = cut out of an RLE-accelerated sheet, 1 = cut out of the sheet with a plain colour
// key (as the game loads it), 2 = a surface of its own, RLE-accelerated, 3 = a surface of its own
// without a colour key, 4 = a surface of its own keyed with a colour none of its pixels has.
// SDL 1.2 copies unkeyed surfaces with an MMX loop of non-temporal stores, which is slow for
// 16-pixel rows; the keyed blitter is not.
void BM_cell_blits(benchmark::State& state) {
    ensure_world();
    const int how = static_cast<int>(state.range(0));
    std::vector<SDL_Surface*> cells;
    for (int i = 0; i < 5; ++i) {
        SDL_Surface* c = new565(16, 16);
        SDL_Rect from{static_cast<Sint16>(i * 16), 0, 16, 16};
        SDL_SetColorKey(tiles, 0, 0);
        SDL_BlitSurface(tiles, &from, c, nullptr);
        if (how == 2) SDL_SetColorKey(c, SDL_SRCCOLORKEY | SDL_RLEACCEL, kKey);
        cells.push_back(c);
    }
    if (how == 4) {
        // A key no pixel of the cells has: SDL then takes its keyed blitter, which draws the
        // same pixels as the plain copy.
        std::vector<bool> used(65536);
        for (SDL_Surface* c : cells)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    used[reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(c->pixels) +
                                                           y * c->pitch)[x]] = true;
        Uint32 key = 0;
        while (used[key])
            ++key;
        for (SDL_Surface* c : cells)
            SDL_SetColorKey(c, SDL_SRCCOLORKEY, key);
    }
    SDL_SetColorKey(tiles, SDL_SRCCOLORKEY | (how == 0 ? SDL_RLEACCEL : 0), kKey);
    for (auto _ : state) {
        for (int i = 0; i < 240; ++i) {
            SDL_Rect to{static_cast<Sint16>((i % 20) * 16), static_cast<Sint16>(48 + (i / 20) * 16),
                        16, 16};
            if (how <= 1) {
                SDL_Rect from{static_cast<Sint16>((i % 5) * 16), 0, 16, 16};
                SDL_UpperBlit(tiles, &from, screen, &to);
            } else {
                SDL_UpperBlit(cells[i % 5], nullptr, screen, &to);
            }
        }
        benchmark::ClobberMemory();
    }
    for (SDL_Surface* c : cells)
        SDL_FreeSurface(c);
    restore_sheet_keys();
}

// SDL's fill of the whole 320 x 240 screen, which every play frame starts with.
void BM_fill_screen(benchmark::State& state) {
    ensure_world();
    for (auto _ : state) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        benchmark::ClobberMemory();
    }
}

// Start-up's loading: open the three archives, then init_vorn decodes every picture, every
// effect and the intro module. The release afterwards is not timed.
void BM_load_archives(benchmark::State& state) {
    tear_down_world();
    if (chdir(VORN_GAME_DIR) != 0) {
        state.SkipWithError("no game directory");
        return;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    zoom = 1;
    int pictures = 0, effects = 0;
    bool intro = false;
    for (auto _ : state) {
        openArchives();
        if (!zda_full_header[ARCHIVE_GFX] || !zda_full_header[ARCHIVE_SFX]) {
            closeArchives();
            state.SkipWithError("game data archives not built (gfx.zda / sfx.zda)");
            break;
        }
        if (init_vorn() != 0) {
            state.SkipWithError("init_vorn failed");
            break;
        }
        state.PauseTiming();
        pictures = 0;
        for (SDL_Surface* s :
             {icon, tiles1, tiles2, classic_tiles, tiles_back, top, font_large, font_small,
              font_medium, anim, vornmenu, paused, gameover, letsgo, raster, scoreboard})
            pictures += s != nullptr;
        effects = 0;
        for (Mix_Chunk* c : sfxs)
            effects += c != nullptr;
        intro = music[0] != nullptr;
        freestuff();
        closeArchives();
        state.ResumeTiming();
    }
    if (pictures == 0 || effects == 0) {
        state.SkipWithError("the game data has no pictures or no effects yet");
        return;
    }
    state.counters["pictures"] = pictures;
    state.counters["effects"] = effects;
    state.counters["intro"] = intro;
}

// The design report of one level (tools/levels/report.h) against the whole set: a level of
// the first world and the slowest of the set today. Designers run it on all 80 levels, which
// should stay well under a minute.
static void BM_level_report(benchmark::State& state) {
    static std::vector<vornlv::Level> set;
    if (set.empty()) {
        for (const char* dir : {"/normal", "/classic"})
            for (const auto& path : vornlv::list_sources(std::string(VORN_LEVEL_DIR) + dir)) {
                vornlv::Level lv;
                std::string err;
                if (vornlv::load_source(path, lv, err)) set.push_back(lv);
            }
    }
    const char* name = state.range(0) == 0 ? "vorn-017" : "vorn-047";
    const vornlv::Level* lv = nullptr;
    for (const auto& l : set)
        if (l.name == name) lv = &l;
    if (!lv) {
        state.SkipWithError("the level sources are missing");
        return;
    }
    state.SetLabel(name);
    for (auto _ : state) {
        vornlv::Report r = vornlv::make_report(*lv, set, vornlv::ReportOptions());
        benchmark::DoNotOptimize(r.routes.routes);
    }
}

// In the order of the table. The filters and the presentation are measured with the machine
// code the game runs on this processor (BM_zoom2, BM_present/N) and with each other code it
// can run (BM_zoom2_avx2, BM_present_baseline/N, ...).
void register_benchmarks() {
    using benchmark::kMicrosecond;
    using benchmark::RegisterBenchmark;
    BENCHMARK(BM_memcpy_frame)->Unit(kMicrosecond);
    BENCHMARK(BM_memset_frame)->Unit(kMicrosecond);
    BENCHMARK(BM_memset_frame32)->Unit(kMicrosecond);
    BENCHMARK(BM_store_frame32)->Unit(kMicrosecond);
    std::vector<FilterCode> codes{filter_code()};
    for (FilterCode c : kFilterCodes)
        if (c != filter_code() && filter_code_runs(c)) codes.push_back(c);
    static const std::pair<const char*, void (*)()> filters[] = {{"BM_zoom2", zoom2},
                                                                 {"BM_Scale2X", Scale2X},
                                                                 {"BM_Bilinear2", Bilinear2},
                                                                 {"BM_Scanline2x", Scanline2x},
                                                                 {"BM_antiAlias2", antiAlias2}};
    for (FilterCode code : codes) {
        for (const auto& [base, fn] : filters) {
            const std::string name = coded(base, code);
            RegisterBenchmark(name.c_str(), BM_filter, fn, code, name)->Unit(kMicrosecond);
        }
    }
    BENCHMARK(BM_Scale2X_noise)->Unit(kMicrosecond);
    for (FilterCode code : codes) {
        const std::string name = coded("BM_present", code);
        RegisterBenchmark(name.c_str(), BM_present, code, name)
            ->DenseRange(0, 5)
            ->Unit(kMicrosecond);
    }
    BENCHMARK(BM_play_frame)->Unit(kMicrosecond);
    BENCHMARK(BM_play_frame_board)->ArgName("rle")->Arg(1)->Arg(0)->Unit(kMicrosecond);
    BENCHMARK(BM_play_frame_sprites)->ArgName("rle")->Arg(1)->Arg(0)->Unit(kMicrosecond);
    BENCHMARK(BM_play_frame_text)->ArgName("rle")->Arg(1)->Arg(0)->Unit(kMicrosecond);
    BENCHMARK(BM_cell_blits)->ArgName("held")->DenseRange(0, 4)->Unit(kMicrosecond);
    BENCHMARK(BM_fill_screen)->Unit(kMicrosecond);
    BENCHMARK(BM_load_archives)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_level_report)->ArgName("level")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

// ---- ratios --------------------------------------------------------------------------------

// Shows the usual table and keeps the median CPU time of every benchmark (the only time when
// a benchmark ran once) for the ratio table printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!median && !single) continue;
            const double seconds =
                r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string name = r.run_name.str();
            if (!times_.count(name)) order_.push_back(name);
            times_[name] = seconds;
        }
    }
    void print_ratios() const {
        auto base = times_.find("BM_memcpy_frame");
        if (base == times_.end() || base->second <= 0) return;
        const double fill = time_of("BM_memset_frame");
        const double fill32 = time_of("BM_memset_frame32");
        const double store32 = time_of("BM_store_frame32");
        // Goals as multiples of the frame copy, and for the presentation at 2x as a multiple
        // of its filter writing 16-bit pixels with the baseline code (the filter as the game
        // ran it on every processor before the AVX2 build).
        static const std::map<std::string, double> goals = {
            {"BM_zoom2", 1.0},         {"BM_Scanline2x", 1.0}, {"BM_Scale2X", 3.2},
            {"BM_Scale2X_noise", 3.2}, {"BM_Bilinear2", 5.0},  {"BM_antiAlias2", 5.0},
            {"BM_play_frame", 6.0},    {"BM_present/0", 1.0},  {"BM_present_baseline/0", 1.0}};
        std::printf("\nMedian CPU time as a multiple of BM_memcpy_frame (%.2f us) and of "
                    "BM_memset_frame (%.2f us):\n",
                    base->second * 1e6, fill * 1e6);
        std::printf("%-24s %10s %8s %8s   %s\n", "benchmark", "time us", "x copy", "x fill",
                    "goal");
        for (const std::string& name : order_) {
            const double t = times_.at(name);
            char goal[96] = "";
            auto g = goals.find(name);
            if (g != goals.end())
                std::snprintf(goal, sizeof goal, "%4.1f x copy %s", g->second,
                              t / base->second <= g->second ? "ok" : "OVER");
            int mode = 0;
            std::string code;
            if (present_mode(name, mode, code) && mode >= 1) {
                const double own = time_of(filter_of_mode(mode) + code);
                const double today = baseline_filter(mode);
                if (own > 0 && today > 0)
                    std::snprintf(goal, sizeof goal,
                                  "%4.2f x its filter, %4.2f x baseline filter, goal 1.5 %s",
                                  t / own, t / today, t / today <= 1.5 ? "ok" : "OVER");
            }
            std::printf("%-24s %10.2f %8.2f %8.2f   %s\n", name.c_str(), t * 1e6, t / base->second,
                        fill > 0 ? t / fill : 0.0, goal);
        }
        // The presentation at 2x writes a 32-bit frame, twice the bytes of its 16-bit filter:
        // its time against the two floors of writing that frame.
        if (fill32 <= 0 || store32 <= 0) return;
        std::printf("\nPresentation at 2x against the floors of writing a 32-bit frame: "
                    "BM_memset_frame32 (%.2f us) and BM_store_frame32 (%.2f us); the floors "
                    "as a multiple of each filter writing 16-bit pixels (baseline code):\n",
                    fill32 * 1e6, store32 * 1e6);
        std::printf("%-24s %10s %10s %8s %9s %10s %9s %10s\n", "mode", "present us", "filter us",
                    "ratio", "x fill32", "x store32", "fill32/f", "store32/f");
        for (const std::string& name : order_) {
            int mode = 0;
            std::string code;
            if (!present_mode(name, mode, code) || mode < 1) continue;
            const double t = time_of(name);
            const double f = baseline_filter(mode);
            if (t <= 0 || f <= 0) continue;
            std::printf("%-24s %10.2f %10.2f %8.2f %9.2f %10.2f %9.2f %10.2f\n",
                        (filter_of_mode(mode).substr(3) + code).c_str(), t * 1e6, f * 1e6, t / f,
                        t / fill32, t / store32, fill32 / f, store32 / f);
        }
    }

  private:
    double time_of(const std::string& name) const {
        auto i = times_.find(name);
        return i != times_.end() ? i->second : 0.0;
    }
    static std::string filter_of_mode(int mode) {
        static const char* const names[6] = {
            "", "BM_zoom2", "BM_Scale2X", "BM_Bilinear2", "BM_Scanline2x", "BM_antiAlias2"};
        return mode >= 1 && mode <= 5 ? names[mode] : "";
    }
    // The filter of `mode` alone with the baseline code: BM_<filter>_baseline where the game
    // runs another code, BM_<filter> where it runs the baseline.
    double baseline_filter(int mode) const {
        const double t = time_of(filter_of_mode(mode) + "_baseline");
        return t > 0 ? t : time_of(filter_of_mode(mode));
    }
    // BM_present/N or BM_present_<code>/N: the mode, and "" or "_<code>".
    static bool present_mode(const std::string& name, int& mode, std::string& code) {
        if (name.rfind("BM_present", 0) != 0) return false;
        const size_t slash = name.find('/');
        if (slash == std::string::npos) return false;
        code = name.substr(10, slash - 10);
        mode = std::atoi(name.c_str() + slash + 1);
        return true;
    }
    std::map<std::string, double> times_;
    std::vector<std::string> order_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The world is set up first: its context entries ("pictures", "level") must exist before
    // the library writes the context block of the console and JSON output.
    ensure_world();
    benchmark::AddCustomContext("filters", filter_code_name(filter_code()));
    register_benchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    tear_down_world();
    benchmark::Shutdown();
    return 0;
}
