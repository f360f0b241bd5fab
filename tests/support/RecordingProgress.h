#pragma once
// A progress sink for tests: records the texts of the progress shown, the
// texts it was changed to on the way (a recognition job's pages) and how
// often it ended; never cancels.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Progress.h"

namespace lyr::test {

class RecordingProgress : public ProgressSink {
public:
    void Begin(std::string_view text) override { texts.emplace_back(text); }
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return true; }
    bool SetPos(int) override { return true; }
    bool SetText(std::string_view text) override {
        changes.emplace_back(text);
        return true;
    }
    void End() override { ++ends; }

    std::vector<std::string> texts;
    std::vector<std::string> changes;
    int ends = 0;
};

}  // namespace lyr::test
