#include "level_picture.h"

#include "game/main.h"
#include "game/map_data.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {

std::vector<unsigned char> level_file(const std::vector<std::string>& rows, int top, int left,
                                      bool spare) {
    static const char legend[] = ".oO#|-^v<>T"; // index = tile code
    std::vector<unsigned char> out(LEVEL_FILE_SIZE, 0);
    auto put32 = [&](size_t at, int v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
    };
    auto put_cell = [&](int row, int col, int start, int code) {
        const rules::KindVariant kv = rules::kind_variant(code);
        const size_t at = static_cast<size_t>(((row - 1) * 20 + (col - 1)) * 16);
        put32(at, start);
        put32(at + 4, kv.kind);
        put32(at + 8, kv.variant);
    };
    if (spare) put_cell(1, 1, 0, TILE_CRUMBLE);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            const char* found = ch == '\0' ? nullptr : std::strchr(legend, ch);
            if (ch != 'S' && !found) {
                ADD_FAILURE() << "'" << ch << "' is not in the level-picture legend";
                continue;
            }
            const int row = top + static_cast<int>(r);
            const int col = left + static_cast<int>(c);
            put_cell(row, col, ch == 'S', ch == 'S' ? TILE_FLOOR : int(found - legend));
        }
    }
    return out;
}

void reset_game_state() {
    Player = PlayerRecord{0, 3, 1, 0, 0, 0};
    curr_map = 1;
    classic_mode = 0;
    cont = 0;
    fin = 0;
    end_game = 0;
    quit_vorn = 0;
}

} // namespace testsupport
