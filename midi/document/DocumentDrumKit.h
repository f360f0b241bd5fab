#pragma once
// The virtual drum kit a MIDI document carries: the PC keyboard as drum
// pads. The program makes it (MidiDocumentSeams::CreateDrumKit); the
// document switches it on and off with its recording, and the key hooks
// hand it every key while it is on.

namespace lyr {

struct KeyMsg;

class DocumentDrumKit {
public:
    virtual ~DocumentDrumKit() = default;
    virtual bool IsActive() const = 0;
    // On; in record mode the pads go into the recording while the document
    // records, else they sound.
    virtual void Activate(bool recordMode) = 0;
    virtual void Deactivate() = 0;
    // A key-down or key-up becomes a drum note; whether the kit took the
    // message (every key press and release while it is on).
    virtual bool HandleKeyMessage(const KeyMsg& msg) = 0;
    // The key assignments again from the application's settings.
    virtual void LoadFromSettings() = 0;
};

}  // namespace lyr
