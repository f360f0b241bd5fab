#pragma once
// A running process named so that a later process given the same id is not
// taken for it: "<pid>-<start>", its id and its start time (clock ticks
// after boot, "0" when /proc cannot tell). Files a process leaves for
// itself carry its tag; a tag whose process has ended marks a leftover.

#include <string>
#include <string_view>

namespace lyr {

// This process's tag (a forked child is another process).
std::string ProcessTag();

// Whether the process of a tag still runs; false for text that is no tag.
bool ProcessOfTagRuns(std::string_view tag);

// The tag at the start of `text` ("<digits>-<digits>"), or empty.
std::string_view LeadingProcessTag(std::string_view text);

}  // namespace lyr
