// playtest: the kit for blind playtests of the levels.
//
//   playtest run [--human] [--build DIR] [--png FILE] [--keep DIR] LEVEL.lvl ROUTE
//   playtest strip OUTDIR LEVEL.lvl...
//
// `run` compiles the level source, packs it into a maps archive of its own in the level's slot
// (beside the build's picture and sound archives, in a temporary game folder), and plays ROUTE
// (U, D, L, R) in the real game under a script: headless, without sound, reaching the level
// from the title menu as a player does. The verdict is what the game's message screens say.
// `strip` writes t01.lvl, t02.lvl, ... without solution, idea and comments, and KEY.txt.
#include "level.h"
#include "playtest.h"
#include "rules.h"

#include "canvas.h"
#include "zdawriter.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace vornlv;

namespace {

int usage() {
    std::fprintf(stderr, "usage: playtest run [--human] [--build DIR] [--png FILE] [--keep DIR] "
                         "LEVEL.lvl ROUTE\n"
                         "       playtest strip OUTDIR LEVEL.lvl...\n");
    return 2;
}

bool write_bytes(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// The slot from the name, else from KEY.txt beside a stripped copy, else normal level 1.
Slot find_slot(const std::string& path, const std::string& name) {
    Slot slot = slot_of_name(name);
    if (slot.number != 0) return slot;
    const fs::path key = fs::path(path).parent_path() / "KEY.txt";
    std::ifstream in(key);
    std::string line;
    const std::string file = fs::path(path).filename().string();
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string neutral, original;
        if (f >> neutral >> original && neutral == file) {
            slot = slot_of_name(original);
            if (slot.number != 0) return slot;
        }
    }
    std::fprintf(stderr, "playtest: %s names no level slot; played as normal level 1\n",
                 file.c_str());
    slot.number = 1;
    return slot;
}

// Runs the game in `dir` with the script; false when it cannot start, fails or hangs.
bool run_game(const std::string& game, const std::string& dir, std::string& err) {
    const pid_t pid = fork();
    if (pid < 0) {
        err = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // No sound at all: the splash screen then waits for START instead of the end of its
        // tune, so every screen takes the same frames on every run.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        setenv("VORN_SCRIPT", "run.script", 1);
        setenv("VORN_TEXT_LOG", "text.log", 1);
        unsetenv("VORN_RECORD");
        unsetenv("VORN_CAPTURE");
        const int out = open("game.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    for (int waited = 0;; waited += 20) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (waited > 300000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            err = "the game did not end within 300 s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string log;
        read_file(dir + "/game.log", log);
        err = "the game ended with status " + std::to_string(status) + "\n" + log;
        return false;
    }
    return true;
}

bool bmp_to_png(const std::string& bmp, const std::string& png) {
    SDL_Surface* s = SDL_LoadBMP(bmp.c_str());
    if (!s) return false;
    SDL_PixelFormat rgb{};
    rgb.BitsPerPixel = 32;
    rgb.BytesPerPixel = 4;
    rgb.Rmask = 0x00ff0000;
    rgb.Gmask = 0x0000ff00;
    rgb.Bmask = 0x000000ff;
    rgb.Rshift = 16;
    rgb.Gshift = 8;
    rgb.Bshift = 0;
    SDL_Surface* c = SDL_ConvertSurface(s, &rgb, SDL_SWSURFACE);
    SDL_FreeSurface(s);
    if (!c) return false;
    gfx::Img img(c->w, c->h);
    for (int y = 0; y < c->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) +
                                                            static_cast<size_t>(y) * c->pitch);
        for (int x = 0; x < c->w; ++x)
            img.set(x, y, gfx::Col((row[x] >> 16) & 0xff, (row[x] >> 8) & 0xff, row[x] & 0xff));
    }
    SDL_FreeSurface(c);
    return gfx::write_png(png, img);
}

