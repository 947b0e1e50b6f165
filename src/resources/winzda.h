// Data archives: opening the three archives, reading members by name.
#pragma once
#include <cstdio>
#include <string>

enum ArchiveIndex { ARCHIVE_GFX = 0, ARCHIVE_SFX = 1, ARCHIVE_MAPS = 2 };
constexpr int ZDA_ARCHIVES = 3;

// The descrambling seed shared by the reader and the archive tool.
constexpr unsigned char ZDA_SEED = 0x5A;

extern const char* const archives[ZDA_ARCHIVES]; // "gfx", "sfx", "maps"
extern FILE* zda_file[ZDA_ARCHIVES];             // each archive, open for the whole run (or null)
extern unsigned char* zda_full_header[ZDA_ARCHIVES]; // each archive's header block in memory

int openArchives();
int loadZDAHeader(int index);
// Returns a new heap buffer (free with free()) or null; *size_out receives the length.
unsigned char* loadZDAFile(int index, const char* name, const char* ext, int* size_out);
unsigned char* uncompressZDA(int index, const char* member, int* size_out);
void closeArchives();
// The full path at which archive `index` is looked for (absolute, also for a game directory).
std::string zda_archive_path(int index);
// Why archive `index` has no header: "no level archive at PATH (reason)", "the level archive
// PATH cannot be read (reason)" or "the level archive PATH is damaged"; "" when it opened.
std::string zda_archive_problem(int index);
void openID(int index);
void closeID(int index);
void closeZDA(int index);

// The member name for a path: the part after the first '/', else after the first '\\',
// else the whole path.
const char* zda_member_name(const char* path);

// Scrambling used by the archive tool: out[i] = in[i] ^ in[i-1], with the seed before in[0].
void zda_scramble(unsigned char* data, int size);
void zda_descramble(unsigned char* data, int size);
