// The MIDI document's channel table: the values sent to the timer module,
// mute and solo, the output ports of the tracks' keys, the device and
// instrument-settings dialogs, and the name lookups by output slot.

#include <bit>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/ChannelWords.h"
#include "midi/document/MidiDeviceDialogs.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/ScoreLinkStore.h"
#include "midi/sequencer/InstrumentNames.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "platform/midi/MidiThru.h"

namespace lyr {
namespace {

// Keeps the document's channel entries in step with the timer module, where a channel key is port
// * 16 + channel. A track's sixteen slots reach their keys through m_awRoutes; SendChannelStates
// works out the program, volume and pan in force for each used key, stores them in m_Channels and
// sends what changed. Mute and solo change one bit of an entry's heldFlags, and only for keys on
// ports set in the player's output mask. OnMidiDevices replaces that mask and then moves the
// routes that it leaves without a port. The name lookups go from a port and an instrument set to
// the shared device tables.
constexpr std::uint32_t kFullResendWord = 0x86000000u;
constexpr std::uint32_t kOutputMaskWord = 0x99000000u;
// Shares the heldFlags byte with the three held bits below, so mute code must change this bit
// alone and keep the others.
constexpr std::uint8_t kMuteFlag = 0x80;
constexpr std::uint8_t kHeldProgram = 1;
constexpr std::uint8_t kHeldVolume = 2;
constexpr std::uint8_t kHeldPan = 4;
constexpr int kInstrumentSettingsHint = 10;

}  // namespace

// Both statics are built on the first call, so the slot can be used at any point of program start.
// The default object is declared first because the slot is built from its address.
HookSlot<MidiDeviceDialogs>& MidiDeviceDialogSlot() {
    static MidiDeviceDialogs cancelled;
    static HookSlot<MidiDeviceDialogs> slot(&cancelled);
    return slot;
}

// A tick of kNoTime stands for the document's current time, or 0 when that is unset too. With
// force the values go out even when the entry already holds them.
int CMidDoc::SendChannelStates(std::int32_t tick, bool force, bool takeScoreInstruments) {
    if (tick == kNoTime) tick = m_nCurTime == kNoTime ? 0 : m_nCurTime;
    std::array<bool, kChannelKeys> sent{};
    for (std::size_t index = 0; index < m_Song.m_tracks.size(); ++index) {
        CMidiTrack* track = m_Song.m_tracks[index];
        if (!track) continue;
        for (std::uint8_t slot = 0; slot < 16; ++slot) {
            // Bit n of the mask says that slot n is in use: a mask of 0x0005 visits slots 0 and 2.
            if ((track->m_channelUse.m_nMask >> slot & 1u) == 0) continue;
            const int key = track->m_awRoutes[slot];
            // 255: unassigned; a key past the table is no channel of ours.
            if (key == 255 || key >= kChannelKeys || sent[static_cast<std::size_t>(key)]) continue;
            // The first track and slot that use a key settle it. A later track routed to the same
            // key is skipped, so its own instrument is not considered as the fallback program.
            sent[static_cast<std::size_t>(key)] = true;
            MidiChannelEntry& entry = m_Channels[static_cast<std::size_t>(key)];
            const auto key16 = static_cast<std::uint16_t>(key);
            // From the start of a score's rendering the slot's score
            // instrument (its voice key's high byte) names the score part's
            // instrument entry.
            if (m_bLinked && tick == 0 && slot < CMidiTrack::kMaxVoiceKeys) {
                // The high byte is the instrument: a voice key of 0x1905 gives 0x19, which is 25.
                // A high byte of 255 is passed over below.
                const int instrument = track->m_awVoiceKeys[slot] >> 8;
                int scorePart = 0;
                int part = 0;
                StaffVoiceFromTrack(static_cast<int>(index), &scorePart, &part);
                if (instrument != 255 && scorePart >= 0 && scorePart <= 254 && part >= 0 && part <= 254 &&
                    SeekLinkedScorePart(m_pScoreData, scorePart) && takeScoreInstruments)
                    entry.scoreTranspose = ScoreInstrumentByte(instrument);
            }
            // A held program stays as the entry has it; neither the song nor force overrides it.
            // Volume and pan have their own bits for the same rule.
            if ((entry.heldFlags & kHeldProgram) == 0) {
                const auto* change = dynamic_cast<const CProgramChangeEvent*>(m_Song.FindLatestProgram(key16, tick));
                // Without a program change in force at the tick, the track's own instrument for
                // the slot is used.
                const int program = change ? change->Program() : track->GetChannelInstrumentName(slot, nullptr, 0);
                if (program != entry.program || force) {
                    entry.program = program;
                    ConsoleUpdateRows(key, 7, 7);
                    // Controller 123, all notes off, goes out before the program change, so notes
                    // still sounding end before the instrument changes.
                    TimerMidiMessage(ChannelKeyWord(key, 0xB0, 123, 0), 0);
                    TimerMidiMessage(ChannelKeyWord(key, 0xC0, static_cast<std::uint32_t>(program), 0), 0);
                }
            }
            // Volume and pan: the controller in force, else the default.
            const auto resend = [&](int MidiChannelEntry::*field, std::uint8_t held, std::uint8_t number, int fallback,
                                    int firstColumn) {
                if (entry.heldFlags & held) return;
                const auto* change = dynamic_cast<const CControlChangeEvent*>(m_Song.FindLatestController(number, key16, tick));
                const int value = change ? static_cast<int>(change->Value()) : fallback;
                // With no controller 7 in force the volume falls back to 100; if the entry already
                // holds 100, nothing is sent unless force is set.
                if (value == entry.*field && !force) return;
                entry.*field = value;
                ConsoleUpdateRows(key, firstColumn, firstColumn + 1);
                TimerMidiMessage(ChannelKeyWord(key, 0xB0, number, static_cast<std::uint32_t>(value)), 0);
            };
            // Controller 7 is volume and controller 10 is pan, whose default of 64 is the centre.
            // The last argument is the first of the two console columns to refresh.
            resend(&MidiChannelEntry::volume, kHeldVolume, 7, 100, 10);
            resend(&MidiChannelEntry::pan, kHeldPan, 10, 64, 12);
        }
    }
    return 1;
}

// Transpositions taken from a score can be kept only while the document is linked to one.
void CMidDoc::ResetChannelSettings(bool keepScoreInstruments) {
    if (!m_bLinked) keepScoreInstruments = false;
    TimerMidiMessage(kFullResendWord, 0);
    // Runs while the entries still carry their held bits, so held values are not resent here. It
    // also stores the program at tick 0, which the loop below carries over.
    SendChannelStates(0, true, keepScoreInstruments);
    TimerMidiMessage(kFullResendWord, 0);
    for (MidiChannelEntry& entry : m_Channels) {
        // Everything not copied over, the held and mute bits included, returns to the defaults of
        // MidiChannelEntry.
        MidiChannelEntry fresh;
        fresh.program = entry.program;
        if (keepScoreInstruments) fresh.scoreTranspose = entry.scoreTranspose;
        entry = fresh;
    }
    m_wSoloKey = kAllChannels;
    ConsoleUpdateRows(kAllChannels, 2, 14);
}

// Works the solo key out anew from the mute bits and stores it. Exactly one unmuted key on the
// enabled ports is a solo; none, or two and more, give kAllChannels. With ports 0 and 1 enabled
// and only key 18 unmuted, the answer is 18, port 1 channel 2.
std::uint16_t CMidDoc::GetSoloChannel() {
    const std::uint32_t enabled = m_pTransport->Player().m_dwOutputMask;
    m_wSoloKey = kAllChannels;
    bool found = false;
    for (int port = 0; port < 32; ++port) {
        if ((enabled >> port & 1u) == 0) continue;
        for (int channel = 0; channel < 16; ++channel) {
            const int key = port * 16 + channel;
            if (m_Channels[static_cast<std::size_t>(key)].heldFlags & kMuteFlag) continue;
            // A second unmuted key settles the answer, so the search ends here.
            if (found) {
                m_wSoloKey = kAllChannels;
                return m_wSoloKey;
            }
            found = true;
            m_wSoloKey = static_cast<std::uint16_t>(key);
        }
    }
    return m_wSoloKey;
}

// Mutes every key on the enabled ports but the given one. Keys on other ports keep their flags.
void CMidDoc::SoloChannel(std::uint16_t key) {
    const std::uint32_t enabled = m_pTransport->Player().m_dwOutputMask;
    m_wSoloKey = key;
    for (int port = 0; port < 32; ++port) {
        if ((enabled >> port & 1u) == 0) continue;
        for (int channel = 0; channel < 16; ++channel) {
            const int k = port * 16 + channel;
            std::uint8_t& flags = m_Channels[static_cast<std::size_t>(k)].heldFlags;
            flags = static_cast<std::uint8_t>(k == key ? flags & ~kMuteFlag : flags | kMuteFlag);
            // Ends the notes sounding on the key before its new flags go out; this includes the
            // soloed key.
            TimerMidiMessage(ChannelKeyWord(k, 0xB0, 123, 0), 0);
            TimerMidiMessage(ChannelFlagsWord(k, flags), 0);
        }
    }
}

// Clears the mute bit alone, so held programs, volumes and pans stay held. m_wSoloKey is not
// touched; GetSoloChannel derives it again from the flags.
void CMidDoc::UnmuteAllChannels() {
    const std::uint32_t enabled = m_pTransport->Player().m_dwOutputMask;
    for (int port = 0; port < 32; ++port) {
        if ((enabled >> port & 1u) == 0) continue;
        for (int channel = 0; channel < 16; ++channel) {
            const int k = port * 16 + channel;
            std::uint8_t& flags = m_Channels[static_cast<std::size_t>(k)].heldFlags;
            flags = static_cast<std::uint8_t>(flags & ~kMuteFlag);
            TimerMidiMessage(ChannelFlagsWord(k, flags), 0);
        }
    }
}

// Counts slots, not tracks: a track with two used slots on the key counts twice. The special
// tracks are not searched.
int CMidDoc::CountChannelUses(std::uint16_t key) const {
    int uses = 0;
    for (const CMidiTrack* track : m_Song.m_tracks) {
        if (!track) continue;
        for (int slot = 0; slot < 16; ++slot)
            if ((track->m_channelUse.m_nMask >> slot & 1u) && track->m_awRoutes[static_cast<std::size_t>(slot)] == key) ++uses;
    }
    return uses;
}

namespace {

// The track's keys on ports outside `enabled` move to port `target`.
void RetargetRoutes(CMidiTrack& track, std::uint32_t enabled, int target) {
    for (std::uint16_t& key : track.m_awRoutes) {
        // 255 marks an unassigned slot and must stay so. For other keys bits 4 to 8 are the port
        // tested against the mask.
        if (key == 255 || (enabled >> (key >> 4 & 31) & 1u)) continue;
        // Clears bits 4 to 10 and puts the target port there, keeping the channel: key 0x23, port
        // 2 channel 3, becomes 0x13 for target 1.
        key = static_cast<std::uint16_t>((key & 0xF80F) | (target & 0x7F) << 4);
    }
}

}  // namespace

void CMidDoc::RetargetTrackPorts(int number, std::uint8_t port) {
    const std::uint32_t enabled = m_pTransport->Player().m_dwOutputMask;
    CMidiTrack* track = m_Song.GetTrack(number);
    // With no port enabled there is nowhere to move to, and countr_zero would answer 32, which is
    // no port.
    if (!track || enabled == 0) return;
    // Port 255 asks for the lowest enabled port: a mask of 0b0110 gives port 1.
    RetargetRoutes(*track, enabled, port == 255 ? std::countr_zero(enabled) : port);
}

void CMidDoc::RetargetAllTrackPorts() {
    for (std::size_t n = 0; n < m_Song.m_tracks.size(); ++n) RetargetTrackPorts(static_cast<int>(n), 255);
}

// Unlike RetargetAllTrackPorts, this covers the special tracks as well.
void CMidDoc::ValidateTrackPorts() {
    const std::uint32_t enabled = m_pTransport->Player().m_dwOutputMask;
    if (enabled == 0) return;
    for (const auto* table : {&m_Song.m_tracks, &m_Song.m_specialTracks})
        for (CMidiTrack* track : *table)
            if (track) RetargetRoutes(*track, enabled, std::countr_zero(enabled));
}

bool CMidDoc::OnMidiDevices() {
    MidiRecording& recorder = m_pTransport->Recorder();
    CMidiPlayer& player = m_pTransport->Player();
    std::uint32_t inputs = recorder.InputMask();
    std::uint32_t outputs = player.m_dwOutputMask;
    // The dialog edits local copies, so a cancel leaves the masks, routes and thru inputs as they
    // were.
    if (!MidiDeviceDialog().MidiDevices(inputs, outputs)) return false;
    // Thru inputs are left alone while a recording is running; a paused one does not prevent the
    // change.
    if (!(recorder.IsRecording() && !recorder.IsPaused())) {
        if (MidiThru* thru = InstalledMidiThru()) {
            thru->SetRememberedThruInputs(inputs);
            // Inputs are reopened only if some were open; otherwise the choice is just remembered.
            if (thru->AnyThruInputOpen()) {
                thru->CloseThruInputs();
                thru->OpenThruInputs(inputs);
            }
            thru->SetThruTarget(-1, outputs);
        }
    }
    MidiDeviceTables& tables = MutableMidiDeviceTables();
    tables.inputMask = static_cast<std::uint8_t>(inputs);
    // Must come before RetargetAllTrackPorts, which reads the enabled ports from the player.
    player.m_dwOutputMask = outputs;
    tables.outputMask = static_cast<std::uint8_t>(outputs);
    m_nThruChannel = -1;
    RetargetAllTrackPorts();
    ConsoleRefresh(0, 13, 0, 127, 255);
    TimerMidiMessage(kOutputMaskWord, outputs);
    return true;
}

bool CMidDoc::DoInstrumentSettings(CView* /*view*/, int track, int slot) {
    int port = -1;
    int set = -1;
    // Track 127 means no track; port and set then stay -1 and the dialog gets no preset.
    const CMidiTrack* owner = track == 127 ? nullptr : m_Song.GetTrack(track);
    if (owner && slot >= 0 && slot < 16) {
        const int key = owner->m_awRoutes[static_cast<std::size_t>(slot)];
        port = key >> 4 & 31;
        set = key < kChannelKeys ? m_Channels[static_cast<std::size_t>(key)].instrumentSet : 0;
    }
    MidiDeviceTables& tables = MutableMidiDeviceTables();
    // The dialog works on a copy, so the shared tables change only when it is accepted.
    std::vector<CMidiOutDeviceSettings> edited = tables.outputSettings;
    if (!MidiDeviceDialog().InstrumentSettings(edited, port, set)) return false;
    tables.outputSettings.resize(edited.size());
    for (std::size_t i = 0; i < edited.size(); ++i) tables.outputSettings[i] = edited[i];
    MakeCurrent();
    // Suspended updates hold back the views only; the console is refreshed in either case.
    if (!m_bSuspendUpdates) UpdateViews(nullptr, kInstrumentSettingsHint, MidiHint{});
    ConsoleRefresh(0, kInstrumentSettingsHint, 0, 127, 255);
    return true;
}

int CMidDoc::GetNamingSystem(int slot, int set) const {
    return GetMidiDeviceTables().SlotSettings(slot).Entry(set).namingSystem;
}

int CMidDoc::GetDrumSet(int slot, int set) const { return GetMidiDeviceTables().SlotSettings(slot).Entry(set).drumSet; }

// Key 0x19 is port 1, channel 9: if bit 9 of the entry's drumChannels is set the drum set names
// the channel, otherwise the naming system does. A key past the table uses set 0.
int CMidDoc::GetChannelNameSystem(std::uint16_t key) const {
    const int set = key < kChannelKeys ? m_Channels[key].instrumentSet : 0;
    const MidiBankEntry& entry = GetMidiDeviceTables().SlotSettings(key >> 4).Entry(set);
    return (entry.drumChannels >> (key & 15) & 1u) ? entry.drumSet : entry.namingSystem;
}

int CMidDoc::GetInstrumentName(std::string& text, int capacity, int program, int slot, int set) const {
    return lyr::GetInstrumentNameText(program, text, capacity, GetNamingSystem(slot, set));
}

int CMidDoc::GetDrumName(std::string& text, int capacity, int key, int slot, int set) const {
    return lyr::GetDrumNameText(key, text, capacity, GetDrumSet(slot, set));
}

// Writes to the device tables, which are not owned by one document, and sends no refresh; the
// caller has to ask for one.
void CMidDoc::SetNamingSystemAll(int system) {
    for (CMidiOutDeviceSettings& settings : MutableMidiDeviceTables().outputSettings)
        for (int i = 0; i < settings.EntryCount(); ++i) settings.Entry(i).namingSystem = system;
}

int CMidDoc::GetInstrumentSetCount(int port) { return GetMidiDeviceTables().SlotSettings(port).EntryCount(); }

MidiInstrumentSet CMidDoc::GetInstrumentSet(int port, int set) {
    const MidiBankEntry& entry = GetMidiDeviceTables().SlotSettings(port).Entry(set);
    return MidiInstrumentSet{entry.namingSystem, entry.drumSet, entry.drumChannels};
}

MidiNamingSystem CMidDoc::GetNamingSystem(int system) {
    const NamingSystemRow row = NamingSystemAt(system);
    MidiNamingSystem answer;
    answer.drumNameCount = row.keyCount;
    answer.drumNameBase = row.drumBase;
    answer.drumFirstKey = row.firstKey;
    answer.blankUnnamed = row.blankUnnamed;
    answer.lastField = row.blankUnnamed ? 1 : 0;
    return answer;
}

int CMidDoc::GetInstrumentNameText(std::string& text, int capacity, int system, int program) {
    // The qualifier picks the free function, which takes the program first; the bare name would
    // find this member instead.
    return lyr::GetInstrumentNameText(program, text, capacity, system);
}

int CMidDoc::GetDrumNameText(std::string& text, int capacity, int row, int key) {
    return lyr::GetDrumNameText(key, text, capacity, row);
}

void CMidDoc::ConsoleRefresh(int /*first*/, int kind, int /*column*/, int track, int slot) {
    // The rows of the track hear of the change (a slot's new key, new
    // instrument names), then every row shows its channel key again.
    MidiDocumentCalls().ConsoleRefreshRows(kind, track, slot);
    ConsoleUpdateRows(kAllChannels, 0, 14);
}

}  // namespace lyr
