// Settings screen and control remapping screen.
#pragma once
#include <cstddef>

void settings();
void reset_todefault();
void controls();

// One step of the screen-mode cycle on the edited values: boxed 320 x 240 -> boxed 640 x 480
// (scaling 1) -> full screen (same scaling) -> boxed 320 x 240. Full screen with scaling 0
// (left by a reset) also steps to boxed 320 x 240.
void step_screen_mode(int& full, int& scaling);
// Row 1..7 of the settings list for the edited screen values, with its closing "~".
void format_settings_line(char* out, size_t size, int row, int full, int scaling, bool changed);
// Row 1..8 of the remapping list: "    UP: %03d %s~" ... "  BACK TO SETTINGS~".
void format_control_line(char* out, size_t size, int row);
