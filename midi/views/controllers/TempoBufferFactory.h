#pragma once
// The program's graphical-controller companions of a score object: the real
// tempo buffer (the controller manager keeps the empty one until the panes
// exist).

#include "model/score/ScoreCompanions.h"

namespace lyr {

class TempoBufferFactory : public ControllerFactory {
public:
    std::unique_ptr<CGrCtTempoBuffer> MakeTempoBuffer(CEMFScore& score) override;
};

// The one the program installs.
ControllerFactory& ProgramControllerFactory();

}  // namespace lyr
