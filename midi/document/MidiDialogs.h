#pragma once
// The MIDI document's dialogs as one seam: Track Properties, File Settings,
// Paste Special, Select, Program Change, Velocity and Duration, Set MIDI
// Play Range and Measure Settings. Each takes its fields filled by the
// command and answers whether the user chose OK (the fields then hold the
// choice). Until the dialogs are built every one
// cancels, and HasDialog tells the commands that would open one to stay
// disabled; tests install scripted fakes.

#include <cstdint>
#include <string>

#include "midi/sequencer/ProgramChangeFields.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CMidDoc;

enum class MidiDialogKind {
    TrackProperties,
    FileSettings,
    PasteSpecial,
    Select,
    ProgramChange,
    VelocityDuration,
    PlayRange,
    MeasureSettings,
};

struct TrackPropertiesFields {
    enum Action : int { kPlain = 0, kNewTrack = 1, kDuplicate = 2, kDelete = 3, kPianoRoll = 4, kEventList = 5 };
    std::string name;  // at most 127 characters
    bool muted = false;
    bool tempoTrack = false;
    int track = 0;
    bool formatZero = false;
    int transposition = 0;  // semitones, -64 to 64
    int action = kPlain;
};

struct FileSettingsFields {
    int keyIndex = 7;          // sharps + 7 (0: 7 flats, 14: 7 sharps)
    int mode = 0;              // 0 major, 1 minor
    int numeratorIndex = 3;    // numerator - 1
    int denominatorIndex = 2;  // the denominator as a power of two
    int tempo = 120;           // beats of the denominator per minute
    std::string timeBase;      // ticks per quarter note, as typed
    int namingSystem = 0;
};

struct PasteSpecialFields {
    enum Mode : int { kNewTrack = 0, kAdd = 1, kReplace = 2, kMakeRoom = 3 };
    std::string time;  // the start as time text
    int mode = kNewTrack;
    bool allToTrack = false;  // else "Start from track"
    int repetitions = 1;
    int track = 0;  // the target track
};

struct SelectFields {
    std::string from;
    std::string to;
    std::int32_t endTime = 0;  // of the song
    int track = 127;
    std::uint32_t kinds = 0x1FFFF;
    // Bit i: the tracks' channel slot i stays selected; all bits: every one.
    std::uint32_t voices = 0x1FFFF;
};

struct VelocityDurationFields {
    int velocity = 100;  // percent
    int duration = 100;  // percent
    int anchor = 0;      // the fixed point of a duration change: 0 start, 1 centre, 2 end
};

// Measure numbers as shown (the linked score's numbering).
struct PlayRangeFields {
    int first = 1;  // the lowest and highest numbers allowed
    int last = 1;
    int from = 0;  // below `first`: the dialog opens on the whole song
    int to = 0;
    bool wholeSong = false;
    bool loop = false;
};

// One measure of the measure table. Indexes and check states as the dialog
// keeps them; the jump's target is a measure number (the index + 1).
struct MeasureSettingsFields {
    enum JumpKind : int { kNoJump = -1, kDaCapo = 0, kDalSegno = 1, kDalCoda = 2, kToMeasure = 3 };
    int tempo = 120;  // quarter notes per minute
    int numeratorIndex = 3;
    int denominatorIndex = 2;  // the denominator as a power of two
    int keyIndex = 7;          // sharps + 7
    int mode = 0;              // 0 major, 1 minor
    bool punchIn = false;
    bool punchOut = false;
    bool fine = false;
    bool segno = false;
    bool coda = false;
    bool repeatStart = false;
    bool repeatEnd = false;
    int passes = 0;  // of a repeat
    bool endingStart = false;
    bool endingEnd = false;
    std::uint32_t passesMask = 0;  // bit i: the ending plays on pass i + 1
    bool jump = false;
    bool onPass = false;
    int onPassNumber = 0;
    int jumpKind = kNoJump;
    int targetMeasure = 1;
    bool alFine = false;
    bool alSegno = false;
    bool alCoda = false;
};

class MidiDialogs {
public:
    virtual ~MidiDialogs() = default;
    virtual bool HasDialog(MidiDialogKind /*kind*/) { return false; }
    virtual bool RunTrackProperties(CMidDoc& /*document*/, TrackPropertiesFields& /*fields*/) { return false; }
    virtual bool RunFileSettings(CMidDoc& /*document*/, FileSettingsFields& /*fields*/) { return false; }
    virtual bool RunPasteSpecial(CMidDoc& /*document*/, PasteSpecialFields& /*fields*/) { return false; }
    virtual bool RunSelect(CMidDoc& /*document*/, SelectFields& /*fields*/) { return false; }
    virtual bool RunProgramChange(CMidDoc& /*document*/, ProgramChangeFields& /*fields*/) { return false; }
    virtual bool RunVelocityDuration(CMidDoc& /*document*/, VelocityDurationFields& /*fields*/) { return false; }
    virtual bool RunPlayRange(CMidDoc& /*document*/, PlayRangeFields& /*fields*/) { return false; }
    virtual bool RunMeasureSettings(CMidDoc& /*document*/, MeasureSettingsFields& /*fields*/) { return false; }
};

HookSlot<MidiDialogs>& MidiDialogSlot();
inline MidiDialogs& MidiDialogCalls() { return *MidiDialogSlot().Get(); }

class ScopedMidiDialogs : public ScopedHook<MidiDialogs> {
public:
    explicit ScopedMidiDialogs(MidiDialogs* dialogs) : ScopedHook(MidiDialogSlot(), dialogs) {}
};

}  // namespace lyr
