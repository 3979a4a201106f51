// SettingKey::Id of the edition being compiled: the partner edition when VELTO_EDITION_MIREL is
// defined, else the standard one. Both key lists live in this library, so one build of it serves
// both programs; code names keys (SettingKey::uri__gateUrl), never numbers.
#pragma once

#include "mirelsettingkey.h"
#include "standardsettingkey.h"

#ifdef VELTO_EDITION_MIREL
using SettingKey = MirelSettingKey;
#else
using SettingKey = StandardSettingKey;
#endif
