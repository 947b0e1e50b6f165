// Where the game finds its archives and keeps vorn.cfg and vorn.hi.
//
// Run from a game directory (data/ in the working directory) everything stays there: the
// archives are read from ./data and the two files are written in the working directory.
// An installed game started anywhere else reads the installed archives and keeps its two files
// in the user's data directory ($XDG_DATA_HOME/vorn, by default ~/.local/share/vorn), which it
// creates on first run.
#pragma once
#include <string>

// Decides both places once, at start-up, before anything is read (getConfigFolder calls it).
void paths_init();

// The user's data directory chosen by paths_init, or null while the working directory keeps
// vorn.cfg and vorn.hi.
const char* user_dir();

// The directory of the three archives, without a trailing slash: "./data" unless paths_init
// chose the installed archives.
const char* data_dir();

// Returns to the game-directory places ("./data", the working directory): for tests.
void paths_reset();

// --- The parts of the lookup, for tests ------------------------------------------------

// The user's data directory for the game: $XDG_DATA_HOME/vorn when XDG_DATA_HOME is an
// absolute path, else $HOME/.local/share/vorn; "" when neither gives an absolute path.
std::string user_data_dir(const char* xdg_data_home, const char* home);

// Creates `path` and any missing parents (mode 0700 for the ones it creates, as the XDG base
// directories ask). True when the directory exists afterwards.
bool make_directories(const std::string& path);

// The installed archives' directory for a program at `exe_path`: first `relative` (the path
// from the installed program's directory to the archives), then `absolute`; the first that
// holds gfx.zda. "" when neither does.
std::string installed_data_dir(const std::string& exe_path, const std::string& relative,
                               const std::string& absolute);

// True when `path` is a directory (following a symbolic link, as run.sh's data/ is one).
bool is_directory(const std::string& path);
