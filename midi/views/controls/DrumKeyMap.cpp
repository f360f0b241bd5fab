/*
 * Turns PC key presses into drum notes, and moves the key assignments between the settings block,
 * the dialog's rows and m_keys. A press looks up its full code, Shift and Ctrl included, in m_keys
 * and files the started note in m_held under the bare virtual key. Release and Deactivate work
 * from m_held alone, so a note is stopped correctly even if the modifiers or the assignments
 * changed while the key was down.
 */
#include "midi/views/controls/DrumKeyMap.h"

#include <algorithm>
#include <array>
#include <utility>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/controls/DrumKitSettings.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

constexpr int kNotes = 128;

// Lowercase letters and ',' as their unshifted keys, on the drums of the
// General MIDI percussion map.
constexpr std::array<std::pair<UINT, std::uint8_t>, 16> kDefaultPads = {{
    {'C', 38}, {'V', 40}, {'X', 36}, {'Z', 35}, {'B', 54}, {'N', 42}, {'M', 44}, {VK_OEM_COMMA, 46},
    {'H', 51}, {'J', 49}, {'K', 81}, {'A', 41}, {'S', 45}, {'D', 48}, {'F', 64}, {'G', 63},
}};

std::uint16_t EntryOf(std::span<const std::uint8_t> block, int note) {
    // Two bytes per note, low byte first: note 38 sits at bytes 76 and 77, and 0x43, 0x40 there
    // read as 0x4043, Shift+C.
    const auto at = static_cast<std::size_t>(note) * 2;
    return static_cast<std::uint16_t>(block[at] | block[at + 1] << 8);
}

}  // namespace

CDrumKeyMap::CDrumKeyMap() { LoadFromSettings(); }

CDrumKeyMap::~CDrumKeyMap() {
    Deactivate();
    m_keys.clear();
}

std::uint16_t CDrumKeyMap::KeyCode(UINT virtualKey, bool shift, bool ctrl) {
    // The mask keeps the key out of the two flag bits: 'C' (0x43) with Ctrl gives 0x8043.
    return static_cast<std::uint16_t>((virtualKey & kVirtualKeyBits) | (shift ? kShift : 0) | (ctrl ? kCtrl : 0));
}

void CDrumKeyMap::Activate(bool recordMode) {
    m_bActive = true;
    m_bRecordMode = recordMode;
    CMidDoc* document = CMidDoc::GetCurrent();
    const std::uint32_t mask = document ? document->OutputDeviceMask() : 0;
    // Isolates the lowest set bit: 1100 in binary gives 0100, and 0 stays 0.
    m_dwOutputDevices = mask & (~mask + 1);
}

void CDrumKeyMap::Deactivate() {
    m_bActive = false;
    // Their releases no longer reach the kit.
    for (const auto& [key, held] : std::exchange(m_held, {})) StopPad(held);
}

bool CDrumKeyMap::HandleKeyMessage(const KeyMsg& msg) {
    if (msg.message == WM_KEYDOWN) {
        KeyDown(msg.nChar, msg.bShift, msg.bControl, msg.bRepeat);
        return true;
    }
    if (msg.message == WM_KEYUP) {
        // An auto-repeat comes as a release and a press: the key is still down.
        if (!msg.bRepeat) KeyUp(msg.nChar);
        return true;
    }
    return false;
}

bool CDrumKeyMap::CurrentDocumentRecords() {
    CMidDoc* document = CMidDoc::GetCurrent();
    return document && document->Transport().Recorder().IsRecording();
}

void CDrumKeyMap::KeyDown(UINT virtualKey, bool shift, bool ctrl, bool repeat) {
    const UINT key = virtualKey & kVirtualKeyBits;
    // A key already held is refused as well, since a second press would overwrite its entry in
    // m_held and lose the first note's stop.
    if (!m_bActive || repeat || m_held.contains(key)) return;
    const int note = NoteOf(KeyCode(virtualKey, shift, ctrl));
    if (note < 0) return;
    // The route is fixed at the press, so the release follows it even if recording starts or stops
    // in between.
    const Held held{static_cast<std::uint8_t>(note), m_bRecordMode && CurrentDocumentRecords()};
    m_held[key] = held;
    StartPad(held.note, held.recorded);
}

