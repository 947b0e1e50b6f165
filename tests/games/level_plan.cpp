// Recorded level solutions turned into frame-exact input for the real game.
#include "level_plan.h"

#include "levelinfo.h"

#include "game/map_data.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace vorngames {

namespace {

const int kDx[4] = {0, 0, -1, 1};
const int kDy[4] = {-1, 1, 0, 0};

int dir_of(char letter) {
    switch (letter) {
    case 'U':
        return 0;
    case 'D':
        return 1;
    case 'L':
        return 2;
    case 'R':
        return 3;
    default:
        return -1;
    }
}

// The grid while the moves are walked: tile codes and visit counters, as the engine keeps them.
struct Walk {
    int tile[MAP_ROWS][MAP_COLS] = {};
    int steps[MAP_ROWS][MAP_COLS] = {};
    int col = 0, row = 0;
    int left = 0;

    int at(int c, int r) const {
        if (c < 0 || r < 0 || c >= MAP_COLS || r >= MAP_ROWS) return TILE_HOLE;
        return tile[r][c];
    }
    // A move chosen by the player: what the current tile lets out and the next one lets in.
    bool accepted(int d) const {
        const int here = at(col, row);
        const int there = at(col + kDx[d], row + kDy[d]);
        switch (d) {
        case 0:
            return (here == TILE_CRUMBLE || here == TILE_DOUBLE || here == TILE_FLOOR ||
                    here == TILE_VERTICAL || here == TILE_PUSH_UP || here == TILE_TELEPORT) &&
                   there != TILE_HORIZONTAL;
        case 1:
            return (here == TILE_CRUMBLE || here == TILE_DOUBLE || here == TILE_FLOOR ||
                    here == TILE_VERTICAL || here == TILE_PUSH_DOWN || here == TILE_TELEPORT) &&
                   there != TILE_HORIZONTAL;
        case 2:
            return here != TILE_VERTICAL && here != TILE_PUSH_UP && here != TILE_PUSH_DOWN &&
                   here != TILE_PUSH_RIGHT && there != TILE_VERTICAL;
        default:
            return here != TILE_VERTICAL && here != TILE_PUSH_UP && here != TILE_PUSH_DOWN &&
                   here != TILE_PUSH_LEFT && there != TILE_VERTICAL;
        }
    }
    void go(int d) {
        col += kDx[d];
        row += kDy[d];
        if (col >= 0 && row >= 0 && col < MAP_COLS && row < MAP_ROWS &&
            (tile[row][col] == TILE_CRUMBLE || tile[row][col] == TILE_DOUBLE))
            steps[row][col]++;
    }
    // Entered and left crumbling tiles vanish; double ones turn single.
    void tile_pass() {
        for (int r = 1; r <= 12; ++r) {
            for (int c = 1; c <= 20; ++c) {
                if (tile[r][c] == TILE_CRUMBLE && steps[r][c] >= 2) {
                    tile[r][c] = TILE_HOLE;
                    steps[r][c] = 0;
                    --left;
                } else if (tile[r][c] == TILE_DOUBLE && steps[r][c] >= 2) {
                    tile[r][c] = TILE_CRUMBLE;
                    steps[r][c] = 0;
                }
            }
        }
    }
};

template <class... Args> std::string describe(const char* fmt, Args... args) {
    char buf[200];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

} // namespace

std::vector<LevelEntry> level_sources(bool classic, std::vector<std::string>* errors) {
    const std::string dir = std::string(VORN_SOURCE_DIR) +
                            (classic ? "/assets/levels/classic" : "/assets/levels/normal");
    std::vector<LevelEntry> out;
    for (const std::string& path : vornlv::list_sources(dir)) {
        LevelEntry e;
        e.path = path;
        std::string err;
        if (!vornlv::load_source(path, e.level, err)) {
            if (errors) errors->push_back(path + ": " + err);
            continue;
        }
        if (e.level.name.empty()) {
            const size_t slash = path.find_last_of('/');
            e.level.name = path.substr(slash + 1, path.size() - slash - 5);
        }
        e.number = vornlv::level_number(e.level.name);
        e.classic = classic;
        if (e.number < 1 || e.number > (classic ? 32 : 48)) {
            if (errors)
                errors->push_back(path + ": no level number in 1.." + (classic ? "32" : "48"));
            continue;
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(),
              [](const LevelEntry& a, const LevelEntry& b) { return a.number < b.number; });
    return out;
}

LevelPlan plan_loaded_level(const std::string& solution) {
    LevelPlan plan;
    Walk w;
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLS; ++c) {
            w.tile[r][c] = Map[r][c].tile;
            w.steps[r][c] = Map[r][c].steps;
            if (Map[r][c].tile == TILE_CRUMBLE) plan.singles++;
            if (Map[r][c].tile == TILE_DOUBLE) plan.doubles++;
        }
    }
    w.col = plan.start_col = MapData.start_x;
    w.row = plan.start_row = MapData.start_y;
    w.left = MapData.tiles_left;
    plan.limit = MapData.time_left;
    if (w.left != plan.singles + plan.doubles) {
        plan.error = "the loaded level counts " + std::to_string(w.left) +
                     " tiles to clear, the grid holds " +
                     std::to_string(plan.singles + plan.doubles);
        return plan;
    }
    if (solution.empty()) {
        plan.error = "no recorded solution";
        return plan;
    }

