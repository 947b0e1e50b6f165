// Fuzz target: arbitrary bytes as a level member of the maps archive, loaded by the game's level
// loader and played for a few seconds by the real engine on the game's real screen, the player
// walking as the same bytes say. The derived record must agree with the grid.
#include "fuzz_support.h"
#include "game/game.h"
#include "game/main.h"
#include "game/map_data.h"
#include "platform/script.h"
#include "resources/winzda.h"
#include "zdawriter.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

void check_grid_and_record() {
    int count = 0, warps = 0, warp_x[2] = {0, 0}, warp_y[2] = {0, 0}, start_x = 0, start_y = 0;
    for (int row = 0; row < MAP_ROWS; row++) {
        for (int col = 0; col < MAP_COLS; col++) {
            const MapCell& c = Map[row][col];
            if (row == 0 || row == MAP_ROWS - 1 || col == 0 || col == MAP_COLS - 1) {
                // The border stays empty, so that walking off the board is a fall.
                FUZZ_CHECK(c.kind == 0 && c.variant == 0 && c.start == 0 && c.warp == 0 &&
                           c.tile == 0 && c.steps == 0);
                continue;
            }
            FUZZ_CHECK(c.tile >= 0 && c.tile <= 10);
            FUZZ_CHECK(c.steps == 0);
            int want = 0;
            if (c.kind >= 1 && c.kind <= 5 && (c.variant == 1 || c.variant == 2))
                want = c.variant == 1 ? c.kind : c.kind + 5;
            FUZZ_CHECK(c.tile == want);
            if (c.start) {
                FUZZ_CHECK(c.start == 1 && c.kind == 3 && c.variant == 1);
                start_x = col;
                start_y = row;
            }
            if (c.warp) {
                FUZZ_CHECK(c.warp == 1);
                if (warps < 2) {
                    warp_x[warps] = col;
                    warp_y[warps] = row;
                }
                warps++;
            }
            if (c.tile == TILE_CRUMBLE || c.tile == TILE_DOUBLE) count++;
        }
    }
    FUZZ_CHECK(MapData.tiles_left == count);
    FUZZ_CHECK(MapData.time_left == std::clamp(count, 20, 99) + Player.time_bonus);
    FUZZ_CHECK(MapData.start_x == start_x && MapData.start_y == start_y);
    FUZZ_CHECK(MapData.warp1_x == warp_x[0] && MapData.warp1_y == warp_y[0]);
    FUZZ_CHECK(MapData.warp2_x == warp_x[1] && MapData.warp2_y == warp_y[1]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless(false);
    fuzz::start_game_pictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0; // an archive cannot hold an empty member
    fuzz::InWorkDir in;
    const std::vector<unsigned char> bytes(data, data + size);
    const std::vector<unsigned char> archive = zda_build({{"vorn-001.vlf", bytes}});
    closeZDA(ARCHIVE_MAPS);
    fuzz::write_file("data/maps.zda", archive.data(), archive.size());
    if (loadZDAHeader(ARCHIVE_MAPS) != 0) fuzz::fail("the maps archive did not load");

    Player = PlayerRecord{};
    Player.lives = 3;
    Player.flawless = 1;
    Player.time_bonus = data[0] & 1 ? 999 : 0;
    curr_map = 1;
    classic_mode = 0;
    cont = fin = end_game = quit_vorn = 0;
    FUZZ_CHECK(init_maps(1, 0) != 0);
    check_grid_and_record();
    const int tiles = MapData.tiles_left;

    // About three seconds of play: past the level-start screen, then the player walks as the
    // bytes say, and whatever screen is up at frame 90 gets a quit.
    static const char* const moves[4] = {"up", "down", "left", "right"};
    std::string script = "1 press return\n";
    int frame = 4;
    for (size_t i = 1; i < size && frame < 85; i++) {
        const char* key = moves[data[i] & 3];
        const int hold = 1 + ((data[i] >> 2) & 7);
        script += std::to_string(frame) + " key down " + key + "\n";
        script += std::to_string(frame + hold) + " key up " + key + "\n";
        if (data[i] & 0x80) script += std::to_string(frame + hold + 1) + " press return\n";
        frame += hold + 2;
    }
    if (!script_load_text(script.c_str())) fuzz::fail("the walk script was refused");
    script_set_frame_limit(90);
    engine();
    script_reset();
    quit_vorn = 0;
    FUZZ_CHECK(MapData.tiles_left >= 0 && MapData.tiles_left <= tiles);
    FUZZ_CHECK(Player.lives >= 0);
    return 0;
}
