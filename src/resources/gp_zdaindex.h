// Lookups in a ZDA archive header held in memory.
//
// Archive layout (all integers 32-bit little-endian):
//   0  magic "ZDA\0"          8  headersize (preamble + entry table)
//   4  count of entries       12 entries of 52 bytes: name[40], usize, csize, offset
// Member data starts at headersize + offset: one zlib stream of the scrambled bytes.
#pragma once
#include <cstdint>

#include "platform/bytes.h"

constexpr uint32_t ZDA_MAGIC = 0x0041445A;
constexpr int ZDA_PREAMBLE = 12;
constexpr int ZDA_ENTRY = 52;
constexpr int ZDA_NAME = 40;

// Every lookup returns 0 for a null header or a block that does not start with the magic.
// Entries that would lie past the header block (headersize bytes) are never read.
int gp_zda_headersize(const unsigned char* header);
int gp_zda_offset(const unsigned char* header, const char* name); // headersize + offset
int gp_zda_usize(const unsigned char* header, const char* name);
int gp_zda_csize(const unsigned char* header, const char* name);

// zlib's one-shot uncompress; *dest_len is the capacity in and the bytes produced out.
int gp_uncompressZDA(unsigned char* dest, int* dest_len, const unsigned char* src, int src_len);
