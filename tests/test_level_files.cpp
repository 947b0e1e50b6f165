// Level files: reading a level member into the grid and deriving the level's summary.
#include "game/main.h"
#include "game/map_data.h"
#include "resources/winzda.h"
#include "test_support.h"
#include "zdawriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using testsupport::ChangeDir;
using testsupport::TempDir;

namespace {

struct FileCell {
    int start = 0, kind = 0, variant = 0, warp = 0;
};

// A level as written in a file: 12 rows of 20 cells.
struct LevelFile {
    FileCell cells[12][20];
    FileCell& at(int row, int col) { return cells[row - 1][col - 1]; }
    void set(int row, int col, int kind, int variant) {
        at(row, col).kind = kind;
        at(row, col).variant = variant;
    }
    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> out;
        auto put = [&](int v) {
            for (int k = 0; k < 4; k++)
                out.push_back((unsigned char)((unsigned)v >> (8 * k)));
        };
        for (const auto& row : cells)
            for (const FileCell& c : row) {
                put(c.start);
                put(c.kind);
                put(c.variant);
                put(c.warp);
            }
        return out;
    }
};

// A board of floor with `crumbling` crumbling tiles and the start in the top-left corner.
LevelFile floor_level(int crumbling) {
    LevelFile f;
    for (int n = 0; n < 240; n++)
        f.set(n / 20 + 1, n % 20 + 1, (n >= 1 && n <= crumbling) ? 1 : 3, 1);
    f.at(1, 1).start = 1;
    return f;
}

class LevelFiles : public ::testing::Test {
  protected:
    TempDir tmp;
    std::unique_ptr<ChangeDir> cd;
    std::vector<ZdaMember> members;

    void SetUp() override {
        std::filesystem::create_directories(tmp.file("data"));
        cd = std::make_unique<ChangeDir>(tmp.path());
        Player = PlayerRecord{};
        MapData = MapDataRecord{};
    }
    void TearDown() override {
        closeArchives();
        cd.reset();
        Player = PlayerRecord{};
    }
    void add(const std::string& name, const std::vector<unsigned char>& data) {
        members.push_back({name, data});
    }
    void open() {
        closeArchives();
        testsupport::write_bytes(tmp.file("data/maps.zda"), zda_build(members));
        openArchives();
    }
};

} // namespace

TEST_F(LevelFiles, TimeLimitFollowsTheCrumblingTiles) {
    struct Case {
        int crumbling;
        int bonus;
        int time;
    } cases[] = {{0, 0, 20},  {7, 0, 20},   {20, 0, 20},    {45, 0, 45},
                 {99, 0, 99}, {120, 0, 99}, {45, 999, 1044}};
    for (const Case& c : cases) {
        members.clear();
        add("vorn-001.vlf", floor_level(c.crumbling).bytes());
        open();
        Player.time_bonus = c.bonus;
        ASSERT_NE(init_maps(1, 0), 0);
        EXPECT_EQ(MapData.tiles_left, c.crumbling) << c.crumbling;
        EXPECT_EQ(MapData.time_left, c.time) << c.crumbling << " + " << c.bonus;
    }
}

TEST_F(LevelFiles, TileCodesFromKindAndVariant) {
    LevelFile f;
    int kinds[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 2}, {2, 2}, {3, 2},
                      {4, 2}, {5, 2}, {0, 0}, {0, 2}, {6, 1}, {3, 3}, {2, 0}, {-1, 1}};
    int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; i++)
        f.set(2, i + 1, kinds[i][0], kinds[i][1]);
    f.at(1, 1).start = 1;
    add("vorn-001.vlf", f.bytes());
    open();
    ASSERT_NE(init_maps(1, 0), 0);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(Map[2][i + 1].tile, expected[i])
            << "kind " << kinds[i][0] << " variant " << kinds[i][1];
        EXPECT_EQ(Map[2][i + 1].steps, 0);
    }
    // A hole keeps the variant it was given; the kind picks the picture.
    EXPECT_EQ(Map[2][12].variant, 2);
    EXPECT_EQ(Map[2][12].kind, 0);
    EXPECT_EQ(MapData.tiles_left, 2);
    // The teleporter pad (kind 5, variant 2) is a teleporter cell without the warp flag.
    EXPECT_EQ(Map[2][10].warp, 1);
    EXPECT_EQ(MapData.warp1_x, 10);
    EXPECT_EQ(MapData.warp1_y, 2);
}

