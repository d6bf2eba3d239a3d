#pragma once
// A world header that reaches up into the game: the layer check must refuse it.
#include "game/Player.h"
