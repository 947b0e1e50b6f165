// Settings screen and control remapping screen.
#pragma once

void settings();
void reset_todefault();
void controls();