TEST_F(LevelFiles, StartCell) {
    LevelFile f = floor_level(3);
    f.at(1, 1).start = 0;
    f.set(5, 6, 1, 3); // the second way to mark the start
    f.set(7, 8, 2, 1);
    f.at(7, 8).start = 1; // a flagged crumbling tile: the start is always floor
    add("vorn-001.vlf", f.bytes());
    f.at(7, 8).start = 0;
    add("vorn-002.vlf", f.bytes());
    open();

    ASSERT_NE(init_maps(1, 0), 0);
    EXPECT_EQ(MapData.start_x, 8); // the last start in reading order wins
    EXPECT_EQ(MapData.start_y, 7);
    EXPECT_EQ(Map[7][8].tile, TILE_FLOOR);
    EXPECT_EQ(Map[5][6].tile, TILE_FLOOR);
    EXPECT_EQ(Map[5][6].start, 1);

    ASSERT_NE(init_maps(2, 0), 0);
    EXPECT_EQ(MapData.start_x, 6);
    EXPECT_EQ(MapData.start_y, 5);
    EXPECT_EQ(Map[7][8].tile, TILE_DOUBLE);
}

TEST_F(LevelFiles, TeleporterPairs) {
    struct Case {
        int warps;
        int w1x, w1y, w2x, w2y;
    } cases[] = {{0, 0, 0, 0, 0}, {1, 3, 2, 0, 0}, {2, 3, 2, 5, 4}, {3, 3, 2, 5, 4}};
    int cells[3][2] = {{2, 3}, {4, 5}, {9, 1}}; // (row, column) in reading order
    for (const Case& c : cases) {
        LevelFile f = floor_level(1);
        for (int i = 0; i < c.warps; i++)
            f.at(cells[i][0], cells[i][1]).warp = 1;
        members.clear();
        add("vorn-001.vlf", f.bytes());
        open();
        ASSERT_NE(init_maps(1, 0), 0);
        EXPECT_EQ(MapData.warp1_x, c.w1x) << c.warps;
        EXPECT_EQ(MapData.warp1_y, c.w1y) << c.warps;
        EXPECT_EQ(MapData.warp2_x, c.w2x) << c.warps;
        EXPECT_EQ(MapData.warp2_y, c.w2y) << c.warps;
        if (c.warps == 3) {
            EXPECT_EQ(Map[9][1].warp, 1); // still marked, only unpaired
        }
    }
}

TEST_F(LevelFiles, MemberNameByModeAndLevel) {
    add("vorn-007.vlf", floor_level(7).bytes());
    add("lev007.vlf", floor_level(30).bytes());
    add("lev032.vlf", floor_level(32).bytes());
    add("vorn-032.vlf", floor_level(2).bytes());
    add("vorn-033.vlf", floor_level(33).bytes());
    open();
    struct Case {
        int level, classic, tiles;
    } cases[] = {{7, 0, 7}, {7, 1, 30}, {32, 1, 32}, {32, 0, 2}, {33, 1, 33}, {33, 0, 33}};
    for (const Case& c : cases) {
        ASSERT_NE(init_maps(c.level, c.classic), 0) << c.level << " classic " << c.classic;
        EXPECT_EQ(MapData.tiles_left, c.tiles) << c.level << " classic " << c.classic;
    }
}

TEST_F(LevelFiles, MissingLevelEmptiesTheGridAndKeepsTheSummary) {
    add("vorn-001.vlf", floor_level(25).bytes());
    open();
    ASSERT_NE(init_maps(1, 0), 0);
    MapDataRecord before = MapData;
    EXPECT_EQ(init_maps(2, 0), 0);
    EXPECT_EQ(MapData.tiles_left, before.tiles_left);
    EXPECT_EQ(MapData.start_x, before.start_x);
    for (int row = 0; row < MAP_ROWS; row++)
        for (int col = 0; col < MAP_COLS; col++) {
            EXPECT_EQ(Map[row][col].tile, 0);
            EXPECT_EQ(Map[row][col].kind, 0);
        }
}

