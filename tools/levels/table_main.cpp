// vorntable: the level table for the docs.
//
//   vorntable [--update FILE] SOURCE_OR_DIR...
//
// Solves every level, checks its recorded solution and prints a Markdown table: tiles per
// kind, time limit, the recorded solution and the clock it leaves, and the solver's effort.
// With --update the table replaces the part of FILE between the lines
// "<!-- level-table:begin -->" and "<!-- level-table:end -->".
#include "levelinfo.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace vornlv;

int main(int argc, char** argv) {
    std::string update;
    std::vector<std::vector<std::string>> groups;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--update") && i + 1 < argc) {
            update = argv[++i];
            continue;
        }
        struct stat st;
        if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode))
            groups.push_back(list_sources(argv[i]));
        else
            groups.push_back({argv[i]});
    }
    if (groups.empty()) {
        std::fprintf(stderr, "usage: %s [--update FILE] SOURCE_OR_DIR...\n", argv[0]);
        return 2;
    }
    std::string table;
    int bad = 0;
    for (const auto& g : groups) {
        std::vector<TableRow> rows;
        for (const auto& path : g) {
            TableRow row;
            std::string err;
            if (!load_source(path, row.level, err)) {
                std::fprintf(stderr, "%s\n", err.c_str());
                bad++;
                continue;
            }
            row.solve = solve(row.level);
            row.record = check_recorded(row.level);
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
    size_t b = doc.find(begin), e = doc.find(end);
    if (b == std::string::npos || e == std::string::npos || e < b) {
        std::fprintf(stderr, "%s has no level-table markers\n", update.c_str());
        return 1;
    }
    doc = doc.substr(0, b + begin.size()) + table + doc.substr(e);
    if (!write_if_changed(update, doc)) return 1;
    return bad ? 1 : 0;
}
