#pragma once
// The virtual drum kit: PC keys as drum pads. A drum key code is a
// virtual-key code (bits 0-13) with Shift (0x4000) and Ctrl (0x8000); each
// assigned code plays one drum note on MIDI channel 10 while the kit is on,
// or goes into the recording while the current MIDI document records in
// record mode. Every MIDI document carries one; the definition dialog edits
// its own copy.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "midi/document/DocumentDrumKit.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CDrumKeyMap : public DocumentDrumKit {
public:
    static constexpr std::uint16_t kShift = 0x4000;
    static constexpr std::uint16_t kCtrl = 0x8000;
    static constexpr std::uint16_t kVirtualKeyBits = 0x3FFF;
    static constexpr std::uint8_t kDrumChannel = 9;  // MIDI channel 10
    static constexpr std::uint8_t kVelocity = 85;
    // The top byte of the word that hands a pad to the recording.
    static constexpr std::uint32_t kRecordWord = 0x9E000000u;

    // Off, play mode, the keys of the settings block.
    CDrumKeyMap();
    ~CDrumKeyMap() override;

    static std::uint16_t KeyCode(UINT virtualKey, bool shift, bool ctrl);

    bool IsActive() const override { return m_bActive; }
    bool IsRecordMode() const { return m_bRecordMode; }
    // The lowest enabled output device of the current MIDI document when
    // the kit went on (a one-bit mask; 0 without one).
    std::uint32_t OutputDevices() const { return m_dwOutputDevices; }
    void Activate(bool recordMode) override;
    // Off; notes still held stop.
    void Deactivate() override;

    // WM_KEYDOWN and WM_KEYUP go to KeyDown and KeyUp and are taken; any
    // other message is not.
    bool HandleKeyMessage(const KeyMsg& msg) override;
    bool PreTranslateMessage(const KeyMsg& msg) { return HandleKeyMessage(msg); }
    // A key press sounds (or records) the note of its code, once: repeats
    // do nothing. Its release stops the note its press started, whatever
    // Shift and Ctrl are by then.
    void KeyDown(UINT virtualKey, bool shift, bool ctrl, bool repeat);
    void KeyUp(UINT virtualKey);

    // The note of a key code; -1 when none is assigned.
    int NoteOf(std::uint16_t code) const;
    std::size_t Size() const { return m_keys.size(); }

    // The settings block: read (a block never set, or not of its size,
    // gives the default kit), and written whole.
    void LoadFromSettings() override;
    void LoadFromSettings(std::span<const std::uint8_t> block);
    void SaveToSettings() const;
    void SaveToSettings(std::span<std::uint8_t> block) const;
    // The sixteen pads of the General MIDI percussion map on letters.
    void SetDefaults();

    // The definition dialog's rows: item data with the key code in bits
    // 0-15 and the note in bits 16-23, highest note first.
    void LoadFromList(const std::vector<std::uint32_t>& items);
    std::vector<std::uint32_t> FillList() const;

private:
    struct Held {
        std::uint8_t note;
        bool recorded;
    };
    void StartPad(std::uint8_t note, bool recorded);
    void StopPad(const Held& held);
    static bool CurrentDocumentRecords();

    bool m_bActive = false;
    bool m_bRecordMode = false;
    std::uint32_t m_dwOutputDevices = 0;
    std::map<std::uint16_t, std::uint8_t> m_keys;
    // By virtual key: the note its press started.
    std::map<UINT, Held> m_held;
};

// The default kit written into a block (the settings loader's answer to a
// block never set).
void ResetVirtualDrumKitDefaults(std::span<std::uint8_t> block);

}  // namespace lyr
