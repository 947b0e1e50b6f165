// Points where the platform needs a word from the game. The desktop build links hooks.cpp; the
// browser build links platform/web/ instead.
#pragma once

// The high scores or the settings may have changed (after a game's score check, after the
// settings screen). Both files are written here (and again at shut-down); the browser also
// persists them, since its page may be closed at any moment.
void platform_save_point();
