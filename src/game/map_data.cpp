// Level grid and level files.
#include "game/map_data.h"
#include "game/main.h"
#include "platform/bytes.h"
#include "resources/gp_zdaindex.h"
#include "resources/winzda.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

MapCell Map[MAP_ROWS][MAP_COLS];
MapDataRecord MapData;

// Each cell takes 16 bytes in reading order, so cell n lands at row 1 + n/20, column 1 + n%20
// (cell 25 goes to row 2, column 6). Its four ints are passed as start flag, kind, variant and
// warp flag. Fields are only ever set, never cleared, so the grid must be emptied first.
void parse_level(const unsigned char* data, int size) {
    // A short file fills as many whole cells as it holds; the rest stay holes.
    int cells = size > 0 ? size / 16 : 0;
    for (int row = 1, n = 0; row <= 12; row++) {
        for (int col = 1; col <= 20; col++, n++) {
            if (n >= cells) return;
            const unsigned char* p = data + (size_t)n * 16;
            const rules::FileCell f = rules::file_cell(read_le32(p), read_le32(p + 4),
                                                       read_le32(p + 8), read_le32(p + 12));
            MapCell& c = Map[row][col];
            if (f.warp) c.warp = 1;
            if (f.start) c.start = 1;
            // A zero kind or variant leaves the cell as it was, so an emptied cell stays a hole.
            if (f.kind != 0) c.kind = f.kind;
            if (f.variant != 0) c.variant = f.variant;
        }
    }
}

std::string level_member_name(int level, int classic) {
    char name[32];
    // Classic level 7 gives "lev007.vlf"; classic level 40 or any non-classic level gives
    // "vorn-040.vlf".
    if (classic && level <= 32)
        snprintf(name, sizeof name, "lev%03d.vlf", level);
    else
        snprintf(name, sizeof name, "vorn-%03d.vlf", level);
    return name;
}

// The checks run in order: archive header, listing, stated size, unpacking, then the byte count
// against 3840 (12 × 20 × 16). The first one that fails is reported.
std::string level_member_problem(int level, int classic) {
    const std::string name = level_member_name(level, classic);
    const unsigned char* header = zda_full_header[ARCHIVE_MAPS];
    if (!header) return zda_archive_problem(ARCHIVE_MAPS);
    const std::string where = " in " + zda_archive_path(ARCHIVE_MAPS);
    // A listed member has a data offset past the preamble; an absent one reads as 0.
    if (gp_zda_offset(header, name.c_str()) == 0) return "no level " + name + where;
    if (gp_zda_usize(header, name.c_str()) == 0) return "the level " + name + where + " is empty";
    int size = 0;
    unsigned char* data = loadZDAFile(ARCHIVE_MAPS, name.c_str(), "", &size);
    if (!data) return "the level " + name + where + " is damaged";
    // The data is loaded only to prove it unpacks.
    free(data);
    if (size < LEVEL_FILE_SIZE)
        return "the level " + name + where + " is short (" + std::to_string(size) + " of " +
               std::to_string(LEVEL_FILE_SIZE) + " bytes)";
    return "";
}

// A short file still counts as loaded; parse_level fills what it holds.
int LoadLevel(int level, int classic) {
    const std::string name = level_member_name(level, classic);
    int size = 0;
    unsigned char* data = loadZDAFile(ARCHIVE_MAPS, name.c_str(), "", &size);
    if (!data) return 0;
    parse_level(data, size);
    free(data);
    return 1;
}

int init_maps(int level, int classic) {
    for (int row = 1; row < MAP_ROWS; row++)
        for (int col = 1; col < MAP_COLS; col++)
            Map[row][col] = MapCell{};
    // MapData is reset only after a successful load, so a failed load leaves the previous record.
    if (!LoadLevel(level, classic)) return 0;
    MapData = MapDataRecord{};
    int count = 0;
    for (int row = 1; row <= 12; row++) {
        for (int col = 1; col <= 20; col++) {
            MapCell& c = Map[row][col];
            c.steps = 0;
            c.tile = rules::tile_code(c.kind, c.variant);
            // Single and double crumbling tiles count once each.
            if (rules::is_crumbling(c.tile)) count++;
        }
    }
    // Gives the last start cell in reading order and the first two warp cells.
    const rules::LevelMarks marks =
        rules::level_marks([](int col, int row) { return Map[row][col].start == 1; },
                           [](int col, int row) { return Map[row][col].warp == 1; });
    MapData.start_x = marks.start.column;
    MapData.start_y = marks.start.row;
    MapData.warp1_x = marks.pad1.column;
    MapData.warp1_y = marks.pad1.row;
    MapData.warp2_x = marks.pad2.column;
    MapData.warp2_y = marks.pad2.row;
    MapData.tiles_left = count;
    // For example, 12 tiles give 20 s and 150 give 99 s, before the bonus is added.
    MapData.time_left = rules::time_limit(count) + Player.time_bonus;
    return 1;
}
