#pragma once
// The choices of the New Document dialog that build a new score or a new
// score part: titles, the score part's name, the staff template, show
// flags, the page frame, the parts table and the first page's layout.

#include <array>
#include <cstdint>
#include <string>

#include "store/blocks/BlockLayouts.h"

namespace lyr {

// Who asks for the settings: the new-document step, or a Score-Part insert
// (whose score keeps its title and composer).
enum class NewScoreMode { kNewScore, kNewPart };

struct NewScoreSettings {
    static constexpr int kCustomSizeTemplate = 14;

    std::string title;     // 48 characters kept
    std::string composer;  // 48 characters kept
    std::string partName;  // 128 characters kept
    int staffTemplate = 0;  // built-in staff-type and staff table template 0..16; 14 a custom staff size
    // The New Score dialog's choice to give every system the clefs and keys
    // of the staff template.
    bool applyStaffTemplate = true;
    int templateSet = 1;    // 2: the second set of templates
    int customSize = 0;     // staff size with template 14
    int secondPartValue = 0;
    bool showTitle = false, showComposer = false, showThird = false;
    std::array<std::uint8_t, layout::frame::kSize> frame{};
    std::array<std::uint8_t, layout::stafftable::kSize> parts{};  // one entry per staff of a system
    int stavesPerSystem = 0;
    int systems = 0;
    int tempo = 0;
    // The first system's indent chosen in the Page Setup: 0 none, n an indent of n - 1 inches.
    int firstSystemIndent = 0;
};

}  // namespace lyr
