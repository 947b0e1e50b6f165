// Small levels drawn in text for tests, in the legend of the level sources (assets/levels):
//   .  hole                 o  crumbling tile        O  double crumbling tile   #  floor
//   |  vertical-only tile   -  horizontal-only tile  ^ v < >  push up, down, left, right
//   T  teleporter pad       S  start cell (floor)
#pragma once
#include <string>
#include <vector>

namespace testsupport {

// The 3840-byte level file of a picture whose top-left character lands on board row `top`,
// column `left` (both from 1); every cell outside it is a hole. With `spare`, one more
// crumbling tile at column 1, row 1 keeps the level from being won while a test looks at other
// things. A character outside the legend fails the test that uses it.
std::vector<unsigned char> level_file(const std::vector<std::string>& rows, int top, int left,
                                      bool spare);

// A fresh game as the program starts one: no points, three lives, flawless, level 1 of the
// normal set, nothing pending between the screens.
void reset_game_state();

} // namespace testsupport
