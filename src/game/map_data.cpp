// Level grid and level files.
#include "game/map_data.h"
#include "game/main.h"
#include "resources/winzda.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

MapCell Map[MAP_ROWS][MAP_COLS];
MapDataRecord MapData;

namespace {

int read_le32(const unsigned char* p) {
    return (int)((unsigned)p[0] | ((unsigned)p[1] << 8) | ((unsigned)p[2] << 16) |
                 ((unsigned)p[3] << 24));
}

} // namespace

void parse_level(const unsigned char* data, int size) {
    // A short file fills as many whole cells as it holds; the rest stay holes.
    int cells = size > 0 ? size / 16 : 0;
    for (int row = 1, n = 0; row <= 12; row++) {
        for (int col = 1; col <= 20; col++, n++) {
            if (n >= cells) return;
            const unsigned char* p = data + (size_t)n * 16;
            int start_flag = read_le32(p);
            int file_kind = read_le32(p + 4);
            int file_variant = read_le32(p + 8);
            int warp_flag = read_le32(p + 12);
            MapCell& c = Map[row][col];
            if (warp_flag != 0 || (file_kind == 5 && file_variant == 2)) c.warp = 1;
            if (start_flag != 0 || (file_kind == 1 && file_variant == 3)) {
                c.kind = 3;
                c.variant = 1;
                c.start = 1;
            } else {
                if (file_kind != 0) c.kind = file_kind;
                if (file_variant != 0) c.variant = file_variant;
            }
        }
    }
}

int LoadLevel(int level, int classic) {
    char name[32];
    if (classic && level <= 32)
        snprintf(name, sizeof name, "lev%03d.vlf", level);
    else
        snprintf(name, sizeof name, "vorn-%03d.vlf", level);
    int size = 0;
    unsigned char* data = loadZDAFile(ARCHIVE_MAPS, name, "", &size);
    if (!data) return 0;
    parse_level(data, size);
    free(data);
    return 1;
}

int init_maps(int level, int classic) {
    for (int row = 1; row < MAP_ROWS; row++)
        for (int col = 1; col < MAP_COLS; col++)
            Map[row][col] = MapCell{};
    if (!LoadLevel(level, classic)) return 0;
    MapData = MapDataRecord{};
    int count = 0;
    int warps = 0;
    for (int row = 1; row <= 12; row++) {
        for (int col = 1; col <= 20; col++) {
            MapCell& c = Map[row][col];
            c.steps = 0;
            if (c.warp == 1) {
                if (warps == 0) {
                    MapData.warp1_x = col;
                    MapData.warp1_y = row;
                } else if (warps == 1) {
                    MapData.warp2_x = col;
                    MapData.warp2_y = row;
                }
                warps++;
            }
            if (c.start == 1) {
                MapData.start_x = col;
                MapData.start_y = row;
            }
            if (c.kind >= 1 && c.kind <= 5) {
                if (c.variant == 1)
                    c.tile = c.kind;
                else if (c.variant == 2)
                    c.tile = c.kind + 5;
                if (c.tile == TILE_CRUMBLE || c.tile == TILE_DOUBLE) count++;
            }
        }
    }
    MapData.tiles_left = count;
    int limit = count < 20 ? 20 : (count > 99 ? 99 : count);
    MapData.time_left = limit + Player.time_bonus;
    return 1;
}
