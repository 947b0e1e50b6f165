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

} // namespace testsupport
