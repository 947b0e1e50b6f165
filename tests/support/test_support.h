// Helpers shared by the tests.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

// A fresh temporary directory, removed with its contents when the object goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Changes the working directory for the lifetime of the object.
class ChangeDir {
  public:
    explicit ChangeDir(const std::string& dir);
    ~ChangeDir();

  private:
    std::string old_;
};

void write_bytes(const std::string& path, const std::vector<unsigned char>& data);
std::vector<unsigned char> read_bytes(const std::string& path);
std::string read_text(const std::string& path);

// The value of `key` in a key=value file such as vorn.cfg ("" when it is not there).
std::string config_value(const std::string& path, const std::string& key);

struct ProgramRun {
    int status = -1;    // exit status; 137 when it had to be killed, -1 when it could not run
    std::string output; // what it printed
};

// Runs the built game headless in `dir` (given a `data` link to the built archives) with
// `script` as its scripted input. `env` adds or overrides environment variables
// ("SDL_AUDIODRIVER=none X=1"); the program is killed after `timeout_seconds`.
ProgramRun run_program(const TempDir& dir, const std::string& script, const std::string& env = "",
                       int timeout_seconds = 120);

} // namespace testsupport
