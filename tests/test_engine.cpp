// The play engine, driven frame by frame through the scripted mode on small levels.
//
// Every run confirms the level-start screen at script frame kStart, so engine frame k (the
// first is 1) is script frame kStart + k. A quit request at frame kStart + n + 1 stops the
// engine before it moves in that frame, which leaves the state after n engine frames to look
// at. Which sounds were played is read back from the mixer: every effect slot holds its own
// long silent chunk, and play_sfx cycles through the mixing channels.
#include "frontend/password.h"
#include "game/game.h"
#include "game/main.h"
#include "game/map_data.h"
#include "platform/control.h"
#include "platform/script.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "resources/winzda.h"
#include "level_picture.h"
#include "screen_test.h"
#include "test_support.h"
#include "video/gfx.h"
#include "zdawriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kStart = 30; // the level-start screen is confirmed here (the clock is then past 1 s)

// The sound effects played since the last reset, oldest first (at most the last eight).
class CueLog {
  public:
    static void install() {
        // 30 s of silence: far longer than any run takes, so every effect is still playing.
        static std::vector<Uint8> silence(22050 * 4 * 30, 0);
        for (int i = 0; i < 11; ++i) {
            if (sfxs[i]) continue;
            sfxs[i] = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
        }
    }
    static void reset() { Mix_HaltChannel(-1); }
    static std::vector<int> cues() {
        std::vector<int> out;
        int ch = sfx_last_channel();
        for (int n = 0; n < 8 && Mix_Playing(ch); ++n) {
            Mix_Chunk* chunk = Mix_GetChunk(ch);
            int index = -1;
            for (int i = 0; i < 11; ++i)
                if (sfxs[i] == chunk) index = i;
            out.insert(out.begin(), index);
            ch = (ch + 7) % 8;
        }
        return out;
    }
    static int last() {
        const std::vector<int> c = cues();
        return c.empty() ? -1 : c.back();
    }
    static int count(int index) {
        int n = 0;
        for (int c : cues())
            n += c == index;
        return n;
    }
};

// Input of one run, in engine frames.
class Input {
  public:
    // The key is held during engine frames from .. from + frames - 1.
    Input& hold(const char* key, int from, int frames) {
        s_ << kStart + from << " key down " << key << "\n";
        s_ << kStart + from + frames << " key up " << key << "\n";
        return *this;
    }
    Input& press(const char* key, int frame) { return hold(key, frame, 1); }
    Input& click(int x, int y, int frame) {
        s_ << kStart + frame << " click " << x << " " << y << "\n";
        return *this;
    }
    // Script frames given as is (message screens opened by the engine).
    Input& raw(const std::string& line) {
        s_ << line << "\n";
        return *this;
    }
    std::string text() const { return s_.str(); }

  private:
    std::ostringstream s_;
};

// The headless screen with the dummy audio device (whose effects the cue log reads back), and
// a fresh game for every test.
class Engine : public testsupport::ScreenTest {
  protected:
    static void SetUpTestSuite() {
        ScreenTest::SetUpTestSuite();
        init_sound();
        ASSERT_TRUE(sound_available()) << "the dummy audio device did not open";
        CueLog::install();
    }
    static void TearDownTestSuite() {
        destroy_sound();
        ScreenTest::TearDownTestSuite();
    }

    void SetUp() override {
        ScreenTest::SetUp();
        testsupport::reset_game_state();
        CueLog::reset();
    }

    // Loads a level drawn in text, placed with its top-left character at (top, left); unless
    // `spare` is false, with one more crumbling tile at column 1, row 1.
    void load(const std::vector<std::string>& rows, int top = 5, int left = 5, int level = 1,
              bool spare = true) {
        testsupport::TempDir dir;
        testsupport::ChangeDir in(dir.path());
        ASSERT_EQ(system(("mkdir -p '" + dir.file("data") + "'").c_str()), 0);
        char name[32];
        snprintf(name, sizeof name, "vorn-%03d.vlf", level);
        testsupport::write_bytes(
            dir.file("data/maps.zda"),
            zda_build({ZdaMember{name, testsupport::level_file(rows, top, left, spare)}}));
        openArchives();
        const int loaded = init_maps(level, 0);
        closeArchives();
        ASSERT_NE(loaded, 0);
    }

