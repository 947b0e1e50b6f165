// Data archives: the three ZDA files under ./data (or the installed ones, platform/paths.h), their
// headers and member reads.
#include "resources/winzda.h"
#include "platform/paths.h"
#include "resources/gp_zdaindex.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// Indexed by ArchiveIndex: entry i names the file <data_dir>/<name>.zda that index i opens.
const char* const archives[ZDA_ARCHIVES] = {"gfx", "sfx", "maps"};
// Opened lazily by loadZDAHeader, uncompressZDA or openID, and closed only by closeID; a null
// entry is reopened on the next member read.
FILE* zda_file[ZDA_ARCHIVES] = {nullptr, nullptr, nullptr};
// A malloc'd block of headersize bytes; non-null means the header loaded, and only closeZDA frees
// it.
unsigned char* zda_full_header[ZDA_ARCHIVES] = {nullptr, nullptr, nullptr};

namespace {

// No member may claim more than this when inflated: the game's largest data are a few
// hundred kilobytes, so anything beyond is a damaged or hostile entry.
constexpr int MAX_MEMBER_SIZE = 64 * 1024 * 1024;

// Every function that takes an index checks it here before touching the arrays.
bool valid_index(int index) {
    return index >= 0 && index < ZDA_ARCHIVES;
}

// For index 1 this opens "<data_dir>/sfx.zda" for binary reading.
FILE* open_archive_file(int index) {
    char path[1024];
    snprintf(path, sizeof path, "%s%c%s.zda", data_dir(), '/', archives[index]);
    return fopen(path, "rb");
}

// Leaves the file positioned at its start; -1 when either seek fails.
long file_length(FILE* f) {
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    long len = ftell(f);
    if (fseek(f, 0, SEEK_SET) != 0) return -1;
    return len;
}

} // namespace

// "gfx/icon.bmp" gives "icon.bmp"; only the first separator counts, so "gfx/a/b.bmp" gives
// "a/b.bmp".
const char* zda_member_name(const char* path) {
    const char* slash = strchr(path, '/');
    if (slash) return slash + 1;
    const char* backslash = strchr(path, '\\');
    if (backslash) return backslash + 1;
    return path;
}

// With the seed 0x5A, bytes 0x10 0x20 become 0x10^0x5A = 0x4A and 0x20^0x10 = 0x30.
void zda_scramble(unsigned char* data, int size) {
    unsigned char prev = ZDA_SEED;
    for (int i = 0; i < size; i++) {
        unsigned char plain = data[i];
        data[i] = plain ^ prev;
        prev = plain;
    }
}

// A running XOR undoes zda_scramble: 0x5A^0x4A = 0x10, then 0x10^0x30 = 0x20.
void zda_descramble(unsigned char* data, int size) {
    unsigned char running = ZDA_SEED;
    for (int i = 0; i < size; i++) {
        running ^= data[i];
        data[i] = running;
    }
}

// A failing archive does not stop the others; the value returned is that of the last loadZDAHeader
// call, and zda_archive_problem tells which archive failed.
int openArchives() {
    int result = 1;
    for (int i = 0; i < ZDA_ARCHIVES; i++) {
        zda_full_header[i] = nullptr;
        zda_file[i] = nullptr;
        result = loadZDAHeader(i);
    }
    return result;
}

int loadZDAHeader(int index) {
    if (!valid_index(index)) return 1;
    // A header already in memory is kept and reported as 1, the same as a failure.
    if (zda_full_header[index]) return 1;
    if (!zda_file[index]) {
        zda_file[index] = open_archive_file(index);
        if (!zda_file[index]) return 1;
    }
    FILE* f = zda_file[index];
    unsigned char preamble[ZDA_PREAMBLE];
    // The 12-byte preamble is read first so headersize is known before the block is allocated.
    if (fseek(f, 0, SEEK_SET) != 0 || fread(preamble, 1, sizeof preamble, f) != sizeof preamble)
        return 1;
    if ((uint32_t)read_le32(preamble) != ZDA_MAGIC) return 1;
    int headersize = gp_zda_headersize(preamble);
    // A header shorter than its preamble, or longer than the file, cannot be right.
    long length = file_length(f);
    if (headersize < ZDA_PREAMBLE || length < 0 || headersize > length) return 1;
    unsigned char* block = (unsigned char*)malloc((size_t)headersize);
    if (!block) return 1;
    // Set before the read and cleared on failure, so a partly read block never counts as loaded.
    zda_full_header[index] = block;
    if (fseek(f, 0, SEEK_SET) != 0 ||
        fread(block, 1, (size_t)headersize, f) != (size_t)headersize) {
        free(block);
        zda_full_header[index] = nullptr;
        return 1;
    }
    return 0;
}

