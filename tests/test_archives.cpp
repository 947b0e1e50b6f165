// The archive reader: lookups, member reads, and damaged or hostile archives.
#include "resources/gp_zdaindex.h"
#include "resources/winzda.h"
#include "test_support.h"
#include "zdawriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <cstring>
#include <filesystem>
#include <string>
#include <zlib.h>

using testsupport::ChangeDir;
using testsupport::TempDir;
using testsupport::write_bytes;

namespace {

// The string's characters without a terminator.
std::vector<unsigned char> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A repeatable, varied byte sequence; different seeds give different members of the same length.
std::vector<unsigned char> pattern(size_t n, unsigned seed) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (unsigned char)((i * 7 + seed * 13 + (i >> 5)) & 0xFF);
    return v;
}

// Writes v little-endian over the four bytes at `at`; the caller keeps at + 3 inside the vector.
void put32(std::vector<unsigned char>& a, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++)
        a[at + k] = (unsigned char)(v >> (8 * k));
}

// A temporary working directory holding data/ with the given archives.
class ArchiveDir : public ::testing::Test {
  protected:
    // Declared before cd, so cd is destroyed first and the working directory is restored before
    // the directory is removed.
    TempDir tmp;
    std::unique_ptr<ChangeDir> cd;

    // data/ must exist before the change of directory, since archives are written and opened as
    // data/<name>.zda relative to it.
    void SetUp() override {
        std::filesystem::create_directories(tmp.file("data"));
        cd = std::make_unique<ChangeDir>(tmp.path());
    }
    void TearDown() override {
        // Archives are closed while still inside the directory, so no test inherits an open
        // archive.
        closeArchives();
        cd.reset();
    }
    void write_archive(const char* name, const std::vector<unsigned char>& data) {
        write_bytes(tmp.file(std::string("data/") + name + ".zda"), data);
    }
    // Copies the member and frees the buffer loadZDAFile returned; a null result reads as an empty
    // vector.
    std::vector<unsigned char> read(int index, const char* name, int* size) {
        unsigned char* p = loadZDAFile(index, name, "", size);
        if (!p) return {};
        std::vector<unsigned char> v(p, p + *size);
        free(p);
        return v;
    }
};

} // namespace

TEST(Scramble, DescrambleUndoesScrambleAndChainsAcrossTheMember) {
    std::vector<unsigned char> plain = pattern(300, 1);
    std::vector<unsigned char> s = plain;
    zda_scramble(s.data(), (int)s.size());
    EXPECT_NE(s, plain);
    std::vector<unsigned char> back = s;
    zda_descramble(back.data(), (int)back.size());
    EXPECT_EQ(back, plain);

    // Changing one scrambled byte changes that output byte and every byte after it.
    std::vector<unsigned char> damaged = s;
    // Flip one bit at index 100 of the scrambled data.
    damaged[100] ^= 0x10;
    zda_descramble(damaged.data(), (int)damaged.size());
    // Bytes before 100 come out intact; from 100 on each is off by exactly the flipped bit, so the
    // damage carries forward.
    for (size_t i = 0; i < plain.size(); i++) {
        if (i < 100)
            EXPECT_EQ(damaged[i], plain[i]) << i;
        else
            EXPECT_EQ(damaged[i], plain[i] ^ 0x10) << i;
    }
}

TEST(MemberName, StripsUpToTheFirstSeparator) {
    struct Case {
        const char* path;
        const char* member;
    } cases[] = {
        {"gfx/vorn-title.bmp", "vorn-title.bmp"},
        {"vorn-title.bmp", "vorn-title.bmp"},
        {"gfx\\fontbig.bmp", "fontbig.bmp"},
        {"a/b/c.bmp", "b/c.bmp"},
        {"a\\b/c.bmp", "c.bmp"},
        {"", ""},
    };
    // A forward slash is looked for first: "a\b/c.bmp" loses "a\b/", while "gfx\fontbig.bmp",
    // having no slash, loses up to the backslash, and "a/b/c.bmp" keeps "b/c.bmp".
    for (const Case& c : cases)
        EXPECT_STREQ(zda_member_name(c.path), c.member) << c.path;
}

