// The world of the payment scheme scenes: the real store, handler and settings in a temporary
// folder, opened on first use and closed with the application. Shared by every scheme scene file.
#pragma once

#include "schemeworld.h"

SchemeWorld::World *schemeSceneWorld();
