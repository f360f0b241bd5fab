#pragma once
// What the dialogs of the score tools and of score structure editing open
// with and hand back to the score document's structure commands (the calls
// are in ScoreToolDialogs.h and StructureDialogs.h).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/SystemTemplate.h"

namespace lyr {

class CEMFScore;

// Unify Score.
struct UnifyChoices {
    bool keyAndTime = true;  // "Unify &Key and Time"
    bool clefs = false;      // "Unify &Clefs"
    int keyBasis = 1;        // 0 the first system's key signatures, 1 the topmost staff line of each system
    int clefBasis = 0;       // 0 the first measure of each system, 1 every measure
    bool emptyRests = false;  // "Insert Empty &Rests"
};

// Unify after recognition: bit 0 unify (Yes), bit 1 keep asking. The dialog
// answers 0 when it was closed without Yes or No, else the bits with
// kUnifyAnswered.
inline constexpr int kUnifyYes = 0x1;
inline constexpr int kUnifyKeepAsking = 0x2;
inline constexpr int kUnifyAnswered = 0x100;

// Page Setup.
struct PageSetupChoices {
    std::array<std::uint8_t, 24> frame{};  // the frame record (its words: page size, resolution, margins)
    int scope = 0;                        // index into {16, 32, 64, 128, 256}; 0 the whole score
    int indent = 0;                       // 0 keep, n > 0: n - 1 inches
    double currentIndent = -1.0;          // the first system's indent when the dialog opened
    bool flag = false;                    // Print in Black, kept in the view settings' flag bit 0x200
};

// Tempo.
struct TempoChoices {
    bool markVisible = true;
    int bpm = 120;       // quarters per minute, as the tempo mark gives it
    int beatUnit = 4;
};

// Arrange Systems: the mode the dialog ended with.
inline constexpr int kArrangeFixedSpacing = 1193;
inline constexpr int kArrangeSystemsPerPage = 1194;
struct ArrangeChoices {
    int mode = 0;  // 0 cancelled
    int spacing = 0;
    int perPage = 0;
};

// Titles (Score Header): fonts are the styles' 60-byte LOGFONT and value.
struct TitleFont {
    std::array<std::uint8_t, 60> logFont{};
    std::uint32_t value = 0;
};
struct TitlesChoices {
    std::string title, composer, partName;
    bool showTitle = false, showComposer = false, showPartName = false;
    TitleFont titleFont, composerFont;
};

// Transpose sheet.
struct TransposeChoices {
    int rangeKind = 0;  // 0 whole score, 1 the selection, 2 the page's measures
    int fromMeasure = 0, toMeasure = 0;  // as the user sees them (with the measure-number offset)
    int lastMeasure = 0;                 // the score part's last, as the user sees it
    int staff = 0;                       // 1-based on the page, 0 all
    int voice = 0;                       // 1..4, 0 all
    int mode = 0;
    int selectedRange = 0;  // the selection's first measure low, last high (0 none)
    bool stemSelected = false;
    int key = 0, clef = 0;
};

// What the System Manager dialog hands back besides its result.
struct SystemManagerChoices {
    bool fromSystemReport = false;
    SystemTemplate result;  // the template for a new score, its voice marks written by the command
    std::array<std::array<bool, 4>, 36> voiceOff{};
};
inline constexpr int kSystemManagerNewScore = 6;

}  // namespace lyr
