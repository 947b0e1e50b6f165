// Title menu and the scroll line.
#pragma once

extern const char* scrolltext;
extern int scrolltextpos;
extern int scrollIndex;
extern int bouncey;
extern const int tsin[512];
extern const int tcos[512];
constexpr int SCROLLTEXT_LENGTH = 1163;

void menu();
void put_scrolltext();
