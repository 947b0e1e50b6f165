// Vorn level tools: the solver.
#include "solver.h"
#include "rules.h"

#include "game/play_rules.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vornlv {

namespace {

constexpr int MAX_COUNTED = 128;

struct Bits {
    uint64_t w[2] = {0, 0};
    bool get(int i) const { return (w[i >> 6] >> (i & 63)) & 1; }
    void set(int i) { w[i >> 6] |= (uint64_t)1 << (i & 63); }
    void clear(int i) { w[i >> 6] &= ~((uint64_t)1 << (i & 63)); }
    bool none() const { return (w[0] | w[1]) == 0; }
    bool operator==(const Bits& o) const { return w[0] == o.w[0] && w[1] == o.w[1]; }
};

struct State {
    Bits present; // counted tiles still standing
    Bits dbl;     // counted tiles that are still double
    int pos = 0;
    bool operator==(const State& o) const {
        return pos == o.pos && present == o.present && dbl == o.dbl;
    }
};

struct StateHash {
    size_t operator()(const State& s) const {
        uint64_t h = (uint64_t)s.pos * 0x9E3779B97F4A7C15ull;
        for (uint64_t v : {s.present.w[0], s.present.w[1], s.dbl.w[0], s.dbl.w[1]}) {
            h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h *= 0xff51afd7ed558ccdull;
        }
        return (size_t)(h ^ (h >> 29));
    }
};

// The static move graph of a level: from every cell and direction, the cell where the player
// comes to rest after teleports and pushes. Tiles that vanish never change these moves,
// because acceptance only looks at one-way tiles and chains only run over push tiles and pads.
struct Graph {
    const Level* lv = nullptr;
    int bit[CELLS];                  // counted-tile index of a cell, -1 for others
    int dest[CELLS][5];              // resting cell per direction, -1 when the move is refused
    int pushes[CELLS][5];            // push steps on the way
    std::vector<int> counted;        // cells of the counted tiles
    std::vector<int> sources[CELLS]; // cells with a move that comes to rest here

    bool build(const Level& level, std::string& err) {
        lv = &level;
        for (int i = 0; i < CELLS; i++) {
            bit[i] = -1;
            int t = level.tile[i];
            if (rules::is_crumbling(t)) {
                if ((int)counted.size() >= MAX_COUNTED) {
                    err = "more than 128 crumbling tiles";
                    return false;
                }
                bit[i] = (int)counted.size();
                counted.push_back(i);
            }
            if (level.warp[i] && t != TILE_TELEPORT) {
                err = "a teleporter on a tile that is not a pad";
                return false;
            }
        }
        for (int c = 0; c < CELLS; c++) {
            for (int d = 0; d < 5; d++)
                dest[c][d] = -1, pushes[c][d] = 0;
            int r = cell_row(c), col = cell_col(c);
            if (r < 1 || r > BOARD_ROWS || col < 1 || col > BOARD_COLS) continue;
            if (level.tile[c] == TILE_HOLE) continue;
            for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
                int nb = neighbour(c, d);
                if (!move_accepted(level.tile[c], level.tile[nb], d)) continue;
                int p = nb, n = 0;
                bool loop = true;
                for (int guard = 0; guard < 4 * CELLS; guard++) {
                    rules::teleport(p, level.warp1, level.warp2);
                    int pd = push_dir(level.tile[p]);
                    if (pd == MOVE_NONE) {
                        loop = false;
                        break;
                    }
                    p = neighbour(p, pd);
                    n++;
                }
                if (loop) continue; // pushes that never end: the attempt would never finish
                dest[c][d] = p;
                pushes[c][d] = n;
                sources[p].push_back(c);
            }
        }
        return true;
    }

    bool alive(const State& s, int cell) const {
        if (lv->tile[cell] == TILE_HOLE) return false;
        int b = bit[cell];
        return b < 0 || s.present.get(b);
    }

    // Plays a move; returns false when it is refused or ends over a hole.
    bool step(const State& s, int d, State& out, int* npush = nullptr) const {
        int to = dest[s.pos][d];
        if (to < 0) return false;
        out = s;
        int b = bit[s.pos];
        if (b >= 0) {
            // Leaving a visited crumbling tile: a double one turns single, a single one vanishes.
            if (out.dbl.get(b))
                out.dbl.clear(b);
            else
                out.present.clear(b);
        }
        if (!alive(out, to)) return false;
        out.pos = to;
        if (npush) *npush = pushes[s.pos][d];
        return true;
    }

