// Level passwords, cheat codes and the level chooser.
#pragma once

extern const char pw[64][5];
extern char last_pw[5];

void check_lastpw();
void enter_pw();
void select_level();
