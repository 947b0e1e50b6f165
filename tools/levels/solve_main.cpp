// vornsolve: finds a winning move sequence for levels and checks recorded ones.
//
//   vornsolve [--record] [--timeline] [--script FRAME] [--seconds N] [--states N] SOURCE_OR_DIR...
//
// For every level it prints the solver's result (solution length, states searched, dead ends)
// and whether the recorded solution wins with enough time left. --record writes the solver's
// solution into the source when the level has no recorded one or the recorded one fails.
// --timeline prints, for the recorded solution, the frame of play in which each key press is
// taken (the player is standing again six frames after a step, plus five per push).
// --script FRAME prints the recorded solution as scripted-mode lines ("<frame> press <key>"),
// with FRAME the script frame of the level's first frame of play.
#include "level.h"
#include "levelinfo.h"
#include "rules.h"
#include "solver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

using namespace vornlv;

int main(int argc, char** argv) {
    bool record = false, timeline = false;
    int script_start = -1;
    SolveOptions opt;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--record"))
            record = true;
        else if (!std::strcmp(argv[i], "--timeline"))
            timeline = true;
        else if (!std::strcmp(argv[i], "--script") && i + 1 < argc)
            script_start = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            opt.max_seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--states") && i + 1 < argc)
            opt.max_states = std::strtoull(argv[++i], nullptr, 10);
        else {
            struct stat st;
            if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode)) {
                for (auto& s : list_sources(argv[i]))
                    sources.push_back(s);
            } else {
                sources.push_back(argv[i]);
            }
        }
    }
    if (sources.empty()) {
        std::fprintf(stderr,
                     "usage: %s [--record] [--timeline] [--script FRAME] [--seconds N] [--states "
                     "N] SOURCE_OR_DIR...\n",
                     argv[0]);
        return 2;
    }
    int bad = 0;
    for (const auto& path : sources) {
        Level lv;
        if (!load_checked(path, lv, stdout)) {
            bad++;
            continue;
        }
        if (script_start >= 0) {
            // Only the script: one press per step, in the frame the player stands again.
            static const char* keys[] = {"", "up", "down", "left", "right"};
            std::printf("# %s %s\n", lv.name.c_str(), lv.title.c_str());
            for (auto& k : key_timeline(lv, lv.solution))
                std::printf("%d press %s\n", script_start + k.first, keys[char_dir(k.second)]);
            continue;
        }
        SolveResult r = solve(lv, opt);
        std::printf("%-9s %-24s tiles %3d (double %2d)  ", lv.name.c_str(), lv.title.c_str(),
                    lv.crumbling(), lv.count(TILE_DOUBLE));
        if (r.solved) {
            std::printf("solved: %3zu moves, %3d pushes, %9llu states, %8llu dead ends, %.2fs\n",
                        r.solution.size(), r.pushes, (unsigned long long)r.states,
                        (unsigned long long)r.dead_ends, r.seconds);
        } else {
            std::printf("%s after %llu states, %llu dead ends, %.2fs %s\n",
                        r.gave_up ? "GAVE UP" : "NO SOLUTION", (unsigned long long)r.states,
                        (unsigned long long)r.dead_ends, r.seconds, r.error.c_str());
            bad++;
        }
        RecordCheck rc = check_recorded(lv);
        std::printf("          recorded: %s\n", rc.summary.c_str());
        if (!rc.ok) {
            if (record && r.solved) {
                RecordCheck nc = check_solution(lv, r.solution);
                if (nc.ok) {
                    std::string err;
                    if (!set_recorded_solution(path, r.solution, err)) {
                        std::printf("          cannot record: %s\n", err.c_str());
                        bad++;
                    } else {
                        std::printf("          recorded the solver's solution\n");
                    }
                } else {
                    std::printf("          the solver's solution fails too: %s\n",
                                nc.summary.c_str());
                    bad++;
                }
            } else {
                bad++;
            }
        }
        if (timeline && rc.ok) {
            std::printf("          key presses (frame:key):");
            for (auto& k : key_timeline(lv, lv.solution))
                std::printf(" %d:%c", k.first, k.second);
            std::printf("\n");
        }
    }
    return bad ? 1 : 0;
}
