// Points where a platform other than the desktop needs a word from the game. The desktop build
// links hooks.cpp, where each does nothing; the browser build links platform/web/ instead.
#pragma once

// The high scores or the settings may have changed (after a game's score check, after the
// settings screen). The desktop writes its files at shut-down; the browser, whose page may be
// closed at any moment, writes and persists them here.
void platform_save_point();
