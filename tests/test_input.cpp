// Input: events through the bindings (check_controls), held controls (get_controls), list rows
// of clicks, zoom halving, axis thresholds, bindings outside SDL's table, hardware volume steps.
#include "game/main.h"
#include "platform/control.h"
#include "platform/script.h"
#include "video/gfx.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets a 320×240 SDL video surface, default bindings, zoom and quit_vorn at 0, and
// last_key and last_button at -1. keys points at SDL's own key state array, which tests write to
// directly to fake held keys for get_controls.
class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        script_reset();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(320, 240, 16, 0), nullptr);
        resetdefault_controls();
        zoom = 0;
        quit_vorn = 0;
        last_key = -1;
        last_button = -1;
        keys = SDL_GetKeyState(nullptr);
    }
    void TearDown() override {
        zoom = 0;
        SDL_Quit();
    }
    // SDL_PushEvent takes a non-const pointer, so the event is copied first; an ASSERT failure
    // only leaves this helper.
    static void push(const SDL_Event& e) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 0);
    }
    // Only type and keysym.sym are set; the rest of the event is zeroed.
    static SDL_Event key(int code, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = static_cast<SDLKey>(code);
        return e;
    }
    static SDL_Event button(int b, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.button = static_cast<Uint8>(b);
        return e;
    }
    static SDL_Event axis(int a, int value) {
        SDL_Event e{};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = static_cast<Uint8>(a);
        e.jaxis.value = static_cast<Sint16>(value);
        return e;
    }
    // Any mouse button can be given; the position is in screen pixels, before any zoom halving.
    static SDL_Event click(int x, int y, int which = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = static_cast<Uint8>(which);
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        return e;
    }
    // With null pointers and no list, a click has nowhere to go, so only the control bits come
    // back.
    static unsigned int poll() { return check_controls(nullptr, nullptr, 0, 0, 0, nullptr); }
    Uint8* keys = nullptr; // SDL's key state array (pushed events do not change it)
};

// Both tables use the slot order UP, DOWN, LEFT, RIGHT, PAUSE, START, SELECT; the keys are SDL's
// up, down, left, right, escape, return and space.
TEST_F(Input, DefaultBindings) {
    const int want_keys[7] = {273, 274, 276, 275, 27, 13, 32};
    const int want_buttons[7] = {0, 4, 2, 6, 15, 13, 9};
    for (int slot = 0; slot < 7; ++slot) {
        EXPECT_EQ(key_buttons[slot], want_keys[slot]) << slot;
        EXPECT_EQ(joy_buttons[slot], want_buttons[slot]) << slot;
    }
}

// All events of a case are pushed before one poll, which drains them and ORs in the bits of every
// bound press: two LEFT presses and joystick button 4 give LEFT | DOWN. Releases, unbound inputs
// and clicks add nothing.
TEST_F(Input, EventsBecomeControlBits) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        unsigned int bits;
    };
    const Case cases[] = {
        {"up key", {key(SDLK_UP)}, CTRL_UP},
        {"escape is pause", {key(SDLK_ESCAPE)}, CTRL_PAUSE},
        {"return is start", {key(SDLK_RETURN)}, CTRL_START},
        {"space is select", {key(SDLK_SPACE)}, CTRL_SELECT},
        {"unbound key", {key(SDLK_q)}, 0},
        {"key release adds nothing", {key(SDLK_UP, false)}, 0},
        {"joystick right", {button(6)}, CTRL_RIGHT},
        {"joystick start", {button(13)}, CTRL_START},
        {"joystick diagonal unbound", {button(7)}, 0},
        {"button release adds nothing", {button(6, false)}, 0},
        {"several events or together",
         {key(SDLK_LEFT), button(4), key(SDLK_LEFT)},
         CTRL_LEFT | CTRL_DOWN},
        {"click alone adds no bit", {click(10, 10)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SDL_Event& e : c.events)
            push(e);
        EXPECT_EQ(poll(), c.bits);
        EXPECT_EQ(poll(), 0u); // the queue is drained
    }
    EXPECT_EQ(quit_vorn, 0);
}

// last_key and last_button are set even for q and button 11, which no slot holds.
TEST_F(Input, LastKeyAndButtonAreRecordedBoundOrNot) {
    push(key(SDLK_q));
    push(button(11));
    poll();
    EXPECT_EQ(last_key, SDLK_q);
    EXPECT_EQ(last_button, 11);
}

