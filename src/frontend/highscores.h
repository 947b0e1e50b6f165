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

// The name being entered: six characters of the slot, the cursor 0..6 (6 = right of the last
// one) and the repeat counter of the held controls.
struct NameEdit {
    char* name;
    int cursor;
    int repeat;
};
// One frame of the name entry: the typed key (`last_key`, -1 for none) and Backspace/Delete
// always; the held controls (`held`, from get_controls) or a tap on the character under the
// cursor only when `repeat` has run down.
void name_edit_step(NameEdit& edit, int key, int held, bool same_column_tap);
