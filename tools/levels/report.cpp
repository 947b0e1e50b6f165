// Vorn level tools: the design report.
#include "report.h"
#include "levelinfo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace vornlv {

namespace {

using Clock = std::chrono::steady_clock;

// Reverses the low BOARD_COLS bits so that column bit c moves to bit BOARD_COLS-1-c; bits above
// BOARD_COLS are dropped, e.g. bit 0 becomes bit BOARD_COLS-1.
uint32_t mirror_bits(uint32_t row) {
    uint32_t out = 0;
    for (int c = 0; c < BOARD_COLS; c++)
        if (row >> c & 1) out |= 1u << (BOARD_COLS - 1 - c);
    return out;
}

// Counts the set bits with the GCC/Clang builtin; outline_overlap uses it to count the shared tile
// cells in one row.
int popcount64(uint64_t v) {
    return __builtin_popcountll(v);
}

// Quotes a field only when it holds a comma, quote or newline, and doubles each inner quote, so
// a"b becomes "a""b".
std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

// Puts ">=" in front when the count hit the cap or a state or time limit, because either way the
// true number may be larger.
std::string routes_text(const RouteCount& r) {
    std::string t = (r.capped || r.limited ? ">=" : "") + std::to_string(r.routes);
    return t;
}

} // namespace

RouteCount count_routes(const Level& lv, uint64_t cap, uint64_t max_states, double seconds) {
    StepModel m(lv, true);
    return count_routes(m, cap, max_states, seconds);
}

// An unusable model gives an all-zero count; a start that is already won counts as the one empty
// route without searching; otherwise a PathWalk in COUNT_WINS mode counts up to the cap and
// reports whether the cap or the limits stopped it.
RouteCount count_routes(StepModel& m, uint64_t cap, uint64_t max_states, double seconds) {
    RouteCount rc;
    if (!m.ok()) return rc;
    StepState s = m.start();
    if (m.won(s)) {
        rc.routes = 1; // nothing to clear: the empty route
        return rc;
    }
    PathWalk w(m, PathWalk::COUNT_WINS, cap);
    rc.routes = w.run(s, max_states, seconds);
    rc.capped = w.capped();
    rc.limited = w.stopped();
    rc.states = w.expanded();
    return rc;
}

// Returns -1 when there are no wrong turns, so report lines and CSV columns read -1 rather than
// taking the maximum of nothing.
int RouteChoices::fails_latest() const {
    return trap_moves.empty() ? -1 : *std::max_element(trap_moves.begin(), trap_moves.end());
}

int RouteChoices::fails_earliest() const {
    return trap_moves.empty() ? -1 : *std::min_element(trap_moves.begin(), trap_moves.end());
}

RouteChoices route_choices(const Level& lv, uint64_t max_states, uint64_t trap_states) {
    StepModel m(lv, true);
    return route_choices(m, lv, max_states, trap_states);
}

