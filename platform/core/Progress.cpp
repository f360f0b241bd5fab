/*
 * Forwards progress calls to the sink in the slot, or to a silent one whose true answers let the
 * work go on. ProgressScope objects share the count g_nDepth, which decides who opens and closes
 * the display; range, step and position calls go straight to the sink from any depth.
 */
#include "platform/core/Progress.h"

namespace lyr {
namespace {

class NoProgress final : public ProgressSink {
public:
    void Begin(std::string_view) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return true; }
    bool SetPos(int) override { return true; }
    bool DeltaPos(int) override { return true; }
    void End() override {}
};

// Nested scopes share the outermost one's dialog (main thread only).
int g_nDepth = 0;

ProgressSink& Sink() { return *ProgressSinkSlot().Get(); }

}  // namespace

HookSlot<ProgressSink>& ProgressSinkSlot() {
    static NoProgress fallback;
    static HookSlot<ProgressSink> slot(&fallback);
    return slot;
}

ProgressScope::ProgressScope(std::string_view text) {
    // Two nested scopes take the depth from 0 to 2, but only the first calls Begin, so the inner
    // text is dropped.
    if (g_nDepth++ == 0) Sink().Begin(text);
}

ProgressScope::~ProgressScope() {
    if (--g_nDepth == 0) Sink().End();
}

void ProgressScope::SetRange(int low, int high) { Sink().SetRange(low, high); }

void ProgressScope::SetStep(int step) { Sink().SetStep(step); }

bool ProgressScope::StepIt() { return Sink().StepIt(); }

bool ProgressScope::SetPos(int position) { return Sink().SetPos(position); }

}  // namespace lyr