    // Plays the engine for `frames` frames (then a quit request) with the given input.
    void play(int frames, const Input& input = Input()) {
        std::string text = std::to_string(kStart) + " press return\n" + input.text();
        text += std::to_string(kStart + frames + 1) + " quit\n";
        ASSERT_TRUE(script_load_text(text.c_str())) << script_error();
        script_set_frame_limit(kStart + frames + 400);
        quit_vorn = 0;
        CueLog::reset();
        engine();
        script_reset();
    }

    static int sx(int column) { return column * 16 - 16; }
    static int sy(int row) { return row * 16 + 32; }
    static MapCell& at(int column, int row) { return Map[row][column]; }
};

// --- walking -----------------------------------------------------------------------------

TEST_F(Engine, HeldDirectionAdvancesOneCellEverySixFrames) {
    // Right is held in frames 1 to 12: accepted in frames 1 and 7, the sprite travels
    // 3, 3, 3, 3 and 4 pixels in the five frames after each.
    const struct {
        int frames, dx;
    } table[] = {{0, 0},  {1, 0},  {2, 3},   {3, 6},   {4, 9},   {5, 12}, {6, 16},
                 {7, 16}, {8, 19}, {11, 28}, {12, 32}, {13, 32}, {20, 32}};
    for (const auto& t : table) {
        load({"S####"});
        play(t.frames, Input().hold("right", 1, 12));
        EXPECT_EQ(px, sx(5) + t.dx) << "after " << t.frames << " frames";
        EXPECT_EQ(py, sy(5));
        EXPECT_EQ(Player.lives, 3);
    }
    EXPECT_EQ(dir, 3);
}

TEST_F(Engine, AcceptedMovePlaysTheWalkEffect) {
    load({"S##"});
    play(1, Input().press("right", 1));
    EXPECT_EQ(CueLog::cues(), std::vector<int>{SFX_WALK});
}

TEST_F(Engine, CrumblingTileVanishesWhenTheNextMoveIsAccepted) {
    load({"So##"});
    play(6, Input().hold("right", 1, 7));
    EXPECT_EQ(at(6, 5).tile, TILE_CRUMBLE);
    EXPECT_EQ(at(6, 5).steps, 1);
    EXPECT_EQ(Player.score, 0);

    load({"So##"});
    play(7, Input().hold("right", 1, 7));
    EXPECT_EQ(at(6, 5).tile, TILE_HOLE);
    EXPECT_EQ(at(6, 5).steps, 0);
    EXPECT_EQ(MapData.tiles_left, 1); // the spare tile is left
    EXPECT_EQ(Player.score, 1);
    EXPECT_EQ(dissolve[0].counter, 1);
    EXPECT_EQ(dissolve[0].x, 5);
    EXPECT_EQ(dissolve[0].y, 4);
}

TEST_F(Engine, DoubleTileNeedsTwoVisits) {
    // First visit: it turns single with an explosion and 2 points.
    load({"SO#"});
    play(7, Input().hold("right", 1, 7));
    EXPECT_EQ(at(6, 5).tile, TILE_CRUMBLE);
    EXPECT_EQ(at(6, 5).kind, 1);
    EXPECT_EQ(at(6, 5).variant, 1);
    EXPECT_EQ(at(6, 5).steps, 0);
    EXPECT_EQ(MapData.tiles_left, 2);
    EXPECT_EQ(Player.score, 2);
    EXPECT_EQ(explosions[0], 6 * 65536 + 5 * 256);
    EXPECT_EQ(CueLog::cues(), (std::vector<int>{SFX_WALK, SFX_WALK, SFX_EXPLODE}));

    // Second visit from the other side: it vanishes with 1 point.
    Player.score = 0;
    load({"SO#"});
    play(19, Input().hold("right", 1, 7).hold("left", 13, 7));
    EXPECT_EQ(at(6, 5).tile, TILE_HOLE);
    EXPECT_EQ(MapData.tiles_left, 1);
    EXPECT_EQ(Player.score, 3);
    EXPECT_EQ(px, sx(6)); // the move back onto the start cell was accepted in this frame
}

