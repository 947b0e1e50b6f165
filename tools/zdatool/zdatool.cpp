// zdatool: packs files into a ZDA archive, lists and extracts the members of one.
//
//   zdatool pack ARCHIVE (DIR | FILE...)   pack the files (a directory: every regular file
//                                          in name order); the archive is only rewritten
//                                          when its bytes change
//   zdatool list ARCHIVE                   name, size and stored size of each member
//   zdatool extract ARCHIVE DIR [NAME...]  write the members (or the named ones) into DIR
#include "zdawriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; the stream is binary and istreambuf_iterator skips no
// whitespace, so the vector is byte-exact.
std::vector<unsigned char> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& p, const std::vector<unsigned char>& data) {
    // Writes to a sibling "NAME.tmp" and renames it over the target, so a failed write leaves any
    // previous file as it was.
    fs::path tmp = p;
    tmp += ".tmp";
    {
        // The inner scope closes and flushes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        out.write((const char*)data.data(), (std::streamsize)data.size());
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
}

int pack(const fs::path& archive, const std::vector<std::string>& inputs) {
    std::vector<fs::path> files;
    for (const std::string& in : inputs) {
        // A directory adds its regular files whose names do not start with a dot, sorted so the
        // archive does not depend on iteration order; file arguments keep their command-line
        // order.
        if (fs::is_directory(in)) {
            std::vector<fs::path> dir;
            for (const auto& e : fs::directory_iterator(in))
                if (e.is_regular_file() && e.path().filename().string()[0] != '.')
                    dir.push_back(e.path());
            std::sort(dir.begin(), dir.end());
            files.insert(files.end(), dir.begin(), dir.end());
        } else {
            files.push_back(in);
        }
    }
    std::vector<ZdaMember> members;
    for (const fs::path& f : files)
        members.push_back({f.filename().string(), read_file(f)});
    std::vector<unsigned char> bytes = zda_build(members);
    // An archive whose bytes would not change is left untouched, keeping its modification time,
    // and nothing is printed.
    if (fs::exists(archive) && read_file(archive) == bytes) return 0;
    if (archive.has_parent_path()) fs::create_directories(archive.parent_path());
    write_file(archive, bytes);
    std::cout << archive.string() << ": " << members.size() << " members, " << bytes.size()
              << " bytes\n";
    return 0;
}

int list(const fs::path& archive) {
    std::vector<unsigned char> bytes = read_file(archive);
    for (const ZdaMember& m : zda_parse(bytes))
        printf("%-40s %9zu\n", m.name.c_str(), m.data.size());
    return 0;
}

int extract(const fs::path& archive, const fs::path& dir, const std::vector<std::string>& names) {
    fs::create_directories(dir);
    for (const ZdaMember& m : zda_parse(read_file(archive))) {
        // With no names, every member is written; otherwise only those whose name matches one
        // exactly.
        if (!names.empty() && std::find(names.begin(), names.end(), m.name) == names.end())
            continue;
        // Names holding a separator, or equal to "." or "..", are skipped, so each write lands
        // directly inside DIR.
        if (m.name.find('/') != std::string::npos || m.name.find('\\') != std::string::npos ||
            m.name == "." || m.name == "..") {
            std::cerr << "skipping member with a path in its name: " << m.name << "\n";
            continue;
        }
        write_file(dir / m.name, m.data);
    }
    return 0;
}

int usage() {
    std::cerr << "usage: zdatool pack ARCHIVE (DIR | FILE...)\n"
                 "       zdatool list ARCHIVE\n"
                 "       zdatool extract ARCHIVE DIR [NAME...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string cmd = argv[1];
    // rest holds the words after ARCHIVE; for extract these start with DIR, so its name list is
    // taken from argv + 4.
    std::vector<std::string> rest(argv + 3, argv + argc);
    try {
        if (cmd == "pack") return pack(argv[2], rest);
        // An unknown command or a wrong word count falls through to usage and exit status 2; any
        // thrown error gives status 1.
        if (cmd == "list" && argc == 3) return list(argv[2]);
        if (cmd == "extract" && argc >= 4)
            return extract(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "zdatool: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