int cmd_run(int argc, char** argv) {
    bool human = false;
    std::string build = VORN_BUILD_DIR, png, keep;
    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--human") {
            human = true;
        } else if ((a == "--build" || a == "--png" || a == "--keep") && i + 1 < argc) {
            (a == "--build" ? build : a == "--png" ? png : keep) = argv[++i];
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return usage();
        } else {
            args.push_back(a);
        }
    }
    if (args.size() < 1 || args.size() > 2) return usage();
    const std::string source = args[0];
    std::string route = args.size() == 2 ? args[1] : "";
    for (char& ch : route) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (char_dir(ch) == MOVE_NONE) {
            std::fprintf(stderr, "playtest: a route is made of U, D, L and R only\n");
            return 2;
        }
    }
    Level lv;
    if (!load_checked(source, lv, stderr)) return 2;
    const Slot slot = find_slot(source, lv.name);
    const std::string game = build + "/game/vorn";
    const std::string data = build + "/game/data";
    if (access(game.c_str(), X_OK) != 0 || access((data + "/gfx.zda").c_str(), R_OK) != 0) {
        std::fprintf(stderr,
                     "playtest: no built game in %s/game (build the targets vorn and "
                     "game_data, or give --build DIR)\n",
                     build.c_str());
        return 2;
    }

    // The game folder: the build's pictures and sounds, the level alone in its slot.
    char templ[] = "/tmp/vorn-playtest-XXXXXX";
    if (!mkdtemp(templ)) {
        std::fprintf(stderr, "playtest: cannot make a temporary folder\n");
        return 2;
    }
    const std::string dir = templ;
    fs::create_directories(dir + "/data");
    std::error_code ec;
    fs::copy_file(data + "/gfx.zda", dir + "/data/gfx.zda", ec);
    if (fs::exists(data + "/sfx.zda")) fs::copy_file(data + "/sfx.zda", dir + "/data/sfx.zda", ec);
    // The game refuses to start unless every level member is there, so every other slot holds
    // a copy of the level too; the run reaches only the level's own slot.
    const std::vector<uint8_t> vlf = encode_vlf(lv);
    std::vector<ZdaMember> members;
    for (const bool classic : {false, true})
        for (int n = 1; n <= (classic ? 32 : 48); n++)
            members.push_back(ZdaMember{slot_member(Slot{classic, n}),
                                        std::vector<unsigned char>(vlf.begin(), vlf.end())});
    const std::vector<unsigned char> maps = zda_build(members);
    bool ok = !ec && write_bytes(dir + "/data/maps.zda", std::string(maps.begin(), maps.end()));

    const PressPlan plan = plan_presses(lv, route, human);
    const RunScript run = run_script(slot, route, plan, "final.bmp");
    ok = ok && write_bytes(dir + "/run.script", run.text);
    std::string err;
    if (ok && !run_game(fs::absolute(game).string(), dir, err)) {
        std::fprintf(stderr, "playtest: %s\n", err.c_str());
        ok = false;
    }
    std::string log;
    if (ok && !read_file(dir + "/text.log", log)) {
        std::fprintf(stderr, "playtest: the game wrote no text log (is it older than the kit?)\n");
        ok = false;
    }
    int status = 2;
    if (ok) {
        const Verdict v = read_verdict(log, run.press_frames, run.first_play_frame);
        std::printf("%s\n", verdict_line(v, human).c_str());
        if (v.kind == VERDICT_STUCK && plan.frames.size() < route.size())
            std::printf("(the frame model ends the attempt after move %zu: %s)\n",
                        plan.frames.size(), outcome_name(plan.model_outcome));
        if (png.empty()) {
            // Beside the build, not in the working folder (often the source tree).
            fs::create_directories(build + "/playtest", ec);
            png = build + "/playtest/" + lv.name + "-final.png";
        }
        if (bmp_to_png(dir + "/final.bmp", png))
            std::printf("final frame: %s\n", png.c_str());
        else
            std::fprintf(stderr, "playtest: no final frame was captured\n");
        status = v.kind == VERDICT_WON ? 0 : 1;
    }
    if (!keep.empty()) {
        fs::create_directories(keep, ec);
        fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
    fs::remove_all(dir, ec);
    return status;
}

int cmd_strip(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string outdir = argv[2];
    fs::create_directories(outdir);
    std::string key;
    for (int i = 3; i < argc; ++i) {
        std::string text, stripped, err;
        if (!read_file(argv[i], text)) {
            std::fprintf(stderr, "playtest: cannot read %s\n", argv[i]);
            return 2;
        }
        if (!strip_source(text, stripped, err)) {
            std::fprintf(stderr, "playtest: %s: %s\n", argv[i], err.c_str());
            return 2;
        }
        char name[32];
        std::snprintf(name, sizeof name, "t%02d.lvl", i - 2);
        if (!write_bytes(outdir + "/" + name, stripped)) {
            std::fprintf(stderr, "playtest: cannot write %s/%s\n", outdir.c_str(), name);
            return 2;
        }
        std::string base = fs::path(argv[i]).stem().string();
        key += std::string(name) + " " + base + " " + argv[i] + "\n";
    }
    if (!write_bytes(outdir + "/KEY.txt", key)) {
        std::fprintf(stderr, "playtest: cannot write %s/KEY.txt\n", outdir.c_str());
        return 2;
    }
    std::printf("%d levels stripped into %s (KEY.txt names them: keep it from the tester)\n",
                argc - 3, outdir.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return cmd_run(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "strip") == 0) return cmd_strip(argc, argv);
    return usage();
}