    for (size_t i = 0; i < solution.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        MovePlan m;
        m.letter = solution[i];
        m.dir = dir_of(m.letter);
        if (m.dir < 0) {
            plan.error = describe("move %d: '%c' is not a move", n, m.letter);
            return plan;
        }
        if (w.left == 0) {
            plan.error = describe(
                "the level is won after move %d already; move %d (%c) and %d more are left over",
                n - 1, n, m.letter, static_cast<int>(solution.size() - i - 1));
            return plan;
        }
        if (!w.accepted(m.dir)) {
            plan.error =
                describe("move %d (%c) is refused at column %d, row %d", n, m.letter, w.col, w.row);
            return plan;
        }
        if (w.steps[w.row][w.col] == 1) w.steps[w.row][w.col] = 2;
        w.go(m.dir);
        w.tile_pass();
        m.frames = 6;
        // Arrival: a teleport by position, then a push tile shoves on; pushes chain.
        for (int guard = 0;; ++guard) {
            if (guard > 4 * MAP_ROWS * MAP_COLS) {
                plan.error =
                    describe("move %d (%c) starts a push loop that never ends", n, m.letter);
                return plan;
            }
            if (w.col == MapData.warp1_x && w.row == MapData.warp1_y) {
                w.col = MapData.warp2_x;
                w.row = MapData.warp2_y;
            } else if (w.col == MapData.warp2_x && w.row == MapData.warp2_y) {
                w.col = MapData.warp1_x;
                w.row = MapData.warp1_y;
            }
            const int under = w.at(w.col, w.row);
            if (under < TILE_PUSH_UP || under > TILE_PUSH_RIGHT) break;
            w.go(under - TILE_PUSH_UP);
            w.tile_pass();
            m.frames += 5;
            m.pushes++;
        }
        if (w.at(w.col, w.row) == TILE_HOLE) {
            plan.error = describe("move %d (%c) ends over a hole at column %d, row %d", n, m.letter,
                                  w.col, w.row);
            return plan;
        }
        m.col = w.col;
        m.row = w.row;
        plan.play_frames += m.frames;
        plan.moves.push_back(m);
    }
    if (w.left != 0)
        plan.error = "the moves leave " + std::to_string(w.left) + " crumbling tiles on the board";
    return plan;
}

uint32_t paced_ms(int frames) {
    static const uint32_t part[3] = {0, 34, 68};
    return 100u * static_cast<uint32_t>(frames / 3) + part[frames % 3];
}

int seconds_lost(uint32_t t0, int last_frame) {
    int lost = 0;
    uint32_t previous = 0;
    for (int k = 0; k <= last_frame; ++k) {
        const uint32_t second = (t0 + paced_ms(k)) / 1000;
        if (second != previous) ++lost;
        previous = second;
    }
    return lost;
}

const char* move_key(char letter) {
    switch (letter) {
    case 'U':
        return "up";
    case 'D':
        return "down";
    case 'L':
        return "left";
    case 'R':
        return "right";
    default:
        return "?";
    }
}

int level_script(const LevelPlan& plan, int frame, int start_wait, int won_wait, std::string& out,
                 int* won_screen) {
    std::ostringstream s;
    s << frame + start_wait << " press return\n";
    int f = frame + start_wait + 1; // the first frame of play
    for (const MovePlan& m : plan.moves) {
        s << f << " press " << move_key(m.letter) << "\n";
        f += m.frames;
    }
    // The last move arrives in frame f - 1, which opens the level-won screen.
    if (won_screen) *won_screen = f;
    s << f + won_wait << " press return\n";
    out += s.str();
    return f + won_wait + 1;
}

} // namespace vorngames
