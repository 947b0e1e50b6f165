// High-score table, name entry and the vorn.hi file.
#pragma once

extern int high_scores[6];
extern char high_names[6][7];
extern const char* hiscore_letters;

void read_highscores();
void write_highscores();
int check_highscore(int score);
void enter_highscore(int index);
void show_highscores();
