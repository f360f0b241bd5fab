#pragma once
// The recognition options of the score documents, kept in their
// "VOVDocument" settings block: what recognition looks for besides staves,
// notes and barlines, and how recognised staves are grouped into parts. The
// Recognition Options dialog and the Options tab of Begin Recognition show
// and store them; the recognition job reads Part Linking.

#include <cstddef>
#include <cstdint>

namespace lyr {

struct VovDocumentSettings;

namespace recognitionsettings {
inline constexpr std::size_t kRunKind = 40;      // byte: 0 once the options are stored
inline constexpr std::size_t kLanguage = 41;     // byte: index into the language list
inline constexpr std::size_t kOptions = 42;      // word: the option bits below
inline constexpr std::size_t kJoinVoices = 46;   // byte: index into the Join Offset Voices list
inline constexpr std::size_t kPartLinking = 47;  // byte: 0 new parts to top, 1 to bottom
inline constexpr std::size_t kStrings = 48;      // byte: fretboard strings, 0 hides the control
inline constexpr std::size_t kHeavyBeams = 108;  // byte: 1 when checked
}  // namespace recognitionsettings

// Bits of the option word.
inline constexpr std::uint16_t kRecognizeAutoPreview = 0x0001;
inline constexpr std::uint16_t kRecognizeEndings = 0x0002;
inline constexpr std::uint16_t kRecognizeClearedOnStore = 0x0004;
inline constexpr std::uint16_t kRecognizeHymnal = 0x0008;
inline constexpr std::uint16_t kRecognizeText = 0x0010;
inline constexpr std::uint16_t kRecognizePedals = 0x0020;
inline constexpr std::uint16_t kRecognizeTriplets = 0x0080;
inline constexpr std::uint16_t kRecognizeBowings = 0x0100;
inline constexpr std::uint16_t kRecognizeImplied = 0x0200;
inline constexpr std::uint16_t kRecognizeLyrics = 0x0800;

// Part Linking: the staves of a system with fewer staves than the fullest
// go to the lowest parts (new parts added to the top), or to the first.
inline constexpr int kNewPartsToTop = 0;
inline constexpr int kNewPartsToBottom = 1;

// The options as the dialogs show them.
struct RecognitionOptionValues {
    bool text = false;
    bool lyrics = false;
    bool triplets = false;
    bool implied = false;
    bool endings = false;
    bool pedals = false;
    bool bowings = false;
    bool hymnal = false;     // always shown unchecked
    bool heavyBeams = false; // always shown unchecked
    int language = 0;
    int joinVoices = 0;
    int partLinking = 0;
    int strings = 0;         // 0: the Fretboard Strings control is hidden
};

// The stored options as a dialog opens them.
RecognitionOptionValues LoadRecognitionOptions(const VovDocumentSettings& settings);
// Stores the dialog's options: their bits (bit 0x0004 cleared, the bits
// that are not options kept), the three list indexes, Heavy beams, the run
// kind 0, and the string count unless the stored one is 0.
void StoreRecognitionOptions(VovDocumentSettings& settings, const RecognitionOptionValues& values);
// The Auto Preview bit of the option word.
void StoreAutoPreview(VovDocumentSettings& settings, bool on);

// Part Linking as stored.
int PartLinkingSetting();

}  // namespace lyr
