// The browser build's program entry and page hooks: pacing that gives the page its turn, the
// canvas presentation, full screen, and saves persisted to the browser's storage (IDBFS,
// mounted on the config folder by the page before the game starts: see shell.html).
#include "platform/web/web_hooks.h"

#include "frontend/highscores.h"
#include "game/main.h"
#include "platform/config.h"
#include "platform/fpshelper.h"
#include "platform/hooks.h"

#include <emscripten.h>

namespace {

// True when the page had a turn since the last presented frame.
bool page_had_turn = false;

} // namespace

void web_wait(uint32_t ms) {
    emscripten_sleep(ms);
    page_had_turn = true;
}

// clang-format off
EM_JS(void, web_put_frame, (const void* pixels, int w, int h, int pitch), {
    Module.vornPresent(pixels, w, h, pitch);
});
EM_JS(void, web_set_full_screen, (int on), {
    Module.vornFullScreenWanted = !!on;
});
EM_JS(void, web_sync_saves, (), {
    Module.vornSyncSaves();
});
EM_JS(void, web_game_ended, (int status), {
    Module.vornGameEnded(status);
});
// clang-format on

void web_present(const void* pixels, int w, int h, int pitch) {
    web_put_frame(pixels, w, h, pitch);
    // A frame that ran over its budget is not waited for by the pacing: the page still gets
    // its turn once a frame, or it would never show anything nor deliver a key.
    if (!page_had_turn) emscripten_sleep(0);
    page_had_turn = false;
}

void web_full_screen_wanted(bool on) {
    web_set_full_screen(on ? 1 : 0);
}

void platform_save_point() {
    write_highscores();
    dumpConfig();
    web_sync_saves();
}

int main(int argc, char** argv) {
    fps_set_clock(fps_monotonic_ms, web_wait);
    const int status = vorn_main(argc, argv);
    web_sync_saves();
    web_game_ended(status);
    return status;
}
