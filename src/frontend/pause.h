// Pause screen.
#pragma once

enum PauseChoice { PAUSE_RESUME = 1, PAUSE_RESTART = 2, PAUSE_MAINMENU = 3 };
int pause();