TEST_F(Engine, HoleOrBoardEdgeCostsALifeOnlyWhenTheStepEnds) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int top, left;
        const char* key;
        int end_x, end_y; // sprite position at the fall
    } table[] = {
        {"hole", {"S."}, 5, 5, "right", sx(6), sy(5)},
        {"right edge", {"S"}, 5, 20, "right", sx(21), sy(5)},
        {"left edge", {"S"}, 5, 1, "left", sx(0), sy(5)},
        {"top edge", {"S"}, 1, 5, "up", sx(5), sy(0)},
        {"bottom edge", {"S"}, 12, 5, "down", sx(5), sy(13)},
    };
    for (const auto& t : table) {
        load(t.rows, t.top, t.left);
        play(5, Input().press(t.key, 1));
        EXPECT_EQ(Player.lives, 3) << t.name;
        EXPECT_EQ(Player.flawless, 1) << t.name;

        load(t.rows, t.top, t.left);
        play(6, Input().press(t.key, 1));
        EXPECT_EQ(Player.lives, 2) << t.name;
        EXPECT_EQ(Player.flawless, 0) << t.name;
        EXPECT_EQ(px, t.end_x) << t.name;
        EXPECT_EQ(py, t.end_y) << t.name;
        Player.lives = 3;
        Player.flawless = 1;
    }
}

TEST_F(Engine, FallPlaysTheExplosionEffectAndOpensTheFellOffScreen) {
    load({"S."});
    play(6, Input().press("right", 1));
    EXPECT_EQ(explode_index, 1); // the fell-off screen drew its first explosion frame
    EXPECT_EQ(CueLog::last(), SFX_EXPLODE2);
}

// --- the acceptance table ----------------------------------------------------------------

// Which moves may leave and which may enter each tile code, as the rules of the game tell them,
// written out on their own: U up, D down, L left, R right.
const struct {
    int tile;
    const char* leave;
    const char* enter;
} kAcceptance[] = {
    {TILE_CRUMBLE, "UDLR", "UDLR"},  {TILE_DOUBLE, "UDLR", "UDLR"}, {TILE_FLOOR, "UDLR", "UDLR"},
    {TILE_VERTICAL, "UD", "UD"},     {TILE_HORIZONTAL, "LR", "LR"}, {TILE_PUSH_UP, "U", "UDLR"},
    {TILE_PUSH_DOWN, "D", "UDLR"},   {TILE_PUSH_LEFT, "L", "UDLR"}, {TILE_PUSH_RIGHT, "R", "UDLR"},
    {TILE_TELEPORT, "UDLR", "UDLR"},
};

void set_tile(MapCell& c, int tile) {
    c.tile = tile;
    c.kind = tile <= 5 ? tile : tile - 5;
    c.variant = tile <= 5 ? 1 : 2;
}

TEST_F(Engine, MovesFollowTheAcceptanceTable) {
    const char* keys[4] = {"up", "down", "left", "right"};
    const int ddx[4] = {0, 0, -3, 3};
    const int ddy[4] = {-3, 3, 0, 0};
    for (const auto& row : kAcceptance) {
        const int tile = row.tile;
        for (int move = 0; move < 4; ++move) {
            // Leaving a cell of this code for a floor cell.
            load({"###", "#S#", "###"});
            set_tile(at(6, 6), tile);
            play(2, Input().press(keys[move], 1));
            const bool left = std::strchr(row.leave, "UDLR"[move]) != nullptr;
            EXPECT_EQ(px, sx(6) + (left ? ddx[move] : 0)) << "leave " << tile << " " << keys[move];
            EXPECT_EQ(py, sy(6) + (left ? ddy[move] : 0)) << "leave " << tile << " " << keys[move];

            // Entering a cell of this code from a floor cell.
            load({"###", "#S#", "###"});
            const int tx = 6 + ddx[move] / 3, ty = 6 + ddy[move] / 3;
            set_tile(at(tx, ty), tile);
            play(2, Input().press(keys[move], 1));
            const bool entered = std::strchr(row.enter, "UDLR"[move]) != nullptr;
            EXPECT_EQ(px, sx(6) + (entered ? ddx[move] : 0))
                << "enter " << tile << " " << keys[move];
            EXPECT_EQ(py, sy(6) + (entered ? ddy[move] : 0))
                << "enter " << tile << " " << keys[move];
        }
    }
}

TEST_F(Engine, OnlyTheFirstChosenDirectionIsTried) {
    // Up and right held together: up wins, and up is refused by the horizontal-only tile, so
    // the player does not go right either.
    load({"-#", "S#"});
    play(2, Input().press("up", 1).press("right", 1));
    EXPECT_EQ(px, sx(5));
    EXPECT_EQ(py, sy(6));
}

// --- pushes and teleports ----------------------------------------------------------------

