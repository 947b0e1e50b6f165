// vorntable: the level table for the docs.
//
//   vorntable [--update FILE] [--no-report] SOURCE_OR_DIR...
//
// Solves every level, checks its recorded solution and prints a Markdown table: tiles per
// kind, time limit, the recorded solution and the clock it leaves, the solver's effort, the
// design report's figures (routes, forced moves, slab, the twin among the levels given, the
// random walker; left out with --no-report) and the level's idea.
// With --update the table replaces the part of FILE between the lines
// "<!-- level-table:begin -->" and "<!-- level-table:end -->".
#include "levelinfo.h"
#include "report.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace vornlv;

// Loads the given levels into groups, one group for each directory argument and one for each other
// path, and also into one flat list. For each level it optionally builds the design report against
// that flat list, solves the level and checks its recorded solution. Each non-empty group then
// becomes a Markdown section. The text goes to stdout, or with --update replaces the marked part
// of FILE. Load errors, unsolved levels and failed recorded solutions are counted, and any of them
// makes the exit code 1; no level arguments gives 2.
int main(int argc, char** argv) {
    std::string update;
    bool report = true;
    std::vector<std::vector<std::string>> groups;
    // A trailing --update with no file after it does not match here, so it is taken as a level
    // path and fails at load time.
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--update") && i + 1 < argc) {
            update = argv[++i];
            continue;
        }
        if (!std::strcmp(argv[i], "--no-report")) {
            report = false;
            continue;
        }
        struct stat st;
        // Any path that is not a directory, even one that does not exist, becomes a group of one;
        // its error shows up at load_source.
        if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode))
            groups.push_back(list_sources(argv[i]));
        else
            groups.push_back({argv[i]});
    }
    if (groups.empty()) {
        std::fprintf(stderr, "usage: %s [--update FILE] [--no-report] SOURCE_OR_DIR...\n", argv[0]);
        return 2;
    }
    std::string table;
    int bad = 0;
    std::vector<std::vector<Level>> levels(groups.size());
    // Every level is loaded before any report is made, so a level's twin can be found in any
    // group, including groups after its own.
    std::vector<Level> all; // the outlines the twins are looked for among
    for (size_t k = 0; k < groups.size(); k++) {
        for (const auto& path : groups[k]) {
            Level lv;
            std::string err;
            if (!load_source(path, lv, err)) {
                std::fprintf(stderr, "%s\n", err.c_str());
                bad++;
                continue;
            }
            levels[k].push_back(lv);
            all.push_back(lv);
        }
    }
    for (const auto& g : levels) {
        std::vector<TableRow> rows;
        for (const Level& lv : g) {
            TableRow row;
            row.level = lv;
            if (report) {
                Report r = make_report(lv, all, ReportOptions());
                char buf[64];
                // ">=" marks the route count as a lower bound, either because the count reached
                // its cap or because a limit stopped the walk.
                row.design.routes = (r.routes.capped || r.routes.limited ? ">=" : "") +
                                    std::to_string(r.routes.routes);
                if (r.choices.ok) {
                    std::snprintf(buf, sizeof buf, "%.0f%%", r.choices.forced_share() * 100);
                    row.design.forced = buf;
                } else {
                    row.design.forced = "-";
                }
                std::snprintf(buf, sizeof buf, "%.0f%%", r.slab.share() * 100);
                row.design.slab = buf;
                // An overlap of 0.42 prints as " (42%)" after the twin's name; a level with no
                // twin gets "-".
                std::snprintf(buf, sizeof buf, " (%.0f%%)", r.twin.overlap * 100);
                row.design.twin = r.twin.name.empty() ? "-" : r.twin.name + buf;
                std::snprintf(buf, sizeof buf, "%.1f%%", r.walker.share() * 100);
                row.design.walker = buf;
                if (!r.human.won) {
                    row.design.human = "-";
                } else if (r.human.left < 0) {
                    row.design.human = "time up";
                } else {
                    std::snprintf(buf, sizeof buf, "%d s (%.0f%%)", r.human.left,
                                  r.human.fraction() * 100);
                    row.design.human = buf;
                }
                row.design.lookahead =
                    r.choices.ok ? std::to_string(r.choices.lookahead) : std::string("-");
            }
            row.solve = solve(row.level);
            row.record = check_recorded(row.level);
            // A failing level still gets its row in the table; it is only reported on stderr and
            // counted.
            if (!row.solve.solved || !row.record.ok) {
                std::fprintf(stderr, "%s: solver %s, recorded solution: %s\n",
                             row.level.name.c_str(), row.solve.solved ? "ok" : "found none",
                             row.record.summary.c_str());
                bad++;
            }
            rows.push_back(row);
        }
        if (rows.empty()) continue;
        if (!table.empty()) table += "\n";
        // The heading is decided by the first level's name alone, so the whole group goes under
        // it.
        table += is_classic(rows[0].level.name) ? "### Classic set\n\n" : "### Normal play\n\n";
        table += level_table(rows);
    }
    if (update.empty()) {
        std::fputs(table.c_str(), stdout);
        return bad ? 1 : 0;
    }
    std::string doc;
    if (!read_file(update, doc)) {
        std::fprintf(stderr, "cannot read %s\n", update.c_str());
        return 1;
    }
    const std::string begin = "<!-- level-table:begin -->\n", end = "<!-- level-table:end -->";
    // Only the first occurrence of each marker counts; an end marker before the begin marker is
    // refused.
    size_t b = doc.find(begin), e = doc.find(end);
    if (b == std::string::npos || e == std::string::npos || e < b) {
        std::fprintf(stderr, "%s has no level-table markers\n", update.c_str());
        return 1;
    }
    // Keeping the begin marker together with its newline and cutting from the start of the end
    // marker leaves both markers in place, with the table between them.
    doc = doc.substr(0, b + begin.size()) + table + doc.substr(e);
    if (!write_if_changed(update, doc)) return 1;
    return bad ? 1 : 0;
}
