// Vorn level tools: source format and level files.
#include "level.h"

#include "game/play_rules.h"
#include "platform/bytes.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace vornlv {

namespace {

// A character's position is its tile code, giving codes 0..10.
const char kChars[] = ".oO#|-^v<>T"; // index = tile code

// A string made only of whitespace comes back empty.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The lowest byte goes first, so 0x01020304 is written as 04 03 02 01.
void put_le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(v >> (8 * i)));
}

} // namespace

// Rows and columns are 1-based and turned into a flat index through cell_index.
int Level::count(int code) const {
    int n = 0;
    for (int r = 1; r <= BOARD_ROWS; r++)
        for (int c = 1; c <= BOARD_COLS; c++)
            n += tile[cell_index(r, c)] == code;
    return n;
}

int Level::time_limit() const {
    return rules::time_limit(crumbling());
}

// The callbacks receive (column, row) while cell_index takes (row, column), hence the swap. This
// must run after the start and warp flags are filled, which is why parse_source and decode_vlf
// call it last.
void Level::derive() {
    const rules::LevelMarks m =
        rules::level_marks([this](int c, int r) { return start[cell_index(r, c)] != 0; },
                           [this](int c, int r) { return warp[cell_index(r, c)] != 0; });
    start_cell = cell_index(m.start.row, m.start.column);
    warp1 = cell_index(m.pad1.row, m.pad1.column);
    warp2 = cell_index(m.pad2.row, m.pad2.column);
}

char tile_char(int code) {
    // Codes outside 0..10 print as '?'.
    return code >= 0 && code <= 10 ? kChars[code] : '?';
}

int char_tile(char ch) {
    // 'S' marks the start on a floor cell, so it maps to floor; parse_source records the flag
    // separately. Unknown characters return -1.
    if (ch == 'S') return TILE_FLOOR;
    for (int i = 0; i <= 10; i++)
        if (kChars[i] == ch) return i;
    return -1;
}

bool parse_source(const std::string& text, Level& out, std::string& err) {
    // The level is built in a local and copied out only on success, so out is untouched on error
    // except that it keeps its name.
    Level lv;
    lv.name = out.name;
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    int grid_rows = -1; // -1: grid not started
    bool have_solution = false;
    while (std::getline(in, line)) {
        lineno++;
        // Removing a trailing CR lets files with CRLF endings parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Grid rows are read raw, with no trimming or '#' comment skipping, because '#' is itself
        // a tile character.
        if (grid_rows >= 0 && grid_rows < BOARD_ROWS) {
            if ((int)line.size() != BOARD_COLS) {
                err = "line " + std::to_string(lineno) + ": a grid row needs exactly 20 characters";
                return false;
            }
            int r = grid_rows + 1;
            for (int c = 1; c <= BOARD_COLS; c++) {
                char ch = line[c - 1];
                int code = char_tile(ch);
                if (code < 0) {
                    err = "line " + std::to_string(lineno) + ": unknown tile character '" +
                          std::string(1, ch) + "'";
                    return false;
                }
                int i = cell_index(r, c);
                lv.tile[i] = (uint8_t)code;
                lv.start[i] = ch == 'S';
                lv.warp[i] = ch == 'T';
            }
            grid_rows++;
            continue;
        }
        std::string t = trim(line);
        // Outside the grid, blank lines and lines starting with '#' are ignored.
        if (t.empty() || t[0] == '#') continue;
        size_t colon = t.find(':');
        if (colon == std::string::npos) {
            err = "line " + std::to_string(lineno) + ": expected 'key: value'";
            return false;
        }
        std::string key = trim(t.substr(0, colon));
        std::string value = trim(t.substr(colon + 1));
        if (key == "title") {
            lv.title = value;
        } else if (key == "idea") {
            lv.idea = value;
        } else if (key == "solution") {
            std::string moves;
            for (char ch : value) {
                if (ch == ' ' || ch == '\t') continue;
                if (ch != 'U' && ch != 'D' && ch != 'L' && ch != 'R') {
                    err = "line " + std::to_string(lineno) + ": a solution uses only U, D, L, R";
                    return false;
                }
                moves += ch;
            }
            // Repeated solution keys are joined and spaces dropped, so "UU DL" then "R" gives
            // "UUDLR".
            lv.solution += moves;
            have_solution = true;
        } else if (key == "grid") {
            if (grid_rows >= 0) {
                err = "line " + std::to_string(lineno) + ": a second grid";
                return false;
            }
            // From here on, lines are taken as grid rows until BOARD_ROWS have been read.
            grid_rows = 0;
        } else {
            err = "line " + std::to_string(lineno) + ": unknown key '" + key + "'";
            return false;
        }
    }
    (void)have_solution;
    // This catches both a missing grid and a file that ends before the grid is complete.
    if (grid_rows != BOARD_ROWS) {
        err = grid_rows < 0 ? "no grid" : "the grid needs 12 rows";
        return false;
    }
    lv.derive();
    out = lv;
    return true;
}

