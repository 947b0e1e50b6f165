// vornlevelc: compiles level sources into the game's 3840-byte level files.
//
//   vornlevelc OUTDIR SOURCE_OR_DIR...
//
// Every <name>.lvl becomes OUTDIR/<name>.vlf. A file is only rewritten when its bytes change,
// so a second run leaves everything as it is. Sources that break the design rules (not exactly
// one start cell, a lone teleporter, ...) stop the build with a message.
#include "level.h"

#include <cstdio>
#include <sys/stat.h>

using namespace vornlv;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR SOURCE_OR_DIR...\n", argv[0]);
        return 2;
    }
    std::string outdir = argv[1];
    std::vector<std::string> sources;
    for (int i = 2; i < argc; i++) {
        struct stat st;
        if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode)) {
            for (auto& s : list_sources(argv[i]))
                sources.push_back(s);
        } else {
            sources.push_back(argv[i]);
        }
    }
    int failures = 0, written = 0;
    for (const auto& path : sources) {
        Level lv;
        if (!load_checked(path, lv, stderr)) {
            failures++;
            continue;
        }
        auto bytes = encode_vlf(lv);
        bool changed = false;
        std::string out = outdir + "/" + lv.name + ".vlf";
        if (!write_if_changed(out, std::string(bytes.begin(), bytes.end()), &changed)) {
            std::fprintf(stderr, "%s: cannot write\n", out.c_str());
            failures++;
            continue;
        }
        written += changed;
    }
    if (failures) return 1;
    std::printf("vornlevelc: %zu levels, %d written\n", sources.size(), written);
    return 0;
}
