#include "level_picture.h"

#include "game/main.h"
#include "level.h"

#include <gtest/gtest.h>

namespace testsupport {

std::vector<unsigned char> level_file(const std::vector<std::string>& rows, int top, int left,
                                      bool spare) {
    // The picture becomes a level of the level tools (their legend), which their encoder
    // writes as the level compiler writes every level of the game.
    vornlv::Level lv;
    if (spare) lv.tile[vornlv::cell_index(1, 1)] = TILE_CRUMBLE;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            const int code = vornlv::char_tile(ch);
            if (code < 0) {
                ADD_FAILURE() << "'" << ch << "' is not in the level-picture legend";
                continue;
            }
            const int i = vornlv::cell_index(top + static_cast<int>(r), left + static_cast<int>(c));
            lv.tile[i] = static_cast<uint8_t>(code);
            lv.start[i] = ch == 'S';
            lv.warp[i] = ch == 'T';
        }
    }
    const std::vector<uint8_t> file = vornlv::encode_vlf(lv);
    return std::vector<unsigned char>(file.begin(), file.end());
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
