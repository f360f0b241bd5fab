#include "platform/core/Progress.h"

namespace lyr {
namespace {

ProgressSink* g_pProgress = nullptr;
int g_nDepth = 0;

}  // namespace

ProgressSink* SetProgressSink(ProgressSink* sink) {
    ProgressSink* previous = g_pProgress;
    g_pProgress = sink;
    return previous;
}

ProgressSink* GetProgressSink() { return g_pProgress; }

ProgressScope::ProgressScope(std::string_view text) {
    if (g_nDepth++ == 0 && g_pProgress) g_pProgress->Begin(text);
}

ProgressScope::~ProgressScope() {
    if (--g_nDepth == 0 && g_pProgress) g_pProgress->End();
}

void ProgressScope::SetRange(int low, int high) {
    if (g_pProgress) g_pProgress->SetRange(low, high);
}

void ProgressScope::SetStep(int step) {
    if (g_pProgress) g_pProgress->SetStep(step);
}

bool ProgressScope::StepIt() { return g_pProgress ? g_pProgress->StepIt() : true; }

bool ProgressScope::SetPos(int position) { return g_pProgress ? g_pProgress->SetPos(position) : true; }

}  // namespace lyr
