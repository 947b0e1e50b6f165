// Lookups in a ZDA header block held in memory.
#include "resources/gp_zdaindex.h"

#include <cstring>
#include <zlib.h>

namespace {

// Finds the entry called `name` and returns a pointer to it, or null. Only entries that lie
// wholly inside the header block (headersize bytes) are looked at, whatever `count` claims.
const unsigned char* find_entry(const unsigned char* header, const char* name) {
    if (!header || (uint32_t)read_le32(header) != ZDA_MAGIC || !name) return nullptr;
    int count = read_le32(header + 4);
    if (count <= 0) return nullptr;
    int headersize = read_le32(header + 8);
    if (headersize < ZDA_PREAMBLE) return nullptr;
    int fit = (headersize - ZDA_PREAMBLE) / ZDA_ENTRY;
    if (count > fit) count = fit;
    size_t len = strlen(name);
    if (len >= (size_t)ZDA_NAME) return nullptr; // stored names hold at most 39 characters
    for (int i = 0; i < count; i++) {
        const unsigned char* e = header + ZDA_PREAMBLE + (size_t)i * ZDA_ENTRY;
        if (memcmp(e, name, len) == 0 && e[len] == 0) return e;
    }
    return nullptr;
}

} // namespace

int gp_zda_headersize(const unsigned char* header) {
    if (!header || (uint32_t)read_le32(header) != ZDA_MAGIC) return 0;
    return read_le32(header + 8);
}

int gp_zda_offset(const unsigned char* header, const char* name) {
    const unsigned char* e = find_entry(header, name);
    if (!e) return 0;
    return (int)((uint32_t)gp_zda_headersize(header) + (uint32_t)read_le32(e + 48));
}

int gp_zda_usize(const unsigned char* header, const char* name) {
    const unsigned char* e = find_entry(header, name);
    return e ? read_le32(e + 40) : 0;
}

int gp_zda_csize(const unsigned char* header, const char* name) {
    const unsigned char* e = find_entry(header, name);
    return e ? read_le32(e + 44) : 0;
}

int gp_uncompressZDA(unsigned char* dest, int* dest_len, const unsigned char* src, int src_len) {
    uLongf len = (uLongf)*dest_len;
    int result = uncompress(dest, &len, src, (uLong)src_len);
    *dest_len = (int)len;
    return result;
}
