// Input: key, joystick, mouse and quit events turned into control bits through the binding
// tables; held controls; the handheld's hardware volume.
#include "platform/control.h"

#include "game/main.h"
#include "platform/config.h"
#include "platform/script.h"
#include "video/gfx.h"

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

int key_buttons[8];
int joy_buttons[8];
const char* const control_names[7] = {"UP", "DOWN", "LEFT", "RIGHT", "PAUSE", "START", "SELECT"};
int last_key = -1;
int last_button = -1;
int _gph_volume = DEFAULT_GPH_VOLUME;
SDL_Joystick* joystick = nullptr;
SDL_Event event;

namespace {

// Result bit of each slot (PAUSE, START and SELECT run opposite to the slot order).
constexpr unsigned int slot_bits[7] = {CTRL_UP,    CTRL_DOWN,  CTRL_LEFT,  CTRL_RIGHT,
                                       CTRL_PAUSE, CTRL_START, CTRL_SELECT};
// The order in which check_controls looks for a matching binding.
constexpr int match_order[7] = {SLOT_UP,     SLOT_DOWN,  SLOT_LEFT, SLOT_RIGHT,
                                SLOT_SELECT, SLOT_START, SLOT_PAUSE};
constexpr int default_keys[7] = {SDLK_UP,     SDLK_DOWN,   SDLK_LEFT, SDLK_RIGHT,
                                 SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE};
constexpr int default_buttons[7] = {0, 4, 2, 6, 15, 13, 9};

constexpr unsigned long OSS_MIXER_WRITE_PCM = 0xC0044D04; // SOUND_MIXER_WRITE_PCM

unsigned int first_match(const int* bindings, int value) {
    for (int slot : match_order)
        if (bindings[slot] == value) return slot_bits[slot];
    return 0;
}

struct PollContext {
    int* x;
    int* y;
    int top;
    int height;
    int step;
    int* entry;
};

unsigned int handle_event(const SDL_Event& e, const PollContext& ctx) {
    switch (e.type) {
    case SDL_KEYDOWN:
        last_key = e.key.keysym.sym;
        return first_match(key_buttons, e.key.keysym.sym);
    case SDL_JOYBUTTONDOWN:
        last_button = e.jbutton.button;
        return first_match(joy_buttons, e.jbutton.button);
    case SDL_JOYAXISMOTION:
        if (e.jaxis.axis == 1) {
            if (e.jaxis.value < -AXIS_DEAD_ZONE) return CTRL_UP;
            if (e.jaxis.value > AXIS_DEAD_ZONE) return CTRL_DOWN;
        } else if (e.jaxis.axis == 0) {
            if (e.jaxis.value < -AXIS_DEAD_ZONE) return CTRL_LEFT;
            if (e.jaxis.value > AXIS_DEAD_ZONE) return CTRL_RIGHT;
        }
        return 0;
    case SDL_MOUSEBUTTONDOWN: {
        int mx = e.button.x;
        int my = e.button.y;
        if (zoom != 0) {
            mx /= 2;
            my /= 2;
        }
        if (ctx.entry) {
            if (ctx.top <= my && my < ctx.top + ctx.height && ctx.step != 0)
                *ctx.entry = (my - ctx.top) / ctx.step + 1;
        } else if (ctx.x) {
            *ctx.x = mx;
            if (ctx.y) *ctx.y = my;
        }
        return 0;
    }
    case SDL_QUIT:
        quit_vorn = 1;
        return CTRL_QUIT;
    default:
        return 0;
    }
}

bool key_binding_valid(int code) {
    return code >= 0 && code < SDLK_LAST;
}

// Set by SIGHUP and SIGQUIT; the next poll turns it into a quit request.
volatile sig_atomic_t quit_signal = 0;

void on_quit_signal(int) {
    quit_signal = 1;
}

// A quit signal that arrived since the last poll, delivered like the window's close request.
unsigned int take_quit_signal(const PollContext& ctx) {
    if (!quit_signal) return 0;
    quit_signal = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    quit.quit.type = SDL_QUIT;
    event = quit;
    record_event(quit);
    return handle_event(quit, ctx);
}

} // namespace

void install_quit_signals() {
    // SDL turns SIGINT and SIGTERM into a quit request. A closed terminal (SIGHUP) and SIGQUIT
    // are an orderly quit too, so that the scores and settings are saved; a broken pipe (a
    // closed log reader) is no reason to end at all. Installed before SDL starts, so that SDL
    // leaves these handlers in place.
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGQUIT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

int init_controls() {
    int result = SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    if (result < 0) return result;
    if (SDL_NumJoysticks() <= 0) {
        joystick = nullptr;
        return 0;
    }
    joystick = SDL_JoystickOpen(0);
    if (!joystick) return 1;
    return SDL_JoystickEventState(SDL_ENABLE);
}

void destroy_controls() {
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
}

void resetdefault_controls() {
    for (int slot = 0; slot < 7; ++slot) {
        key_buttons[slot] = default_keys[slot];
        joy_buttons[slot] = default_buttons[slot];
    }
}

unsigned int check_controls(int* x, int* y, int /*unused*/, int height, int step, int* entry) {
    PollContext ctx{x, y, (x && y) ? *y : 0, height, step, entry};
    if (entry) *entry = -1;
    unsigned int result = 0;
    if (script_active()) {
        // Scripted input; from SDL's own queue only the window's close request counts.
        static std::vector<SDL_Event> scripted;
        script_take_frame_events(scripted);
        for (const SDL_Event& e : scripted) {
            event = e;
            record_event(e);
            result |= handle_event(e, ctx);
        }
        while (SDL_WasInit(SDL_INIT_VIDEO) && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                record_event(event);
                result |= handle_event(event, ctx);
            }
        }
    } else {
        while (SDL_PollEvent(&event)) {
            record_event(event);
            result |= handle_event(event, ctx);
        }
    }
    result |= take_quit_signal(ctx);
    record_end_frame();
    return result;
}

int get_controls() {
    int result = 0;
    const bool scripted = script_active();
    int numkeys = 0;
    const Uint8* keys = scripted ? nullptr : SDL_GetKeyState(&numkeys);
    for (int slot = 0; slot < 7; ++slot) {
        const int code = key_buttons[slot];
        if (!key_binding_valid(code)) continue;
        bool down = scripted ? script_key_held(code) : (keys && code < numkeys && keys[code]);
        if (down) result |= slot_bits[slot];
    }
    if (scripted || joystick) {
        auto held = [&](int button) {
            if (button < 0) return false;
            if (scripted) return script_button_held(button);
            return SDL_JoystickGetButton(joystick, button) != 0;
        };
        for (int slot = 0; slot < 7; ++slot)
            if (held(joy_buttons[slot])) result |= slot_bits[slot];
        if (held(16)) GPH_AdjustVolume(2);
        if (held(17)) GPH_AdjustVolume(1);
    }
    return result;
}

void GPH_AdjustVolume(int direction) {
    const int step = _gph_volume <= 10 ? 1 : 2;
    if (direction == 2) _gph_volume += step;
    if (direction == 1) _gph_volume -= step;
    if (_gph_volume < 0) _gph_volume = 0;
    if (_gph_volume > 100) _gph_volume = 100;

    int mixer = open("/dev/mixer", O_RDWR);
    if (mixer < 0) return;
    int value = _gph_volume + _gph_volume * 256;
    ioctl(mixer, OSS_MIXER_WRITE_PCM, &value);
    close(mixer);
}
