// The scripted mode: parsing scripts, per-frame delivery through check_controls, held state
// for get_controls, the frame limit, captures, and recording a session that replays exactly.
#include "game/main.h"
#include "platform/control.h"
#include "platform/fpshelper.h"
#include "platform/script.h"
#include "test_support.h"
#include "video/gfx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh 320 x 240, 16-bit video mode, zoom off, the quit flag cleared, default
// bindings and no script. TearDown also stops recording and per-frame capture, so neither carries
// into the next test.
class Script : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen = SDL_SetVideoMode(320, 240, 16, 0);
        ASSERT_NE(screen, nullptr);
        zoom = 0;
        quit_vorn = 0;
        resetdefault_controls();
        script_reset();
    }
    void TearDown() override {
        script_reset();
        record_stop();
        capture_every_frame(nullptr);
        SDL_Quit();
        screen = nullptr;
    }
    // Runs one frame of input: check_controls with no coordinates or list, so only the returned
    // control bits matter. With a script loaded each call consumes one frame, so after n calls
    // script_frame is n.
    static unsigned int poll() { return check_controls(nullptr, nullptr, 0, 0, 0, nullptr); }
    // The check_controls result of each of the first `frames` frames.
    static std::vector<unsigned int> results(int frames) {
        std::vector<unsigned int> r;
        for (int i = 0; i < frames; ++i)
            r.push_back(poll());
        return r;
    }
};

