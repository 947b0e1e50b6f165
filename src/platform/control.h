// Input and button mapping, hardware volume.
#pragma once
#include <SDL.h>

enum ControlBit {
    CTRL_UP = 0x01,
    CTRL_DOWN = 0x02,
    CTRL_LEFT = 0x04,
    CTRL_RIGHT = 0x08,
    CTRL_SELECT = 0x10,
    CTRL_START = 0x20,
    CTRL_PAUSE = 0x40,
    CTRL_QUIT = 0x80,
};
enum ControlSlot { SLOT_UP, SLOT_DOWN, SLOT_LEFT, SLOT_RIGHT, SLOT_PAUSE, SLOT_START, SLOT_SELECT };

extern int key_buttons[8];
extern int joy_buttons[8];
extern const char* const control_names[7];
extern int last_key;
extern int last_button;
extern int _gph_volume;
extern SDL_Joystick* joystick;
extern SDL_Event event;

int init_controls();
void destroy_controls();
void resetdefault_controls();
// Edge-triggered: controls pressed since the last call. See the screens for the two forms.
unsigned int check_controls(int* x, int* y, int unused, int height, int step, int* entry);
// Level-triggered: controls held now.
int get_controls();
void GPH_AdjustVolume(int direction);
// SIGHUP and SIGQUIT become a quit request at the next check_controls (as SIGTERM does through
// SDL); SIGPIPE is ignored. Called by main before SDL starts.
void install_quit_signals();
