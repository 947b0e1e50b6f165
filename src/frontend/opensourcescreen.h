// Credits roll.
#pragma once

#ifdef VORN_WEB
constexpr int CREDIT_LINES = 23; // the browser build names its own tool chain
#else
constexpr int CREDIT_LINES = 22;
#endif

void show_opensource();
// Line `line` of the roll (with its closing "~"), or null outside 0..CREDIT_LINES-1; headings use
// the medium font.
const char* credit_text(int line);
bool credit_is_heading(int line);
