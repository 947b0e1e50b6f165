// Program driver and game flow.
#include "game/main.h"

#include "frontend/highscores.h"
#include "frontend/menu.h"
#include "frontend/opensourcescreen.h"
#include "frontend/password.h"
#include "frontend/splash.h"
#include "game/game.h"
#include "game/map_data.h"
#include "platform/config.h"
#include "platform/control.h"
#include "platform/hooks.h"
#include "platform/script.h"
#include "platform/sound.h"
#include "resources/init.h"
#include "resources/winzda.h"
#include "video/gfx.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

PlayerRecord Player;
int curr_map = 1;
int maxmap = 48;
int classic_mode = 0;
int cont = 0;
int fin = 0;
int end_game = 0;
int quit_vorn = 0;
int got_highscore = 0;
int debug_levels = 0;
char tmp_string[256];

void init_win32() {}

int level_music(int level) {
    if (classic_mode) return 3;
    return 4 + ((level - 1) / 2) % 8;
}

void read_command_line(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "-zoom") == 0) {
        // Only a plain number naming one of the six modes is taken ("3x", " 2", "+4" or a
        // number too large for an int are not); anything else keeps the 320 x 240 shape.
        const char* text = argv[2];
        if (text[0] >= '0' && text[0] <= '5' && text[1] == '\0') zoom = text[0] - '0';
    }
    if (argc >= 2 && strcmp(argv[1], "-debug") == 0) debug_levels = 1;
}

namespace {

// True from the reading of the high scores until the files are written at shut-down. If the
// program ends any other way through exit() (Xlib ends it so, from inside SDL, when the
// display connection breaks), the files are still saved first.
bool files_to_save = false;
// A level could not be read during play: the program ends with status 1.
bool level_failed = false;

void save_before_exit() {
    if (!files_to_save) return;
    files_to_save = false;
    write_highscores();
    dumpConfig();
}

// The pictures and the levels are needed to play at all (without sounds the game plays on
// silently). Says which archive is missing, unreadable or damaged, and where it was looked for;
// then which level member is missing, empty, short or damaged, so that no level is ever played
// on an empty board.
bool archives_present() {
    bool ok = true;
    for (int index : {ARCHIVE_GFX, ARCHIVE_MAPS}) {
        if (zda_full_header[index]) continue;
        fprintf(stderr, "Vorn cannot start: %s\n", zda_archive_problem(index).c_str());
        ok = false;
    }
    if (!ok) return false;
    for (int classic : {0, 1}) {
        for (int level = 1; level <= (classic ? 32 : maxmap); level++) {
            const std::string problem = level_member_problem(level, classic);
            if (problem.empty()) continue;
            fprintf(stderr, "Vorn cannot start: %s\n", problem.c_str());
            return false;
        }
    }
    return true;
}

void shut_down(bool save_highscores = true) {
    files_to_save = false;
    if (save_highscores) write_highscores();
    dumpConfig();
    closeArchives();
    freestuff();
    GFX_Shutdown();
}

// Plays one game from the current level until the lives are gone, the last level is won,
// the game is left from the pause screen or the program is to end.
void play_game() {
    Player.lives = Player.bonus_lives + 3;
    Player.flawless = 1;
    end_game = 0;
    Player.score = 0;
    Player.bonus_lives = 0;
    fin = 0;
    int playing_music = -1;
    for (;;) {
        if (debug_levels) {
            select_level();
            if (quit_vorn) return;
        }
        int wanted = level_music(curr_map);
        if (wanted == playing_music) {
            resume_music();
        } else {
            play_music(wanted, -1);
            playing_music = wanted;
        }
        if (!init_maps(curr_map, classic_mode)) {
            // Checked at start-up; a level that still cannot be read ends the program.
            fprintf(stderr, "Vorn cannot go on: %s\n",
                    level_member_problem(curr_map, classic_mode).c_str());
            quit_vorn = 1;
            level_failed = true;
            return;
        }
        engine();
        if (quit_vorn) return;
        if (Player.lives == 0) return;
        if (cont == 2) cont = 0;
        if (fin == 1) return;
    }
}

} // namespace

int vorn_main(int argc, char** argv) {
    install_quit_signals();
    script_init_from_env();
    getConfigFolder();
    resetdefault_controls();
    read_command_line(argc, argv);

    openArchives();
    if (!archives_present()) {
        // Nothing was started and nothing was read: the saved files are left alone.
        closeArchives();
        return 1;
    }
    loadConfig();
    if (init_vorn() != 0) {
        // Without a display nothing can run: end in order, with a failure status. The table of
        // high scores was never read, so the saved one is left alone.
        shut_down(false);
        return 1;
    }
    read_highscores();
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = atexit(save_before_exit) == 0;
    files_to_save = true;
    start_screen();
    if (!quit_vorn) show_opensource();

    while (!quit_vorn) {
        play_music(classic_mode ? 2 : 1, -1);
        if (cont == 0) {
            curr_map = 1;
            menu();
            if (quit_vorn) break;
        }
        play_game();
        if (quit_vorn) break;
        got_highscore = check_highscore(Player.score);
        platform_save_point();
    }
    // A display that could not be rebuilt (settings screen) ends the program as a failure.
    const int status = screen && !level_failed ? 0 : 1;
    shut_down();
    return status;
}
