// Sound: effects and modules from a small sfx archive built here, the effect channel
// rotation, music at volume 0, a missing module, and a machine without an audio device.
#include "platform/sound.h"
#include "resources/gp_zdaindex.h"
#include "resources/winzda.h"
#include "test_support.h"
#include "zdawriter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void put16(std::vector<unsigned char>& v, unsigned x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void put32(std::vector<unsigned char>& v, unsigned x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}
void put16be(std::vector<unsigned char>& v, unsigned x) {
    v.push_back((x >> 8) & 0xFF);
    v.push_back(x & 0xFF);
}

// A mono 16-bit WAV of `seconds` of a sine tone.
std::vector<unsigned char> wav(double seconds, double hz) {
    const unsigned rate = 22050;
    const unsigned samples = static_cast<unsigned>(seconds * rate);
    std::vector<unsigned char> v;
    for (char c : std::string("RIFF"))
        v.push_back(c);
    put32(v, 36 + samples * 2);
    for (char c : std::string("WAVEfmt "))
        v.push_back(c);
    put32(v, 16);
    put16(v, 1); // PCM
    put16(v, 1); // mono
    put32(v, rate);
    put32(v, rate * 2); // bytes per second
    put16(v, 2);        // block align
    put16(v, 16);       // bits
    for (char c : std::string("data"))
        v.push_back(c);
    put32(v, samples * 2);
    for (unsigned i = 0; i < samples; ++i)
        put16(v, static_cast<unsigned>(static_cast<int>(8000 * sin(2 * M_PI * hz * i / rate))) &
                     0xFFFF);
    return v;
}

// A 4-channel "M.K." module: one pattern with a looped square-wave note on channel 1.
std::vector<unsigned char> mod() {
    std::vector<unsigned char> v(20, 0); // title
    const unsigned sample_words = 32;
    for (int s = 0; s < 31; ++s) {
        std::vector<unsigned char> hdr(22, 0);
        v.insert(v.end(), hdr.begin(), hdr.end());
        put16be(v, s == 0 ? sample_words : 0);
        v.push_back(0);               // finetune
        v.push_back(s == 0 ? 64 : 0); // volume
        put16be(v, 0);                // repeat start
        put16be(v, s == 0 ? sample_words : 1);
    }
    v.push_back(1);   // song length
    v.push_back(127); // restart
    std::vector<unsigned char> order(128, 0);
    v.insert(v.end(), order.begin(), order.end());
    for (char c : std::string("M.K."))
        v.push_back(c);
    std::vector<unsigned char> pattern(64 * 4 * 4, 0);
    const unsigned period = 428;
    pattern[0] = static_cast<unsigned char>((1 & 0xF0) | (period >> 8));
    pattern[1] = period & 0xFF;
    pattern[2] = static_cast<unsigned char>((1 & 0x0F) << 4);
    v.insert(v.end(), pattern.begin(), pattern.end());
    for (unsigned i = 0; i < sample_words * 2; ++i)
        v.push_back(i < sample_words ? 0x40 : 0xC0);
    return v;
}

class Sound : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<ZdaMember> members;
        const char* effects[11] = {
            "alarm.wav",    "beep1.wav",          "beep3.wav",          "beep4.wav", "explode.wav",
            "explode2.wav", "level_over_die.wav", "level_over_win.wav", "pause.wav", "select.wav",
            "walk.wav"};
        for (int i = 0; i < 11; ++i)
            members.push_back({effects[i], wav(2.0, 220.0 + 40 * i)});
        members.push_back({"intro.mod", mod()});
        members.push_back({"menu.mod", mod()});
        for (const ZdaMember& m : extra_members)
            members.push_back(m);
        // game2.mod (music 5) is missing on purpose.
        std::filesystem::create_directories(dir.file("data"));
        testsupport::write_bytes(dir.file("data/sfx.zda"), zda_build(members));
        cd = new testsupport::ChangeDir(dir.path());
        openArchives();
        music_volume = 100;
        sound_volume = 80;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    }
    void TearDown() override {
        destroy_sound();
        closeArchives();
        SDL_Quit();
        delete cd;
    }
    testsupport::TempDir dir;
    testsupport::ChangeDir* cd = nullptr;
    std::vector<ZdaMember> extra_members; // added to the archive by fixtures below
};

