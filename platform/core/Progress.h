#pragma once
// Progress of long engine work (loading, saving, recognition): one
// installable sink, like the message sink. The program shows its progress
// dialog; with no sink installed nothing is shown and nothing is cancelled.

#include <string_view>

namespace lyr {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Begin(std::string_view text) = 0;
    virtual void SetRange(int low, int high) = 0;
    virtual void SetStep(int step) = 0;
    // Both answer false when the user cancelled (or the dialog is gone).
    virtual bool StepIt() = 0;
    virtual bool SetPos(int position) = 0;  // 0 to 1000
    virtual void End() = 0;
};

ProgressSink* SetProgressSink(ProgressSink* sink);
ProgressSink* GetProgressSink();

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
