// High scores. (Stand-in: being written.)
#include "frontend/highscores.h"

int high_scores[6];
char high_names[6][7];
const char* hiscore_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
void read_highscores() {}
void write_highscores() {}
int check_highscore(int) { return 0; }
void enter_highscore(int) {}
void show_highscores() {}
