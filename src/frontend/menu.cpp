// Title menu and scroll line. (Stand-in: being written.)
#include "frontend/menu.h"
#include "game/main.h"

const char* scrolltext = "~";
int scrolltextpos = 0, scrollIndex = 0, bouncey = 224;
const int tsin[512] = {0};
const int tcos[512] = {0};
void menu() { quit_vorn = 1; }
void put_scrolltext() {}
