#include "midi/views/controllers/TempoBufferFactory.h"

#include "midi/views/controllers/TempoBuffer.h"

namespace lyr {

// The score object attaches the buffer itself once it is made.
std::unique_ptr<CGrCtTempoBuffer> TempoBufferFactory::MakeTempoBuffer(CEMFScore& /*score*/) {
    return std::make_unique<TempoBuffer>();
}

ControllerFactory& ProgramControllerFactory() {
    static TempoBufferFactory factory;
    return factory;
}

}  // namespace lyr
