// The document's virtual drum kit: made by the program, switched on with
// recording by the Virtual Drum Kit command and off when record mode ends,
// and given the keys the definition dialog stored.

#include "midi/document/DocumentDrumKit.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"

namespace lyr {

DocumentDrumKit* CMidDoc::DrumKit() {
    if (!m_pDrumKit) m_pDrumKit = MidiDocumentCalls().CreateDrumKit();
    return m_pDrumKit.get();
}

bool MidiDocumentSeams::IsDrumKeyMapActive(const CMidDoc& document) {
    const DocumentDrumKit* kit = document.MadeDrumKit();
    return kit && kit->IsActive();
}

bool MidiDocumentSeams::HandleDrumKeyMessage(CMidDoc& document, const KeyMsg& msg) {
    DocumentDrumKit* kit = document.MadeDrumKit();
    return kit && kit->IsActive() && kit->HandleKeyMessage(msg);
}

void CMidDoc::SwitchDrumKitOff() {
    if (m_pDrumKit) m_pDrumKit->Deactivate();
}

void CMidDoc::OnVirtualDrumKit(int track) {
    MidiTransport& transport = Transport();
    if (!transport.IsRecordArmed() && !transport.CanRecord()) return;
    DocumentDrumKit* kit = DrumKit();
    if (transport.IsRecordArmed()) {
        SwitchDrumKitOff();
    } else {
        if (kit) kit->Activate(true);
        // The pads are timed by the module's own clock.
        if (transport.IsExternalTimerOn()) transport.ToggleExternalTimer();
    }
    if (track != 127 && m_Song.GetTrack(track) != nullptr) m_Song.m_nCurrentTrack = static_cast<std::int8_t>(track);
    transport.OnRecord();
    if (transport.IsRecordArmed() && (!kit || kit->IsActive())) ShowPlaybackConsole(0, true, true, false);
}

void CMidDoc::OnVirtualDrumKitDefinition() {
    if (!MidiDocumentCalls().RunVirtualDrumKitDialog(*this)) return;
    if (DocumentDrumKit* kit = DrumKit()) kit->LoadFromSettings();
}

}  // namespace lyr
