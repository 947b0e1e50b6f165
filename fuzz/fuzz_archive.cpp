// Fuzz target: an arbitrary file as the picture archive, read through every lookup and member
// read the game uses, and the same bytes as a level member.
#include "fuzz_support.h"
#include "game/map_data.h"
#include "resources/gp_zdaindex.h"
#include "resources/winzda.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        fuzz::InWorkDir in;
        fuzz::write_file("data/gfx.zda", data, size);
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
                int n = -1;
                unsigned char* p = loadZDAFile(ARCHIVE_GFX, name, "", &n);
                if (p) {
                    // A member may inflate to fewer bytes than its entry says, even to none;
                    // never to more. Every byte returned must be readable.
                    FUZZ_CHECK(n >= 0 && n <= gp_zda_usize(header, name));
                    unsigned sum = 0;
                    for (int i = 0; i < n; i++)
                        sum += p[i];
                    volatile unsigned sink = sum;
                    (void)sink;
                    free(p);
                }
            }
        }
        for (const char* name : {"vorn-title.bmp", "a", ""})
            free(loadZDAFile(ARCHIVE_GFX, name, "", nullptr));
        closeArchives();
    }

    for (auto& row : Map)
        for (MapCell& c : row)
            c = MapCell{};
    parse_level(data, size > (size_t)INT32_MAX ? INT32_MAX : (int)size);
    return 0;
}
