// The program driver's own decisions: command line and the music of each level.
#include "game/main.h"
#include "video/gfx.h"

#include <gtest/gtest.h>

#include <vector>

// Before each case zoom and debug_levels are set to 0, so an expected 0 means the arguments left
// that global alone. The cases show that only argv[1] is acted on: "-debug" sets debug_levels only
// when it comes first, and "-zoom" sets zoom only from argv[2], and only for a plain decimal from
// 1 to 5. For example, "9", "0", "-1", "+4", " 2" and "2 " are all ignored, and so is
// "4294967298", which would wrap to 2 in 32 bits.
TEST(CommandLine, ZoomAndDebugInTheFirstArgumentOnly) {
    struct Case {
        std::vector<const char*> args;
        int zoom;
        int debug;
    } cases[] = {
        {{"vorn"}, 0, 0},
        {{"vorn", "-zoom", "2"}, 2, 0},
        {{"vorn", "-zoom", "5"}, 5, 0},
        {{"vorn", "-zoom"}, 0, 0},      // no value: ignored
        {{"vorn", "-zoom", "9"}, 0, 0}, // not a scaling mode: ignored
        {{"vorn", "-zoom", "-1"}, 0, 0},
        {{"vorn", "-debug"}, 0, 1},
        {{"vorn", "-debug", "-zoom", "2"}, 0, 1},
        {{"vorn", "x", "-debug"}, 0, 0},
        {{"vorn", "-zoom2"}, 0, 0},
        {{"vorn", "-zoom", "0"}, 0, 0},
        // Only a plain number: no sign, no spaces, nothing after it, no wrap-around.
        {{"vorn", "-zoom", "3x"}, 0, 0},
        {{"vorn", "-zoom", " 2"}, 0, 0},
        {{"vorn", "-zoom", "+4"}, 0, 0},
        {{"vorn", "-zoom", "4294967298"}, 0, 0},
        {{"vorn", "-zoom", ""}, 0, 0},
        {{"vorn", "-zoom", "2 "}, 0, 0},
    };
    for (const Case& c : cases) {
        zoom = 0;
        debug_levels = 0;
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        read_command_line((int)argv.size(), argv.data());
        EXPECT_EQ(zoom, c.zoom) << c.args.size() << " args, second "
                                << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(debug_levels, c.debug);
    }
    // Puts the globals back to 0 so that tests run after this one start from the defaults.
    zoom = 0;
    debug_levels = 0;
}

// The cases follow tune 4 + ((level - 1) / 2) mod 8. For example, level 3 gives 4 + 1 = 5, level
// 16 gives 4 + 7 = 11, level 17 gives 4 + 8 mod 8 = 4, and level 48 gives 4 + 23 mod 8 = 11. In
// classic mode every level expects tune 3.
TEST(LevelMusic, EveryTwoLevelsTheNextTuneAndClassicModeItsOwn) {
    struct Case {
        int level, classic, music;
    } cases[] = {{1, 0, 4},   {2, 0, 4},  {3, 0, 5},   {15, 0, 11}, {16, 0, 11}, {17, 0, 4},
                 {32, 0, 11}, {33, 0, 4}, {48, 0, 11}, {1, 1, 3},   {40, 1, 3}};
    for (const Case& c : cases) {
        classic_mode = c.classic;
        EXPECT_EQ(level_music(c.level), c.music) << "level " << c.level << " classic " << c.classic;
    }
    // Resets classic_mode so that later tests see the default.
    classic_mode = 0;
}