// Rejects the level unless its recorded route wins in step_play and fits the model's step budget;
// then it walks that route stand by stand and sorts every other accepted move into winnable,
// undecided or wrong turn.
RouteChoices route_choices(StepModel& m, const Level& lv, uint64_t max_states,
                           uint64_t trap_states) {
    RouteChoices rc;
    if (!m.ok()) {
        rc.error = m.error();
        return rc;
    }
    std::string moves = lv.solution;
    const StepResult played = step_play(lv, moves);
    if (!played.won) {
        rc.error = moves.empty() ? "no recorded route" : "the recorded route does not win";
        return rc;
    }
    // A negative budget means no clock, and each move costs one step plus its pushes: for example
    // 40 moves with 6 pushes need a budget of at least 46.
    if (m.budget() >= 0 && (int)moves.size() + played.pushes > m.budget()) {
        rc.error = "the recorded route runs out of time";
        return rc;
    }
    {
        // Before any search, replays the route and tells the model that each state on it is
        // winnable with the steps used so far, so later winnable queries can stop when they reach
        // the route.
        StepState s = m.start();
        int used = 0;
        for (char ch : moves) {
            m.note_winnable(s, used);
            int pushes = 0;
            m.play(s, char_dir(ch), s, &pushes);
            used += 1 + pushes;
        }
    }
    PathWalk longest(m, PathWalk::LONGEST, 0);
    PathWalk shows(m, PathWalk::LONGEST, 0, true);
    StepState s = m.start();
    int used = 0;
    for (char ch : moves) {
        int taken = char_dir(ch);
        int good = 0, deepest = -1;
        std::string deepest_turn;
        for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
            StepState c;
            int pushes = 0;
            if (m.play(s, d, c, &pushes) != STEP_MOVED) continue;
            const int after = used + 1 + pushes;
            // The move the route takes is counted as winnable without searching. A search returns
            // zero for lost, a positive value for won and a negative one when its state limit
            // stopped it; an undecided alternative counts as good and also adds to unknown.
            const int w = d == taken ? 1 : m.winnable(c, max_states, after);
            if (w != 0) {
                good++;
                if (w < 0) rc.unknown++;
                continue;
            }
            // The move number is stands+1, because stands counts the moves already made: the first
            // stand is "move 1".
            const std::string turn = "move " + std::to_string(rc.stands + 1) + ": " + dir_char(d) +
                                     " instead of " + dir_char(taken);
            // After a wrong turn, one walk measures the longest play before being stuck or
            // falling, and a second walk (fourth argument true) measures how long the loss stays
            // hidden. Each walk may expand at most trap_states states or run for 60 s; if it is
            // stopped, its figure is only a lower bound.
            uint64_t later = longest.run(c, trap_states, 60.0, after);
            if (longest.stopped()) rc.trap_limited = true;
            rc.trap_moves.push_back((int)later);
            rc.trap_turns.push_back(turn);
            const int shown = (int)shows.run(c, trap_states, 60.0, after);
            if (shows.stopped()) rc.lookahead_limited = true;
            if (shown > deepest) {
                deepest = shown;
                deepest_turn = turn;
            }
        }
        // A stand is forced when exactly one move keeps the level winnable; that move is always
        // the route's own.
        if (good == 1) rc.forced++;
        // The stand's deepest wrong turn decides whether it needs look-ahead; -1 means the stand
        // had no wrong turn.
        if (deepest >= LOOKAHEAD_MOVES) rc.lookahead++;
        if (deepest > rc.lookahead_deepest) {
            rc.lookahead_deepest = deepest;
            rc.lookahead_turn = deepest_turn;
        }
        rc.stands++;
        int pushes = 0;
        m.play(s, taken, s, &pushes);
        used += 1 + pushes;
    }
    rc.ok = true;
    return rc;
}

// A tile counts as slab when any of the four 2 x 2 blocks that contain it is all tiles. The
// corners tried are (r-1..r, c-1..c), so row 0, column 0, row BOARD_ROWS+1 and column BOARD_COLS+1
// are read through cell_index.
Slab slab(const Level& lv) {
    Slab sl;
    auto tile = [&](int r, int c) { return lv.tile[cell_index(r, c)] != TILE_HOLE; };
    for (int r = 1; r <= BOARD_ROWS; r++) {
        for (int c = 1; c <= BOARD_COLS; c++) {
            if (!tile(r, c)) continue;
            sl.tiles++;
            bool in = false;
            for (int dr = -1; dr <= 0 && !in; dr++)
                for (int dc = -1; dc <= 0 && !in; dc++)
                    in = tile(r + dr, c + dc) && tile(r + dr + 1, c + dc) &&
                         tile(r + dr, c + dc + 1) && tile(r + dr + 1, c + dc + 1);
            if (in) sl.in_slab++;
        }
    }
    return sl;
}

