/*
 * Defines the shared key table, with every key released at first.
 */
#include "game/keys.h"

unsigned char keyState[256] = {};
