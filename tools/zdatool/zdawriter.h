// Building ZDA archives: used by zdatool and by tests that need archives of their own.
#pragma once
#include <string>
#include <vector>

struct ZdaMember {
    std::string name;                // at most 39 characters
    std::vector<unsigned char> data; // the plain bytes
};

// Returns the bytes of an archive holding `members` in the given order: each member is
// scrambled, then compressed with zlib at the best level. Throws std::runtime_error on a
// name that does not fit or an empty member (the reader could never return it).
std::vector<unsigned char> zda_build(const std::vector<ZdaMember>& members);

// Parses an archive's bytes back into its members, unscrambled. Throws std::runtime_error
// when the archive is damaged.
std::vector<ZdaMember> zda_parse(const std::vector<unsigned char>& archive);