    int exits(const State& s, int cell) const {
        int n = 0;
        for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
            int to = dest[cell][d];
            if (to >= 0 && to != cell && alive(s, to)) n++;
        }
        return n;
    }

    // A state that can no longer be won: a standing tile is out of reach, or has no way off,
    // or is a dead-end tip behind a single crumbling tile.
    bool hopeless(const State& s, std::vector<int>& stack, std::vector<uint8_t>& seen) const {
        std::fill(seen.begin(), seen.end(), 0);
        stack.clear();
        stack.push_back(s.pos);
        seen[s.pos] = 1;
        while (!stack.empty()) {
            int c = stack.back();
            stack.pop_back();
            for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
                int to = dest[c][d];
                if (to < 0 || seen[to] || !alive(s, to)) continue;
                seen[to] = 1;
                stack.push_back(to);
            }
        }
        bool can_finish = false;
        for (size_t k = 0; k < counted.size(); k++) {
            if (!s.present.get((int)k)) continue;
            int c = counted[k];
            if (!seen[c]) return true;
            int only_exit = -1, n_exits = 0;
            for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
                int to = dest[c][d];
                if (to < 0 || to == c || !alive(s, to)) continue;
                if (bit[to] < 0) can_finish = true;
                if (to != only_exit) {
                    only_exit = to;
                    n_exits++;
                }
            }
            if (n_exits == 0) return true;
            if (c == s.pos) continue;
            // A tip whose only exit is also its only entrance, a single crumbling tile: that
            // tile is gone once the player has walked through it into the tip.
            if (n_exits == 1 && bit[only_exit] >= 0 && !s.dbl.get(bit[only_exit]) &&
                !s.dbl.get((int)k)) {
                bool other_source = false;
                for (int src : sources[c]) {
                    if (src != only_exit && (alive(s, src) || src == s.pos)) {
                        other_source = true;
                        break;
                    }
                }
                if (!other_source) return true;
            }
        }
        return !can_finish;
    }
};

// ---- the one depth-first search -----------------------------------------------------------
//
// The solver, the winnability test and the design report's path walks all search the step
// model depth first, trying the moves of a state in one order: onto crumbling tiles first, and
// among them the tightest corner (the fewest ways on) first, so that winning routes turn up
// early. What each search does when it reaches a state (win, skip, go on, stop) is its policy.

// A state on the search path, with its moves in the order they are tried.
struct Node {
    State s;
    int dirs[4] = {};
    int n = 0;          // moves to try
    int next = 0;       // the next of them
    int taken = 0;      // the move that led here
    int used = 0;       // moves and push steps taken to get here (what the clock counts)
    uint64_t value = 0; // what the search below found (the policy's own figure)
    bool met = false;   // the search below met a state of the path
};

enum class Reach {
    SKIP,   // nothing more to do with this state
    EXPAND, // search on from it
};

// The moves of node.s that the step model plays, in the search's order. A policy's
// bias(c, used) adds to a move's rank (lower goes first), or returns NO_MOVE to leave it out.
constexpr int NO_MOVE = 1 << 20;
template <class Policy> void order_moves(const Graph& g, Policy& p, const State& s, Node& node) {
    node.s = s;
    node.n = 0;
    node.next = 0;
    int key[4] = {};
    for (int d = MOVE_UP; d <= MOVE_RIGHT; d++) {
        State c;
        int pushes = 0;
        if (!g.step(s, d, c, &pushes)) continue;
        const int bias = p.bias(c, node.used + 1 + pushes);
        if (bias == NO_MOVE) continue;
        const int k = (g.bit[c.pos] >= 0 ? 0 : 8) + g.exits(c, c.pos) + bias;
        int i = node.n++;
        while (i > 0 && key[i - 1] > k) {
            key[i] = key[i - 1];
            node.dirs[i] = node.dirs[i - 1];
            i--;
        }
        key[i] = k;
        node.dirs[i] = d;
    }
}