TEST_F(Engine, PushUpOntoAHorizontalOnlyTileIsNotRefused) {
    // A move up onto the horizontal-only tile is refused.
    load({"-", "S"});
    play(2, Input().press("up", 1));
    EXPECT_EQ(py, sy(6));

    // A push up onto it is not: the player walks onto the push tile (arrival in frame 6) and
    // is pushed on (arrival in frame 11).
    load({"-", "^", "S"}); // rows 5, 6, 7
    play(10, Input().press("up", 1));
    EXPECT_EQ(py, sy(6) - 12);
    load({"-", "^", "S"});
    play(11, Input().press("up", 1));
    EXPECT_EQ(py, sy(5));
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(Player.lives, 3);
    EXPECT_EQ(CueLog::cues(), (std::vector<int>{SFX_WALK, SFX_BEEP3}));

    // Standing on it afterwards, up is refused and left is taken.
    load({"#-", "#^", "#S"});
    play(14, Input().press("up", 1).press("up", 12).press("left", 13));
    EXPECT_EQ(px, sx(6) - 3);
    EXPECT_EQ(py, sy(5));
}

TEST_F(Engine, PushChainEndingOnATeleporterTeleports) {
    // Right onto '>' (arrival 6), pushed onto '>' (11), pushed onto the pad (16), teleported.
    load({"S>>T##T#"});
    play(15, Input().press("right", 1));
    EXPECT_EQ(px, sx(7) + 12);
    load({"S>>T##T#"});
    play(16, Input().press("right", 1));
    EXPECT_EQ(px, sx(11));
    EXPECT_EQ(py, sy(5));
    EXPECT_EQ(CueLog::cues(), (std::vector<int>{SFX_WALK, SFX_BEEP3, SFX_BEEP3, SFX_BEEP4}));
    // Arriving on the partner does not teleport back, and leaving a pad never teleports.
    load({"S>>T##T#"});
    play(40, Input().press("right", 1).press("right", 30));
    EXPECT_EQ(px, sx(12));
    EXPECT_EQ(Player.lives, 3);
}

TEST_F(Engine, WalkingOntoAPadTeleportsAndPushesOnFromThePartner) {
    // The partner pad is a push-right cell marked as teleporter: arrival teleports, then pushes.
    load({"ST#####>#"});
    Map[5][12].warp = 1;
    MapData.warp2_x = 12;
    MapData.warp2_y = 5;
    play(11, Input().press("right", 1));
    EXPECT_EQ(px, sx(13));
}

TEST_F(Engine, LoneTeleporterDropsThePlayerOffTheBoard) {
    load({"ST"});
    ASSERT_EQ(MapData.warp2_x, 0);
    play(5, Input().press("right", 1));
    EXPECT_EQ(Player.lives, 3);
    load({"ST"});
    play(6, Input().press("right", 1));
    EXPECT_EQ(px, -16);
    EXPECT_EQ(py, 32);
    EXPECT_EQ(Player.lives, 2);
}

// --- the standing rule -------------------------------------------------------------------

TEST_F(Engine, StandingOnACrumblingTileAlarmsThenGivesWay) {
    // A move starts the standing count on the new cell at once, a push does not: after a move
    // the alarm comes in the 24th frame of standing and the give-way in the 50th, after a push
    // in the 25th and the 51st.
    const struct {
        const char* what;
        std::vector<std::string> rows;
        int arrival;     // the frame the player arrives on the crumbling tile
        int alarm, fall; // frames of standing after the arrival
        int column;      // of the crumbling tile
    } table[] = {
        {"after a move", {"So"}, 6, 24, 50, 6},
        {"after a push", {"S>o"}, 11, 25, 51, 7},
    };
    for (const auto& t : table) {
        testsupport::reset_game_state();
        load(t.rows);
        play(t.arrival + t.alarm - 1, Input().press("right", 1));
        EXPECT_EQ(CueLog::count(SFX_ALARM), 0) << t.what;
        load(t.rows);
        play(t.arrival + t.alarm, Input().press("right", 1));
        EXPECT_EQ(CueLog::last(), SFX_ALARM) << t.what;

        load(t.rows);
        play(t.arrival + t.fall - 1, Input().press("right", 1));
        EXPECT_EQ(at(t.column, 5).tile, TILE_CRUMBLE) << t.what;
        EXPECT_EQ(Player.lives, 3) << t.what;
        load(t.rows);
        play(t.arrival + t.fall, Input().press("right", 1));
        EXPECT_EQ(at(t.column, 5).tile, TILE_HOLE) << t.what;
        EXPECT_EQ(MapData.tiles_left, 1) << t.what;
        EXPECT_EQ(Player.score, 0) << t.what; // giving way earns nothing
        EXPECT_EQ(Player.lives, 2) << t.what; // and the player falls in the same frame
        EXPECT_EQ(curr_map, 1) << t.what;
    }
}