TEST_F(Script, RejectsMalformedLines) {
    struct Bad {
        const char* text;
        const char* why;
    };
    const Bad bad[] = {
        {"x key down up\n", "bad frame"},
        {"-3 quit\n", "bad frame"},
        {"+x quit\n", "bad frame"},
        {"1 jump\n", "unknown command"},
        {"1 key sideways up\n", "expected down or up"},
        {"1 key down nosuchkey\n", "unknown key"},
        {"1 key down 323\n", "unknown key"}, // outside SDL's key table
        {"1 press\n", "unknown key"},
        {"1 joy down 256\n", "bad button"},
        {"1 joy down -1\n", "bad button"},
        {"1 axis 0\n", "axis"},
        {"1 axis 0 40000\n", "axis"},
        {"1 click 10\n", "click"},
        {"1 quit now\n", "quit takes no argument"},
        {"1 capture\n", "capture needs"},
        {"0 quit\n\n  # fine so far\n2 key down\n", "line 4"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        EXPECT_FALSE(script_load_text(b.text));
        EXPECT_NE(std::string(script_error()).find(b.why), std::string::npos) << script_error();
        EXPECT_FALSE(script_active());
    }
    EXPECT_FALSE(script_load_file("/nonexistent/script.txt"));
}

TEST_F(Script, KeyNamesMatchSdlAndDecimalCodes) {
    // SDL's own names exist once its video subsystem runs; the script's table must agree.
    for (int code = 0; code < SDLK_LAST; ++code) {
        const char* ours = script_key_name(code);
        // A digit followed by more characters marks a decimal spelling, used where a code has no
        // name of its own or where a bare digit would be misread.
        if (ours[0] >= '0' && ours[0] <= '9' && ours[1] != '\0') continue; // written as a number
        // Codes '0' to '9' must be named by their single digit, which script_key_code reads back
        // as that digit key.
        if (code >= '0' && code <= '9') {
            EXPECT_EQ(std::string(ours), std::string(1, static_cast<char>(code)));
            continue;
        }
        if (std::string(ours) == std::to_string(code)) continue;
        EXPECT_STREQ(ours, SDL_GetKeyName(static_cast<SDLKey>(code))) << "code " << code;
        EXPECT_EQ(script_key_code(ours), code) << ours;
    }
    // Lookups take either letter case, names containing spaces, and decimal codes up to 322. The
    // values 323, the empty string and unknown words give -1.
    const std::pair<const char*, int> names[] = {
        {"up", SDLK_UP},
        {"return", SDLK_RETURN},
        {"space", SDLK_SPACE},
        {"escape", SDLK_ESCAPE},
        {"a", SDLK_a},
        {"A", SDLK_a},
        {"backspace", SDLK_BACKSPACE},
        {"page up", SDLK_PAGEUP},
        {"1", SDLK_1},
        {"273", SDLK_UP},
        {"322", 322},
        {"323", -1},
        {"", -1},
        {"nokey", -1},
    };
    for (auto& n : names)
        EXPECT_EQ(script_key_code(n.first), n.second) << n.first;
}

TEST_F(Script, DeliversEachFrameItsEvents) {
    // Frames are absolute unless prefixed by +, which counts from the previous line's frame: +1
    // after 2 is frame 3, and +2 after 5 is frame 7.
    ASSERT_TRUE(script_load_text("# a menu walk\n"
                                 "2 key down down\n"
                                 "+1 key up down\n"
                                 "5 press return\n"
                                 "5 joy down 9\n"
                                 "+2 axis 0 -32000\n"
                                 "8 axis 1 31000\n"
                                 "9 quit\n"));
    EXPECT_TRUE(script_active());
    // Traced: frame 2 reports CTRL_DOWN only on the press, and the release at frame 3 adds
    // nothing. Frame 5 combines return (START) with joystick button 9 (SELECT). Axis 0 at -32000
    // gives CTRL_LEFT at frame 7, frame 9 quits, and frame 10, past the last line, reports 0.
    const std::vector<unsigned int> want = {
        0, 0, CTRL_DOWN, 0, 0, CTRL_START | CTRL_SELECT, 0, CTRL_LEFT, 0, CTRL_QUIT, 0};
    EXPECT_EQ(results(11), want);
    EXPECT_EQ(script_frame(), 11);
    EXPECT_EQ(quit_vorn, 1);
    EXPECT_EQ(last_key, SDLK_RETURN);
    EXPECT_EQ(last_button, 9);
}

TEST_F(Script, HeldKeysAndButtonsReachGetControls) {
    key_buttons[SLOT_SELECT] = SDLK_UP; // bound twice: UP and SELECT
    // get_controls reports what is held, not what changed. Holding up sets both UP and SELECT,
    // button 6 adds RIGHT at frame 1, releasing up at frame 2 leaves RIGHT, and releasing the
    // button at frame 3 leaves 0.
    ASSERT_TRUE(script_load_text("0 key down up\n"
                                 "1 joy down 6\n"
                                 "2 key up up\n"
                                 "3 joy up 6\n"));
    std::vector<int> held;
    for (int f = 0; f < 4; ++f) {
        poll();
        held.push_back(get_controls());
    }
    EXPECT_EQ(held, (std::vector<int>{CTRL_UP | CTRL_SELECT, CTRL_UP | CTRL_SELECT | CTRL_RIGHT,
                                      CTRL_RIGHT, 0}));
}

TEST_F(Script, ScriptedVolumeButtonsStepTheVolume) {
    _gph_volume = 50;
    // Two get_controls calls with button 16 held take _gph_volume from 50 to 54, so each call adds
    // 2. At frame 1, 16 is released and 17 is held, and one call gives 52.
    ASSERT_TRUE(script_load_text("0 joy down 16\n1 joy up 16\n1 joy down 17\n"));
    poll();
    get_controls();
    get_controls();
    EXPECT_EQ(_gph_volume, 54);
    poll();
    get_controls();
    EXPECT_EQ(_gph_volume, 52);
}

TEST_F(Script, FrameLimitDeliversAQuit) {
    ASSERT_TRUE(script_load_text("1 press up\n"));
    // From frame 4 on, each poll returns CTRL_QUIT even though the script has no quit line; frames
    // 0 to 3 still follow the script.
    script_set_frame_limit(4);
    const std::vector<unsigned int> want = {0, CTRL_UP, 0, 0, CTRL_QUIT, CTRL_QUIT};
    EXPECT_EQ(results(6), want);
}

TEST_F(Script, RealWindowCloseStillQuitsAndOtherRealInputIsIgnored) {
    // An empty script still switches scripted mode on. The real UP key pushed into SDL's queue is
    // dropped, but a real SDL_QUIT is honoured.
    ASSERT_TRUE(script_load_text(""));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_UP;
    SDL_PushEvent(&e);
    EXPECT_EQ(poll(), 0u);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_EQ(poll(), static_cast<unsigned int>(CTRL_QUIT));
    EXPECT_EQ(quit_vorn, 1);
}

TEST_F(Script, ClickInListForm) {
    // check_controls turns the scripted click at (100, 130) into list entry 2 through its last
    // argument; the replay test uses the same list arguments.
    ASSERT_TRUE(script_load_text("0 click 100 130\n"));
    int x = -1, y = 100, entry = 0;
    check_controls(&x, &y, 0, 120, 24, &entry);
    EXPECT_EQ(entry, 2);
}

TEST_F(Script, CapturesTheScreenAtTheFlipOfAFrame) {
    testsupport::TempDir dir;
    const std::string shot = dir.file("shot.bmp");
    // The capture line names a BMP path; the file is written at the first flip of frame 2, when
    // the screen is filled with red 60 * 2 = 120.
    ASSERT_TRUE(script_load_text(("2 capture " + shot + "\n").c_str()));
    for (int f = 0; f < 4; ++f) {
        poll();
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, f * 60, 0, 0));
        GFX_Flip(screen);
        GFX_Flip(screen); // a second flip in the same frame saves nothing more
    }
    SDL_Surface* saved = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 320);
    EXPECT_EQ(saved->h, 240);
    Uint8 r, g, b;
    SDL_LockSurface(saved);
    Uint32 pixel = 0;
    // The first pixel is read using the saved file's own byte width. The tolerance of 8 covers red
    // being held in the fewer bits of the 16-bit screen.
    memcpy(&pixel, saved->pixels, saved->format->BytesPerPixel);
    SDL_UnlockSurface(saved);
    SDL_GetRGB(pixel, saved->format, &r, &g, &b);
    EXPECT_NEAR(r, 120, 8); // the picture of frame 2
    SDL_FreeSurface(saved);
}