// The search: from `root` (which the policy has already accepted), reached after `used` moves
// and push steps, every move of the top state in turn; policy.reach() decides about the state
// it leads to (and the moves and push steps used by then), policy.leave() sees each state as
// the search leaves it (its moves done, or the search halted: then every state on the path is
// left, top first).
template <class Policy>
void depth_first(const Graph& g, Policy& p, const State& root, int used = 0) {
    std::vector<Node> path(1);
    path[0].used = used;
    order_moves(g, p, root, path[0]);
    while (!path.empty()) {
        Node& top = path.back();
        if (p.halted() || top.next == top.n) {
            p.leave(path);
            path.pop_back();
            continue;
        }
        const int d = top.dirs[top.next++];
        State c;
        int pushes = 0;
        g.step(top.s, d, c, &pushes);
        const int child_used = top.used + 1 + pushes;
        if (p.reach(path, d, c, child_used) == Reach::SKIP) continue;
        Node child;
        child.taken = d;
        child.used = child_used;
        order_moves(g, p, c, child);
        path.push_back(child);
    }
}

// The solver's policy: the first route that clears the board and wins in the frame model.
// Every state met is kept with the fewest moves it was reached in: met again in no fewer moves
// it is skipped; met in fewer it is searched again, since the clock may allow more from there.
struct SolvePolicy {
    const Level& lv;
    const SolveOptions& opt;
    const Graph& g;
    SolveResult& res;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    std::unordered_map<State, size_t, StateHash> visited;
    std::vector<int> scratch;
    std::vector<uint8_t> seen = std::vector<uint8_t>(CELLS);
    bool done = false;

    SolvePolicy(const Level& level, const SolveOptions& o, const Graph& graph, SolveResult& r)
        : lv(level), opt(o), g(graph), res(r) {}
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    int bias(const State&, int) const { return 0; }
    bool halted() const { return done; }
    Reach reach(const std::vector<Node>& path, int d, const State& c, int) {
        if (c.present.none()) {
            std::string moves;
            for (size_t i = 1; i < path.size(); i++)
                moves += dir_char(path[i].taken);
            moves += dir_char(d);
            // The step model has no clock: a route that clears the board too slowly (the long
            // way round on a level built around the clock) is a dead end, and the search goes on.
            if (replay(lv, moves).outcome != WON) {
                res.too_slow++;
                res.dead_ends++;
                return Reach::SKIP;
            }
            res.solved = true;
            res.solution = moves;
            res.pushes = step_play(lv, moves).pushes;
            done = true;
            return Reach::SKIP;
        }
        auto met = visited.emplace(c, path.size());
        if (!met.second) {
            if (met.first->second <= path.size()) {
                res.memo_hits++;
                return Reach::SKIP;
            }
            met.first->second = path.size();
        }
        res.states++;
        if ((res.states & 4095) == 0 &&
            (res.states >= opt.max_states || elapsed() > opt.max_seconds)) {
            res.gave_up = true;
            done = true;
            return Reach::SKIP;
        }
        if (g.hopeless(c, scratch, seen)) {
            res.dead_ends++;
            return Reach::SKIP;
        }
        return Reach::EXPAND;
    }
    void leave(const std::vector<Node>& path) {
        if (path.back().n == 0) res.dead_ends++; // no way on
    }
};

} // namespace

SolveResult solve(const Level& lv, const SolveOptions& opt) {
    SolveResult res;
    auto g = std::make_unique<Graph>();
    SolvePolicy p(lv, opt, *g, res);
    if (!g->build(lv, res.error)) return res;

    State root;
    root.pos = lv.start_cell;
    for (size_t k = 0; k < g->counted.size(); k++) {
        root.present.set((int)k);
        if (lv.tile[g->counted[k]] == TILE_DOUBLE) root.dbl.set((int)k);
    }
    if (root.present.none()) {
        res.solved = true; // nothing to clear: won on the first frame
        res.seconds = p.elapsed();
        return res;
    }
    p.visited.reserve(1 << 16);
    p.visited.emplace(root, 0);
    res.states = 1;
    Node first;
    order_moves(*g, p, root, first);
    if (first.n == 0 || g->hopeless(root, p.scratch, p.seen)) {
        res.dead_ends = 1;
        res.seconds = p.elapsed();
        return res;
    }
    depth_first(*g, p, root);
    res.seconds = p.elapsed();
    return res;
}

