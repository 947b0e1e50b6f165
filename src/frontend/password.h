// Level passwords, cheat codes and the level chooser.
#pragma once

extern const char pw[64][5];
extern char last_pw[5];

void check_lastpw();
void enter_pw();
void select_level();

// The letters being edited on the password screen.
struct PasswordEdit {
    char text[5] = {'A', 'A', 'A', 'A', 0};
    int cursor = 0; // 0..3 a letter, 4 right of the last one
    int repeat = 0; // frames to wait before the next held-control action
};
// One frame of editing: the typed key (`last_key`, -1 for none), Backspace/Delete, then the
// held controls (`held`, from get_controls) or a tap on the letter under the cursor. While
// `repeat` runs down, the whole step is skipped.
void password_edit_step(PasswordEdit& edit, int key, int held, bool same_column_tap);
