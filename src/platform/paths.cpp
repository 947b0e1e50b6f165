// Where the game finds its archives and keeps its two files (see paths.h).
#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Set by the build: the archives' directory relative to the installed program's directory, and
// the same as an absolute path under the install prefix.
#ifndef VORN_DATA_FROM_BINDIR
#define VORN_DATA_FROM_BINDIR "../share/vorn/data"
#endif
#ifndef VORN_INSTALLED_DATA
#define VORN_INSTALLED_DATA "/usr/local/share/vorn/data"
#endif

namespace {

// Each reset returns here, and because chosen_data starts at this value, data_dir answers "./data"
// even before paths_init has run.
const char* const GAME_DIR_DATA = "./data";
std::string chosen_data = GAME_DIR_DATA;
std::string chosen_user; // "" while the working directory keeps the files

bool is_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the /proc/self/exe link to get the running program's path. It returns "" when the link
// cannot be read, and installed_data_dir then tries only the absolute directory, since an empty
// path has no slash.
std::string own_program_path() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = 0;
    return buf;
}

} // namespace

bool is_directory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string user_data_dir(const char* xdg_data_home, const char* home) {
    // Only absolute values count. For example, XDG_DATA_HOME="data" with HOME="/home/u" is passed
    // over and gives "/home/u/.local/share/vorn".
    if (xdg_data_home && xdg_data_home[0] == '/') return std::string(xdg_data_home) + "/vorn";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/vorn";
    return "";
}

bool make_directories(const std::string& path) {
    if (path.empty()) return false;
    if (is_directory(path)) return true;
    // Parents are made first, by recursing on everything before the last slash; the check slash >
    // 0 stops at the root. So "/a/b" recurses on "/a", and "/a" makes no further call.
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_directories(path.substr(0, slash)))
        return false;
    if (mkdir(path.c_str(), 0700) == 0) return true;
    // The directory may appear between the check and mkdir, so EEXIST is accepted, but only when
    // what exists is a directory.
    return errno == EEXIST && is_directory(path);
}

std::string installed_data_dir(const std::string& exe_path, const std::string& relative,
                               const std::string& absolute) {
    size_t slash = exe_path.find_last_of('/');
    if (slash != std::string::npos && !relative.empty()) {
        // The program's directory keeps its trailing slash: "/opt/vorn/bin/vorn" with
        // "../share/vorn/data" gives "/opt/vorn/bin/../share/vorn/data".
        std::string dir = exe_path.substr(0, slash + 1) + relative;
        if (is_file(dir + "/gfx.zda")) return dir;
    }
    if (!absolute.empty() && is_file(absolute + "/gfx.zda")) return absolute;
    return "";
}

void paths_init() {
    // Starts from the game-directory places, so a repeated call decides afresh.
    paths_reset();
    // A game directory: everything stays as it always was.
    if (is_directory(GAME_DIR_DATA)) return;

    std::string installed =
        installed_data_dir(own_program_path(), VORN_DATA_FROM_BINDIR, VORN_INSTALLED_DATA);
    // With no installed archives found, chosen_data stays "./data" while the user directory is
    // still chosen below.
    if (!installed.empty()) chosen_data = installed;

    std::string user = user_data_dir(getenv("XDG_DATA_HOME"), getenv("HOME"));
    if (user.empty()) {
        printf("No home directory: vorn.cfg and vorn.hi stay in the working directory\n");
        return;
    }
    if (!make_directories(user)) {
        printf("Cannot create %s: vorn.cfg and vorn.hi stay in the working directory\n",
               user.c_str());
        return;
    }
    // Set only once the directory exists, so user_dir never names a directory that could not be
    // made.
    chosen_user = user;
}

const char* data_dir() {
    return chosen_data.c_str();
}

const char* user_dir() {
    return chosen_user.empty() ? nullptr : chosen_user.c_str();
}

void paths_reset() {
    chosen_data = GAME_DIR_DATA;
    chosen_user.clear();
}
