// Training mode: the dummy, the readouts and the practice tools.
#pragma once

namespace velcor {

class Machine;
struct Archive;

void RegisterTraining();
void TrainingBeforeFrame(Machine& machine);
void TrainingFrame(Machine& machine);
void TrainingState(Archive& archive);  // section TRAN, holding FRAM and DUMY

}  // namespace velcor
