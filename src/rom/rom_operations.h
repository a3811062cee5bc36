#pragma once
// Every operation of the ROM model on a RomSession, for callers that use several of them.

#include "rom/frame_limits.h"
#include "rom/open_rom.h"
#include "rom/palette_change.h"
#include "rom/sprite_load.h"
#include "rom/tile_save.h"