// Board rows and columns start at 1, so cell (r, c) goes to bit c-1 of row r-1.
Outline outline(const Level& lv) {
    Outline o;
    for (int r = 1; r <= BOARD_ROWS; r++)
        for (int c = 1; c <= BOARD_COLS; c++)
            if (lv.tile[cell_index(r, c)] != TILE_HOLE) {
                o.row[r - 1] |= 1u << (c - 1);
                o.cells++;
            }
    return o;
}

// Tries four mirrorings of b: bit 2 flips the rows and bit 1 flips the columns. For each, it
// shifts b by every dy and dx within ±(size-1) and keeps the largest count of cells shared with a.
// Either outline being empty gives 0.
double outline_overlap(const Outline& a, const Outline& b) {
    if (a.cells == 0 || b.cells == 0) return 0;
    int best = 0;
    for (int mirror = 0; mirror < 4; mirror++) {
        uint32_t rows[BOARD_ROWS];
        for (int r = 0; r < BOARD_ROWS; r++) {
            uint32_t v = b.row[mirror & 2 ? BOARD_ROWS - 1 - r : r];
            rows[r] = mirror & 1 ? mirror_bits(v) : v;
        }
        for (int dy = -(BOARD_ROWS - 1); dy <= BOARD_ROWS - 1; dy++) {
            for (int dx = -(BOARD_COLS - 1); dx <= BOARD_COLS - 1; dx++) {
                int common = 0;
                for (int r = std::max(0, dy); r < std::min(BOARD_ROWS, BOARD_ROWS + dy); r++) {
                    // The row is widened to 64 bits before the shift, and the AND with a's 32-bit
                    // row drops whatever is shifted past the board.
                    uint64_t v = rows[r - dy];
                    v = dx >= 0 ? v << dx : v >> -dx;
                    common += popcount64(a.row[r] & v);
                }
                best = std::max(best, common);
            }
        }
    }
    // The Jaccard index grows with the common cells, so the best shift has the most of them.
    return (double)best / (a.cells + b.cells - best);
}

// The first other level is taken even when its overlap is 0, and on a tie the strict > keeps the
// earlier one; set is empty or holds only lv's name → name stays empty.
Twin find_twin(const Level& lv, const std::vector<Level>& set) {
    Twin t;
    Outline mine = outline(lv);
    for (const Level& other : set) {
        if (other.name == lv.name) continue;
        double o = outline_overlap(mine, outline(other));
        if (t.name.empty() || o > t.overlap) {
            t.name = other.name;
            t.overlap = o;
        }
    }
    return t;
}

// The same seed gives the same walks on every run. Each walk picks uniformly among the moves play
// accepts, charges one step plus its pushes against clock_steps, and stops without a win when
// nothing moves or the budget is passed. A start that is already won counts as a win.
Walker random_walker(const Level& lv, int tries, uint32_t seed) {
    Walker w;
    StepModel m(lv);
    if (!m.ok()) return w;
    const int budget = clock_steps(lv);
    std::mt19937 rng(seed);
    for (int t = 0; t < tries; t++) {
        StepState s = m.start();
        int moves = 0, pushes = 0;
        bool won = m.won(s);
        while (!won) {
            StepState next[4];
            int push[4], n = 0;
            for (int d = MOVE_UP; d <= MOVE_RIGHT; d++)
                if (m.play(s, d, next[n], &push[n]) == STEP_MOVED) n++;
            if (n == 0) break;
            int k = (int)(rng() % (uint32_t)n);
            s = next[k];
            moves++;
            pushes += push[k];
            if (moves + pushes > budget) break; // time up
            won = m.won(s);
        }
        w.tries++;
        if (won) w.wins++;
    }
    return w;
}

