// High-score table, name entry and the vorn.hi file.
#pragma once
#include <cstddef>

extern int high_scores[6];
extern char high_names[6][7];
extern const char* hiscore_letters;

void read_highscores();
void write_highscores();
int check_highscore(int score);
void enter_highscore(int index);
void show_highscores();
// Formats line i of the table ("%02d %10d %s~", or without the place while it blinks), taking
// the name up to its NUL and never past its 7-byte slot.
void format_highscore_line(char* out, size_t size, int i, bool hide_place);
