// Shared by the fuzz targets: a private working directory that every input runs in, and a
// headless game set-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The working directory of this process's inputs (/tmp/vornfuzz-PID), made on first use and
// removed when the process ends.
const std::string& work_dir();

// Enters the working directory for one input and goes back to where the fuzzer runs (its corpus
// paths are relative to that) when it goes out of scope.
class InWorkDir {
  public:
    InWorkDir();
    ~InWorkDir();
    InWorkDir(const InWorkDir&) = delete;
    InWorkDir& operator=(const InWorkDir&) = delete;

  private:
    int back_ = -1;
};

void write_file(const char* path, const void* data, size_t size);
std::vector<unsigned char> read_file(const char* path);

// Stops the run with a message: an invariant does not hold.
[[noreturn]] void fail(const char* what);
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::fuzz::fail(#cond);                                                          \
    } while (0)

// SDL without a display or sound card; `with_audio` opens the dummy audio driver, else the
// game plays silently.
void headless(bool with_audio);

// Starts the game as the program does (video, controls, all pictures from the built picture
// archive, the default high-score table) inside the working directory.
void start_game_pictures();

} // namespace fuzz
