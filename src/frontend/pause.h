// Pause screen.
#pragma once

enum PauseChoice { PAUSE_RESUME = 1, PAUSE_RESTART = 2, PAUSE_MAINMENU = 3 };

// Runs the pause screen and returns the choice (PauseChoice).
int pause_screen();

// The play engine calls the screen `pause`. That name is also the POSIX call of <unistd.h>,
// so a file that sees both (the tests, through GoogleTest) defines VORN_NO_PAUSE_ALIAS before
// including this header and calls pause_screen.
#ifndef VORN_NO_PAUSE_ALIAS
int pause();
#endif