// Axis 1 gives UP or DOWN and axis 0 gives LEFT or RIGHT only past 31000 either way: -31001 gives
// UP, while -31000 gives nothing. Axis 2 gives nothing even at its ends.
TEST_F(Input, AxisThresholds) {
    struct Case {
        int axis;
        int value;
        unsigned int bits;
    };
    const Case cases[] = {
        {1, -31001, CTRL_UP},   {1, -31000, 0}, {1, 31000, 0}, {1, 31001, CTRL_DOWN},
        {0, -32768, CTRL_LEFT}, {0, -31000, 0}, {0, 31000, 0}, {0, 32767, CTRL_RIGHT},
        {2, -32768, 0},         {2, 32767, 0},  {0, 0, 0},
    };
    for (const Case& c : cases) {
        push(axis(c.axis, c.value));
        EXPECT_EQ(poll(), c.bits) << "axis " << c.axis << " value " << c.value;
    }
}

// With y holding 100 and rows of 24, a click at height h gives row (h - 100) / 24 + 1 for h from
// 100 to 219, and -1 outside that range. With zoom set, h is halved first, so 438 becomes 219 and
// row 5, and 199 becomes 99 and -1.
TEST_F(Input, ClickRowsOfAList) {
    struct Case {
        int zoom;
        int y;
        int entry;
    };
    // The title menu's list: top 100, 5 rows of 24 pixels.
    const Case cases[] = {
        {0, 100, 1},  {0, 123, 1}, {0, 124, 2}, {0, 219, 5},  {0, 220, -1}, {0, 99, -1},
        {0, 300, -1}, {1, 200, 1}, {1, 438, 5}, {1, 440, -1}, {1, 201, 1},  {1, 199, -1},
    };
    for (const Case& c : cases) {
        zoom = c.zoom;
        push(click(5, c.y));
        // x and y must come back unchanged when a list is given; the click picks a row instead.
        int x = 77, y = 100, entry = 0;
        check_controls(&x, &y, 0, 120, 24, &entry);
        EXPECT_EQ(entry, c.entry) << "zoom " << c.zoom << " y " << c.y;
        EXPECT_EQ(x, 77);
        EXPECT_EQ(y, 100);
    }
    // No click at all: -1.
    int x = 0, y = 100, entry = 9;
    check_controls(&x, &y, 0, 120, 24, &entry);
    EXPECT_EQ(entry, -1);
}

// Zoom halves the click position by integer division, so 201, 301 at zoom 3 give 100, 150. Left,
// right and wheel buttons all count, and a click sets no control bit.
TEST_F(Input, ClickPositionInPlainFormAndZoomHalving) {
    struct Case {
        int zoom;
        int which;
        int x, y;
        int want_x, want_y;
    };
    const Case cases[] = {
        {0, SDL_BUTTON_LEFT, 200, 100, 200, 100},
        {1, SDL_BUTTON_LEFT, 200, 300, 100, 150},
        {3, SDL_BUTTON_RIGHT, 201, 301, 100, 150},
        {0, SDL_BUTTON_WHEELDOWN, 7, 9, 7, 9}, // the wheel counts as a click
    };
    for (const Case& c : cases) {
        zoom = c.zoom;
        push(click(c.x, c.y, c.which));
        int x = -1, y = -1;
        EXPECT_EQ(check_controls(&x, &y, 0, 0, 0, nullptr), 0u);
        EXPECT_EQ(x, c.want_x);
        EXPECT_EQ(y, c.want_y);
    }
    // With no click in the queue, x and y keep what they held.
    int x = -1, y = -1;
    check_controls(&x, &y, 0, 0, 0, nullptr);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    push(click(1, 1));
    EXPECT_EQ(poll(), 0u); // no pointers: the click is dropped
}

// A quit event sets CTRL_QUIT and quit_vorn, and the same poll still reports the UP pressed after
// it.
TEST_F(Input, QuitRequest) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    push(key(SDLK_UP));
    EXPECT_EQ(poll(), static_cast<unsigned int>(CTRL_QUIT | CTRL_UP));
    EXPECT_EQ(quit_vorn, 1);
}

