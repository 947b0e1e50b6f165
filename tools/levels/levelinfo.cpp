// Vorn level tools: checks of recorded solutions, key timelines and the level table.
#include "levelinfo.h"

#include "game/play_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vornlv {

// Walks back over the trailing digits and reads them: "vorn-007" stops before "007" and gives 7. A
// name that ends in no digit, or is empty, gives 0.
int level_number(const std::string& name) {
    size_t i = name.size();
    while (i > 0 && std::isdigit((unsigned char)name[i - 1]))
        i--;
    if (i == name.size()) return 0;
    return std::atoi(name.c_str() + i);
}

bool is_classic(const std::string& name) {
    return name.compare(0, 3, "lev") == 0;
}

// An empty move string returns at once with ok false. Otherwise the moves must win, using every
// one, at each clock phase of the frame model and then in the step model. Only then are the
// figures filled in and ok decided by the clock margin.
RecordCheck check_solution(const Level& lv, const std::string& moves) {
    RecordCheck rc;
    if (moves.empty()) {
        rc.summary = "no recorded solution";
        return rc;
    }
    // This is computed first but judged only after every phase passes, so a frame-model failure is
    // the one reported.
    StepResult st = step_play(lv, moves);
    // Clock phases at the start of play: just after, in the middle of, and just before a
    // second boundary.
    static const int phases[] = {1000, 1001, 1350, 1500, 1967, 1999};
    Replay first;
    for (int ph : phases) {
        Replay r = replay(lv, moves, ph);
        // Pushes and frames come from the replay at phase 1000; the other phases only have to win.
        if (ph == phases[0]) first = r;
        // A win that leaves moves unused also fails here.
        if (r.outcome != WON || r.moves_done != (int)moves.size()) {
            rc.summary = "does not win (" + r.message + ", clock phase " + std::to_string(ph) + ")";
            return rc;
        }
    }
    if (!st.won) {
        rc.summary = "the solver's step model disagrees with the frame model";
        return rc;
    }
    rc.moves = (int)moves.size();
    rc.pushes = first.pushes;
    rc.frames = first.frames;
    rc.clock = clock_check(lv, rc.moves, rc.pushes);
    // A name without trailing digits asks for the margin of level 0.
    double need = required_fraction(level_number(lv.name));
    char buf[200];
    std::snprintf(
        buf, sizeof buf,
        "%d moves, %d pushes, %d frames; worst case %d of %d s left (%.0f%%, needs %.0f%%)",
        rc.moves, rc.pushes, rc.frames, rc.clock.worst_left, rc.clock.limit,
        rc.clock.fraction * 100, need * 100);
    rc.summary = buf;
    // Every earlier return leaves ok false; here it turns true only when the worst-case fraction
    // of the clock reaches the required one.
    rc.ok = rc.clock.fraction >= need;
    if (!rc.ok) rc.summary += " TOO SLOW";
    return rc;
}

RecordCheck check_recorded(const Level& lv) {
    return check_solution(lv, lv.solution);
}

// Copies the source line by line. The first solution line is replaced and later ones are dropped.
// If grid: comes first, the new line goes just above it, and any solution line after the grid is
// dropped. The BOARD_ROWS lines after grid: are copied untouched. A file with neither line gets no
// solution. Every line ends in a newline, and write_if_changed leaves the file alone when nothing
// differs.
bool set_recorded_solution(const std::string& path, const std::string& moves, std::string& err) {
    std::string text;
    if (!read_file(path, text)) {
        err = "cannot read " + path;
        return false;
    }
    std::istringstream in(text);
    std::string line, out;
    bool done = false, in_grid = false;
    int grid_rows = 0;
    while (std::getline(in, line)) {
        if (in_grid && grid_rows < BOARD_ROWS) {
            grid_rows++;
            out += line + "\n";
            continue;
        }
        if (line.compare(0, 9, "solution:") == 0) {
            if (!done) out += "solution: " + moves + "\n";
            done = true;
            continue;
        }
        if (line.compare(0, 5, "grid:") == 0) {
            if (!done) out += "solution: " + moves + "\n";
            done = true;
            in_grid = true;
        }
        out += line + "\n";
    }
    if (!write_if_changed(path, out)) {
        err = "cannot write " + path;
        return false;
    }
    return true;
}

// Each entry is the frame in which the move's key is pressed. Idle frames then run until the
// player stands again, so the next frame already includes travel and pushes. Moves after the
// attempt ends are left out.
std::vector<std::pair<int, char>> key_timeline(const Level& lv, const std::string& moves) {
    std::vector<std::pair<int, char>> out;
    Play p(lv);
    for (char m : moves) {
        if (p.outcome != RUNNING) break;
        out.push_back({p.frames, m});
        p.frame(char_dir(m));
        while (p.outcome == RUNNING && !p.standing())
            p.frame(MOVE_NONE);
    }
    return out;
}