// With no header loaded, the lookups find no entry, csize is 0 and null is returned.
unsigned char* uncompressZDA(int index, const char* member, int* size_out) {
    if (!valid_index(index)) return nullptr;
    const unsigned char* header = zda_full_header[index];
    int csize = gp_zda_csize(header, member);
    if (csize <= 0 || csize > MAX_MEMBER_SIZE) return nullptr;
    int position = gp_zda_offset(header, member);
    int usize = gp_zda_usize(header, member);
    *size_out = usize;
    // *size_out already holds the claimed size here, so a caller sees it even when null is
    // returned; only success replaces it with the produced count.
    if (usize <= 0 || usize > MAX_MEMBER_SIZE) return nullptr;
    // The stored data must start after the header.
    if (position < gp_zda_headersize(header)) return nullptr;

    unsigned char* stored = (unsigned char*)malloc((size_t)csize);
    if (!stored) return nullptr;
    // The file may have been closed by closeID while its header stayed in memory.
    if (!zda_file[index]) {
        zda_file[index] = open_archive_file(index);
        if (!zda_file[index]) {
            free(stored);
            return nullptr;
        }
    }
    FILE* f = zda_file[index];
    // position is headersize plus the entry's offset, as gp_zda_offset computes it.
    if (fseek(f, position, SEEK_SET) != 0 || fread(stored, 1, (size_t)csize, f) != (size_t)csize) {
        free(stored);
        return nullptr;
    }
    unsigned char* out = (unsigned char*)malloc((size_t)usize);
    if (!out) {
        free(stored);
        return nullptr;
    }
    // The capacity passed to zlib is the claimed usize, so a stream that inflates to more than
    // that does not give Z_OK.
    int produced = usize;
    if (gp_uncompressZDA(out, &produced, stored, csize) != Z_OK) {
        free(stored);
        free(out);
        return nullptr;
    }
    free(stored);
    *size_out = produced;
    // The stored stream holds scrambled bytes, so descrambling comes after inflating.
    zda_descramble(out, produced);
    return out;
}

// ("icon", "bmp") gives the member "icon.bmp"; a null or empty ext uses name alone, and size_out
// may be null.
unsigned char* loadZDAFile(int index, const char* name, const char* ext, int* size_out) {
    char member[1024];
    if (ext && ext[0] != 0)
        snprintf(member, sizeof member, "%s.%s", name, ext);
    else
        snprintf(member, sizeof member, "%s", name);
    int local = 0;
    return uncompressZDA(index, member, size_out ? size_out : &local);
}

// With data_dir "./data" and working directory /opt/game this gives "/opt/game/data/gfx.zda"; a
// failing getcwd falls back to ".".
std::string zda_archive_path(int index) {
    if (!valid_index(index)) return "";
    std::string dir = data_dir();
    if (dir.empty() || dir[0] != '/') {
        char cwd[4096];
        std::string base = getcwd(cwd, sizeof cwd) ? cwd : ".";
        if (dir.rfind("./", 0) == 0) dir = dir.substr(2);
        dir = dir.empty() || dir == "." ? base : base + "/" + dir;
    }
    // "bin/../share" as "share": the path a player would look at.
    return (std::filesystem::path(dir) / (std::string(archives[index]) + ".zda"))
        .lexically_normal()
        .string();
}

std::string zda_archive_problem(int index) {
    if (!valid_index(index) || zda_full_header[index]) return "";
    static const char* const what[ZDA_ARCHIVES] = {"picture", "sound", "level"};
    const std::string path = zda_archive_path(index);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::string("no ") + what[index] + " archive at " + path + " (" + strerror(errno) +
               ")";
    // Opened without blocking and read once: a directory, a fifo or a file without read
    // permission is unreadable, not damaged.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Once the file can be opened, the tests below decide whether it is unreadable rather than
    // damaged.
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        unsigned char byte;
        // A fifo or device maps to EINVAL, shown below as "not a regular file".
        if (!S_ISREG(st.st_mode))
            err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        else if (read(fd, &byte, 1) < 0)
            err = errno;
        close(fd);
    }
    if (err != 0)
        return std::string("the ") + what[index] + " archive " + path + " cannot be read (" +
               (err == EINVAL ? "not a regular file" : strerror(err)) + ")";
    // The file exists and can be read, yet its header did not load.
    return std::string("the ") + what[index] + " archive " + path + " is damaged";
}

void closeArchives() {
    for (int i = 0; i < ZDA_ARCHIVES; i++)
        closeZDA(i);
}

// Opens only the file; the header is loaded by loadZDAHeader.
void openID(int index) {
    if (!valid_index(index) || zda_file[index]) return;
    zda_file[index] = open_archive_file(index);
}

// The header stays in memory, so later member reads reopen the file.
void closeID(int index) {
    if (!valid_index(index)) return;
    if (zda_file[index]) fclose(zda_file[index]);
    zda_file[index] = nullptr;
}

// After this the index has neither a file nor a header, and loadZDAHeader can load it again.
void closeZDA(int index) {
    if (!valid_index(index)) return;
    closeID(index);
    free(zda_full_header[index]);
    zda_full_header[index] = nullptr;
}
