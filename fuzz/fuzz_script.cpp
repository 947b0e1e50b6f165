// Fuzz target: arbitrary text as a script. A refused script names its line; an accepted one is
// played for a number of frames while the session is recorded, and the recording must load and
// replay the same input frame for frame.
#include "fuzz_support.h"
#include "game/main.h"
#include "platform/control.h"
#include "platform/script.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES = 64;

struct Frame {
    unsigned bits;
    int held, key, button, entry, x, y;
    bool operator==(const Frame& o) const {
        return bits == o.bits && held == o.held && key == o.key && button == o.button &&
               entry == o.entry && x == o.x && y == o.y;
    }
};

std::vector<Frame> play() {
    std::vector<Frame> frames;
    for (int f = 0; f < FRAMES; f++) {
        last_key = -1;
        last_button = -1;
        quit_vorn = 0;
        // Odd frames poll in list form, even ones in touch form.
        Frame fr{};
        int x = -1, y = 40, entry = -1;
        if (f & 1)
            fr.bits = check_controls(&x, &y, 0, 120, 24, &entry);
        else
            fr.bits = check_controls(&x, &y, 0, 0, 0, nullptr);
        fr.held = get_controls();
        fr.key = last_key;
        fr.button = last_button;
        fr.entry = entry;
        fr.x = x;
        fr.y = y;
        frames.push_back(fr);
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InWorkDir in;
    const std::string text(reinterpret_cast<const char*>(data), size);
    resetdefault_controls();
    if (!record_start("session.txt")) fuzz::fail("cannot record");
    if (!script_load_text(text.c_str())) {
        FUZZ_CHECK(strncmp(script_error(), "line ", 5) == 0);
        record_stop();
        script_reset();
        return 0;
    }
    const std::vector<Frame> live = play();
    record_stop();
    script_reset();

    if (!script_load_file("session.txt")) fuzz::fail(script_error());
    const std::vector<Frame> replay = play();
    script_reset();
    quit_vorn = 0;
    for (int f = 0; f < FRAMES; f++)
        if (!(live[f] == replay[f])) fuzz::fail("the recording replays differently");
    return 0;
}
