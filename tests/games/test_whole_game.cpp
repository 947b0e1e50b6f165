// Whole games played by the real program under a script: from the splash screen through the
// title menu, all 48 levels by their recorded solutions with every message screen confirmed,
// the end text, the high-score name entry and back to the title menu, which is then left by its
// EXIT entry; and the same in classic mode, switched on by the code HWIP on the password
// screen, with the 32 classic levels followed by levels 33 to 48.
//
// The script is generated frame by frame from the screens' own rules: every screen polls the
// input once per frame, a message screen opens in the frame after the one that ended play, a
// move is pressed in the frame in which the player stands again (six frames a step, five more
// per push). A single frame off would press START on the wrong screen, so a run that reaches
// the name entry with the right score has played every level as planned.
#include "level_plan.h"

#include "frontend/password.h"
#include "game/main.h"
#include "game/map_data.h"
#include "platform/pacing.h"
#include "resources/winzda.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorngames::LevelEntry;
using vorngames::LevelPlan;

constexpr int kStartWait = 2; // frames a level-start screen shows before START
constexpr int kWonWait = 2;   // frames a level-won screen shows before START
const char* const kName = "PROVED";

struct GameLevel {
    int number;
    bool classic_file;
    std::string name;
    LevelPlan plan;
};

// The levels of one game, planned in the grids the game loads from its maps archive. Returns
// an empty list and a reason when the game cannot be played yet.
std::vector<GameLevel> game_levels(bool classic, std::string& why_not, std::string& errors) {
    std::vector<GameLevel> out;
    std::vector<std::string> read_errors;
    const std::vector<LevelEntry> normal = vorngames::level_sources(false, &read_errors);
    const std::vector<LevelEntry> classic_set = vorngames::level_sources(true, &read_errors);
    std::vector<const LevelEntry*> by_level(49, nullptr);
    for (const LevelEntry& e : normal)
        if (!(classic && e.number <= 32)) by_level[e.number] = &e;
    if (classic)
        for (const LevelEntry& e : classic_set)
            by_level[e.number] = &e;
    std::string missing;
    for (int n = 1; n <= 48; ++n) {
        const bool from_classic = classic && n <= 32;
        if (!by_level[n] || by_level[n]->level.solution.empty())
            missing += (missing.empty() ? "" : ", ") + std::string(from_classic ? "lev" : "vorn-") +
                       (n < 10 ? "00" : "0") + std::to_string(n) +
                       (by_level[n] ? " (no solution)" : "");
    }
    for (const std::string& err : read_errors)
        missing += "; not read: " + err;
    if (!missing.empty()) {
        why_not = "the level set is not complete yet; missing: " + missing;
        return out;
    }

    testsupport::ChangeDir in(VORN_GAME_DIR);
    openArchives();
    Player = PlayerRecord{};
    for (int n = 1; n <= 48; ++n) {
        const LevelEntry& e = *by_level[n];
        GameLevel g{n, e.classic, e.level.name, LevelPlan{}};
        if (!init_maps(n, e.classic ? 1 : 0)) {
            errors += e.level.name + " is missing from the maps archive\n";
            continue;
        }
        g.plan = vorngames::plan_loaded_level(e.level.solution);
        if (!g.plan.error.empty()) errors += e.level.name + ": " + g.plan.error + "\n";
        out.push_back(std::move(g));
    }
    closeArchives();
    return out;
}

// The score of the whole game when the first level-start screen opens at clock time `t`: every
// level gives its tiles' points, 100 for the win and the seconds left on its clock. From the
// first level-start screen on, every screen is paced alike.
int game_score(const std::vector<GameLevel>& levels, uint32_t t) {
    int score = 0;
    for (const GameLevel& g : levels) {
        const uint32_t t0 = t + paced_ms(kStartWait + 1);
        const int last = g.plan.play_frames - 1;
        const int left = g.plan.limit - vorngames::seconds_lost(t0, last);
        score += g.plan.tile_points() + 100 + left;
        // The level-won screen opens in the last frame of play, before that frame is paced.
        t = t0 + paced_ms(last) + paced_ms(kWonWait + 1);
    }
    return score;
}

