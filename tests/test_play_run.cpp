// The real program plays level 1 to its level-won screen under a script.
//
// The way through level 1 is found here, from the level as the game loads it, by a small
// search over the game's moves; it becomes a script of one key press per step, timed by the
// frames each step takes. The program runs headless and without sound (so the splash screen
// waits for START instead of the end of its tune). Proof of the win: the level-2 start screen
// stores level 2's password, which the program saves in vorn.cfg when the run ends.
#include "frontend/password.h"
#include "game/map_data.h"
#include "resources/winzda.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <unordered_set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// --- the moves of the game, for planning --------------------------------------------------

struct Board {
    std::array<int, MAP_ROWS * MAP_COLS> tile{};
    std::array<int, MAP_ROWS * MAP_COLS> steps{};
    int x = 0, y = 0; // column, row of the player
    int left = 0;     // crumbling tiles to clear
    int tile_at(int cx, int cy) const {
        if (cx < 0 || cy < 0 || cx >= MAP_COLS || cy >= MAP_ROWS) return 0;
        return tile[cy * MAP_COLS + cx];
    }
    // A fingerprint of the position (FNV-1a) for the search's memory of visited positions.
    uint64_t key() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](int v) { h = (h ^ static_cast<uint64_t>(v & 0xff)) * 1099511628211ull; };
        mix(x);
        mix(y);
        for (size_t i = 0; i < tile.size(); ++i) {
            mix(tile[i]);
            mix(steps[i]);
        }
        return h;
    }
};

const int kDx[4] = {0, 0, -1, 1};
const int kDy[4] = {-1, 1, 0, 0};
const char* const kKeys[4] = {"up", "down", "left", "right"};

bool accepted(const Board& b, int d) {
    const int here = b.tile_at(b.x, b.y), there = b.tile_at(b.x + kDx[d], b.y + kDy[d]);
    switch (d) {
    case 0:
        return (here == 1 || here == 2 || here == 3 || here == 4 || here == 6 || here == 10) &&
               there != 5;
    case 1:
        return (here == 1 || here == 2 || here == 3 || here == 4 || here == 7 || here == 10) &&
               there != 5;
    case 2:
        return here != 4 && here != 6 && here != 7 && here != 9 && there != 4;
    default:
        return here != 4 && here != 6 && here != 7 && here != 8 && there != 4;
    }
}

void visit(Board& b) {
    if (b.tile_at(b.x, b.y) == 1 || b.tile_at(b.x, b.y) == 2) b.steps[b.y * MAP_COLS + b.x]++;
}

void tile_pass(Board& b) {
    for (int i = 0; i < MAP_ROWS * MAP_COLS; ++i) {
        if (b.tile[i] == 1 && b.steps[i] >= 2) {
            b.tile[i] = 0;
            b.steps[i] = 0;
            b.left--;
        } else if (b.tile[i] == 2 && b.steps[i] >= 2) {
            b.tile[i] = 1;
            b.steps[i] = 0;
        }
    }
}

// One step chosen by the player with everything it sets off. Returns the frames from the
// frame the step is accepted to the first frame the player stands again, or 0 when the step
// is refused or ends off the board.
int step(Board& b, int d) {
    if (!accepted(b, d)) return 0;
    int& here = b.steps[b.y * MAP_COLS + b.x];
    if (here == 1) here = 2;
    b.x += kDx[d];
    b.y += kDy[d];
    visit(b);
    tile_pass(b);
    int frames = 6;
    for (int guard = 0; guard < 64; ++guard) {
        if (b.x == MapData.warp1_x && b.y == MapData.warp1_y) {
            b.x = MapData.warp2_x;
            b.y = MapData.warp2_y;
        } else if (b.x == MapData.warp2_x && b.y == MapData.warp2_y) {
            b.x = MapData.warp1_x;
            b.y = MapData.warp1_y;
        }
        const int t = b.tile_at(b.x, b.y);
        if (t < 6 || t > 9) return t == 0 ? 0 : frames;
        const int p = t - 6; // push up, down, left, right
        b.x += kDx[p];
        b.y += kDy[p];
        visit(b);
        frames += 5;
    }
    return 0; // a push loop never ends
}

