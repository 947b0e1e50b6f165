// Credits roll.
#pragma once

constexpr int CREDIT_LINES = 22;

void show_opensource();
// Line `line` of the roll (with its closing "~"), or null outside 0..21; headings use the
// medium font.
const char* credit_text(int line);
bool credit_is_heading(int line);
