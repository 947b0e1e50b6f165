// The game's small bitmap text (fontsmall.bmp: 8 x 8 cells), drawn as the game draws it, for
// the picture tools that compose frames (contact sheets, the level sheet).
#pragma once

#include <string>

#include "canvas.h"

namespace gfx {

// Draws `s` from (x, y) until the end or a '~'; letters are upper case, characters without a
// cell in the font leave a gap.
inline void draw_text_small(Img& dst, const Img& font, int x, int y, const std::string& s) {
    for (unsigned char c : s) {
        if (c == '~') break;
        int n = c;
        if (c >= '0' && c <= '9')
            n = c - '0';
        else if (c >= 'A' && c <= 'Z')
            n = c - 'A' + 10;
        else if (c >= 'a' && c <= 'z')
            n = c - 'a' + 10;
        else if (c == '!')
            n = 36;
        else if (c == ',')
            n = 37;
        else if (c == '.')
            n = 38;
        else if (c == '+')
            n = 39;
        else if (c == '-')
            n = 40;
        else if (c == '%')
            n = 41;
        else if (c == ':' || c == '?')
            n = 42;
        else if (c == '*')
            n = 43;
        else if (c == '(')
            n = 48;
        else if (c == ')')
            n = 49;
        if (c != ' ') dst.blit(font, n * 8, 0, 8, 8, x, y);
        x += 8;
    }
}

} // namespace gfx