StepResult step_play(const Level& lv, const std::string& moves) {
    StepResult r;
    auto g = std::make_unique<Graph>();
    std::string err;
    if (!g->build(lv, err)) {
        r.dead = true;
        return r;
    }
    State s;
    s.pos = lv.start_cell;
    for (size_t k = 0; k < g->counted.size(); k++) {
        s.present.set((int)k);
        if (lv.tile[g->counted[k]] == TILE_DOUBLE) s.dbl.set((int)k);
    }
    for (size_t i = 0; i < moves.size(); i++) {
        int d = char_dir(moves[i]);
        if (d == MOVE_NONE || g->dest[s.pos][d] < 0) {
            r.illegal_at = (int)i;
            return r;
        }
        State n;
        int np = 0;
        if (!g->step(s, d, n, &np)) {
            r.dead = true;
            return r;
        }
        r.pushes += np;
        s = n;
        if (s.present.none()) {
            r.won = i + 1 == moves.size();
            return r;
        }
    }
    return r;
}

int clock_steps(const Level& lv) {
    int k = 0;
    while (clock_check(lv, k + 1, 0).worst_left > 0)
        k++;
    return k;
}

// ---- the step model as a board to explore ----------------------------------------------

namespace {

State to_state(const StepState& p) {
    State s;
    s.present.w[0] = p.present[0], s.present.w[1] = p.present[1];
    s.dbl.w[0] = p.dbl[0], s.dbl.w[1] = p.dbl[1];
    s.pos = p.pos;
    return s;
}

StepState to_public(const State& s) {
    StepState p;
    p.present[0] = s.present.w[0], p.present[1] = s.present.w[1];
    p.dbl[0] = s.dbl.w[0], p.dbl[1] = s.dbl.w[1];
    p.pos = s.pos;
    return p;
}

} // namespace

size_t StepStateHash::operator()(const StepState& s) const {
    return StateHash()(to_state(s));
}

struct StepModel::Impl {
    Level level;
    Graph g;
    std::string error;
    bool ok = false;
    int budget = -1; // moves and push steps the clock allows, -1 without the clock
    // The states proven lost, each from the fewest moves and push steps used on; and the
    // states on a winning route, each up to the most used (without the clock: 0).
    std::unordered_map<State, int, StateHash> dead;
    std::unordered_map<State, int, StateHash> live;
    uint64_t searched = 0;
    std::vector<int> scratch;
    std::vector<uint8_t> seen = std::vector<uint8_t>(CELLS);

    int when(int used) const { return budget < 0 ? 0 : used; }
    bool is_live(const State& s, int used) const {
        auto it = live.find(s);
        return it != live.end() && when(used) <= it->second;
    }
    bool is_dead(const State& s, int used) const {
        auto it = dead.find(s);
        return it != dead.end() && when(used) >= it->second;
    }
    void set_live(const State& s, int used) {
        auto it = live.emplace(s, when(used)).first;
        it->second = std::max(it->second, when(used));
    }
    void set_dead(const State& s, int used) {
        auto it = dead.emplace(s, when(used)).first;
        it->second = std::min(it->second, when(used));
    }
    // The clock cannot be beaten from s: every tile still standing takes a move to leave (a
    // double one two), and a win must come within the budget.
    bool out_of_time(const State& s, int used) const {
        if (budget < 0) return false;
        const int to_leave = __builtin_popcountll(s.present.w[0]) +
                             __builtin_popcountll(s.present.w[1]) +
                             __builtin_popcountll(s.dbl.w[0]) + __builtin_popcountll(s.dbl.w[1]);
        return used + to_leave > budget;
    }
};

StepModel::StepModel(const Level& lv, bool clock) : impl_(std::make_unique<Impl>()) {
    impl_->level = lv;
    impl_->ok = impl_->g.build(impl_->level, impl_->error);
    if (clock) impl_->budget = clock_steps(lv);
}

int StepModel::budget() const {
    return impl_->budget;
}

StepModel::~StepModel() = default;

bool StepModel::ok() const {
    return impl_->ok;
}

const std::string& StepModel::error() const {
    return impl_->error;
}

StepState StepModel::start() const {
    State s;
    s.pos = impl_->level.start_cell;
    for (size_t k = 0; k < impl_->g.counted.size(); k++) {
        s.present.set((int)k);
        if (impl_->level.tile[impl_->g.counted[k]] == TILE_DOUBLE) s.dbl.set((int)k);
    }
    return to_public(s);
}

