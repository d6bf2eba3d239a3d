#pragma once
#include "world/Cell.h"