void CDrumKeyMap::KeyUp(UINT virtualKey) {
    if (!m_bActive) return;
    const auto found = m_held.find(virtualKey & kVirtualKeyBits);
    if (found == m_held.end()) return;
    // Copied first, because erasing the entry invalidates the iterator.
    const Held held = found->second;
    m_held.erase(found);
    StopPad(held);
}

void CDrumKeyMap::StartPad(std::uint8_t note, bool recorded) {
    if (recorded) {
        // Note 38 gives 0x9E552690: the record byte, velocity 85 (0x55), the note (0x26) and a
        // note-on status. StopPad sends the same word ending in 0x80.
        MidiMessage(kRecordWord | std::uint32_t{kVelocity} << 16 | std::uint32_t{note} << 8 | 0x90u, 0);
    } else {
        StartNote(kDrumChannel, note, kVelocity, m_dwOutputDevices);
    }
}

void CDrumKeyMap::StopPad(const Held& held) {
    if (held.recorded) {
        MidiMessage(kRecordWord | std::uint32_t{kVelocity} << 16 | std::uint32_t{held.note} << 8 | 0x80u, 0);
    } else {
        StopNote(kDrumChannel, held.note, 0);
    }
}

int CDrumKeyMap::NoteOf(std::uint16_t code) const {
    const auto found = m_keys.find(code);
    return found == m_keys.end() ? -1 : found->second;
}

void CDrumKeyMap::LoadFromSettings() { LoadFromSettings(DrumKitBlock()); }

void CDrumKeyMap::LoadFromSettings(std::span<const std::uint8_t> block) {
    m_keys.clear();
    // The size is tested first because EntryOf reads the block without a bounds check.
    if (block.size() != kDrumKitBlockSize || EntryOf(block, 0) == kDrumKitBlockNotSet) {
        SetDefaults();
        return;
    }
    // A key listed for two notes keeps the higher one.
    for (int note = 0; note < kNotes; ++note) {
        // A zero entry means that the note has no key.
        if (const std::uint16_t code = EntryOf(block, note)) m_keys[code] = static_cast<std::uint8_t>(note);
    }
}

void CDrumKeyMap::SaveToSettings() const { SaveToSettings(DrumKitBlock()); }

void CDrumKeyMap::SaveToSettings(std::span<std::uint8_t> block) const {
    // A block of another size is left untouched.
    if (block.size() != kDrumKitBlockSize) return;
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    // Each note has one slot and the codes come in ascending order, so of several keys on one note
    // the highest code is kept: 0x0043 and 0x4043 on note 38 leave 0x4043.
    for (const auto& [code, note] : m_keys) {
        block[note * 2u] = static_cast<std::uint8_t>(code);
        block[note * 2u + 1] = static_cast<std::uint8_t>(code >> 8);
    }
}

void CDrumKeyMap::SetDefaults() {
    m_keys.clear();
    for (const auto& [key, note] : kDefaultPads) m_keys[KeyCode(key, false, false)] = note;
}

void CDrumKeyMap::LoadFromList(const std::vector<std::uint32_t>& items) {
    m_keys.clear();
    for (const std::uint32_t item : items) {
        // Item 0x00260043 puts note 38 on key 0x43. The 0x7F mask keeps notes within 0 to 127,
        // which SaveToSettings relies on when it indexes the block. For a repeated code the later
        // item wins.
        m_keys[static_cast<std::uint16_t>(item)] = static_cast<std::uint8_t>(item >> 16 & 0x7F);
    }
}

std::vector<std::uint32_t> CDrumKeyMap::FillList() const {
    std::vector<std::uint32_t> items;
    // The map yields ascending codes, and the stable sort below compares notes alone, so keys
    // sharing a note stay in that order.
    for (const auto& [code, note] : m_keys) items.push_back(std::uint32_t{note} << 16 | code);
    // Highest note first; a note's keys in the order they were listed.
    std::stable_sort(items.begin(), items.end(), [](std::uint32_t a, std::uint32_t b) { return (a >> 16) > (b >> 16); });
    return items;
}

void ResetVirtualDrumKitDefaults(std::span<std::uint8_t> block) {
    CDrumKeyMap kit;
    // The constructor has already loaded the stored settings; this replaces them, so the block
    // receives the default pads whatever was stored.
    kit.SetDefaults();
    kit.SaveToSettings(block);
}

}  // namespace lyr
