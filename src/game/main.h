// Program driver and game flow: the record of the running game and the game-state globals.
#pragma once

// The record of the running game.
struct PlayerRecord {
    int score;          // points of the running game
    int lives;          // lives left
    int flawless;       // 1 while the current level has been played without falling off
    int bonus_lives;    // lives added once, at the next game start (cheat)
    int infinite_lives; // 0 or 1: added back whenever a life is lost by a fall or time-up (cheat)
    int time_bonus;     // seconds added to every level's time limit (cheat)
};
extern PlayerRecord Player;

extern int curr_map;      // level being played, 1-based
extern int maxmap;        // number of levels in play (48)
extern int classic_mode;  // 1 = classic level set, tiles and music
extern int cont;          // 0 = to the title menu, 1 = continue after game over, 2 = restart level
extern int fin;           // 1 = the last level has been won
extern int end_game;      // 1 = the game-over screen has been shown in this game
extern int quit_vorn;     // 1 = leave the program
extern int got_highscore; // result of the last check_highscore
extern int debug_levels;  // "-debug": the level chooser runs before every level

// One shared scratch buffer for a formatted line or a path, filled right before use.
extern char tmp_string[256];

// Empty platform hook called during start-up.
void init_win32();

// The music number of a level: the classic tune in classic mode, else one of the eight level
// tunes, changing every second level.
int level_music(int level);

// "-zoom N" and "-debug", looked for in the first argument only.
void read_command_line(int argc, char** argv);

// The whole life of the program (start-up, game loop, shut-down). Returns the exit status.
int vorn_main(int argc, char** argv);