bool load_source(const std::string& path, Level& out, std::string& err) {
    std::string text;
    if (!read_file(path, text)) {
        err = path + ": cannot read";
        return false;
    }
    // When there is no '/', npos + 1 wraps to 0 and the whole path is used. The ".lvl" suffix is
    // stripped only when something is left, so "levels/a.lvl" becomes "a".
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".lvl") == 0)
        base = base.substr(0, base.size() - 4);
    out.name = base;
    if (!parse_source(text, out, err)) {
        err = path + ": " + err;
        return false;
    }
    return true;
}

std::string grid_text(const Level& lv) {
    std::string s;
    for (int r = 1; r <= BOARD_ROWS; r++) {
        for (int c = 1; c <= BOARD_COLS; c++) {
            int i = cell_index(r, c);
            // The start mark wins over the tile. 'T' is written only where the flag and a
            // teleporter tile agree; elsewhere the tile's own character is written. parse_source
            // reads this text back.
            s += lv.start[i]                                 ? 'S'
                 : lv.warp[i] && lv.tile[i] == TILE_TELEPORT ? 'T'
                                                             : tile_char(lv.tile[i]);
        }
        s += '\n';
    }
    return s;
}

bool check_level(const Level& lv, std::string& err) {
    int starts = 0, warps = 0;
    for (int r = 1; r <= BOARD_ROWS; r++) {
        for (int c = 1; c <= BOARD_COLS; c++) {
            int i = cell_index(r, c);
            starts += lv.start[i];
            warps += lv.warp[i];
            if (lv.warp[i] && lv.tile[i] != TILE_TELEPORT) {
                err = "a teleporter cell that is not a teleporter pad";
                return false;
            }
            if (lv.tile[i] == TILE_TELEPORT && !lv.warp[i]) {
                err = "a teleporter pad without the teleporter flag";
                return false;
            }
        }
    }
    if (starts != 1) {
        err = "a level needs exactly one start cell, found " + std::to_string(starts);
        return false;
    }
    if (warps != 0 && warps != 2) {
        err = "a level has no teleporters or one pair, found " + std::to_string(warps);
        return false;
    }
    // start_cell comes from derive, so this check relies on the level having been derived.
    if (lv.tile[lv.start_cell] != TILE_FLOOR) {
        err = "the start cell must be floor";
        return false;
    }
    return true;
}

bool load_checked(const std::string& path, Level& out, std::FILE* errors) {
    std::string err;
    // This short-circuits, so check_level runs only on a level that loaded.
    if (load_source(path, out, err) && check_level(out, err)) return true;
    std::fprintf(errors, "%s: %s\n", path.c_str(), err.c_str());
    return false;
}

// Each cell takes 16 bytes in row-major order: start flag, kind, variant and warp flag, each
// little-endian 32-bit. A start cell is stored with the floor kind.
std::vector<uint8_t> encode_vlf(const Level& lv) {
    std::vector<uint8_t> out;
    out.reserve(FILE_SIZE);
    for (int r = 1; r <= BOARD_ROWS; r++) {
        for (int c = 1; c <= BOARD_COLS; c++) {
            int i = cell_index(r, c);
            const rules::KindVariant kv =
                rules::kind_variant(lv.start[i] ? (int)TILE_FLOOR : (int)lv.tile[i]);
            put_le32(out, lv.start[i] ? 1 : 0);
            put_le32(out, (uint32_t)kv.kind);
            put_le32(out, (uint32_t)kv.variant);
            put_le32(out, lv.warp[i] ? 1 : 0);
        }
    }
    return out;
}

bool decode_vlf(const std::vector<uint8_t>& data, Level& out) {
    // Any size other than FILE_SIZE is rejected before anything is read.
    if (data.size() != (size_t)FILE_SIZE) return false;
    Level lv;
    lv.name = out.name;
    const uint8_t* p = data.data();
    for (int r = 1; r <= BOARD_ROWS; r++) {
        for (int c = 1; c <= BOARD_COLS; c++, p += 16) {
            int i = cell_index(r, c);
            const rules::FileCell f = rules::file_cell(read_le32(p), read_le32(p + 4),
                                                       read_le32(p + 8), read_le32(p + 12));
            lv.warp[i] = (uint8_t)f.warp;
            lv.start[i] = (uint8_t)f.start;
            lv.tile[i] = (uint8_t)rules::tile_code(f.kind, f.variant);
        }
    }
    lv.derive();
    out = lv;
    return true;
}

// The whole file is read byte-for-byte; false means only that it could not be opened.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

bool write_if_changed(const std::string& path, const std::string& data, bool* changed) {
    std::string old;
    // Identical content skips the write entirely, so the file is left untouched. changed may be
    // null.
    if (read_file(path, old) && old == data) {
        if (changed) *changed = false;
        return true;
    }
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(data.data(), (std::streamsize)data.size());
        if (!f) return false;
    }
    // The data goes to "<path>.tmp" first and is then renamed over path, so path never holds a
    // half-written file.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return false;
    if (changed) *changed = true;
    return true;
}

std::vector<std::string> list_sources(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".lvl") == 0) out.push_back(dir + "/" + n);
    }
    closedir(d);
    // readdir returns entries in no fixed order, so the result is sorted. A directory that cannot
    // be opened yields an empty list.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace vornlv