// Music members of other formats than a module, and a module that is listed but damaged.
class SoundWithStrangeMusic : public Sound {
  protected:
    void SetUp() override {
        std::vector<unsigned char> ogg = {'O', 'g', 'g', 'S', 0, 2};
        std::vector<unsigned char> flac = {'f', 'L', 'a', 'C', 0, 0, 0, 34};
        std::vector<unsigned char> midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
        std::vector<unsigned char> mp3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
        std::vector<unsigned char> mpeg = {0xFF, 0xFB, 0x90, 0x64};
        for (auto* v : {&ogg, &flac, &midi, &mp3, &mpeg})
            v->resize(4096, 0x55);
        std::vector<unsigned char> aiff = {'F', 'O', 'R', 'M', 0, 0, 0x10, 0, 'A', 'I', 'F', 'F'};
        aiff.resize(4096, 0);
        // An AIFF whose first chunk claims a length that leads back to itself.
        std::vector<unsigned char> aiff_loop = {'F', 'O', 'R',  'M',  0,    0,   0,
                                                40,  'A', 'I',  'F',  'F',  'J', 'U',
                                                'N', 'K', 0xFF, 0xFF, 0xFF, 0xF8};
        aiff_loop.resize(48, 0);
        std::vector<unsigned char> voc = {'C', 'r', 'e', 'a', 't', 'i', 'v', 'e'};
        voc.resize(64, 0);
        // A WAV whose data chunk claims 4 GB.
        std::vector<unsigned char> wav_4gb = wav(0.01, 440.0);
        for (int k = 40; k < 44; ++k)
            wav_4gb[(size_t)k] = 0xF0;
        // A WAV that ends inside a chunk header.
        std::vector<unsigned char> torn = {'R', 'I', 'F', 'F', 0xC0, 0x08, 0x39, 0xFC, 'W', 'A',
                                           'V', 'E', 0,   0,   0,    0xF5, 0,    0,    0};
        extra_members = {{"looping-aiff.wav", aiff_loop},
                         {"torn-header.wav", torn},
                         {"four-gigabytes.wav", wav_4gb},
                         {"ogg.wav", ogg},
                         {"voc.wav", voc},
                         {"game1.mod", wav(2.0, 330.0)},
                         {"game3.mod", ogg},
                         {"game4.mod", flac},
                         {"game5.mod", midi},
                         {"game6.mod", mp3},
                         {"game7.mod", mpeg},
                         {"game8.mod", aiff},
                         {"vorn-clsx1.mod", mod()}};
        Sound::SetUp();
        // Damage the stored data of vorn-clsx1.mod (music 2): it is listed, but no longer
        // inflates.
        closeArchives();
        auto bytes = testsupport::read_bytes("data/sfx.zda");
        openArchives();
        const int at = gp_zda_offset(zda_full_header[ARCHIVE_SFX], "vorn-clsx1.mod");
        const int csize = gp_zda_csize(zda_full_header[ARCHIVE_SFX], "vorn-clsx1.mod");
        ASSERT_GT(at, 0);
        closeArchives();
        for (int k = 2; k < csize; ++k)
            bytes[(size_t)(at + k)] ^= 0xA5;
        testsupport::write_bytes("data/sfx.zda", bytes);
        openArchives();
    }
};

