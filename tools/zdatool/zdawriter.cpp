/*
 * Builds and parses ZDA archives, laid out as a preamble (magic, member count, header size), one
 * fixed-size entry per member, then the compressed members back to back. zda_build scrambles and
 * compresses each member and records its plain size, stored size and offset. zda_parse checks the
 * header and each entry before inflating and descrambling. Both sides share the entry layout: the
 * name from the entry start, the sizes at 40 and 44, and the offset at 48.
 */
#include "zdawriter.h"

#include "resources/gp_zdaindex.h"
#include "resources/winzda.h"

#include <cstring>
#include <stdexcept>
#include <zlib.h>

namespace {

void put32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
    out[at] = (unsigned char)v;
    out[at + 1] = (unsigned char)(v >> 8);
    out[at + 2] = (unsigned char)(v >> 16);
    out[at + 3] = (unsigned char)(v >> 24);
}

} // namespace

std::vector<unsigned char> zda_build(const std::vector<ZdaMember>& members) {
    // The header is zero-filled, so a name shorter than ZDA_NAME ends in zero bytes, which strnlen
    // in zda_parse stops at; with 2 members the payloads start at ZDA_PREAMBLE + 2 * ZDA_ENTRY.
    size_t headersize = ZDA_PREAMBLE + members.size() * ZDA_ENTRY;
    std::vector<unsigned char> out(headersize, 0);
    put32(out, 0, ZDA_MAGIC);
    put32(out, 4, (uint32_t)members.size());
    put32(out, 8, (uint32_t)headersize);
    // Offsets count from the end of the header, so the first member is at 0 and the second at the
    // first one's packed size.
    uint32_t offset = 0;
    for (size_t i = 0; i < members.size(); i++) {
        const ZdaMember& m = members[i];
        // The name must be shorter than ZDA_NAME, so at least one zero byte follows it in its
        // slot.
        if (m.name.empty() || m.name.size() >= (size_t)ZDA_NAME)
            throw std::runtime_error("member name does not fit: " + m.name);
        if (m.data.empty()) throw std::runtime_error("empty member: " + m.name);
        // A copy, so the caller's bytes are not scrambled.
        std::vector<unsigned char> plain = m.data;
        zda_scramble(plain.data(), (int)plain.size());
        uLongf clen = compressBound(plain.size());
        std::vector<unsigned char> packed(clen);
        if (compress2(packed.data(), &clen, plain.data(), plain.size(), Z_BEST_COMPRESSION) != Z_OK)
            throw std::runtime_error("cannot compress " + m.name);
        packed.resize(clen);
        size_t e = ZDA_PREAMBLE + i * ZDA_ENTRY;
        memcpy(&out[e], m.name.c_str(), m.name.size());
        put32(out, e + 40, (uint32_t)m.data.size());
        put32(out, e + 44, (uint32_t)packed.size());
        put32(out, e + 48, offset);
        out.insert(out.end(), packed.begin(), packed.end());
        offset += (uint32_t)packed.size();
    }
    return out;
}

std::vector<ZdaMember> zda_parse(const std::vector<unsigned char>& archive) {
    if (archive.size() < (size_t)ZDA_PREAMBLE || (uint32_t)read_le32(archive.data()) != ZDA_MAGIC)
        throw std::runtime_error("not a ZDA archive");
    int count = read_le32(&archive[4]);
    int headersize = read_le32(&archive[8]);
    // The count must fit its entries inside headersize, and headersize must fit inside the
    // archive, so every entry read below stays in bounds.
    if (count < 0 || headersize < ZDA_PREAMBLE || (size_t)headersize > archive.size() ||
        (size_t)count > ((size_t)headersize - ZDA_PREAMBLE) / ZDA_ENTRY)
        throw std::runtime_error("damaged archive header");
    std::vector<ZdaMember> members;
    for (int i = 0; i < count; i++) {
        const unsigned char* e = &archive[ZDA_PREAMBLE + (size_t)i * ZDA_ENTRY];
        ZdaMember m;
        m.name.assign((const char*)e, strnlen((const char*)e, ZDA_NAME));
        int usize = read_le32(e + 40), csize = read_le32(e + 44);
        // Adding in 64 bits keeps header size plus offset from wrapping before it is checked
        // against the archive size.
        uint64_t pos = (uint64_t)(uint32_t)headersize + (uint32_t)read_le32(e + 48);
        if (usize <= 0 || csize <= 0 || pos + (uint64_t)csize > archive.size())
            throw std::runtime_error("damaged entry " + m.name);
        m.data.resize((size_t)usize);
        // produced enters as the buffer size, and the data is trimmed to whatever value it holds
        // after the call.
        int produced = usize;
        if (gp_uncompressZDA(m.data.data(), &produced, &archive[pos], csize) != Z_OK)
            throw std::runtime_error("member does not inflate: " + m.name);
        m.data.resize((size_t)produced);
        zda_descramble(m.data.data(), produced);
        members.push_back(std::move(m));
    }
    return members;
}
