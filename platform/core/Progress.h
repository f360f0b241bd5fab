#pragma once
// Progress of long engine work (loading, saving, recognition): one
// installable sink, like the message sink. The program shows its progress
// dialog; with no sink installed nothing is shown and nothing is cancelled.

#include <string_view>

#include "platform/core/HookSlot.h"

namespace lyr {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // The bar's position; 0 while no progress is shown.
    virtual int GetPos() const { return 0; }
    virtual void Begin(std::string_view text) = 0;
    // Begins a run the user may cancel from the dialog (a sink without a
    // dialog begins it as any other).
    virtual void BeginCancellable(std::string_view text) { Begin(text); }
    virtual void SetRange(int low, int high) = 0;
    virtual void SetStep(int step) = 0;
    // Both answer false when the user cancelled (or the dialog is gone).
    virtual bool StepIt() = 0;
    virtual bool SetPos(int position) = 0;  // 0 to 1000
    // Moves the bar by `delta`; false when the user cancelled.
    virtual bool DeltaPos(int /*delta*/) { return true; }
    // Shows a new text under the bar; false when the user cancelled.
    virtual bool SetText(std::string_view /*text*/) { return true; }
    virtual void End() = 0;
};

// The slot of the program's progress dialog; its fallback shows nothing and
// never cancels.
HookSlot<ProgressSink>& ProgressSinkSlot();
// Installs `sink` (nullptr: the fallback) and answers the one it replaces.
inline ProgressSink* SetProgressSink(ProgressSink* sink) { return ProgressSinkSlot().Set(sink); }
// The installed sink, null when none is.
inline ProgressSink* GetProgressSink() { return ProgressSinkSlot().Installed(); }

// The installed sink, or the fallback that shows nothing, never cancels and
// stands at 0.
inline ProgressSink& ProgressCalls() { return *ProgressSinkSlot().Get(); }

// Shows progress for the lifetime of the object; nested uses share one dialog.
class ProgressScope {
public:
    explicit ProgressScope(std::string_view text);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void SetRange(int low, int high);
    void SetStep(int step);
    bool StepIt();
    bool SetPos(int position);
};

}  // namespace lyr
