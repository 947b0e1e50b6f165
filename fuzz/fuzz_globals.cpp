// The level loader reads the player's time bonus; the fuzz target links it without the driver.
#include "game/main.h"

PlayerRecord Player;
