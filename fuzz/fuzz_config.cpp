// Fuzz target: arbitrary bytes as vorn.cfg. Every value read must be in its range, and what the
// game writes back must read back as the same settings.
#include "frontend/password.h"
#include "fuzz_support.h"
#include "platform/config.h"
#include "platform/control.h"
#include "platform/sound.h"
#include "resources/init.h"

#include <cstdint>
#include <cstring>

namespace {

struct Settings {
    int music, sound, scheme, gph;
    char pw[5];
    int joy[8], keys[8];
};

Settings current() {
    Settings s{music_volume, sound_volume, gfx_scheme, _gph_volume, {}, {}, {}};
    memcpy(s.pw, last_pw, 5);
    memcpy(s.joy, joy_buttons, sizeof s.joy);
    memcpy(s.keys, key_buttons, sizeof s.keys);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InWorkDir in;
    fuzz::write_file("vorn.cfg", data, size);
    reset_config_settings();
    loadConfig();
    const Settings read = current();
    FUZZ_CHECK(read.music >= 0 && read.music <= 100);
    FUZZ_CHECK(read.sound >= 0 && read.sound <= 100);
    FUZZ_CHECK(read.gph >= 0 && read.gph <= 100);
    FUZZ_CHECK(read.scheme >= 0 && read.scheme <= 2);
    FUZZ_CHECK(read.pw[4] == 0);
    for (int slot = 0; slot < 7; slot++) {
        FUZZ_CHECK(read.joy[slot] >= 0);
        FUZZ_CHECK(read.keys[slot] >= 0);
    }
    reset_config_settings();
    FUZZ_CHECK(joy_buttons[SLOT_SELECT] == read.joy[SLOT_SELECT]); // never in the file
    FUZZ_CHECK(key_buttons[SLOT_SELECT] == read.keys[SLOT_SELECT]);

    // Written back and read again: the same settings (the keyboard bindings are not saved).
    music_volume = read.music;
    sound_volume = read.sound;
    gfx_scheme = read.scheme;
    _gph_volume = read.gph;
    memcpy(last_pw, read.pw, 5);
    memcpy(joy_buttons, read.joy, sizeof read.joy);
    dumpConfig();
    reset_config_settings();
    loadConfig();
    const Settings again = current();
    FUZZ_CHECK(again.music == read.music);
    FUZZ_CHECK(again.sound == read.sound);
    FUZZ_CHECK(again.scheme == read.scheme);
    FUZZ_CHECK(again.gph == read.gph);
    FUZZ_CHECK(memcmp(again.joy, read.joy, sizeof again.joy) == 0);
    // A password with a NUL inside is written shorter than four bytes, so only a whole one
    // comes back unchanged.
    if (strlen(read.pw) == 4) FUZZ_CHECK(memcmp(again.pw, read.pw, 5) == 0);
    reset_config_settings();
    return 0;
}