// One StepModel serves both route_choices and count_routes, so states judged in the first can be
// reused in the second.
Report make_report(const Level& lv, const std::vector<Level>& set, const ReportOptions& opt) {
    auto t0 = Clock::now();
    Report r;
    r.level = lv;
    StepModel m(lv, true);
    auto t1 = Clock::now();
    r.choices = route_choices(m, lv, opt.max_states, opt.trap_states);
    // The solver is tried only when the model itself is usable; if the solver fails too, the
    // failing choices and their error stay in the report.
    if (!r.choices.ok && m.ok()) {
        // No recorded route that wins (a level in the making): the solver's route instead.
        SolveOptions so;
        so.max_seconds = opt.seconds;
        SolveResult sr = solve(lv, so);
        if (sr.solved) {
            Level with = lv;
            with.solution = sr.solution;
            r.choices = route_choices(m, with, opt.max_states, opt.trap_states);
            r.choices.solver_route = true;
        }
    }
    auto t2 = Clock::now();
    r.routes = count_routes(m, opt.route_cap, opt.route_states, opt.seconds);
    auto t3 = Clock::now();
    r.slab = slab(lv);
    r.twin = find_twin(lv, set);
    r.walker = random_walker(lv, opt.walkers, opt.seed);
    auto t4 = Clock::now();
    // choice_seconds includes any solver fallback, and walker_seconds also covers slab and twin,
    // since no clock is read between those steps.
    r.choice_seconds = std::chrono::duration<double>(t2 - t1).count();
    r.route_seconds = std::chrono::duration<double>(t3 - t2).count();
    r.walker_seconds = std::chrono::duration<double>(t4 - t3).count();
    r.record = check_recorded(lv);
    // The human-pace clock is worked out only when the recorded route has moves; otherwise r.human
    // keeps its defaults and the report shows "-".
    if (r.record.moves > 0) r.human = human_clock(lv, lv.solution);
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return r;
}

std::string report_block(const Report& r) {
    const Level& lv = r.level;
    std::string o;
    char buf[512];
    // Each line is formatted into a 512-byte buffer, so snprintf cuts off longer text such as a
    // long title or idea.
    auto line = [&](const char* fmt, auto... args) {
        std::snprintf(buf, sizeof buf, fmt, args...);
        o += buf;
    };
    line("%s  %s\n", lv.name.c_str(), lv.title.c_str());
    line("  routes  %s%s\n", routes_text(r.routes).c_str(),
         r.routes.capped    ? " (the cap)"
         : r.routes.limited ? " (stopped by the state or time limit: at least this many)"
                            : "");
    const RouteChoices& c = r.choices;
    if (!c.ok) {
        line("  forced  - (%s)\n  traps   -\n", c.error.c_str());
    } else {
        line("  forced  %d of %d moves (%.0f%%)", c.forced, c.stands, c.forced_share() * 100);
        if (c.solver_route) o += " along the solver's route (no recorded route wins)";
        if (c.unknown) line(", %d alternatives undecided", c.unknown);
        o += "\n";
        if (c.traps() == 1)
            line("  traps   1 wrong turn into a dead end, failing %s%d moves later\n",
                 c.trap_limited ? ">=" : "", c.fails_latest());
        else if (c.traps() > 1)
            line("  traps   %d wrong turns into dead ends, failing %d to %s%d moves later\n",
                 c.traps(), c.fails_earliest(), c.trap_limited ? ">=" : "", c.fails_latest());
        else
            line("  traps   none\n");
        // The latest-failing turn is named only when it says more than the count does. max_element
        // takes the first of equal maxima, so among equally late turns the earliest stand is
        // named.
        if (c.traps() > 1 || (c.traps() == 1 && c.fails_latest() > 0)) {
            size_t k =
                std::max_element(c.trap_moves.begin(), c.trap_moves.end()) - c.trap_moves.begin();
            line("          the latest to fail: %s\n", c.trap_turns[k].c_str());
        }
        if (c.lookahead_deepest < 0)
            line("  lookahead 0 (no wrong turns)\n");
        else
            line("  lookahead %d (wrong turns that show %d or more moves later; the deepest, "
                 "%s%d moves: %s)\n",
                 c.lookahead, LOOKAHEAD_MOVES, c.lookahead_limited ? ">=" : "", c.lookahead_deepest,
                 c.lookahead_turn.c_str());
    }
    line("  slab    %.0f%% of %d tiles\n", r.slab.share() * 100, r.slab.tiles);
    if (r.twin.name.empty())
        line("  twin    -\n");
    else
        line("  twin    %s (%.0f%%)\n", r.twin.name.c_str(), r.twin.overlap * 100);
    line("  walker  %.1f%% (%d of %d)\n", r.walker.share() * 100, r.walker.wins, r.walker.tries);
    if (r.record.moves > 0)
        line("  clock   %d s of %d s left (%.0f%%)\n", r.record.clock.worst_left,
             r.record.clock.limit, r.record.clock.fraction * 100);
    else
        line("  clock   - (%s)\n", r.record.summary.c_str());
    if (r.human.won && r.human.left >= 0)
        line("  human   %d s of %d s left (%.0f%%) at 2.5 steps a second after 8 s of looking\n",
             r.human.left, r.human.limit, r.human.fraction() * 100);
    else if (r.human.won)
        line("  human   time up: %d s short of the %d s clock at 2.5 steps a second after 8 s of "
             "looking\n",
             -r.human.left, r.human.limit);
    else
        line("  human   -\n");
    line("  idea    %s\n", lv.idea.empty() ? "-" : lv.idea.c_str());
    return o;
}