TEST_F(Engine, DoubleTileGivesWayToASingleTileFirst) {
    load({"SO"});
    play(6 + 49, Input().press("right", 1));
    EXPECT_EQ(at(6, 5).tile, TILE_DOUBLE);

    load({"SO"});
    play(6 + 50, Input().press("right", 1));
    EXPECT_EQ(at(6, 5).tile, TILE_CRUMBLE);
    EXPECT_EQ(at(6, 5).kind, 1);
    EXPECT_EQ(at(6, 5).variant, 1);
    EXPECT_EQ(at(6, 5).steps, 0);
    EXPECT_EQ(explosions[0], -1);         // without animation,
    EXPECT_EQ(Player.score, 0);           // points
    EXPECT_EQ(CueLog::last(), SFX_ALARM); // or sound
    EXPECT_EQ(Player.lives, 3);

    // The count starts again from 0: a second alarm 25 frames later, the fall 51 frames later.
    load({"SO"});
    play(56 + 24, Input().press("right", 1));
    EXPECT_EQ(CueLog::count(SFX_ALARM), 1);
    load({"SO"});
    play(56 + 25, Input().press("right", 1));
    EXPECT_EQ(CueLog::count(SFX_ALARM), 2);
    load({"SO"});
    play(56 + 50, Input().press("right", 1));
    EXPECT_EQ(at(6, 5).tile, TILE_CRUMBLE);
    EXPECT_EQ(Player.lives, 3);
    load({"SO"});
    play(56 + 51, Input().press("right", 1));
    EXPECT_EQ(at(6, 5).tile, TILE_HOLE);
    EXPECT_EQ(Player.lives, 2);
}

TEST_F(Engine, HoldingARefusedDirectionStillCountsStanding) {
    // Standing on the crumbling tile with up held against a horizontal-only tile.
    load({"-#", "oS"});
    play(60, Input().press("left", 1).hold("up", 7, 60));
    EXPECT_EQ(at(5, 6).tile, TILE_HOLE);
    EXPECT_EQ(Player.lives, 2);
}

// --- winning, points, lives, the clock ---------------------------------------------------

TEST_F(Engine, WinningWithTheClockAt17Adds117Points) {
    load({"So#"}, 5, 5, 1, false);
    MapData.time_left = 18; // the first frame takes one second
    play(14, Input().hold("right", 1, 7));
    EXPECT_EQ(Player.score, 1 + 117);
    EXPECT_EQ(MapData.time_left, 17);
    EXPECT_EQ(Player.lives, 4); // flawless
    EXPECT_EQ(curr_map, 2);
    EXPECT_EQ(CueLog::last(), SFX_LEVEL_OVER_WIN);
}

TEST_F(Engine, WinningAfterAFallGivesNoLife) {
    load({"So#"}, 5, 5, 1, false);
    Player.flawless = 0;
    play(14, Input().hold("right", 1, 7).press("return", 13)); // the won screen polls from 13
    EXPECT_EQ(Player.lives, 3);
    EXPECT_EQ(Player.flawless, 1); // confirming the level-won screen starts the next level flawless
    EXPECT_EQ(curr_map, 2);
}

TEST_F(Engine, ScoreStopsGrowingOncePast99999) {
    load({"So#"}, 5, 5, 1, false);
    Player.score = 99999;
    play(14, Input().hold("right", 1, 7));
    EXPECT_EQ(Player.score, 100000); // the tile's point passed it, the win adds nothing
}

TEST_F(Engine, LevelWithoutCrumblingTilesIsWonOnTheFirstFrame) {
    load({"S##"}, 5, 5, 1, false);
    ASSERT_EQ(MapData.tiles_left, 0);
    ASSERT_EQ(MapData.time_left, 20);
    play(1);
    EXPECT_EQ(curr_map, 2);
    EXPECT_EQ(Player.score, 100 + 19);
    EXPECT_EQ(Player.lives, 4);
}