bool solve(const Board& b, std::vector<int>& moves, std::unordered_set<uint64_t>& seen) {
    if (b.left == 0) return true;
    if (moves.size() > 150 || seen.size() > 500000 || !seen.insert(b.key()).second) return false;
    for (int d = 0; d < 4; ++d) {
        Board next = b;
        if (!step(next, d)) continue;
        moves.push_back(d);
        if (solve(next, moves, seen)) return true;
        moves.pop_back();
    }
    return false;
}

int step_frames(Board b, const std::vector<int>& moves, size_t i) {
    for (size_t k = 0; k < i; ++k)
        step(b, moves[k]);
    return step(b, moves[i]);
}

// --- running the program -----------------------------------------------------------------

TEST(PlayRun, Level1IsPlayedToItsLevelWonScreen) {
    ASSERT_TRUE(std::filesystem::exists(VORN_GAME_DIR "/vorn"));

    // Level 1 as the game loads it.
    Board start;
    {
        testsupport::ChangeDir in(VORN_GAME_DIR);
        openArchives();
        const int loaded = init_maps(1, 0);
        closeArchives();
        ASSERT_NE(loaded, 0) << "level 1 is missing from the maps archive";
    }
    for (int r = 0; r < MAP_ROWS; ++r)
        for (int c = 0; c < MAP_COLS; ++c)
            start.tile[r * MAP_COLS + c] = Map[r][c].tile;
    start.x = MapData.start_x;
    start.y = MapData.start_y;
    start.left = MapData.tiles_left;
    ASSERT_GT(start.left, 0);

    std::vector<int> moves;
    std::unordered_set<uint64_t> seen;
    ASSERT_TRUE(solve(start, moves, seen)) << "no way through level 1 found";

    // Splash (START once the logo rests), credits (START), title menu (START on its first
    // entry); the level-start screen is confirmed by a press on the status bar, which does
    // nothing anywhere before it and does not steer in play.
    const int confirm = 200;
    std::ostringstream s;
    s << "100 press return\n110 press return\n130 press return\n";
    s << confirm - 2 << " capture start1.bmp\n";
    s << confirm << " click 0 0\n";
    int frame = confirm + 1; // the first frame of play
    s << frame + 20 << " capture play.bmp\n";
    int play_frames = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
        const int n = step_frames(start, moves, i);
        s << frame << " press " << kKeys[moves[i]] << "\n";
        frame += n;
        play_frames += n;
    }
    ASSERT_LT(play_frames, (MapData.time_left - 1) * 30) << "the way is too slow for the clock";
    // The last step arrives in frame - 1 and opens the level-won screen.
    s << frame + 1 << " capture won.bmp\n";
    s << frame + 3 << " click 0 0\n";
    s << frame + 6 << " capture start2.bmp\n";
    s << frame + 8 << " quit\n";

    testsupport::TempDir dir;
    // Without sound the splash screen waits for START instead of the end of its tune.
    const testsupport::ProgramRun run =
        testsupport::run_program(dir, s.str(), "SDL_AUDIODRIVER=no-such-driver");
    const std::string& output = run.output;
    EXPECT_EQ(run.status, 0) << output;
    for (const char* shot : {"start1.bmp", "play.bmp", "won.bmp", "start2.bmp"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(shot))) << shot << " was not presented\n"
                                                             << output;
    EXPECT_EQ(testsupport::config_value(dir.file("vorn.cfg"), "last_pw"), std::string(pw[1], 4))
        << "the level-2 start screen was not reached\n"
        << s.str();
    EXPECT_NE(testsupport::read_bytes(dir.file("won.bmp")),
              testsupport::read_bytes(dir.file("play.bmp")));

    // Keep the pictures for a look when asked to.
    if (const char* keep = std::getenv("VORN_PLAY_RUN_KEEP")) {
        std::filesystem::create_directories(keep);
        for (const char* shot : {"start1.bmp", "play.bmp", "won.bmp", "start2.bmp", "run.script"})
            std::filesystem::copy_file(dir.file(shot), std::string(keep) + "/" + shot,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace
