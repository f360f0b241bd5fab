/*
 * Keeps the one copy-and-paste state in a function-local static and swaps the options in force
 * through a pointer inside it, falling back to the defaults while no state exists.
 */
#include "model/clipboard/PasteState.h"

#include <new>

namespace lyr {

namespace {

std::unique_ptr<ClipPasteState>& State() {
    static std::unique_ptr<ClipPasteState> state;
    return state;
}

}  // namespace

ClipPasteState* EmfClipState() { return State().get(); }

bool EmfCreateClipStyleCopy() {
    if (State()) return true;
    State().reset(new (std::nothrow) ClipPasteState);
    return State() != nullptr;
}

void EmfReleaseClipStyleCopy() { State().reset(); }

const PasteOptions& EmfPasteOptions() {
    const ClipPasteState* state = EmfClipState();
    return state && state->options ? *state->options : kDefaultPasteOptions;
}

ScopedPasteOptions::ScopedPasteOptions(const PasteOptions& options) {
    if (ClipPasteState* state = EmfClipState()) {
        m_pPrevious = state->options;
        // Only the address is stored, so the caller's options object must outlive this scope.
        state->options = &options;
    }
}

ScopedPasteOptions::~ScopedPasteOptions() {
    if (ClipPasteState* state = EmfClipState(); state && m_pPrevious) state->options = m_pPrevious;
}

}  // namespace lyr