TEST_F(Engine, WinningLevel48EndsTheGameAndWrapsToLevel1) {
    curr_map = 48;
    load({"S##"}, 5, 5, 48, false);
    play(3, Input().raw(std::to_string(kStart + 2) + " press return"));
    EXPECT_EQ(curr_map, 1);
    EXPECT_EQ(fin, 1);
    EXPECT_EQ(cont, 0);
    EXPECT_EQ(Player.score, 100 + 19);
    EXPECT_EQ(quit_vorn, 0); // left by the confirmation, before the quit
}

TEST_F(Engine, ClockLosesOneSecondInTheFirstFrame) {
    load({"So"});
    ASSERT_EQ(MapData.time_left, 20);
    play(0);
    EXPECT_EQ(MapData.time_left, 20);
    load({"So"});
    play(1);
    EXPECT_EQ(MapData.time_left, 19);
    load({"So"});
    play(10);
    EXPECT_EQ(MapData.time_left, 19);
    load({"So"});
    play(100); // about three more seconds at 30 frames per second
    EXPECT_GE(MapData.time_left, 15);
    EXPECT_LE(MapData.time_left, 17);
}

TEST_F(Engine, TimeUpCostsALifeAndBeeps) {
    for (int infinite = 0; infinite <= 1; ++infinite) {
        load({"S.o"});
        Player = PlayerRecord{0, 3, 1, 0, infinite, 0};
        MapData.time_left = 1;
        CueLog::reset();
        play(1);
        EXPECT_EQ(MapData.time_left, 0);
        EXPECT_EQ(Player.lives, 3 - 1 + infinite);
        EXPECT_EQ(Player.flawless, 1);
        EXPECT_EQ(CueLog::cues(), (std::vector<int>{SFX_BEEP1, SFX_LEVEL_OVER_DIE}));
    }
}

TEST_F(Engine, InfiniteLivesMakeAFallFree) {
    load({"S."});
    Player.infinite_lives = 1;
    play(6, Input().press("right", 1));
    EXPECT_EQ(Player.lives, 3);
    EXPECT_EQ(Player.flawless, 0);
}

TEST_F(Engine, LastLifeLostOpensTheGameOverScreenOnConfirm) {
    load({"S."});
    Player.lives = 1;
    // Fall in frame 6; the fell-off screen polls from frame 7: confirm, then answer "no".
    play(20, Input().press("right", 1).press("return", 8).press("down", 9).press("return", 10));
    EXPECT_EQ(Player.lives, 0);
    EXPECT_EQ(end_game, 1);
    EXPECT_EQ(cont, 0);
    EXPECT_EQ(quit_vorn, 0);
}

// --- pointer steering --------------------------------------------------------------------

TEST_F(Engine, PointerSteersOnlyNearThePlayerAndOutsideItsCentre) {
    // The player stands at column 10, row 6: sprite (144, 128), centre (152, 136).
    const struct {
        int x, y;
        int dx, dy; // the expected first travel step
    } table[] = {
        {152, 136, 0, 0},  {162, 146, 0, 0},  {142, 126, 0, 0},  // inside the centre square
        {163, 136, 3, 0},  {141, 136, -3, 0}, {152, 147, 0, 3},  // just outside it
        {152, 125, 0, -3}, {164, 147, 3, 0},  {163, 148, 0, 3},  // the larger offset wins
        {140, 124, -3, 0},                                       // a tie goes sideways
        {176, 136, 3, 0},  {177, 136, 0, 0},  {128, 136, -3, 0}, // the reach: 16 px around
        {127, 136, 0, 0},  {152, 160, 0, 3},  {152, 161, 0, 0},
        {152, 112, 0, -3}, {152, 111, 0, 0},
    };
    for (const auto& t : table) {
        load({"#####", "#####", "##S##", "#####", "#####"}, 4, 8);
        play(2, Input().click(t.x, t.y, 1));
        EXPECT_EQ(px, 144 + t.dx) << "click " << t.x << "," << t.y;
        EXPECT_EQ(py, 128 + t.dy) << "click " << t.x << "," << t.y;
    }
}

TEST_F(Engine, PointerAboveTheBoardDoesNotSteer) {
    // Player on row 1: sprite (80, 48). A press at (104, 40) is within reach, up and right of
    // the centre, but on the status bar; at (104, 48) it steers right.
    load({"#S#", "###", "###"}, 1, 5);
    play(2, Input().click(104, 40, 1));
    EXPECT_EQ(px, 80);
    EXPECT_EQ(py, 48);
    load({"#S#", "###", "###"}, 1, 5);
    play(2, Input().click(104, 48, 1));
    EXPECT_EQ(px, 83);
    EXPECT_EQ(py, 48);
}