TEST_F(ArchiveDir, ReadsMembersByNameAndExtension) {
    std::vector<unsigned char> title = pattern(5000, 3);
    write_archive("gfx", zda_build({{"vorn-title.bmp", title},
                                    {"Other.bin", bytes("other")},
                                    {"vorn-title.bmp", bytes("second entry of that name")}}));
    // Only the maps archive counts here: in ArchivesAreIndependent a missing sfx archive still
    // gives 0.
    EXPECT_EQ(openArchives(), 1); // the maps archive is missing
    int size = -1;
    EXPECT_EQ(read(ARCHIVE_GFX, "vorn-title.bmp", &size), title); // first entry of a name wins
    EXPECT_EQ(size, 5000);

    // A non-empty extension is joined to the name with a dot.
    unsigned char* p = loadZDAFile(ARCHIVE_GFX, "vorn-title", "bmp", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(p, p + size), title);
    free(p);

    // A null size pointer is accepted.
    p = loadZDAFile(ARCHIVE_GFX, "Other.bin", "", nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(memcmp(p, "other", 5), 0);
    free(p);

    // Lookups are exact and case-sensitive; no extension is added to "vorn-title".
    for (const char* missing : {"other.bin", "OTHER.BIN", "vorn-title", "", "nothing"})
        EXPECT_EQ(loadZDAFile(ARCHIVE_GFX, missing, "", &size), nullptr) << missing;
    // The other archives are missing: their members yield null.
    EXPECT_EQ(loadZDAFile(ARCHIVE_SFX, "vorn-title.bmp", "", &size), nullptr);
    EXPECT_EQ(zda_full_header[ARCHIVE_SFX], nullptr);
}

TEST_F(ArchiveDir, ArchivesAreIndependent) {
    write_archive("gfx", zda_build({{"a.bmp", bytes("picture")}}));
    write_archive("maps", zda_build({{"vorn-001.vlf", bytes("level")}}));
    EXPECT_EQ(openArchives(), 0);
    int size = 0;
    EXPECT_EQ(read(ARCHIVE_GFX, "a.bmp", &size), bytes("picture"));
    EXPECT_EQ(read(ARCHIVE_MAPS, "vorn-001.vlf", &size), bytes("level"));
    EXPECT_EQ(read(ARCHIVE_SFX, "a.bmp", &size).size(), 0u);
}

TEST_F(ArchiveDir, HeaderLoadsOnceAndFileReopensAfterClose) {
    write_archive("sfx", zda_build({{"walk.wav", bytes("step")}}));
    openArchives();
    unsigned char* header = zda_full_header[ARCHIVE_SFX];
    ASSERT_NE(header, nullptr);
    // Asking again returns 1 and keeps the same header block.
    EXPECT_EQ(loadZDAHeader(ARCHIVE_SFX), 1);
    EXPECT_EQ(zda_full_header[ARCHIVE_SFX], header);

    // closeID drops only the file handle; the next read opens the file again and the header is
    // reused.
    closeID(ARCHIVE_SFX);
    EXPECT_EQ(zda_file[ARCHIVE_SFX], nullptr);
    EXPECT_NE(zda_full_header[ARCHIVE_SFX], nullptr);
    int size = 0;
    EXPECT_EQ(read(ARCHIVE_SFX, "walk.wav", &size), bytes("step"));
    EXPECT_NE(zda_file[ARCHIVE_SFX], nullptr);

    // closeZDA drops the header too, and reads fail until openID brings the archive back.
    closeZDA(ARCHIVE_SFX);
    EXPECT_EQ(zda_full_header[ARCHIVE_SFX], nullptr);
    EXPECT_EQ(read(ARCHIVE_SFX, "walk.wav", &size).size(), 0u);
    openID(ARCHIVE_SFX);
    EXPECT_NE(zda_file[ARCHIVE_SFX], nullptr);
    EXPECT_EQ(loadZDAHeader(ARCHIVE_SFX), 0);
    EXPECT_EQ(read(ARCHIVE_SFX, "walk.wav", &size), bytes("step"));

    closeArchives();
    for (int i = 0; i < ZDA_ARCHIVES; i++) {
        EXPECT_EQ(zda_file[i], nullptr);
        EXPECT_EQ(zda_full_header[i], nullptr);
    }
}

TEST_F(ArchiveDir, EmptyArchiveHasNoMembers) {
    write_archive("gfx", zda_build({}));
    openArchives();
    // An archive with no members still has a valid header.
    EXPECT_NE(zda_full_header[ARCHIVE_GFX], nullptr);
    int size = 0;
    EXPECT_EQ(loadZDAFile(ARCHIVE_GFX, "a", "", &size), nullptr);
}

// A member whose inflated length differs from its recorded size.
TEST_F(ArchiveDir, RecordedSizeBoundsTheInflatedData) {
    std::vector<unsigned char> plain = pattern(1000, 9);
    std::vector<unsigned char> arc = zda_build({{"m", plain}});
    // The recorded (inflated) size field of the first and only entry.
    size_t usize_at = ZDA_PREAMBLE + 40;

    // Recorded larger: the member comes back with the bytes produced, descrambled exactly.
    put32(arc, usize_at, 1500);
    write_archive("gfx", arc);
    openArchives();
    int size = 0;
    EXPECT_EQ(read(ARCHIVE_GFX, "m", &size), plain);
    // The size reported is the bytes actually inflated, not the larger recorded value.
    EXPECT_EQ(size, 1000);
    closeArchives();

    // Recorded smaller: the data does not fit and the member yields null.
    put32(arc, usize_at, 999);
    write_archive("gfx", arc);
    openArchives();
    EXPECT_EQ(loadZDAFile(ARCHIVE_GFX, "m", "", &size), nullptr);
}

TEST_F(ArchiveDir, DamagedArchivesYieldNullAndNothingElse) {
    const std::vector<unsigned char> good =
        zda_build({{"a", pattern(400, 2)}, {"b", pattern(50, 4)}});
    // Each entry begins ZDA_ENTRY bytes after the previous one, starting right after the preamble.
    const size_t entry0 = ZDA_PREAMBLE, entry1 = ZDA_PREAMBLE + ZDA_ENTRY;
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        bool header_loads;
        bool a_loads;
        bool b_loads;
    };
    // Fields patched: count at 4, header size at 8, and per entry the recorded size at +40, stored
    // size at +44, data offset at +48; a count past the header block is bounded by it, and damage
    // to one member leaves the other readable unless the header itself is bad.
    Case cases[] = {
        {"intact", [](auto&) {}, true, true, true},
        {"empty file", [](auto& a) { a.clear(); }, false, false, false},
        {"shorter than preamble", [](auto& a) { a.resize(8); }, false, false, false},
        {"wrong magic", [](auto& a) { a[0] = 'X'; }, false, false, false},
        {"header longer than file", [&](auto& a) { put32(a, 8, (uint32_t)a.size() + 1); }, false,
         false, false},
        {"header smaller than preamble", [](auto& a) { put32(a, 8, 4); }, false, false, false},
        {"negative header size", [](auto& a) { put32(a, 8, 0x80000000u); }, false, false, false},
        {"count beyond the header block", [](auto& a) { put32(a, 4, 1000000); }, true, true, true},
        {"count negative", [](auto& a) { put32(a, 4, 0xFFFFFFFFu); }, true, false, false},
        {"header cuts the second entry", [&](auto& a) { put32(a, 8, (uint32_t)(entry1 + 20)); },
         true, false, false},
        {"truncated data", [](auto& a) { a.resize(a.size() - 10); }, true, true, false},
        {"data offset past the end", [&](auto& a) { put32(a, entry1 + 48, 0x7FFFFFF0u); }, true,
         true, false},
        {"data offset into the header", [&](auto& a) { put32(a, entry0 + 48, 0xFFFFFFF0u); }, true,
         false, true},
        {"zero stored size", [&](auto& a) { put32(a, entry0 + 44, 0); }, true, false, true},
        {"negative recorded size", [&](auto& a) { put32(a, entry0 + 40, 0xFFFFFF00u); }, true,
         false, true},
        {"absurd recorded size", [&](auto& a) { put32(a, entry0 + 40, 0x7FFFFFFFu); }, true, false,
         true},
        {"absurd stored size", [&](auto& a) { put32(a, entry0 + 44, 0x7FFFFFFFu); }, true, false,
         true},
        {"corrupt stream",
         [&](auto& a) {
             // The first two bytes of the zlib stream are skipped, so only the deflate data after
             // them is scrambled and inflation fails.
             size_t hs = (size_t)read_le32(&a[8]);
             size_t csize = (size_t)gp_zda_csize(a.data(), "a");
             for (size_t i = hs + 2; i < hs + csize; i++)
                 a[i] ^= 0x5A;
         },
         true, false, true},
        {"name without terminator", [&](auto& a) { memset(&a[entry0], 'a', ZDA_NAME); }, true,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> arc = good;
        c.damage(arc);
        write_archive("gfx", arc);
        openArchives();
        // Each damage is checked on a fresh copy of the intact archive, opened anew.
        EXPECT_EQ(zda_full_header[ARCHIVE_GFX] != nullptr, c.header_loads);
        int size = 0;
        // Comparing with the expected bytes counts both null and wrong contents as a failed read.
        EXPECT_EQ(read(ARCHIVE_GFX, "a", &size) == pattern(400, 2), c.a_loads);
        EXPECT_EQ(read(ARCHIVE_GFX, "b", &size) == pattern(50, 4), c.b_loads);
        closeArchives();
    }
}

TEST(HeaderLookups, ReturnZeroWithoutAValidBlock) {
    unsigned char junk[64] = {};
    // Without a valid block, every lookup answers 0.
    EXPECT_EQ(gp_zda_headersize(nullptr), 0);
    EXPECT_EQ(gp_zda_headersize(junk), 0);
    EXPECT_EQ(gp_zda_offset(nullptr, "a"), 0);
    EXPECT_EQ(gp_zda_usize(junk, "a"), 0);
    EXPECT_EQ(gp_zda_csize(junk, "a"), 0);

    std::vector<unsigned char> arc = zda_build({{"a", bytes("x")}, {"bb", bytes("yy")}});
    int hs = gp_zda_headersize(arc.data());
    // One entry per member after the preamble, and member data starts right after the header.
    EXPECT_EQ(hs, ZDA_PREAMBLE + 2 * ZDA_ENTRY);
    EXPECT_EQ(gp_zda_usize(arc.data(), "bb"), 2);
    EXPECT_EQ(gp_zda_offset(arc.data(), "a"), hs);
    // Member data lies back to back in member order: "bb" starts where "a"'s stored bytes end.
    EXPECT_EQ(gp_zda_offset(arc.data(), "bb"), hs + gp_zda_csize(arc.data(), "a"));
    // 0 for an absent name; no member data can start at offset 0, inside the preamble.
    EXPECT_EQ(gp_zda_offset(arc.data(), "c"), 0);
    // A name longer than any stored name can be is simply not found.
    EXPECT_EQ(gp_zda_usize(arc.data(), std::string(60, 'a').c_str()), 0);
}

TEST(Uncompress, ReportsBytesProduced) {
    std::vector<unsigned char> plain = pattern(700, 5);
    uLongf clen = compressBound(plain.size());
    std::vector<unsigned char> packed(clen);
    ASSERT_EQ(compress(packed.data(), &clen, plain.data(), plain.size()), Z_OK);
    std::vector<unsigned char> out(1000);
    // len goes in as the output capacity and comes back as the bytes produced.
    int len = 1000;
    EXPECT_EQ(gp_uncompressZDA(out.data(), &len, packed.data(), (int)clen), Z_OK);
    EXPECT_EQ(len, 700);
    len = 100;
    // A capacity of 100 for 700 bytes is reported as Z_BUF_ERROR.
    EXPECT_EQ(gp_uncompressZDA(out.data(), &len, packed.data(), (int)clen), Z_BUF_ERROR);
}

TEST(ArchiveTool, BuildAndParseRoundTrip) {
    std::vector<ZdaMember> in = {
        {"one", pattern(10, 1)}, {"two", pattern(100000, 2)}, {"three", bytes("3")}};
    std::vector<unsigned char> arc = zda_build(in);
    EXPECT_EQ(arc, zda_build(in)); // deterministic
    std::vector<ZdaMember> out = zda_parse(arc);
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(out[i].name, in[i].name);
        EXPECT_EQ(out[i].data, in[i].data);
    }
    // A 40-character name is rejected by the builder.
    EXPECT_THROW(zda_build({{std::string(40, 'n'), bytes("x")}}), std::runtime_error);
    EXPECT_THROW(zda_build({{"empty", {}}}), std::runtime_error); // could never be read back
    // Dropping the last five bytes cuts the last member's data, which the parser rejects.
    arc.resize(arc.size() - 5);
    EXPECT_THROW(zda_parse(arc), std::runtime_error);
}
