/*
 * Gives tests scratch directories, a scoped change of working directory, whole-file reads and
 * writes, a key=value lookup, and a way to run the built game as a child process. A static object
 * sets the SDL video and audio drivers to dummy at static initialisation, overriding whatever the
 * environment held. run_program links the game's data folder into a TempDir, writes the script
 * there, and runs the game through the shell under timeout, collecting everything it prints in
 * run.log.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {
// Every test runs headless, whatever the caller's environment says.
struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
} headless_environment;
} // namespace

TempDir::TempDir() {
    // mkdtemp creates the directory and replaces the six X characters in place, so tmpl then holds
    // the real path.
    char tmpl[] = "/tmp/vorntest-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// old_ is taken in the initialiser, before the change, so the destructor can go back to it.
ChangeDir::ChangeDir(const std::string& dir) : old_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

ChangeDir::~ChangeDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
}

void write_bytes(const std::string& path, const std::vector<unsigned char>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)data.data(), (std::streamsize)data.size());
}

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces are the end-of-stream iterator; a missing file reads as an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string config_value(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

ProgramRun run_program(const TempDir& dir, const std::string& script, const std::string& env,
                       int timeout_seconds) {
    std::error_code ec;
    // The link is made only once per directory, and a failure to make it is ignored; the game then
    // finds no archives.
    if (!std::filesystem::exists(dir.file("data")))
        std::filesystem::create_directory_symlink(VORN_GAME_DIR "/data", dir.file("data"), ec);
    {
        std::ofstream out(dir.file("run.script"));
        out << script;
    }
    const std::string cmd =
        "cd '" + dir.path() + "' && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env +
        " VORN_SCRIPT=run.script timeout -s KILL " + std::to_string(timeout_seconds) +
        " " VORN_TEST_EMULATOR " '" VORN_GAME_DIR "/vorn' > run.log 2>&1";
    ProgramRun run;
    const int rc = std::system(cmd.c_str());
    // status stays -1 when the shell could not start or itself ended by a signal.
    if (rc != -1 && WIFEXITED(rc)) run.status = WEXITSTATUS(rc);
    run.output = read_text(dir.file("run.log"));
    return run;
}

} // namespace testsupport
