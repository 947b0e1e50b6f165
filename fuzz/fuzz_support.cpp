/*
 * Gives each fuzz target a per-process scratch directory and a headless game. work_dir makes the
 * directory once and registers its removal at exit; InWorkDir enters it for one input and returns
 * by descriptor, so relative paths such as data/gfx.zda land there. start_game_pictures links the
 * built picture archive in before opening archives and starting the game.
 */
#include "fuzz_support.h"

#include "resources/init.h"
#include "resources/winzda.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fuzz {

namespace {
void remove_work_dir() {
    std::error_code ec;
    std::filesystem::remove_all(work_dir(), ec);
}
} // namespace

const std::string& work_dir() {
    // Never destroyed: the exit hook that removes the directory runs after static destructors
    // registered later than itself.
    static const std::string* dir = [] {
        auto* d = new std::string("/tmp/vornfuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(*d + "/data");
        atexit(remove_work_dir);
        return d;
    }();
    return *dir;
}

InWorkDir::InWorkDir() {
    back_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (back_ < 0 || chdir(work_dir().c_str()) != 0) fail("cannot enter the working directory");
}

InWorkDir::~InWorkDir() {
    if (fchdir(back_) != 0) fail("cannot go back to the fuzzer's directory");
    close(back_);
}

void write_file(const char* path, const void* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f) fail("cannot write a file in the working directory");
    // Even with zero bytes, fopen has created or truncated the file, so an empty input still
    // leaves an empty file behind.
    if (size) fwrite(data, 1, size, f);
    fclose(f);
}

std::vector<unsigned char> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty vector, since the failed stream gives no bytes.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void fail(const char* what) {
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
}

void headless(bool with_audio) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", with_audio ? "dummy" : "none-wanted", 1);
}

void start_game_pictures() {
    InWorkDir in;
    std::error_code ec;
    std::filesystem::remove("data/gfx.zda", ec);
    // Any old file or link goes first, since create_symlink fails on an existing name; its errors
    // land in ec and surface in the header check below.
    std::filesystem::create_symlink(VORN_GAME_DIR "/data/gfx.zda", "data/gfx.zda", ec);
    openArchives();
    if (!zda_full_header[ARCHIVE_GFX]) fail("the built picture archive is missing");
    if (init_vorn() != 0) fail("the headless screen did not start");
}

} // namespace fuzz