// The scores the game can end with whatever the clock's phase at the first level-start screen.
std::set<int> possible_scores(const std::vector<GameLevel>& levels) {
    std::set<int> totals;
    for (uint32_t phase = 0; phase < 1000; ++phase)
        totals.insert(game_score(levels, 5000 + phase));
    return totals;
}

struct Captures {
    std::vector<std::string> wanted; // must be presented
    std::string astray;              // must not be presented
    // Clock time at the first level-start screen when every screen before it is paced alike
    // (not so after the password screen, whose verdict waits a second); else 0.
    uint32_t first_start_ms = 0;
};

// The script of one whole game. `classic` enters HWIP on the password screen first.
std::string game_script(const std::vector<GameLevel>& levels, bool classic, Captures& shots) {
    std::ostringstream s;
    auto shot = [&](int frame, const std::string& file) {
        s << frame << " capture " << file << "\n";
        shots.wanted.push_back(file);
    };
    // Splash: the logo slides in from x = 360 by 4 pixels a frame and rests within 90 frames;
    // only then does START end the screen. The credits roll ends on START at once.
    s << "# splash and credits\n100 press return\n106 press return\n";
    int menu = 107; // the title menu's first frame
    s << "# title menu\n";
    shot(menu + 1, "menu.bmp");
    if (classic) {
        // Down twice to PASSWORD; the password screen opens inside the menu's frame.
        s << menu + 2 << " press down\n"
          << menu + 4 << " press down\n"
          << menu + 6 << " press return\n";
        const int pw = menu + 7;
        s << "# password screen: HWIP\n";
        const char* letters[4] = {"h", "w", "i", "p"};
        for (int i = 0; i < 4; ++i)
            s << pw + 2 + 2 * i << " press " << letters[i] << "\n";
        shot(pw + 10, "password.bmp");
        s << pw + 10 << " press return\n";
        // The screen shows its verdict, waits a second and returns into the menu's frame.
        menu = pw + 11;
        s << "# back on the title menu: up twice to RUN VORN\n";
        s << menu + 1 << " press up\n" << menu + 3 << " press up\n";
        shot(menu + 4, "menu-run.bmp");
        s << menu + 5 << " press return\n";
        menu += 5;
    } else {
        s << menu + 3 << " press return\n";
        // Splash frames 0-100, credits 101-106, title menu 107-110.
        shots.first_start_ms = paced_ms(101) + paced_ms(6) + paced_ms(4);
        menu += 3;
    }
    int frame = menu + 1; // level 1's start screen
    std::string lines;
    for (const GameLevel& g : levels) {
        lines += "# level " + std::to_string(g.number) + ": " + g.name + "\n";
        const int start = frame;
        int won = 0;
        frame = vorngames::level_script(g.plan, frame, kStartWait, kWonWait, lines, &won);
        auto capture = [&](int f, const std::string& file) {
            lines += std::to_string(f) + " capture " + file + "\n";
            shots.wanted.push_back(file);
        };
        if (g.number == 1 || g.number == 25 || g.number == 33)
            capture(start + 1, "start-" + std::to_string(g.number) + ".bmp");
        if (g.number == 1 || g.number == 25)
            capture(start + kStartWait + 31, "play-" + std::to_string(g.number) + ".bmp");
        if (g.number == 1 || g.number == 47)
            capture(won + 1, "won-" + std::to_string(g.number) + ".bmp");
        if (g.number == 48) capture(won + 1, "end-text.bmp");
    }
    s << lines;
    // The name entry opens when the end text is confirmed: type the name, confirm.
    const int entry = frame;
    s << "# high-score name entry\n";
    for (int i = 0; kName[i]; ++i)
        s << entry + 2 + 2 * i << " press " << char(kName[i] - 'A' + 'a') << "\n";
    shot(entry + 13, "name-entry.bmp");
    s << entry + 14 << " press return\n";
    // Back at the title menu, which first shows the table with the new score until a press.
    const int table = entry + 15;
    shot(table + 1, "table.bmp");
    s << "# the high-score table, then the title menu: up to EXIT\n";
    s << table + 3 << " press return\n";
    const int last_menu = table + 4;
    s << last_menu + 2 << " press up\n";
    shot(last_menu + 3, "menu-exit.bmp");
    s << last_menu + 5 << " press return\n";
    // Only a run that went astray is still there.
    shots.astray = "astray.bmp";
    s << "# guard\n" << last_menu + 40 << " capture astray.bmp\n" << last_menu + 41 << " quit\n";
    return s.str();
}

