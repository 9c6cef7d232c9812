// The stage boxes training mode draws: the game's own boxes, the throw range in front of each
// player, and every one of them placed on the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rewrites/collision_boxes.h"
#include "port/registry/frontend_services.h"

namespace velcor {

class Machine;

namespace fight {

// The box on the picture, with its kind's colour.
HudBox ToPicture(const StageBox& box, int cameraX, int cameraY, int floor);

}  // namespace fight

// The player object is free of any reel and standing, walking or crouching.
bool FreeToAct(uint32_t player);

// For each player on the floor and free to act: the reach in front of it and the edge of the
// other's push box, which a throw needs inside that reach.
void AddThrowRange(Machine& machine, std::vector<fight::StageBox>& boxes);

}  // namespace velcor