TEST_F(Script, CaptureEveryFrameNumbersTheFiles) {
    testsupport::TempDir dir;
    // Per-frame capture numbers its files from frame-000000.bmp. Three flips write 0 to 2, and the
    // flip after capture is switched off writes nothing, so frame-000003.bmp must not exist.
    capture_every_frame(dir.path().c_str());
    for (int f = 0; f < 3; ++f)
        GFX_Flip(screen);
    capture_every_frame(nullptr);
    GFX_Flip(screen);
    for (int f = 0; f < 4; ++f) {
        char name[32];
        snprintf(name, sizeof name, "frame-%06d.bmp", f);
        std::ifstream in(dir.file(name));
        EXPECT_EQ(static_cast<bool>(in), f < 3) << name;
    }
}

TEST_F(Script, TextLogWritesEachNewTextWithItsFrame) {
    testsupport::TempDir dir;
    const std::string log = dir.file("text.log");
    put_text1(screen, 1, 1, "BEFORE~"); // nothing is logged before a log is started
    ASSERT_TRUE(text_log_start(log.c_str()));
    put_text1(screen, 1, 1, "NO SCRIPT~"); // ... nor without a script
    ASSERT_TRUE(script_load_text("100 quit\n"));
    // A line of 200 x characters is moved one pixel left each frame; the log keeps 80 of its
    // characters.
    const std::string scroll(200, 'x');
    for (int f = 0; f < 4; ++f) {
        poll();
        put_text1(screen, 240, 6, f < 2 ? "TIME  35~" : "TIME  34~"); // the small font stops at ~
        if (f == 1) put_text(screen, 48, 208, "PRESS A BUTTON");
        if (f == 3) put_text_large(screen, 96, 120, "OUCH");
        put_text1(screen, -f, 224, (scroll + "~").c_str());
        GFX_Flip(screen);
    }
    text_log_stop();
    std::ifstream in(log);
    std::stringstream got;
    got << in.rdbuf();
    const std::string x80(80, 'x');
    // Each log line is the frame, x, y and the text without its ~. TIME 35 drawn again unchanged
    // at the same spot in frame 1 is not written a second time. The scroll, at a new x each frame,
    // is written every frame.
    EXPECT_EQ(got.str(), "0 240 6 TIME  35\n"
                         "0 0 224 " +
                             x80 +
                             "\n"
                             "1 48 208 PRESS A BUTTON\n"
                             "1 -1 224 " +
                             x80 +
                             "\n"
                             "2 240 6 TIME  34\n"
                             "2 -2 224 " +
                             x80 +
                             "\n"
                             "3 96 120 OUCH\n"
                             "3 -3 224 " +
                             x80 + "\n");
}

