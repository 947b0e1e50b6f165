// Fuzz target: arbitrary bytes as vorn.hi, then the table screen and a name entry driven by keys
// taken from the same bytes, on the game's real screen with its pictures. A table file is
// written back byte for byte; any other file is left alone unless a new score replaces it.
#include "frontend/highscores.h"
#include "fuzz_support.h"
#include "game/main.h"
#include "platform/script.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void default_table() {
    for (int i = 0; i < 6; i++) {
        high_scores[i] = 500 - 100 * i;
        memcpy(high_names[i], "VORN\0\0", 7);
    }
}

bool in_alphabet(char c) {
    return c != 0 && strchr(hiscore_letters, c) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless(false);
    fuzz::start_game_pictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InWorkDir in;
    std::error_code ec;
    std::filesystem::remove("vorn.hi.bad", ec);
    fuzz::write_file("vorn.hi", data, size);
    const std::vector<unsigned char> file(data, data + size);
    default_table();
    read_highscores();
    const bool table = size == 66;
    if (table) {
        FUZZ_CHECK(memcmp(high_names, data + 24, 42) == 0);
    } else {
        FUZZ_CHECK(high_scores[0] == 500 && high_scores[5] == 0);
    }
    // Nothing entered: a table is written back as it was read, anything else is not touched
    // (an empty file holds nothing to keep and gets the table).
    write_highscores();
    if (size > 0)
        FUZZ_CHECK(fuzz::read_file("vorn.hi") == file);
    else
        FUZZ_CHECK(fuzz::read_file("vorn.hi").size() == 66);
    FUZZ_CHECK(!std::filesystem::exists("vorn.hi.bad"));

    // The table screen for a few frames, with one place blinking.
    got_highscore = size ? 1 + data[0] % 7 : 0;
    script_load_text("");
    script_set_frame_limit(18);
    show_highscores();
    script_reset();
    quit_vorn = 0;
    FUZZ_CHECK(got_highscore == 0);

    // A new score on a place chosen by the bytes, and a name typed from them.
    const int place = size > 1 ? data[1] % 6 : 0;
    if (high_scores[place] == INT_MAX) return 0;
    const int score = high_scores[place] + 1;
    int before[6];
    memcpy(before, high_scores, sizeof before);
    std::string keys;
    for (size_t i = 2; i < size && i < 12; i++)
        keys += std::to_string(2 * i) + " press " + script_key_name(data[i]) + "\n";
    keys += "30 press return\n";
    if (!script_load_text(keys.c_str())) fuzz::fail("the name entry script was refused");
    script_set_frame_limit(40);
    const int got = check_highscore(score);
    script_reset();
    quit_vorn = 0;
    FUZZ_CHECK(got >= 1 && got <= place + 1);
    const int at = got - 1;
    FUZZ_CHECK(high_scores[at] == score);
    for (int i = 0; i < at; i++)
        FUZZ_CHECK(high_scores[i] == before[i]);
    for (int i = at + 1; i < 6; i++)
        // at >= 0 is checked above (FUZZ_CHECK aborts), so i - 1 >= 0.
        // cppcheck-suppress negativeIndex
        FUZZ_CHECK(high_scores[i] == before[i - 1]);
    // The entered name: six characters of the alphabet and the NUL.
    FUZZ_CHECK(high_names[at][6] == 0);
    for (int k = 0; k < 6; k++)
        FUZZ_CHECK(in_alphabet(high_names[at][k]));

    // The new table is saved; a file that was not a table is kept beside it.
    write_highscores();
    const std::vector<unsigned char> saved = fuzz::read_file("vorn.hi");
    FUZZ_CHECK(saved.size() == 66);
    if (!table && size > 0) FUZZ_CHECK(fuzz::read_file("vorn.hi.bad") == file);
    int written[6];
    char names[6][7];
    memcpy(written, high_scores, sizeof written);
    memcpy(names, high_names, sizeof names);
    default_table();
    read_highscores();
    FUZZ_CHECK(memcmp(written, high_scores, sizeof written) == 0);
    FUZZ_CHECK(memcmp(names, high_names, sizeof names) == 0);
    return 0;
}