StepOutcome StepModel::play(const StepState& s, int dir, StepState& out, int* pushes) const {
    if (dir < MOVE_UP || dir > MOVE_RIGHT || impl_->g.dest[s.pos][dir] < 0) return STEP_REFUSED;
    State n;
    if (!impl_->g.step(to_state(s), dir, n, pushes)) return STEP_FELL;
    out = to_public(n);
    return STEP_MOVED;
}

bool StepModel::hopeless(const StepState& s) const {
    return impl_->g.hopeless(to_state(s), impl_->scratch, impl_->seen);
}

int StepModel::known(const StepState& p, int used) const {
    State s = to_state(p);
    if (impl_->out_of_time(s, used)) return 0;
    if (s.present.none() || impl_->is_live(s, used)) return 1;
    return impl_->is_dead(s, used) ? 0 : -1;
}

void StepModel::note_winnable(const StepState& s, int used) {
    impl_->set_live(to_state(s), used);
}

uint64_t StepModel::states_searched() const {
    return impl_->searched;
}

namespace {

// The winnability test's policy: any route that clears the board (in time, with the clock),
// with the answers of earlier searches (states on a winning route, states proven lost). Each
// state is searched once, or with the clock again when it is met with fewer moves and push
// steps used.
struct WinnablePolicy {
    StepModel::Impl& m;
    uint64_t max_states;
    std::unordered_map<State, int, StateHash> visited; // the fewest used it was met with
    uint64_t states = 1;
    int answer = 0; // 1 found, -1 the state limit

    WinnablePolicy(StepModel::Impl& model, uint64_t limit) : m(model), max_states(limit) {}
    int bias(const State&, int) const { return 0; }
    bool halted() const { return answer != 0; }
    Reach reach(const std::vector<Node>& path, int, const State& c, int used);
    void leave(const std::vector<Node>&) {}
};

} // namespace

int StepModel::winnable(const StepState& from, uint64_t max_states, int used) {
    Impl& m = *impl_;
    State root = to_state(from);
    if (m.out_of_time(root, used)) return 0;
    if (root.present.none() || m.is_live(root, used)) return 1;
    if (m.is_dead(root, used)) return 0;
    WinnablePolicy p(m, max_states);
    p.visited.emplace(root, m.when(used));
    m.searched++;
    if (m.g.hopeless(root, m.scratch, m.seen)) {
        m.set_dead(root, used);
        return 0;
    }
    depth_first(m.g, p, root, used);
    if (p.answer != 0) return p.answer;
    for (const auto& [s, when] : p.visited)
        m.set_dead(s, when);
    return 0;
}

namespace {

Reach WinnablePolicy::reach(const std::vector<Node>& path, int, const State& c, int used) {
    if (m.out_of_time(c, used)) return Reach::SKIP;
    if (c.present.none() || m.is_live(c, used)) {
        for (const Node& n : path)
            m.set_live(n.s, n.used);
        answer = 1;
        return Reach::SKIP;
    }
    if (m.is_dead(c, used)) return Reach::SKIP;
    auto met = visited.emplace(c, m.when(used));
    if (!met.second) {
        if (met.first->second <= m.when(used)) return Reach::SKIP;
        met.first->second = m.when(used);
    }
    states++;
    m.searched++;
    if (states > max_states) {
        answer = -1;
        return Reach::SKIP;
    }
    if (m.g.hopeless(c, m.scratch, m.seen)) return Reach::SKIP;
    return Reach::EXPAND;
}

} // namespace

// ---- walks over every path ---------------------------------------------------------------

// A state with the moves and push steps used to reach it (0 without the clock): what a walk's
// answer depends on.
struct TimedState {
    State s;
    int used;
    bool operator==(const TimedState& o) const { return used == o.used && s == o.s; }
};
struct TimedStateHash {
    size_t operator()(const TimedState& t) const {
        return StateHash()(t.s) ^ ((size_t)t.used * 0x9E3779B97F4A7C15ull);
    }
};

struct PathWalk::Impl {
    StepModel& model;
    Mode mode;
    uint64_t cap;
    bool until_hopeless;
    uint64_t budget = 0, expanded = 0;
    std::chrono::steady_clock::time_point deadline;
    bool stopped = false, capped = false;
    std::unordered_map<TimedState, uint64_t, TimedStateHash> memo;
    std::unordered_set<State, StateHash> on_path;
    uint64_t result = 0;
    static constexpr size_t MAX_DEPTH = 4000;