TEST_F(Script, RecordedSessionReplaysExactly) {
    testsupport::TempDir dir;
    const std::string path = dir.file("session.txt");
    // Starting a recording also switches the random seed to SCRIPT_RANDOM_SEED.
    ASSERT_TRUE(record_start(path.c_str()));
    EXPECT_TRUE(record_active());
    EXPECT_EQ(vorn_random_seed(), SCRIPT_RANDOM_SEED);

    // A "real" session: events pushed into SDL's queue between frames.
    auto push_key = [](Uint8 type, SDLKey k) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    };
    std::vector<unsigned int> live;
    std::vector<int> live_entries;
    // Events pushed before frame f are read by that frame's check_controls, so their recorded
    // lines carry frame f.
    for (int f = 0; f < 8; ++f) {
        if (f == 1) push_key(SDL_KEYDOWN, SDLK_RIGHT);
        if (f == 2) push_key(SDL_KEYUP, SDLK_RIGHT);
        if (f == 3) push_key(SDL_KEYDOWN, SDLK_PAGEUP);
        if (f == 4) {
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            // The wheel-up click at (50, 125) gives CTRL_UP and list entry 2 at frame 4, and is
            // recorded as a click line.
            e.button.button = SDL_BUTTON_WHEELUP;
            e.button.x = 50;
            e.button.y = 125;
            SDL_PushEvent(&e);
            e = SDL_Event{};
            e.type = SDL_JOYAXISMOTION;
            e.jaxis.axis = 1;
            e.jaxis.value = 100; // inside the dead zone: not worth a line
            SDL_PushEvent(&e);
            e.jaxis.value = -32768;
            SDL_PushEvent(&e);
        }
        if (f == 5) {
            SDL_Event e{};
            e.type = SDL_JOYBUTTONDOWN;
            // Joystick button 13 is START's default button, so frame 5 reports CTRL_START.
            e.jbutton.button = 13;
            SDL_PushEvent(&e);
        }
        if (f == 7) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        int x = 0, y = 100, entry = 0;
        live.push_back(check_controls(&x, &y, 0, 120, 24, &entry));
        live_entries.push_back(entry);
    }
    record_stop();
    EXPECT_FALSE(record_active());

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Lines are written in the same syntax script_load_file reads, with the key name spelled out
    // even when it contains a space.
    EXPECT_NE(text.str().find("1 key down right\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("3 key down page up\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("4 click 50 125\n"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("axis 1 100"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("7 quit\n"), std::string::npos) << text.str();

    // Cleared because the live SDL_QUIT at frame 7 set it.
    quit_vorn = 0;
    ASSERT_TRUE(script_load_file(path.c_str())) << script_error();
    std::vector<unsigned int> replay;
    std::vector<int> replay_entries;
    for (int f = 0; f < 8; ++f) {
        int x = 0, y = 100, entry = 0;
        replay.push_back(check_controls(&x, &y, 0, 120, 24, &entry));
        replay_entries.push_back(entry);
    }
    // No events are pushed during the replay, so equal results and entries show that the file
    // alone reproduces the session.
    EXPECT_EQ(replay, live);
    EXPECT_EQ(replay_entries, live_entries);
    EXPECT_EQ(live[1], static_cast<unsigned int>(CTRL_RIGHT));
    EXPECT_EQ(live[4], static_cast<unsigned int>(CTRL_UP));
    EXPECT_EQ(live_entries[4], 2);
    EXPECT_EQ(live[5], static_cast<unsigned int>(CTRL_START));
    EXPECT_EQ(live[7], static_cast<unsigned int>(CTRL_QUIT));
}

// Every key a session can record comes back as the same key: the codes 0 to 7 have no name,
// and a bare digit would be read as the digit key.
TEST_F(Script, EveryRecordedKeyCodeReplaysAsItself) {
    testsupport::TempDir dir;
    const std::string path = dir.file("keys.txt");
    ASSERT_TRUE(record_start(path.c_str()));
    // Each key code is recorded in a frame of its own, so code n lands in frame n;
    // record_end_frame closes each frame without check_controls.
    for (int code = 0; code < SDLK_LAST; ++code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.type = SDL_KEYDOWN;
        e.key.keysym.sym = static_cast<SDLKey>(code);
        record_event(e);
        record_end_frame();
    }
    record_stop();
    ASSERT_TRUE(script_load_file(path.c_str())) << script_error();
    for (int code = 0; code < SDLK_LAST; ++code) {
        // Reset to -1, so a frame that delivers no key fails rather than passing on a leftover
        // value.
        last_key = -1;
        poll();
        EXPECT_EQ(last_key, code) << "recorded as '" << script_key_name(code) << "'";
    }
    for (int code = 0; code < SDLK_LAST; ++code)
        EXPECT_EQ(script_key_code(script_key_name(code)), code) << script_key_name(code);
}

// Frames stay inside 0 to 1000000000 however they are reached; a line beyond is refused with
// its number (before, +N chains and a press at the end overflowed the frame number).
TEST_F(Script, FramesBeyondTheLastAreRefusedWithTheLine) {
    std::string chain = "1000000000 quit\n";
    for (int i = 0; i < 30; ++i)
        chain += "+100000000 quit\n";
    // Absolute frames above 1000000000 are a bad frame, and so is a +N that is too large on its
    // own. A valid +N whose sum passes the limit names the frame it reached. A press is refused on
    // frame 1000000000 however that frame is reached, while 999999999 is accepted.
    const struct {
        std::string text;
        bool ok;
        const char* why;
    } cases[] = {
        {"1000000000 quit\n", true, ""},
        {"999999999 press a\n", true, ""},
        {"999999999 quit\n+1 quit\n", true, ""},
        {"1000000001 quit\n", false, "line 1: bad frame"},
        {"2147483647 quit\n", false, "line 1: bad frame"},
        {"999999999 quit\n+2 quit\n", false, "line 2: frame 1000000001 is beyond"},
        {chain, false, "line 2: frame 1100000000 is beyond"},
        {"0 quit\n+2147483647 quit\n", false, "line 2: bad frame"},
        {"1\n", false, "line 1: unknown command"},
        {"5 quit\n1000000000 press a\n", false, "line 2: press at the last frame"},
        {"999999999 quit\n+1 press return\n", false, "line 2: press at the last frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(script_load_text(c.text.c_str()), c.ok);
        if (!c.ok) {
            EXPECT_NE(std::string(script_error()).find(c.why), std::string::npos) << script_error();
        }
        // A successful load leaves its script active, so each case starts over.
        script_reset();
    }
}

TEST_F(Script, ResetSwitchesEverythingOff) {
    // After one scripted frame the virtual clock is running. Reset turns it off along with the
    // script, the frame count and the held UP key, and leaves a nonzero random seed.
    ASSERT_TRUE(script_load_text("0 key down up\n"));
    poll();
    EXPECT_TRUE(virtual_clock_active());
    script_reset();
    EXPECT_FALSE(script_active());
    EXPECT_FALSE(virtual_clock_active());
    EXPECT_EQ(script_frame(), 0);
    EXPECT_FALSE(script_key_held(SDLK_UP));
    EXPECT_NE(vorn_random_seed(), 0u);
}

} // namespace
