// The score compiler: how rests, fades and short sections become pattern cells, and the errors
// a score is refused with.
#include "song.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

enum { DRUMS = 0, BASS = 1, CHORDS = 2, LEAD = 3 };

const std::map<std::string, sfxgen::Instrument>& instruments() {
    static const auto all = sfxgen::load_instruments(VORN_SFX_ASSETS "/instruments.txt");
    return all;
}

// A score: the common head (a looped chip lead) and then the given sections and order.
std::string score(const std::string& bars, const std::string& body) {
    return "title vorn test\nbeats 4\nbars " + bars +
           "\nkit k chip_kick 60\nbass chip_tri 50 octave 2\nchords chip_square 30 octave 4\n"
           "lead chip_lead 50 octave 5\ngroove drums beat k...k...k...k...\n"
           "groove bass root R...............\ngroove chords arp C...............\n" +
           body;
}

modfile::Module compile(const std::string& text) {
    fs::path p = fs::temp_directory_path() /
                 ("vorn_song_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".song");
    std::ofstream(p) << text;
    try {
        modfile::Module m = sfxgen::compile_song(p.string(), instruments());
        fs::remove(p);
        return m;
    } catch (...) {
        fs::remove(p);
        throw;
    }
}

TEST(Songs, ARestLetsGoOfTheNoteHeldFromTheSectionBefore) {
    // The looped lead holds C5 through section A; B opens with a rest: the lead channel slides
    // down from B's first row, where it would otherwise ring on through the whole section.
    modfile::Module m = compile(score("1", "section A\n  chords C\n  drums beat\n  bass root\n"
                                           "  play arp\n  lead C5:16\n"
                                           "section B like A\n  lead r:8 E5:4 r:4\n"
                                           "order A B\n"));
    ASSERT_EQ(m.order.size(), 2u);
    const modfile::Pattern& a = m.patterns[m.order[0]];
    const modfile::Pattern& b = m.patterns[m.order[1]];
    EXPECT_GE(a.cell[0][LEAD].note, 0);
    EXPECT_NE(a.cell[1][LEAD].effect, 0xA) << "a held note is not released";
    EXPECT_LT(b.cell[0][LEAD].note, 0);
    EXPECT_EQ(b.cell[0][LEAD].effect, 0xA);
    EXPECT_GT(b.cell[0][LEAD].param, 0);
    EXPECT_GE(b.cell[8][LEAD].note, 0);
    EXPECT_EQ(b.cell[12][LEAD].effect, 0xA) << "a rest after a note lets it go too";
}

TEST(Songs, AShortFadingSectionStillEndsWithItsPatternBreak) {
    // two-bar sections play 32 rows: the break on row 31 survives a fade over every channel
    modfile::Module m = compile(score("2", "section A\n  chords C G\n  drums beat\n  bass root\n"
                                           "  play arp\n  lead C5:16 G4:16\n"
                                           "section end like A\n  fade 18 1\n"
                                           "order A end\n"));
    for (int i : {0, 1}) {
        const modfile::Pattern& p = m.patterns[m.order[i]];
        int breaks = 0;
        for (const modfile::Cell& c : p.cell[31])
            breaks += c.effect == 0xD;
        EXPECT_EQ(breaks, 1) << "pattern " << i;
    }
    const modfile::Pattern& end = m.patterns[m.order[1]];
    EXPECT_EQ(end.cell[20][LEAD].effect, 0xA);
    EXPECT_EQ(end.cell[20][LEAD].param, 1);
    EXPECT_EQ(end.cell[22][DRUMS].effect, 0xA) << "the drums fade between their notes";
}

TEST(Songs, PansAndTempoSoundFromTheFirstRow) {
    // Every channel but the lead plays on row 0: each of them takes its panning on row 0,
    // so that the first kick does not play from the player's default side; the tempo takes
    // the lead's row-0 cell (where it would let go of a note held over the loop), and the lead's
    // panning comes no later than its first note on row 2.
    modfile::Module m = compile(score("1", "bpm 140\npan 80 80 40 C0\n"
                                           "section A\n  chords C\n  drums beat\n  bass root\n"
                                           "  play arp\n  lead r:2 C5:14\norder A\n"));
    const modfile::Pattern& p = m.patterns[m.order[0]];
    const int pan[4] = {0x80, 0x80, 0x40, 0xC0};
    for (int ch : {DRUMS, BASS, CHORDS}) {
        SCOPED_TRACE(ch);
        EXPECT_GE(p.cell[0][ch].note, 0);
        EXPECT_EQ(p.cell[0][ch].effect, 8);
        EXPECT_EQ(p.cell[0][ch].param, pan[ch]);
    }
    EXPECT_EQ(p.cell[0][LEAD].effect, 0xF);
    EXPECT_EQ(p.cell[0][LEAD].param, 140);
    int lead_pan = -1;
    for (int r = 0; r < 16 && lead_pan < 0; r++)
        if (p.cell[r][LEAD].effect == 8) lead_pan = r;
    ASSERT_GE(lead_pan, 0) << "the lead has no panning";
    EXPECT_LE(lead_pan, 2) << "the lead's first note sounds before its panning";
    EXPECT_EQ(p.cell[lead_pan][LEAD].param, 0xC0);
    EXPECT_EQ(p.cell[1][CHORDS].effect, 0) << "the arpeggio goes on after the panning";
    EXPECT_NE(p.cell[1][CHORDS].param, 0);

    // all four channels on row 0 leave no room for the tempo: the score is refused
    try {
        compile(score("1", "bpm 140\npan 80 80 40 C0\n"
                           "section A\n  chords C\n  drums beat\n  bass root\n"
                           "  play arp\n  lead C5:16\norder A\n"));
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no free effect column for the tempo"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Songs, ScoresWithMistakesAreRefusedWithTheirLine) {
    const std::string ok = "section A\n  chords C\n  drums beat\n  bass root\n  play arp\n";
    struct Case {
        const char* what;
        std::string body;
        const char* message;
    } cases[] = {
        {"a lead one row short", ok + "  lead C5:15\norder A\n", "fills 15 rows, not 16"},
        {"a note the lead cannot reach", ok + "  lead C1:16\norder A\n", "out of the range"},
        {"an unknown instrument", ok + "  inst lead kazoo 40\n  lead C5:16\norder A\n",
         "unknown instrument kazoo"},
        {"a groove never defined",
         "section A\n  chords C\n  drums odd\n"
         "order A\n",
         "no groove named odd"},
        {"an arpeggio at another volume",
         ok + "section B like A\n  inst chords chip_square 20\n"
              "order A B\n",
         "an arpeggio chord cannot change the volume"},
        {"an order naming no section", ok + "order A C\n", "no section C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            compile(score("1", c.body));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
            EXPECT_NE(msg.find(".song:"), std::string::npos) << "no file and line: " << msg;
        }
    }
}

} // namespace