    Impl(StepModel& sm, Mode md, uint64_t c, bool hopeless_ends)
        : model(sm), mode(md), cap(c), until_hopeless(hopeless_ends) {}
    StepModel::Impl& m() { return model.impl(); }
    TimedState key(const State& s, int used) { return TimedState{s, m().when(used)}; }

    // Moves already known to lose are left out of a count, and moves onto a known winning
    // route go first.
    int bias(const State& c, int used) {
        if (mode != COUNT_WINS) return 0;
        const int known = model.known(to_public(c), used);
        return known == 0 ? NO_MOVE : known == 1 ? -100 : 0;
    }
    bool halted() const { return stopped || capped; }

    // What a walk does on entering a state: a remembered answer, or an end (a count's hopeless
    // state, or one the clock cannot win from; with until_hopeless, a state the solver's cut
    // sees lost) is folded into the parent at once (`value` set, false returned); else the
    // state joins the path.
    bool enter(const State& s, int used, uint64_t& value, size_t depth) {
        auto known = memo.find(key(s, used));
        if (known != memo.end()) {
            value = known->second;
            return false;
        }
        if ((mode == COUNT_WINS && m().out_of_time(s, used)) ||
            ((mode == COUNT_WINS || until_hopeless) && m().g.hopeless(s, m().scratch, m().seen))) {
            memo.emplace(key(s, used), 0);
            value = 0;
            return false;
        }
        value = 0;
        if (stopped) return false;
        expanded++;
        if (expanded > budget || depth > MAX_DEPTH || std::chrono::steady_clock::now() > deadline) {
            stopped = true;
            return false;
        }
        on_path.insert(s);
        return true;
    }
    void fold(Node& parent, uint64_t v) {
        if (mode == COUNT_WINS)
            parent.value = std::min(parent.value + v, cap);
        else
            parent.value = std::max(parent.value, v + 1);
        if (mode == COUNT_WINS && parent.value >= cap) capped = true;
    }
    Reach reach(std::vector<Node>& path, int, const State& c, int used) {
        Node& top = path.back();
        // A move that ends after the clock has run out is no move: the attempt is over.
        if (m().budget >= 0 && used > m().budget) return Reach::SKIP;
        if (c.present.none()) {
            if (mode == COUNT_WINS) top.value++;
            if (mode == COUNT_WINS && top.value >= cap) capped = true;
            return Reach::SKIP;
        }
        if (on_path.count(c)) {
            top.met = true;
            return Reach::SKIP;
        }
        uint64_t v = 0;
        if (enter(c, used, v, path.size())) return Reach::EXPAND;
        fold(top, v);
        return Reach::SKIP;
    }
    void leave(std::vector<Node>& path) {
        Node& done = path.back();
        on_path.erase(done.s);
        if (mode == COUNT_WINS && done.value > 0) model.note_winnable(to_public(done.s), done.used);
        if (!done.met && !stopped && !capped) memo.emplace(key(done.s, done.used), done.value);
        if (path.size() == 1) {
            result = done.value;
            return;
        }
        Node& parent = path[path.size() - 2];
        parent.met = parent.met || done.met;
        fold(parent, done.value);
    }
};

PathWalk::PathWalk(StepModel& m, Mode mode, uint64_t cap, bool until_hopeless)
    : impl_(std::make_unique<Impl>(m, mode, cap, until_hopeless)) {}

PathWalk::~PathWalk() = default;

uint64_t PathWalk::run(const StepState& from, uint64_t max_states, double seconds, int used) {
    Impl& w = *impl_;
    w.budget = w.expanded + max_states;
    w.deadline = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(seconds));
    w.stopped = false;
    const State root = to_state(from);
    uint64_t value = 0;
    if (!w.enter(root, used, value, 0)) return value;
    w.result = 0;
    depth_first(w.m().g, w, root, used);
    return w.result;
}

bool PathWalk::stopped() const {
    return impl_->stopped;
}

bool PathWalk::capped() const {
    return impl_->capped;
}

uint64_t PathWalk::expanded() const {
    return impl_->expanded;
}

} // namespace vornlv