TEST_F(Engine, PointerPressSteersExactlyOneStep) {
    load({"S####"});
    play(30, Input().click(sx(5) + 8 + 16, sy(5) + 8, 1));
    EXPECT_EQ(px, sx(6));
    // A press while the player travels is ignored.
    load({"S####"});
    play(30, Input().click(sx(5) + 8 + 16, sy(5) + 8, 1).click(sx(5) + 8 + 19, sy(5) + 8, 3));
    EXPECT_EQ(px, sx(6));
}

// --- quit and pause ----------------------------------------------------------------------

TEST_F(Engine, QuitOnTheLevelStartScreenEndsTheAttempt) {
    load({"S##"});
    ASSERT_TRUE(script_load_text("3 quit\n"));
    engine();
    script_reset();
    EXPECT_EQ(quit_vorn, 1);
    EXPECT_EQ(curr_map, 1); // not won, although no tile is left
}

// The pause screen's list: rows of 12 pixels from y 192 (resume, restart, main menu); a
// second press on a row chooses it, PAUSE chooses the main menu.
TEST_F(Engine, PauseRestartCostsALifeEvenWithInfiniteLives) {
    load({"S##"});
    Player.infinite_lives = 1;
    play(20, Input().press("escape", 2).click(12, 204, 3).click(12, 204, 4));
    EXPECT_EQ(Player.lives, 2);
    EXPECT_EQ(cont, 2);
    EXPECT_EQ(quit_vorn, 0); // the attempt ended before the quit request
    EXPECT_EQ(CueLog::last(), SFX_PAUSE);
}

TEST_F(Engine, PauseRestartWithTheLastLifeResumes) {
    load({"S##"});
    Player.lives = 1;
    play(20, Input().press("escape", 2).click(12, 204, 3).click(12, 204, 4));
    EXPECT_EQ(Player.lives, 1);
    EXPECT_EQ(cont, 1); // as the level-start screen left it
    EXPECT_EQ(quit_vorn, 1);
}

TEST_F(Engine, PauseMainMenuEndsTheGame) {
    load({"S##"});
    play(20, Input().press("escape", 2).press("escape", 3));
    EXPECT_EQ(Player.lives, 0);
    EXPECT_EQ(cont, 0);
    EXPECT_EQ(quit_vorn, 0);
}

TEST_F(Engine, ClockTakesAtMostOneSecondForAPause) {
    // About seven seconds on the pause screen (frames 3 to 202), resumed with START.
    load({"So"});
    play(205, Input().press("escape", 2).press("return", 202));
    EXPECT_EQ(MapData.time_left, 18);
    EXPECT_EQ(Player.lives, 3);
}

TEST_F(Engine, MusicVolumeIsBackAfterEveryMessageAndThePauseScreen) {
    // Each of these turns the music down while its screen is up; afterwards it is at
    // music_volume again (set apart from the mixer's own value before the run).
    const int saved = music_volume;
    music_volume = 60;
    const struct {
        const char* name;
        std::vector<std::string> rows;
        bool spare;
        int time_left;
        const char* key; // pressed in frame 1 (then pressed again in frame 2), or none
        int frames;
    } table[] = {
        {"fell off", {"S."}, true, 20, "right", 6},
        {"time up", {"S.o"}, true, 1, nullptr, 1},
        {"won", {"S##"}, false, 20, nullptr, 1},
        {"pause", {"S##"}, true, 20, "escape", 20}, // the second PAUSE chooses the main menu
    };
    for (const auto& t : table) {
        load(t.rows, 5, 5, 1, t.spare);
        MapData.time_left = t.time_left;
        Mix_VolumeMusic(7);
        Input input;
        if (t.key) input.press(t.key, 1).press(t.key, 2);
        play(t.frames, input);
        EXPECT_EQ(Mix_VolumeMusic(-1), 60) << t.name;
        Player = PlayerRecord{0, 3, 1, 0, 0, 0};
        curr_map = 1;
    }
    music_volume = saved;
}

TEST_F(Engine, AnimationFrameAdvancesOncePerPlayFrame) {
    load({"So"});
    animframe = 14;
    play(5);
    EXPECT_EQ(animframe, (14 + 6) % 16); // five frames and the frame of the quit request
}

} // namespace