TEST_F(LevelFiles, ShortOrLongMembersNeverReadPastTheirData) {
    LevelFile f = floor_level(30);
    std::vector<unsigned char> full = f.bytes();
    // Cut inside the third row: the first 40 cells and the whole of cell 41's 16 bytes
    // (minus a few) are present; only whole cells are taken.
    add("vorn-001.vlf", std::vector<unsigned char>(full.begin(), full.begin() + 16 * 40 + 10));
    std::vector<unsigned char> longer = full;
    longer.resize(full.size() + 100, 0xFF);
    add("vorn-002.vlf", longer);
    add("vorn-003.vlf", {1, 2, 3});
    open();

    ASSERT_NE(init_maps(1, 0), 0);
    EXPECT_EQ(Map[2][20].tile, TILE_FLOOR); // cell 40
    EXPECT_EQ(Map[3][1].tile, TILE_HOLE);   // cell 41 was cut
    EXPECT_EQ(Map[12][20].tile, TILE_HOLE);
    EXPECT_EQ(MapData.tiles_left, 30); // the crumbling tiles are all in the first row and a half

    ASSERT_NE(init_maps(2, 0), 0);
    EXPECT_EQ(MapData.tiles_left, 30);
    EXPECT_EQ(Map[12][20].tile, TILE_FLOOR);
    EXPECT_EQ(Map[13][21].tile, TILE_HOLE); // the border is never written

    ASSERT_NE(init_maps(3, 0), 0);
    EXPECT_EQ(MapData.tiles_left, 0);
    EXPECT_EQ(MapData.time_left, 20);
}

TEST_F(LevelFiles, ReloadingResetsEveryCell) {
    LevelFile f = floor_level(10);
    add("vorn-001.vlf", f.bytes());
    open();
    ASSERT_NE(init_maps(1, 0), 0);
    Map[1][2].tile = 0;
    Map[1][3].steps = 2;
    ASSERT_NE(init_maps(1, 0), 0);
    EXPECT_EQ(Map[1][2].tile, TILE_CRUMBLE);
    EXPECT_EQ(Map[1][3].steps, 0);
    EXPECT_EQ(MapData.tiles_left, 10);
}

// A level member that is missing, empty, short or does not inflate is named with the reason
// and the archive's path, so that the game can refuse to start instead of playing an empty
// board. (Such a level used to show no tiles and a clock of -1.)
TEST_F(LevelFiles, AMissingOrDamagedMemberIsNamedWithTheReason) {
    const std::vector<unsigned char> whole = floor_level(5).bytes();
    const std::string archive = tmp.path() + "/data/maps.zda";
    const struct {
        const char* what;
        int level, classic;
        const char* expected; // the problem without the archive's path; "" when whole
    } cases[] = {
        {"a whole normal level", 1, 0, ""},
        {"a whole classic level", 1, 1, ""},
        {"a missing member", 3, 0, "no level vorn-003.vlf in "},
        {"a missing classic member", 2, 1, "no level lev002.vlf in "},
        {"a short member", 4, 0, "the level vorn-004.vlf in @ is short (1200 of 3840 bytes)"},
        {"an empty member", 5, 0, "the level vorn-005.vlf in @ is empty"},
        {"a member that does not inflate", 6, 0, "the level vorn-006.vlf in @ is damaged"},
    };
    add("vorn-001.vlf", whole);
    add("lev001.vlf", whole);
    add("vorn-004.vlf", std::vector<unsigned char>(whole.begin(), whole.begin() + 1200));
    add("vorn-005.vlf", whole);
    add("vorn-006.vlf", whole);
    std::vector<unsigned char> bytes = zda_build(members);
    // Entries are 52 bytes after the 12-byte preamble: name[40], inflated size, stored size,
    // data offset. vorn-005.vlf (entry 3) claims 0 bytes; vorn-006.vlf (entry 4) has its
    // stored bytes overwritten.
    auto entry = [&](int i, int field) { return bytes.data() + 12 + 52 * i + 40 + 4 * field; };
    for (int b = 0; b < 4; b++)
        entry(3, 0)[b] = 0;
    const int header = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | bytes[11] << 24;
    const int offset = entry(4, 2)[0] | entry(4, 2)[1] << 8;
    for (int b = 0; b < 16; b++)
        bytes[header + offset + b] ^= 0xA5;
    testsupport::write_bytes(archive, bytes);
    openArchives();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = c.expected;
        const size_t at = expected.find('@');
        if (at != std::string::npos)
            expected.replace(at, 1, archive);
        else if (!expected.empty())
            expected += archive;
        EXPECT_EQ(level_member_problem(c.level, c.classic), expected);
        EXPECT_EQ(init_maps(c.level, c.classic) != 0, expected.empty() || c.level == 4)
            << "only the short member is read by the loader";
    }
    closeArchives();
    std::filesystem::remove(archive);
    openArchives();
    EXPECT_EQ(level_member_problem(1, 0),
              "no level archive at " + archive + " (No such file or directory)");
}
