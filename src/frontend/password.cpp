// Passwords, cheat codes, level chooser. (Stand-in: being written.)
#include "frontend/password.h"

const char pw[64][5] = {};
char last_pw[5] = "AAAA";
void check_lastpw() {}
void enter_pw() {}
void select_level() {}
