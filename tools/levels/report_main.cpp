// vornreport: the design report of levels.
//
//   vornreport [--csv] [--times] [--walkers N] [--cap N] [--route-states N] [--states N]
//              [--trap-states N] [--seconds S] [--set DIR] SOURCE_OR_DIR...
//
// Prints for every level its winning routes (up to the cap), the share of forced moves along
// the recorded route, the wrong turns that lead into dead ends and how late they fail, the
// slab share, the most similar outline among all levels, the random walker's wins, the clock
// the recorded route leaves, and the level's idea (docs/levels.md, "The design report", says
// what each figure means). --csv prints one line per level instead.
//
// The outlines are compared with every level below DIR (default: the levels next to the first
// source given, else the game's own assets/levels); a level given on the command line takes
// the place of the one of the same name.
#include "report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

using namespace vornlv;

namespace {

bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The level set a source belongs to: the directory holding normal/ and classic/.
std::string set_dir_of(const std::string& source) {
    std::string dir = is_dir(source) ? source : parent(source);
    while (!dir.empty() && dir.back() == '/' && dir.size() > 1)
        dir.pop_back();
    std::string up = parent(dir);
    if (is_dir(up + "/normal") && is_dir(up + "/classic")) return up;
    if (is_dir(dir + "/normal") && is_dir(dir + "/classic")) return dir;
    return "";
}

void usage(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--csv] [--times] [--walkers N] [--cap N] [--route-states N] "
                 "[--states N] [--trap-states N] [--seconds S] [--set DIR] SOURCE_OR_DIR...\n",
                 argv0);
}

} // namespace

int main(int argc, char** argv) {
    ReportOptions opt;
    bool csv = false, times = false;
    std::string set_dir;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "--csv") {
            csv = true;
        } else if (a == "--times") {
            times = true;
        } else if (a == "--walkers" && has_value) {
            opt.walkers = std::atoi(argv[++i]);
        } else if (a == "--cap" && has_value) {
            opt.route_cap = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--states" && has_value) {
            opt.max_states = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--route-states" && has_value) {
            opt.route_states = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--trap-states" && has_value) {
            opt.trap_states = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--seconds" && has_value) {
            opt.seconds = std::atof(argv[++i]);
        } else if (a == "--set" && has_value) {
            set_dir = argv[++i];
        } else if (a.compare(0, 2, "--") == 0) {
            usage(argv[0]);
            return 2;
        } else if (is_dir(a)) {
            for (auto& s : list_sources(a))
                sources.push_back(s);
        } else {
            sources.push_back(a);
        }
    }
    if (sources.empty() || opt.walkers < 0 || opt.route_cap == 0) {
        usage(argv[0]);
        return 2;
    }
    if (set_dir.empty()) set_dir = set_dir_of(sources[0]);
    if (set_dir.empty()) set_dir = VORN_LEVEL_SET_DIR;

    int bad = 0;
    std::vector<Level> levels;
    for (const auto& path : sources) {
        Level lv;
        if (!load_checked(path, lv, stderr)) {
            bad++;
            continue;
        }
        levels.push_back(lv);
    }
    // The whole set for the outlines, the levels given replacing their namesakes.
    std::vector<Level> set = levels;
    for (const char* sub : {"/normal", "/classic"}) {
        for (const auto& path : list_sources(set_dir + sub)) {
            Level lv;
            std::string err;
            if (!load_source(path, lv, err)) continue;
            bool given = false;
            for (const Level& g : levels)
                given = given || g.name == lv.name;
            if (!given) set.push_back(lv);
        }
    }

    if (csv) std::fputs(report_csv_header().c_str(), stdout);
    for (const Level& lv : levels) {
        Report r = make_report(lv, set, opt);
        std::fputs(csv ? report_csv_row(r).c_str() : report_block(r).c_str(), stdout);
        if (times)
            std::printf(
                "  time    %.2f s (route choices %.2f, routes %.2f, twin and walker %.2f)\n",
                r.seconds, r.choice_seconds, r.route_seconds, r.walker_seconds);
        std::fflush(stdout);
    }
    return bad ? 1 : 0;
}
