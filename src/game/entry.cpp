// The program's entry point; everything else lives in the game library.
#include "game/main.h"

int main(int argc, char** argv) {
    return vorn_main(argc, argv);
}
