#pragma once
// The application's document commands: File > Open with its filter rules,
// Open VOV and Open image, File > New, New MIDI, Convert MIDI to VOV,
// Recognize, Import and CD Writer, and the conversion the CD-writing plug-in
// calls back.

#include <cstdint>

#include <vector>

#include "platform/ui/Menus.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CWinApp;

inline constexpr UINT ID_FILE_NEW_MIDI = 32923;
inline constexpr UINT ID_MIDI_INPUT = 32913;
inline constexpr UINT ID_OPEN_VOV = 32914;
inline constexpr UINT ID_OPEN_IMAGE = 32915;
inline constexpr UINT ID_CONVERT_MIDI_TO_VOV = 32890;
inline constexpr UINT ID_FILE_IMPORT = 57367;
inline constexpr UINT ID_CD_WRITER = 34103;

// Bits of the application flag word the commands set.
inline constexpr std::uint32_t kAppFlagPresetOpenFilter = 0x4;

// File > Open's filters: 1 scores, 2 MIDI files, 3 images, 4 all files.
inline constexpr int kOpenFilterScores = 1;
inline constexpr int kOpenFilterMidi = 2;
inline constexpr int kOpenFilterImages = 3;

// The filter File > Open shows first: the remembered one when Open VOV or
// Open image preset it (the preset flag is cleared), else the one of the
// active view's kind (template mask bit; remembered too), else the
// remembered one.
int ChooseOpenFilter(std::uint32_t& appFlags, std::uint8_t& remembered, std::uint32_t activeViewKind);

// File > Recognize...: closes the scores and MIDI documents (after a
// question; image documents stay) and makes a new score by recognition,
// whose set-up asks for the image files in the Begin Recognition dialog.
void Recognize(CWinApp& app);

void MapDocumentCommands(CWinApp& app);

// The File menu's items of these commands: New (New VOV, New MIDI) and Open,
// then Import and CD Writer; View > Convert MIDI to VOV.
std::vector<MenuItem> FileNewOpenItems();
std::vector<MenuItem> FileImportItems();
MenuItem ConvertMidiItem();

// Whether a MIDI document can be made, and MIDI files converted into
// scores: score playback's link does both. Without it New MIDI, the
// toolbar's MIDI button and Convert MIDI to VOV are disabled wherever they
// appear.
bool CanMakeMidiDocument();
bool CanConvertMidiFile();

// File > New (a new score): the MIDI documents are saved and closed first,
// after the question when any is open; false when the user refused.
bool NewScore(CWinApp& app);
// New MIDI: refused with a message (nothing closed) without score playback's
// link; else every document is saved and closed first, after the question
// when any is open; then a MIDI document of no score.
bool NewMidi(CWinApp& app);

// The CD-writing plug-in's callback: opens the score file, writes its MIDI
// rendering to the MIDI path and closes the document again, unless it was
// already open (then it stays). 1 when written.
int ConvertForCdWriter(const char* scorePath, const char* midiPath);

}  // namespace lyr
