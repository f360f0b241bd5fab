#pragma once
// What the New Score dialog edits, without the dialog: the system type and
// its preset (staves, systems, spacings), the page frame, titles and tempo;
// the types a new score part may have; the check that the page holds the
// systems; the settings a new score or score part is built from; and the
// new-document defaults the form opens with and, for a new score, stores.

#include <string>
#include <vector>

#include "model/setup/NewScoreSettings.h"
#include "tools/setup/PageFrame.h"

namespace lyr {

struct VovDocumentSettings;

// 0..15: 14 is the custom layout; 15, "Piano (Voices)", is offered for a new
// score only, and a stored 15 opens as the piano.
inline constexpr int kSystemTypeCount = 16;

// The name of a system type ("Solo / Part", …, "Custom").
const char* SystemTypeName(int type);
// The types the System Type list offers: all of them for a new score, the
// one-part ones ("Solo / Part", "Piano", "Duet", "Organ") for a new score part.
std::vector<int> OfferedSystemTypes(NewScoreMode mode);

struct NewScoreForm {
    NewScoreMode mode = NewScoreMode::kNewScore;
    std::string title = "Untitled", composer, partName;
    bool useTitle = true, useComposer = true, usePartName = true;
    bool autoClefs = true;
    int type = 1;
    int stavesPerSystem = 1;  // 1..32
    int systems = 1;          // 1..32
    int staffSpacing = 30;    // 30..300
    int systemSpacing = 50;   // 50..500
    int lineSpacing = 30;     // 30..300
    PageFrame frame;
    int indent = 0;  // the Page Setup's first-system indent line: 0 none, n: n - 1 inches
    int tempo = 120;

    bool IsCustom() const;
};

// The ranges of the five numbers.
struct FormRange {
    int low, high;
};
inline constexpr FormRange kStavesRange{1, 32}, kSystemsRange{1, 32}, kStaffSpacingRange{30, 300},
    kSystemSpacingRange{50, 500}, kLineSpacingRange{30, 300};
inline constexpr std::size_t kMaxTitleLength = 47;

// The form as the defaults open it; a stored type past Custom opens as the
// piano, and in new-part mode the type becomes the first offered one.
NewScoreForm OpenNewScoreForm(const VovDocumentSettings& defaults, NewScoreMode mode);
// A type's preset for the frame's paper (the A4 set on A4): its staves,
// systems (no more than the page holds), spacings and line spacing; tempo
// 120. Custom keeps its numbers.
void ApplySystemTypePreset(NewScoreForm& form);
// Another system type: its preset and, for a new score, its margins.
void ChooseSystemType(NewScoreForm& form, int type);

// Whether the page holds the systems between its top and bottom margins.
bool FormFitsPage(const NewScoreForm& form);
inline constexpr const char* kPageTooSmall =
    "The page size is too small for settings you selected. You must change some of them. You can:\n\n"
    "\t- enlarge page size\n\t- change margins\n\t- remove title and composer\n"
    "\t- change number of system on page\n\t- change number of staves per system\n"
    "\t- change system spaces\n\t- change staves spaces and/or sizes";

// What the new score or score part is built from.
NewScoreSettings BuildNewScoreSettings(const NewScoreForm& form, const VovDocumentSettings& defaults);
// The form as the defaults of the next new score (bytes 9 to 35).
void StoreNewDocumentDefaults(const NewScoreForm& form, VovDocumentSettings& defaults);

}  // namespace lyr