// The column order must match report_csv_row field for field: 28 columns from level to idea.
std::string report_csv_header() {
    return "level,title,routes,routes_at_cap,routes_limited,moves,forced,forced_pct,undecided,"
           "traps,fails_earliest,fails_latest,fails_latest_bound,slab_pct,tiles,twin,twin_pct,"
           "walker_wins,walker_tries,walker_pct,clock_left_s,clock_limit_s,clock_pct,human_left_s,"
           "human_pct,lookahead,lookahead_deepest,idea\n";
}

// When the choices failed, their counts still print as 0 and -1 from the defaults; only the two
// look-ahead columns are left empty.
std::string report_csv_row(const Report& r) {
    const RouteChoices& c = r.choices;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "%llu,%d,%d,%d,%d,%.1f,%d,%d,%d,%d,%d,%.1f,%d,%s,%.1f,%d,%d,%.2f,",
                  (unsigned long long)r.routes.routes, r.routes.capped ? 1 : 0,
                  r.routes.limited ? 1 : 0, c.stands, c.forced, c.forced_share() * 100, c.unknown,
                  c.traps(), c.fails_earliest(), c.fails_latest(), c.trap_limited ? 1 : 0,
                  r.slab.share() * 100, r.slab.tiles, csv_field(r.twin.name).c_str(),
                  r.twin.overlap * 100, r.walker.wins, r.walker.tries, r.walker.share() * 100);
    std::string out = csv_field(r.level.name) + "," + csv_field(r.level.title) + "," + buf;
    if (r.record.moves > 0)
        std::snprintf(buf, sizeof buf, "%d,%d,%.1f,", r.record.clock.worst_left,
                      r.record.clock.limit, r.record.clock.fraction * 100);
    else
        std::snprintf(buf, sizeof buf, ",%d,,", r.level.time_limit());
    out += buf;
    if (r.human.won)
        std::snprintf(buf, sizeof buf, "%d,%.1f,", r.human.left, r.human.fraction() * 100);
    else
        std::snprintf(buf, sizeof buf, ",,");
    out += buf;
    if (c.ok)
        std::snprintf(buf, sizeof buf, "%d,%d,", c.lookahead, c.lookahead_deepest);
    else
        std::snprintf(buf, sizeof buf, ",,");
    return out + buf + csv_field(r.level.idea) + "\n";
}

} // namespace vornlv