// SDL_mixer keeps reading WAV, OGG, FLAC and MP3 sources while the music plays; a loader that
// freed the bytes after loading crashed the audio thread. Only modules are music.
TEST_F(SoundWithStrangeMusic, MembersThatAreNotModulesAreRefused) {
    ASSERT_EQ(init_sound(), 0);
    const struct {
        int index;
        const char* says;
    } cases[] = {
        {4, "Failed with game1.mod is WAV data, not a music module\n"},
        {6, "Failed with game3.mod is OGG data, not a music module\n"},
        {7, "Failed with game4.mod is FLAC data, not a music module\n"},
        {8, "Failed with game5.mod is MIDI data, not a music module\n"},
        {9, "Failed with game6.mod is MP3 data, not a music module\n"},
        {10, "Failed with game7.mod is MP3 data, not a music module\n"},
        {11, "Failed with game8.mod is AIFF data, not a music module\n"},
        {2, "Failed with vorn-clsx1.mod in the sfx archive is damaged\n"},
        {5, "Failed with game2.mod is not in the sfx archive\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        play_music(c.index, -1);
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.says);
        EXPECT_EQ(music[c.index], nullptr) << c.index;
        EXPECT_EQ(Mix_PlayingMusic(), 0) << c.index;
    }
    // Effects are WAV only: the mixer's other readers are not trusted with member bytes (its
    // AIFF reader never returns from the looping chunk).
    for (const char* effect : {"sfx/looping-aiff.wav", "sfx/ogg.wav", "sfx/voc.wav",
                               "sfx/four-gigabytes.wav", "sfx/torn-header.wav"})
        EXPECT_EQ(VORN_LoadWAV(effect), nullptr) << effect;
    // A real module still loads and plays on after its member's bytes are gone.
    play_music(1, -1);
    EXPECT_EQ(Mix_GetMusicType(music[1]), MUS_MOD);
    SDL_Delay(250);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(Sound, LoadsEffectsAndTheIntroAtStart) {
    ASSERT_EQ(init_sound(), 0);
    ASSERT_TRUE(sound_available());
    for (int i = 0; i < 11; ++i)
        EXPECT_NE(sfxs[i], nullptr) << snd_names[i];
    EXPECT_NE(music[0], nullptr);
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(music[i], nullptr) << i;
    EXPECT_EQ(Mix_AllocateChannels(-1), 8);
    EXPECT_EQ(Mix_VolumeMusic(-1), 100);
    EXPECT_EQ(Mix_Volume(3, -1), 80);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    EXPECT_EQ(freq, 22050);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 2);
    load_music(1);
    EXPECT_NE(music[1], nullptr);
    EXPECT_EQ(Mix_GetMusicType(music[0]), MUS_MOD);
}

TEST_F(Sound, EffectsRotateThroughTheChannelsFromOne) {
    ASSERT_EQ(init_sound(), 0);
    EXPECT_EQ(sfx_last_channel(), 0);
    const int want[9] = {1, 2, 3, 4, 5, 6, 7, 0, 1};
    for (int k = 0; k < 9; ++k) {
        play_sfx(k);
        EXPECT_EQ(sfx_last_channel(), want[k]);
        EXPECT_EQ(Mix_Playing(want[k]), 1) << k;
        EXPECT_EQ(Mix_GetChunk(want[k]), sfxs[k]) << k;
    }
    // The ninth effect took over the first one's channel; the others still play their own.
    EXPECT_EQ(Mix_GetChunk(1), sfxs[8]);
    EXPECT_EQ(Mix_GetChunk(2), sfxs[1]);
    EXPECT_EQ(Mix_Playing(-1), 8);
    // An index outside the table still moves on, and plays nothing.
    play_sfx(11);
    play_sfx(-1);
    EXPECT_EQ(sfx_last_channel(), 3);
    EXPECT_EQ(Mix_GetChunk(2), sfxs[1]);
}

TEST_F(Sound, MusicVolumeZeroStopsAndStartsNothing) {
    ASSERT_EQ(init_sound(), 0);
    play_music(1, -1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    play_music(1, -1); // the same module again: restarted, still playing
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    resume_music();
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    music_volume = 0;
    play_music(0, -1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_NE(music[0], nullptr); // loaded, just not started

    music_volume = 60;
    play_music(0, -1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 60);
    stop_music();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(Sound, MissingModuleReportsEveryTimeAndLeavesSilence) {
    ASSERT_EQ(init_sound(), 0);
    play_music(1, -1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        testing::internal::CaptureStdout();
        play_music(5, -1);
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Failed with game2.mod is not in the sfx archive\n");
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        EXPECT_EQ(music[5], nullptr);
    }
}

TEST_F(Sound, NoAudioDevicePlaysOnSilently) {
    const char* old = getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStdout();
    EXPECT_NE(init_sound(), 0);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(out.rfind("Error initializing SDL_mixer: ", 0), 0u) << out;
    EXPECT_FALSE(sound_available());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u); // SDL keeps running
    for (auto* s : sfxs)
        EXPECT_EQ(s, nullptr);
    for (auto* m : music)
        EXPECT_EQ(m, nullptr);
    // Every sound function is safe and silent.
    testing::internal::CaptureStdout();
    play_music(0, -1);
    play_music(5, 1);
    load_music(2);
    stop_music();
    resume_music();
    for (int k = 0; k < 11; ++k)
        play_sfx(k);
    EXPECT_EQ(VORN_LoadWAV("sfx/alarm.wav"), nullptr);
    destroy_sound();
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