struct HiEntry {
    int score;
    std::string name;
};

std::vector<HiEntry> read_hi(const std::string& path) {
    const std::vector<unsigned char> b = testsupport::read_bytes(path);
    std::vector<HiEntry> out;
    if (b.size() != 66) return out;
    for (int i = 0; i < 6; ++i) {
        const uint32_t v =
            b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 | uint32_t(b[4 * i + 3]) << 24;
        std::string name(reinterpret_cast<const char*>(b.data() + 24 + 7 * i), 7);
        name = name.substr(0, name.find('\0'));
        out.push_back({static_cast<int>(v), name});
    }
    return out;
}

void play_whole_game(bool classic) {
    ASSERT_TRUE(std::filesystem::exists(VORN_GAME_DIR "/vorn"));
    std::string why_not, errors;
    const std::vector<GameLevel> levels = game_levels(classic, why_not, errors);
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    ASSERT_TRUE(errors.empty()) << "levels whose recorded solution does not win by the rules:\n"
                                << errors;
    ASSERT_EQ(levels.size(), 48u);

    Captures shots;
    const std::string script = game_script(levels, classic, shots);
    const std::set<int> scores = possible_scores(levels);

    testsupport::TempDir dir;
    const testsupport::ProgramRun run = testsupport::run_program(dir, script, "", 300);
    EXPECT_EQ(run.status, 0) << run.output;

    for (const std::string& shot : shots.wanted)
        EXPECT_TRUE(std::filesystem::exists(dir.file(shot))) << shot << " was not presented";
    EXPECT_FALSE(std::filesystem::exists(dir.file(shots.astray)))
        << "the program was still running when the script had ended: the run went astray";
    // The level-48 start screen stored its password; the program saves it when it ends.
    EXPECT_EQ(testsupport::config_value(dir.file("vorn.cfg"), "last_pw"), std::string(pw[47], 4));

    const std::vector<HiEntry> table = read_hi(dir.file("vorn.hi"));
    ASSERT_EQ(table.size(), 6u) << "vorn.hi is not a high-score file";
    std::string expected_list;
    for (int sc : scores)
        expected_list += " " + std::to_string(sc);
    EXPECT_EQ(table[0].name, std::string(kName)) << "the name was not entered in first place";
    EXPECT_TRUE(scores.count(table[0].score))
        << "the game ended with " << table[0].score
        << " points; the levels' tiles, wins and clocks give" << expected_list;
    if (shots.first_start_ms) {
        EXPECT_EQ(table[0].score, game_score(levels, shots.first_start_ms))
            << "the score the levels give with the clock run from the program's start";
    }
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(table[i].score, table[0].score);
    std::printf("[ game     ] %s game: %d points (the rules give%s)\n",
                classic ? "classic" : "normal", table[0].score, expected_list.c_str());

    // Keep the script and the pictures for a look when asked to.
    if (const char* keep = std::getenv("VORN_WHOLE_GAME_KEEP")) {
        const std::string to = std::string(keep) + (classic ? "/classic" : "/normal");
        std::filesystem::create_directories(to);
        for (const auto& f : std::filesystem::directory_iterator(dir.path()))
            if (f.is_regular_file())
                std::filesystem::copy_file(f.path(), to + "/" + f.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing);
    }
}

TEST(WholeGame, AllLevelsFromTheTitleMenuToTheNameEntry) {
    play_whole_game(false);
}

TEST(WholeGame, ClassicModeAfterThePasswordHwip) {
    play_whole_game(true);
}

} // namespace