// A key held by two slots yields one bit from an event: RIGHT over PAUSE, SELECT over START, and
// joystick button 6 gives RIGHT only. get_controls reports both bits while the key is held.
TEST_F(Input, KeyBoundTwice) {
    // The same key for RIGHT and PAUSE, and for START and SELECT.
    key_buttons[SLOT_PAUSE] = SDLK_RIGHT;
    key_buttons[SLOT_START] = SDLK_SPACE;
    joy_buttons[SLOT_PAUSE] = 6;
    push(key(SDLK_RIGHT));
    EXPECT_EQ(poll(), static_cast<unsigned int>(CTRL_RIGHT));
    push(key(SDLK_SPACE));
    EXPECT_EQ(poll(), static_cast<unsigned int>(CTRL_SELECT)); // SELECT is tried before START
    push(button(6));
    EXPECT_EQ(poll(), static_cast<unsigned int>(CTRL_RIGHT));

    keys[SDLK_RIGHT] = 1;
    EXPECT_EQ(get_controls(), CTRL_RIGHT | CTRL_PAUSE);
    keys[SDLK_RIGHT] = 0;
    keys[SDLK_SPACE] = 1;
    EXPECT_EQ(get_controls(), CTRL_START | CTRL_SELECT);
    keys[SDLK_SPACE] = 0;
    EXPECT_EQ(get_controls(), 0);
}

// Codes below zero or at or past SDLK_LAST in every slot give no control on either path, even with
// UP and button 0 pressed.
TEST_F(Input, BindingsOutsideTheTablesNeverMatch) {
    const int bad[] = {-1, -100000, SDLK_LAST, SDLK_LAST + 1, 1 << 30};
    for (int code : bad) {
        for (int slot = 0; slot < 7; ++slot)
            key_buttons[slot] = code;
        for (int slot = 0; slot < 7; ++slot)
            joy_buttons[slot] = code;
        EXPECT_EQ(get_controls(), 0) << code;
        push(key(SDLK_UP));
        push(button(0));
        EXPECT_EQ(poll(), 0u) << code;
    }
    // A key code outside the table in an event matches nothing either.
    resetdefault_controls();
    push(key(SDLK_LAST + 5));
    EXPECT_EQ(poll(), 0u);
}

// get_controls reads the key state array on each call, so the bits stay while the keys stay set
// and go when they are cleared.
TEST_F(Input, HeldKeysThroughKeyState) {
    keys[SDLK_UP] = 1;
    keys[SDLK_LEFT] = 1;
    EXPECT_EQ(get_controls(), CTRL_UP | CTRL_LEFT);
    EXPECT_EQ(get_controls(), CTRL_UP | CTRL_LEFT); // level-triggered: every call
    keys[SDLK_UP] = 0;
    keys[SDLK_LEFT] = 0;
    EXPECT_EQ(get_controls(), 0);
}

// Direction 2 raises and 1 lowers, by 1 while the volume is at most 10 and by 2 above it, kept
// within 0 to 100. So 10 rises to 11 and 11 to 13, 11 falls to 9 and 10 to 9, and 99 rises only to
// 100.
TEST(HardwareVolume, Steps) {
    struct Case {
        int from;
        int direction;
        int to;
    };
    const Case cases[] = {
        {0, 2, 1},     {9, 2, 10},   {10, 2, 11}, {11, 2, 13}, {99, 2, 100},
        {100, 2, 100}, {100, 1, 98}, {12, 1, 10}, {11, 1, 9},  {10, 1, 9},
        {1, 1, 0},     {0, 1, 0},    {50, 0, 50}, // neither direction: only clamped and written
    };
    for (const Case& c : cases) {
        _gph_volume = c.from;
        GPH_AdjustVolume(c.direction);
        EXPECT_EQ(_gph_volume, c.to) << c.from << " dir " << c.direction;
    }
    // Raising from 0 to the top walks 0..10 by one and then by two.
    _gph_volume = 0;
    // 0 to 10 takes ten steps, 11 one, 13 to 99 forty-four and 100 one: 56 values, with 10, 11 and
    // 13 at indexes 9, 10 and 11.
    std::vector<int> walk;
    while (_gph_volume < 100) {
        GPH_AdjustVolume(2);
        walk.push_back(_gph_volume);
    }
    ASSERT_GE(walk.size(), 12u);
    EXPECT_EQ(walk[9], 10);
    EXPECT_EQ(walk[10], 11);
    EXPECT_EQ(walk[11], 13);
    EXPECT_EQ(walk.back(), 100);
    EXPECT_EQ(walk.size(), 10u + 1u + 44u + 1u); // 1..10, 11, 13..99, 100
}

} // namespace