// As soon as one row has a non-empty routes figure, every row prints the design columns; rows
// without figures print empty cells.
std::string level_table(const std::vector<TableRow>& rows) {
    bool design = false;
    for (const auto& r : rows)
        design = design || !r.design.routes.empty();
    std::ostringstream o;
    o << "| level | title | crumbling | double | floor | one-way (\\| / -) | push (^ v < >) | "
         "teleporters | time limit (s) | recorded moves | pushes | worst-case time left | solver "
         "moves | states searched | dead ends |";
    if (design) o << " routes | forced | slab | twin | walker | human pace | lookahead |";
    o << " idea |\n";
    o << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|";
    if (design) o << "---|---|---|---|---|---|---|";
    o << "---|\n";
    for (const auto& r : rows) {
        const Level& lv = r.level;
        char buf[512];
        // Rounds to the nearest percent: a fraction of 0.625 gives 63.
        int pct = (int)(r.record.clock.fraction * 100 + 0.5);
        // The floor count leaves out one cell, the start, which the source marks on floor.
        std::snprintf(buf, sizeof buf,
                      "| %s | %s | %d | %d | %d | %d / %d | %d %d %d %d | %s | %d | %d | %d | %d s "
                      "(%d%%) | %s | %llu | %llu |",
                      lv.name.c_str(), lv.title.c_str(), lv.count(TILE_CRUMBLE),
                      lv.count(TILE_DOUBLE), lv.count(TILE_FLOOR) - 1, lv.count(TILE_VERTICAL),
                      lv.count(TILE_HORIZONTAL), lv.count(TILE_PUSH_UP), lv.count(TILE_PUSH_DOWN),
                      lv.count(TILE_PUSH_LEFT), lv.count(TILE_PUSH_RIGHT),
                      lv.count(TILE_TELEPORT) ? "pair" : "-", lv.time_limit(), r.record.moves,
                      r.record.pushes, r.record.clock.worst_left, pct,
                      r.solve.solved ? std::to_string(r.solve.solution.size()).c_str()
                                     : (r.solve.gave_up ? "gave up" : "none"),
                      (unsigned long long)r.solve.states, (unsigned long long)r.solve.dead_ends);
        o << buf;
        if (design) {
            const TableDesign& d = r.design;
            o << " " << d.routes << " | " << d.forced << " | " << d.slab << " | " << d.twin << " | "
              << d.walker << " | " << d.human << " | " << d.lookahead << " |";
        }
        // Each pipe in the idea gets a backslash so Markdown keeps the cell whole: "a|b" becomes
        // "a\|b". An empty idea prints "-".
        std::string idea;
        for (char ch : lv.idea) {
            if (ch == '|') idea += '\\';
            idea += ch;
        }
        o << " " << (idea.empty() ? "-" : idea) << " |\n";
    }
    return o.str();
}

// With the clock off, time_left is set far beyond any route's length. wait_until idles until the
// player stands at or after the given frame. It gives up after longest_wait frames or when the
// attempt ends.
PressPlan plan_presses(const Level& lv, const std::string& route, bool human, bool clock) {
    PressPlan plan;
    Play play(lv);
    if (!clock) play.time_left = 1 << 30;
    // No move with its pushes takes longer than a push over every cell, four times.
    const int longest_wait = HUMAN_LOOK_FRAMES + 4 * CELLS * (rules::TRAVEL_FRAMES + 1);
    auto wait_until = [&](int frame) {
        for (int n = 0; play.outcome == RUNNING && n < longest_wait; ++n) {
            if (play.standing() && play.frames >= frame) return;
            play.frame(MOVE_NONE);
        }
    };
    for (size_t i = 0; i < route.size() && play.outcome == RUNNING; ++i) {
        int earliest = 0;
        // At a person's pace the first key waits 240 frames, and each later one waits 12 frames
        // after the previous press, or longer while the player still moves. Otherwise each key
        // goes in the first standing frame.
        if (human) earliest = i == 0 ? HUMAN_LOOK_FRAMES : plan.frames.back() + HUMAN_STEP_FRAMES;
        wait_until(earliest);
        // A player still not standing after longest_wait frames cuts the route short.
        if (play.outcome != RUNNING || !play.standing()) break;
        plan.frames.push_back(play.frames);
        play.frame(char_dir(route[i]));
    }
    // Target frame 0 only runs until the player stands again or the attempt ends, which gives
    // end_frame.
    wait_until(0);
    plan.end_frame = play.frames;
    plan.model_outcome = play.outcome;
    return plan;
}

HumanClock human_clock(const Level& lv, const std::string& route) {
    HumanClock h;
    h.limit = lv.time_limit();
    // The clock is off so that the full length of a slow route is measured; left goes negative
    // when the route outlasts the limit.
    const PressPlan plan = plan_presses(lv, route, true, false);
    h.won = plan.model_outcome == WON;
    h.frames = plan.end_frame;
    h.left = worst_seconds_left(h.limit, h.frames);
    return h;
}

} // namespace vornlv
