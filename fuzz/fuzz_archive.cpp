// Fuzz target: an arbitrary file as the picture archive, read through every lookup and member
// read the game uses, and the same bytes as a level member.
#include "game/map_data.h"
#include "resources/gp_zdaindex.h"
#include "resources/winzda.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string& work_dir() {
    static std::string dir = [] {
        std::string d = "/tmp/vornfuzz-" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        mkdir((d + "/data").c_str(), 0700);
        if (chdir(d.c_str()) != 0) abort();
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    work_dir();
    FILE* f = fopen("data/gfx.zda", "wb");
    if (!f) return 0;
    if (size) fwrite(data, 1, size, f);
    fclose(f);

    openArchives();
    const unsigned char* header = zda_full_header[ARCHIVE_GFX];
    if (header) {
        // Every name the header mentions within its block, and a few fixed ones.
        int headersize = gp_zda_headersize(header);
        for (int at = ZDA_PREAMBLE; at + ZDA_ENTRY <= headersize && at < 12 + 52 * 64;
             at += ZDA_ENTRY) {
            char name[ZDA_NAME + 1];
            memcpy(name, header + at, ZDA_NAME);
            name[ZDA_NAME] = 0;
            int n = 0;
            unsigned char* p = loadZDAFile(ARCHIVE_GFX, name, "", &n);
            if (p) {
                volatile unsigned char sink = p[n - 1];
                (void)sink;
                free(p);
            }
        }
    }
    for (const char* name : {"vorn-title.bmp", "a", ""})
        free(loadZDAFile(ARCHIVE_GFX, name, "", nullptr));
    closeArchives();

    for (auto& row : Map)
        for (MapCell& c : row)
            c = MapCell{};
    parse_level(data, size > (size_t)INT32_MAX ? INT32_MAX : (int)size);
    return 0;
}
