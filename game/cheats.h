// The cheats: free play and full gauges act here; the damage, one-hit and clock switches are
// read by the damage and round rewrites. Also hands the settings-memory record over.
#pragma once

namespace velcor {

class Machine;

void RegisterCheats();
void CheatsFrame(Machine& machine);

}  // namespace velcor
