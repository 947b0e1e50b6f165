// Input. (Stand-in: being written.)
#include "platform/control.h"

int key_buttons[8];
int joy_buttons[8];
const char* const control_names[7] = {"UP", "DOWN", "LEFT", "RIGHT", "PAUSE", "START", "SELECT"};
int last_key = -1;
int last_button = -1;
int _gph_volume = 50;
SDL_Joystick* joystick = nullptr;
SDL_Event event;
int init_controls() { return 0; }
void destroy_controls() {}
void resetdefault_controls() {}
unsigned int check_controls(int*, int*, int, int, int, int*) { return 0; }
int get_controls() { return 0; }
void GPH_AdjustVolume(int) {}
