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
// A joystick axis moves only beyond this value either way (its dead zone).
constexpr int AXIS_DEAD_ZONE = 31000;

enum ControlSlot { SLOT_UP, SLOT_DOWN, SLOT_LEFT, SLOT_RIGHT, SLOT_PAUSE, SLOT_START, SLOT_SELECT };

extern int key_buttons[8];                 // SDL key bound to each control slot
extern int joy_buttons[8];                 // joystick button bound to each control slot
extern const char* const control_names[7]; // the slots' names on the remapping screen
extern int last_key;           // the last key pressed (-1 none), for the remapping screen
extern int last_button;        // the last joystick button pressed (-1 none), likewise
extern int _gph_volume;        // the handheld's hardware volume, 0..100
extern SDL_Joystick* joystick; // joystick 0, or null when there is none
extern SDL_Event event;        // the event being handled by check_controls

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
