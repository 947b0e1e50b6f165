// The playtest kit: routes played in the real game by the `playtest` program (recorded routes
// win, cut routes are stuck, a step into a hole falls at its move, a slow walk runs out of
// time, the human pace leaves what 8 s of looking and 0.4 s a step leave), the verdicts read
// from text logs, and stripped copies that keep only the title and the grid.
#include "levelinfo.h"
#include "playtest.h"
#include "rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

using namespace vornlv;
namespace fs = std::filesystem;

namespace {

std::string level_path(const std::string& set, const std::string& name) {
    return std::string(VORN_LEVEL_SOURCE_DIR) + "/" + set + "/" + name + ".lvl";
}

Level load(const std::string& path) {
    Level lv;
    std::string err;
    EXPECT_TRUE(load_source(path, lv, err)) << err;
    return lv;
}

// A fresh temporary folder, removed at the end of the test.
struct Folder {
    fs::path path;
    Folder() {
        char templ[] = "/tmp/vorn-playtest-test-XXXXXX";
        path = mkdtemp(templ);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

struct Output {
    int status = -1;
    std::string text;
};

// Runs the playtest program with `args` in `dir`.
Output playtest(const std::string& args, const Folder& dir) {
    const std::string cmd =
        "cd '" + dir.path.string() + "' && '" VORN_PLAYTEST "' " + args + " 2>&1";
    Output out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out.text += buf;
    const int status = pclose(p);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// A level source in `dir` named `name`: rows placed at the top left, the rest void.
std::string write_board(const Folder& dir, const std::string& name,
                        std::initializer_list<const char*> rows) {
    std::string text = "title: test board\ngrid:\n";
    int n = 0;
    for (const char* r : rows) {
        std::string line = r;
        line.resize(20, '.');
        text += line + "\n";
        ++n;
    }
    for (; n < 12; ++n)
        text += std::string(20, '.') + "\n";
    const std::string path = dir.file(name + ".lvl");
    std::ofstream(path) << text;
    return path;
}

int first_int(const std::string& text, const std::string& after) {
    const size_t at = text.find(after);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + after.size());
}

// ---- runs in the real game ----------------------------------------------------------------

TEST(Playtest, RecordedRoutesWinInTheGameWithTheModelsTimeLeft) {
    Folder dir;
    for (const auto& [set, name] : {std::pair<const char*, const char*>{"normal", "vorn-001"},
                                    {"normal", "vorn-030"},
                                    {"classic", "lev016"}}) {
        const std::string path = level_path(set, name);
        const Level lv = load(path);
        ASSERT_FALSE(lv.solution.empty()) << name;
        const Output out = playtest("run " + path + " " + lv.solution, dir);
        const std::string want = "won (" + std::to_string(lv.solution.size()) + " moves, ";
        EXPECT_EQ(out.status, 0) << name << ": " << out.text;
        EXPECT_EQ(out.text.compare(0, want.size(), want), 0)
            << name << ": expected \"" << want << "...\", got " << out.text;
        // Frame-perfect input leaves the worst case of the clock check or one second more,
        // depending on the clock's phase at the start of play.
        const RecordCheck rc = check_recorded(lv);
        const int left = first_int(out.text, want);
        EXPECT_GE(left, rc.clock.worst_left) << name << ": " << out.text;
        EXPECT_LE(left, rc.clock.worst_left + 1) << name << ": " << out.text;
        const size_t at = out.text.find("final frame: ");
        ASSERT_NE(at, std::string::npos) << name << ": " << out.text;
        const std::string png = out.text.substr(at + 13, out.text.find('\n', at) - at - 13);
        EXPECT_TRUE(fs::exists(png)) << name << ": no final frame at " << png;
        EXPECT_EQ(png, std::string(VORN_BUILD_DIR) + "/playtest/" + name + "-final.png");
        fs::remove(png);
    }
}

TEST(Playtest, EachWayOfEndingIsTheGamesVerdict) {
    Folder dir;
    // Start, three crumbling tiles, a hole, one more tile: R R R stays on the board, the fourth
    // R steps into the hole. Below, a floor strip to walk to and fro on until the clock (20 s)
    // runs out, and under it a vertical-only tile, which refuses R.
    const std::string board = write_board(dir, "vorn-003",
                                          {
                                              "Sooo.o",
                                              "####..",
                                              "|.....",
                                          });
    std::string to_and_fro = "D";
    for (int i = 0; i < 80; ++i)
        to_and_fro += "RL";
    const vornlv::Level cup = load(level_path("classic", "lev001"));
    struct Case {
        std::string source, route, want;
        int status;
    } cases[] = {
        {board, "RRR", "stuck after move 3", 1},
        {board, "", "stuck after move 0", 1},
        {board, "RRRR", "fell at move 4", 1},
        {board, "RRRRLLL", "fell at move 4", 1},
        {board, "DRRRRR", "fell at move 5", 1},    // off the end of the floor strip
        {board, "U", "fell at move 1", 1},         // the border is void
        {board, "DDRRU", "stuck after move 5", 1}, // R is refused twice on the rail
        {board, "DDRRD", "fell at move 5", 1},
        {level_path("classic", "lev001"), cup.solution.substr(0, 10), "stuck after move 10", 1},
    };
    for (const Case& c : cases) {
        const Output out = playtest("run " + c.source + " '" + c.route + "'", dir);
        EXPECT_EQ(out.text.substr(0, out.text.find('\n')), c.want) << "route " << c.route;
        EXPECT_EQ(out.status, c.status) << "route " << c.route << ": " << out.text;
    }
    // Walking to and fro on floor: the first frame of play takes a second off the clock of
    // 20 s, then each second the clock crosses, so it runs out after 18 to 19 s of play, in
    // frame 540 to 570 of play; a step is pressed every six frames.
    const Output slow = playtest("run " + board + " " + to_and_fro, dir);
    ASSERT_EQ(slow.text.compare(0, 16, "time up at move "), 0) << slow.text;
    const int at = first_int(slow.text, "time up at move ");
    EXPECT_GE(at, 540 / 6 + 1) << slow.text;
    EXPECT_LE(at, 570 / 6 + 1) << slow.text;
}

TEST(Playtest, HumanPaceLooksEightSecondsThenStepsEveryFourTenths) {
    Folder dir;
    const std::string path = level_path("normal", "vorn-001");
    const Level lv = load(path);
    const Output out = playtest("run --human " + path + " " + lv.solution, dir);
    ASSERT_EQ(out.status, 0) << out.text;
    // 8 s, then 36 steps of 0.4 s: 22.4 s of the 35 s clock, give or take the clock's phase.
    const int moves = static_cast<int>(lv.solution.size());
    const double used = 8 + 0.4 * moves;
    const int left = first_int(out.text, "moves, ");
    EXPECT_GE(left, lv.time_limit() - static_cast<int>(used) - 1) << out.text;
    EXPECT_LE(left, lv.time_limit() - static_cast<int>(used)) << out.text;
    // A stop without finishing says the time left at the human pace too.
    const Output cut = playtest("run --human " + path + " " + lv.solution.substr(0, 3), dir);
    const std::string head = "stuck after move 3 (";
    ASSERT_EQ(cut.text.compare(0, head.size(), head), 0) << cut.text;
    size_t digits = head.size();
    while (digits < cut.text.size() && std::isdigit(static_cast<unsigned char>(cut.text[digits])))
        digits++;
    EXPECT_GT(digits, head.size()) << cut.text;
    EXPECT_EQ(cut.text.compare(digits, 8, " s left)"), 0) << cut.text;
}

// ---- the parts, without the game ----------------------------------------------------------

TEST(Playtest, PressesComeWhenThePlayerStandsAgain) {
    const Level lv = load(level_path("normal", "vorn-001"));
    const PressPlan fast = plan_presses(lv, lv.solution, false);
    const std::vector<std::pair<int, char>> keys = key_timeline(lv, lv.solution);
    ASSERT_EQ(fast.frames.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(fast.frames[i], keys[i].first) << "move " << i + 1;
    EXPECT_EQ(fast.model_outcome, WON);

    const PressPlan human = plan_presses(lv, lv.solution, true);
    ASSERT_EQ(human.frames.size(), lv.solution.size());
    EXPECT_EQ(human.frames[0], HUMAN_LOOK_FRAMES);
    for (size_t i = 1; i < human.frames.size(); ++i)
        EXPECT_EQ(human.frames[i] - human.frames[i - 1], HUMAN_STEP_FRAMES) << "move " << i + 1;
}

TEST(Playtest, VerdictIsTheFirstMessageWordOfPlay) {
    const std::vector<int> presses = {200, 206, 212, 218};
    struct Case {
        const char* log;
        const char* want;
    } cases[] = {
        {"150 240 6 TIME  35\n230 240 6 TIME  34\n", "stuck after move 4"},
        {"150 240 6 TIME  35\n207 96 120 OUCH\n", "fell at move 2"},
        {"150 240 6 TIME  35\n212 96 120 DANG\n", "fell at move 3"},
        {"150 240 6 TIME  20\n205 240 6 TIME  00\n205 48 120 TIME UP\n", "time up at move 1"},
        {"150 240 6 TIME  35\n219 240 6 TIME  31\n225 20 120 WELL DONE\n226 96 120 OUCH\n",
         "won (4 moves, 31 s left)"},
        {"150 240 6 TIME  35\n225 100 120 YEAH\n", "won (4 moves, 35 s left)"},
        {"225 132 128 you have done it. your mission\n", "won (4 moves, -1 s left)"},
        // Words before play (a menu, an earlier attempt) do not count.
        {"120 96 120 OUCH\n150 240 6 TIME  35\n", "stuck after move 4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdict_line(read_verdict(c.log, presses, 199), false), c.want) << c.log;
}

TEST(Playtest, SlotsComeFromTheLevelName) {
    struct Case {
        const char* name;
        bool classic;
        int number;
        const char* member;
    } cases[] = {
        {"vorn-017", false, 17, "vorn-017.vlf"},
        {"lev005", true, 5, "lev005.vlf"},
        {"vorn-048", false, 48, "vorn-048.vlf"},
        {"lev032", true, 32, "lev032.vlf"},
        {"vorn-049", false, 0, nullptr},
        {"lev033", false, 0, nullptr},
        {"t01", false, 0, nullptr},
        {"level7", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        const Slot s = slot_of_name(c.name);
        EXPECT_EQ(s.number, c.number) << c.name;
        if (c.number == 0) continue;
        EXPECT_EQ(s.classic, c.classic) << c.name;
        EXPECT_EQ(slot_member(s), c.member) << c.name;
    }
}

// ---- stripped copies ----------------------------------------------------------------------

TEST(Playtest, StripKeepsTitleAndGridByteForByteAndNothingElse) {
    std::vector<std::string> sources = list_sources(std::string(VORN_LEVEL_SOURCE_DIR) + "/normal");
    for (const std::string& p : list_sources(std::string(VORN_LEVEL_SOURCE_DIR) + "/classic"))
        sources.push_back(p);
    ASSERT_GE(sources.size(), 80u);
    for (const std::string& path : sources) {
        std::string text, out, err;
        ASSERT_TRUE(read_file(path, text));
        Level before;
        if (!parse_source(text, before, err)) continue; // a level being edited
        ASSERT_TRUE(strip_source(text, out, err)) << path << ": " << err;
        // Only the title line, the grid line and the rows, each as it was in the source.
        std::istringstream lines(out);
        std::string line;
        std::vector<std::string> kept;
        while (std::getline(lines, line))
            kept.push_back(line);
        ASSERT_EQ(kept.size(), 14u) << path << ":\n" << out;
        EXPECT_EQ(kept[0].rfind("title:", 0), 0u) << path;
        EXPECT_EQ(kept[1], "grid:") << path;
        for (const std::string& k : kept)
            EXPECT_NE(text.find(k + "\n"), std::string::npos) << path << ": changed line " << k;
        Level after;
        ASSERT_TRUE(parse_source(out, after, err)) << path << ": " << err;
        EXPECT_EQ(after.title, before.title) << path;
        EXPECT_EQ(after.tile, before.tile) << path;
        EXPECT_EQ(after.warp, before.warp) << path;
        EXPECT_EQ(after.start, before.start) << path;
        EXPECT_EQ(after.solution, "") << path;
        EXPECT_EQ(after.idea, "") << path;
        EXPECT_EQ(out.find("Legend"), std::string::npos) << path;
    }
}

TEST(Playtest, StripWritesNeutralNamesAndAKeyThatRunFinds) {
    Folder dir;
    const std::string a = level_path("normal", "vorn-002"), b = level_path("classic", "lev001");
    const Output out = playtest("strip tester " + a + " " + b, dir);
    ASSERT_EQ(out.status, 0) << out.text;
    std::string key;
    ASSERT_TRUE(read_file(dir.file("tester/KEY.txt"), key));
    EXPECT_EQ(key, "t01.lvl vorn-002 " + a + "\nt02.lvl lev001 " + b + "\n");
    std::string t02;
    ASSERT_TRUE(read_file(dir.file("tester/t02.lvl"), t02));
    EXPECT_EQ(t02.find('#' + std::string(" ")), std::string::npos) << t02;
    EXPECT_EQ(t02.find("solution"), std::string::npos) << t02;
    // The stripped copy is played in its own slot, found through the key.
    const Level cup = load(b);
    const Output run = playtest("run tester/t02.lvl " + cup.solution, dir);
    EXPECT_EQ(run.text.rfind("won (" + std::to_string(cup.solution.size()) + " moves", 0), 0u)
        << run.text;
    EXPECT_EQ(run.text.find("names no level slot"), std::string::npos) << run.text;
    // Errors: no level given, a source that does not parse.
    EXPECT_EQ(playtest("strip tester", dir).status, 2);
    std::ofstream(dir.file("bad.lvl")) << "title: x\ngrid:\n....\n";
    EXPECT_EQ(playtest("strip tester bad.lvl", dir).status, 2);
    EXPECT_EQ(playtest("run bad.lvl R", dir).status, 2);
    EXPECT_EQ(playtest("run tester/t01.lvl RXL", dir).status, 2);
}

} // namespace
