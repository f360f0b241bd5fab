/*
 * Shows one slot of a track as a line of controls and carries edits on to the channel table, the
 * song, a linked score and the timer module. Create builds and fills the controls; OnControl
 * receives their notifications and picks a setter, which changes the table entry, then the song or
 * score, has the affected rows reread the document and sends MIDI words. Refresh goes the other
 * way, from document to controls. m_key, the port and channel of the slot, must follow the track's
 * m_awRoutes. A shared list of living rows lets the free functions at the end reach them.
 */
#include "midi/views/console/ConsoleTrackRow.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <bit>

#include "app/console/ColorLabel.h"
#include "app/console/ControlNotify.h"
#include "app/console/MCComboBox.h"
#include "app/console/MCScrollBar.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/TrackScoreSettings.h"
#include "midi/sequencer/ChannelWords.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/console/ConsoleButtons.h"
#include "midi/views/console/ConsoleScroll.h"
#include "midi/views/console/ConsoleSkin.h"
#include "midi/views/console/ConsoleWords.h"
#include "midi/views/controls/PortComboBox.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"

namespace lyr {
namespace {

// Bits of an entry's heldFlags. A held bit marks a value set from the console, which Create then
// keeps instead of reading the song's value at tick 0. The top bit is the mute and shares the
// byte, so edits must change single bits.
constexpr std::uint8_t kHeldProgram = 1;
constexpr std::uint8_t kHeldVolume = 2;
constexpr std::uint8_t kHeldPan = 4;
constexpr std::uint8_t kMuted = 0x80;
// Stands for no soloed key in m_wSoloKey and, passed to ConsoleUpdateRows, for rows of every key.
constexpr int kNoSolo = 4095;
constexpr int kPartColorMode = 2;

// Holds the living rows of all panels and documents, newest first, without owning them: the
// constructor enters a row and the destructor takes it out.
std::vector<CConsoleTrackRow*>& Rows() {
    static std::vector<CConsoleTrackRow*> rows;
    return rows;
}

// A cell of the row: the column's x and width, the row's top and bottom.
RECT Cell(const RECT& row, const ConsoleColumn& column) {
    return RECT{row.left + column.x, row.top, row.left + column.x + column.width, row.bottom};
}

// A rectangle of the height centred on the cell's middle line.
RECT Centred(const RECT& cell, int height) {
    const int middle = (cell.top + cell.bottom) / 2;
    return RECT{cell.left, middle - height / 2, cell.right, middle - height / 2 + height};
}

void Place(QWidget* widget, const RECT& rect) {
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Port n is the n-th enabled output device.
int DeviceOfPort(int port) {
    const std::uint8_t mask = GetMidiDeviceTables().outputMask;
    int seen = 0;
    for (int device = 0; device < 8; ++device) {
        if ((mask >> device & 1u) == 0) continue;
        // With mask 0b1101 the ports 0, 1 and 2 are devices 0, 2 and 3. A port with no device of
        // its own falls out of the loop and gets device 0.
        if (seen++ == port) return device;
    }
    return 0;
}

int PortOfDevice(int device) {
    const std::uint8_t mask = GetMidiDeviceTables().outputMask;
    // The reverse count, of enabled devices below this one: with mask 0b1101, device 3 has devices
    // 0 and 2 below it and is port 2.
    return std::popcount(static_cast<unsigned>(mask & ((1u << device) - 1u)));
}

// The Instrument Name at tick 0 that a Channel Prefix of the slot leads.
std::string SlotInstrumentName(const CMidiTrack& track, int slot) {
    // Walks the events at tick 0 and remembers whether the last Channel Prefix named this slot. A
    // prefix for another slot clears the flag, so an Instrument Name that follows it is passed
    // over, as is one with no prefix before it.
    MidiNode pos = track.m_objects.Head();
    bool prefixed = false;
    while (CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->GetAbsTime() > 0) break;
        const auto* meta = dynamic_cast<const CMetaEvent*>(event);
        if (!meta) continue;
        const std::uint8_t* data = meta->GetData();
        const std::size_t length = meta->m_data.Length();
        if (meta->m_byMetaType == CMetaEvent::kChannelPrefix) {
            prefixed = length >= 1 && data && data[0] == slot;
        } else if (meta->m_byMetaType == CMetaEvent::kInstrumentName && prefixed) {
            return std::string(reinterpret_cast<const char*>(data), length);
        }
    }
    return {};
}

}  // namespace

const std::vector<CConsoleTrackRow*>& CConsoleTrackRow::AllRows() { return Rows(); }

int CConsoleTrackRow::ScrollStep(int value, int code, int thumb) { return ConsoleScrollStep(value, code, thumb, 0, 127); }

CConsoleTrackRow::CConsoleTrackRow(CMidDoc& document, CWnd& panel, int track, int slot)
    : m_doc(document), m_panel(panel), m_track(track), m_slot(slot) {
    Rows().insert(Rows().begin(), this);
}

CConsoleTrackRow::~CConsoleTrackRow() {
    DestroyControls();
    std::erase(Rows(), this);
}

CMidiTrack* CConsoleTrackRow::OwnTrack() const {
    return m_track >= 0 && static_cast<std::size_t>(m_track) < m_doc.m_Song.m_tracks.size()
               ? m_doc.m_Song.m_tracks[static_cast<std::size_t>(m_track)]
               : nullptr;
}

MidiChannelEntry* CConsoleTrackRow::Entry(int key) const { return m_doc.ChannelEntry(key); }

bool CConsoleTrackRow::PlayerPlays() const { return m_doc.Transport().Player().IsPlaying(); }

void CConsoleTrackRow::Send(std::uint32_t word) const { m_doc.TimerMidiMessage(word, 0); }

void CConsoleTrackRow::SendFlags(int key) const {
    if (const MidiChannelEntry* entry = Entry(key)) Send(ChannelFlagsWord(key, entry->heldFlags));
}

QString CConsoleTrackRow::Name() const { return m_name ? m_name->text() : QString(); }

// Null for a column without a widget, and also once DestroyControls has run. m_portPicker is left
// out, since it only supplies the port texts, so Move and MoveAcross do not touch it.
QWidget* CConsoleTrackRow::Control(int column) const {
    switch (column) {
    case kTrackNumber: return m_number;
    case kSwatch: return m_swatch;
    case kName: return m_name;
    case kChannel: return m_channel;
    case kPort: return m_port;
    case kLock: return m_lockToggle;
    case kProgram: return m_programs;
    case kMute: return m_muteToggle;
    case kSolo: return m_soloToggle;
    case kVolume: return m_volumeBar;
    case kVolumeText: return m_volumeText;
    case kPan: return m_panBar;
    case kPanText: return m_panText;
    case kTransposition: return m_transpose;
    default: return nullptr;
    }
}

std::string CConsoleTrackRow::PartName() const {
    const CMidiTrack* track = OwnTrack();
    if (!track) return {};
    std::string name = SlotInstrumentName(*track, m_slot);
    if (name.empty()) track->FormatTrackName(name, 64, CMidiTrack::kLabelName);
    if (name.empty()) track->FormatTrackName(name, 64, CMidiTrack::kLabelWord | CMidiTrack::kLabelNumber);
    return name;
}

// A key holds the channel in its low 4 bits and the port in the 5 above: key 25 is port 1, channel
// 9, both counted from 0. The instrument set's mask has one bit per channel.
bool CConsoleTrackRow::DrumChannel(int key) const {
    const MidiChannelEntry* entry = Entry(key);
    const MidiInstrumentSet set = m_doc.GetInstrumentSet(key >> 4 & 31, entry ? entry->instrumentSet : 0);
    return (set.drumChannels >> (key & 15) & 1u) != 0;
}

// The order matters: the key and voice entry are read before the controls use them, the song's
// values enter the table before Refresh shows the table, and the program list is filled before
// Refresh selects in it. With readSong false the table is shown as it stands.
void CConsoleTrackRow::Create(const RECT& rect, UINT firstId, const Layout& layout, bool readSong) {
    m_rect = rect;
    m_firstId = firstId;
    CMidiTrack* track = OwnTrack();
    if (track) {
        m_key = track->m_awRoutes[static_cast<std::size_t>(m_slot)];
        // The low byte of a voice key is the voice; 255 means none, and then, as for slots past
        // kMaxVoiceKeys, the slot number serves instead.
        const int voice = m_slot < CMidiTrack::kMaxVoiceKeys ? track->m_awVoiceKeys[static_cast<std::size_t>(m_slot)] & 0xFF : 255;
        m_voiceEntry = voice == 255 ? m_slot : voice;
    }
    m_doc.GetSoloChannel();
    QWidget* parent = m_panel.GetWidget();
    const QFont font = parent->font();
    const int height = rect.bottom - rect.top;
    const auto id = [this](int column) { return m_firstId + static_cast<UINT>(column); };
    const auto label = [&](int column, Qt::Alignment align) {
        auto* text = new QLabel(parent);
        RECT cell = Cell(rect, layout[static_cast<std::size_t>(column)]);
        cell.top += 2;
        Place(text, cell);
        text->setAlignment(align | Qt::AlignTop);
        text->setFont(font);
        SetDlgItemID(text, id(column));
        text->show();
        return text;
    };
    const auto combo = [&](int column) {
        auto* list = new CMCComboBox;
        list->Create(WS_CHILD | WS_VISIBLE, Centred(Cell(rect, layout[static_cast<std::size_t>(column)]), height * 4 / 5),
                     &m_panel, id(column));
        list->SetFont(font);
        return list;
    };
    const auto toggle = [&](int column, QColor lit) {
        auto* button = new ConsoleToggle(lit);
        const RECT cell = Cell(rect, layout[static_cast<std::size_t>(column)]);
        const int side = std::min(cell.right - cell.left, cell.bottom - cell.top);
        const int left = (cell.left + cell.right - side) / 2;
        const int top = (cell.top + cell.bottom - side) / 2;
        button->Create("", WS_CHILD | WS_VISIBLE, RECT{left, top, left + side, top + side}, &m_panel, id(column));
        return button;
    };
    const auto bar = [&](int column) {
        const RECT cell = Centred(Cell(rect, layout[static_cast<std::size_t>(column)]), (height * 7 + 4) / 8);
        auto* scroll = new CMCScrollBar(WS_CHILD | WS_VISIBLE, cell.left, cell.top, cell.right, cell.bottom, &m_panel, id(column));
        scroll->SetBitmaps(kConsoleScrollTrack, kConsoleScrollThumb, 3, 0, cell.right - cell.left - 3, cell.bottom - cell.top);
        scroll->SetScrollRange(0, 127);
        return scroll;
    };

    m_number = label(kTrackNumber, Qt::AlignRight);
    m_swatch = new CMCColorLabel;
    m_swatch->Create(m_doc.m_bLinked ? m_voiceEntry : m_slot, track ? track->GetColor(m_slot) : 0,
                     Cell(rect, layout[kSwatch]), &m_panel, id(kSwatch));
    m_name = new QLineEdit(parent);
    {
        RECT cell = Cell(rect, layout[kName]);
        cell.top += 2;
        cell.bottom = std::max(cell.top + 14, cell.bottom - 2);
        Place(m_name, cell);
    }
    m_name->setFont(font);
    SetDlgItemID(m_name, id(kName));
    // Turns Qt's signal into the WM_COMMAND that the panel routes by id. m_firstId is read when
    // the signal fires, so the id is right even after Move has renumbered the row.
    QObject::connect(m_name, &QLineEdit::editingFinished, m_name, [this] {
        m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_firstId + kName), kNameEditDone), 0);
    });
    m_name->show();
    m_channel = combo(kChannel);
    for (int channel = 1; channel <= 16; ++channel) m_channel->AddString(QString::asprintf("%2d", channel));
    m_portPicker = new CMidPortComboBox;
    m_portPicker->Setup(RECT{0, 0, 10, 10}, &m_panel, 0, false, 0, false, false);
    m_port = combo(kPort);
    m_lockToggle = toggle(kLock, QColor(240, 200, 60));
    m_lockToggle->setVisible(m_doc.m_bLinked);
    m_programs = combo(kProgram);
    m_muteToggle = toggle(kMute, QColor(230, 70, 60));
    m_soloToggle = toggle(kSolo, QColor(90, 210, 90));
    m_volumeBar = bar(kVolume);
    m_volumeText = label(kVolumeText, Qt::AlignRight);
    m_panBar = bar(kPan);
    m_panText = label(kPanText, Qt::AlignRight);
    m_transpose = combo(kTransposition);
    // Runs from 24 down to -24, so a value t sits at index 24 - t, which Refresh relies on: -5 is
    // at index 29. The value itself is kept as item data and passes through intptr_t both ways to
    // keep its sign.
    for (int t = 24; t >= -24; --t) {
        const int index = m_transpose->AddString(QString::number(t));
        m_transpose->SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(t)));
    }

    // Program, volume and pan: the song's at tick 0 unless the channel holds its own.
    if (MidiChannelEntry* entry = Entry(m_key)) {
        const auto key = static_cast<std::uint16_t>(m_key);
        if (readSong && (entry->heldFlags & kHeldProgram) == 0) {
            if (const auto* change = dynamic_cast<const CProgramChangeEvent*>(m_doc.m_Song.FindLatestProgram(key, 0)))
                entry->program = change->Program();
        }
        // Puts the song's latest controller value at tick 0 in the given field. Held values stay,
        // and so does the table's value when the song has no such event.
        const auto controller = [&](int MidiChannelEntry::*field, std::uint8_t held, std::uint8_t number) {
            if (!readSong || (entry->heldFlags & held) != 0) return;
            if (const auto* change =
                    dynamic_cast<const CControlChangeEvent*>(m_doc.m_Song.FindLatestController(number, key, 0)))
                entry->*field = change->Value();
        };
        controller(&MidiChannelEntry::volume, kHeldVolume, 7);
        controller(&MidiChannelEntry::pan, kHeldPan, 10);
    }
    m_volume = -1;
    m_pan = -1;
    FillPrograms();
    Refresh(0, kColumns - 1);
    m_volumeText->setText(QString::asprintf("%3d", m_volume));
}

void CConsoleTrackRow::DestroyControls() {
    const auto destroy = [](auto& pointer) {
        delete pointer.data();
        pointer = nullptr;
    };
    destroy(m_number);
    destroy(m_swatch);
    destroy(m_name);
    destroy(m_channel);
    destroy(m_port);
    destroy(m_portPicker);
    destroy(m_lockToggle);
    destroy(m_programs);
    destroy(m_muteToggle);
    destroy(m_soloToggle);
    destroy(m_volumeBar);
    destroy(m_volumeText);
    destroy(m_panBar);
    destroy(m_panText);
    destroy(m_transpose);
}

// Shifts the row by dy and its ids by idDelta, which may be negative. The combo boxes are asked
// first because they take a new id through SetId; other CWnd controls and plain Qt widgets each
// have their own call. m_firstId changes only after the loop, since each new id is counted from
// the old one.
void CConsoleTrackRow::Move(int dy, int idDelta) {
    for (int column = 0; column < kColumns; ++column) {
        QWidget* control = Control(column);
        if (!control) continue;
        control->move(control->x(), control->y() + dy);
        const UINT id = m_firstId + static_cast<UINT>(column + idDelta);
        if (auto* list = dynamic_cast<CMCComboBox*>(control)) {
            list->SetId(id);
        } else if (CWnd* window = CWnd::FromWidget(control)) {
            window->SetDlgCtrlID(id);
        } else {
            SetDlgItemID(control, id);
        }
    }
    m_rect.top += dy;
    m_rect.bottom += dy;
    m_firstId = static_cast<UINT>(static_cast<int>(m_firstId) + idDelta);
}

void CConsoleTrackRow::MoveAcross(int dx) {
    for (int column = 0; column < kColumns; ++column) {
        if (QWidget* control = Control(column)) control->move(control->x() + dx, control->y());
    }
    m_rect.left += dx;
    m_rect.right += dx;
}

void CConsoleTrackRow::SetBand(COLORREF colour) {
    m_band = colour;
    for (QWidget* text : {static_cast<QWidget*>(m_number.data()), static_cast<QWidget*>(m_volumeText.data()),
                          static_cast<QWidget*>(m_panText.data())}) {
        if (text) text->update();
    }
    if (m_volumeBar) m_volumeBar->SetBackgroundColor(colour);
    if (m_panBar) m_panBar->SetBackgroundColor(colour);
}

void CConsoleTrackRow::LockTransposition(bool lock) {
    if (m_transpose) m_transpose->setEnabled(!lock);
}

// The list has exactly 128 entries, so the index is the program number. ResetContent drops the
// selection, which is put back at the end. A drum channel lists drum names, and an unnamed one
// shows its number counted from 1: program 4 becomes "- 5 -".
void CConsoleTrackRow::FillPrograms() {
    if (!m_programs) return;
    const int selected = m_programs->GetCurSel();
    m_programs->ResetContent();
    const MidiChannelEntry* entry = Entry(m_key);
    const int port = m_key >> 4 & 31;
    const int set = entry ? entry->instrumentSet : 0;
    const bool drums = DrumChannel(m_key);
    for (int program = 0; program < 128; ++program) {
        std::string name;
        if (drums) {
            m_doc.GetDrumName(name, 64, program, port, set);
            if (name.empty()) name = "- " + std::to_string(program + 1) + " -";
        } else {
            m_doc.GetInstrumentName(name, 64, program, port, set);
        }
        m_programs->AddString(QString::fromStdString(name));
    }
    m_programs->SetCurSel(selected);
}

void CConsoleTrackRow::FillPorts() {
    if (!m_portPicker || !m_port) return;
    m_portPicker->Fill();
    m_port->ResetContent();
    for (int i = 0; i < m_portPicker->count(); ++i) m_port->AddString(m_portPicker->itemText(i));
    m_port->SetCurSel(PortOfDevice(DeviceOfPort(m_key >> 4 & 31)));
}

void CConsoleTrackRow::ShowVolume(bool changed) {
    if (!changed || !m_volumeBar) return;
    m_volumeBar->SetScrollPos(m_volume);
    m_volumeText->setText(QString::number(m_volume));
}

void CConsoleTrackRow::ShowPan(bool changed) {
    if (!changed || !m_panBar) return;
    m_panBar->SetScrollPos(m_pan);
    // The text counts from the centre: pan 64 shows 0, pan 0 shows -64 and pan 127 shows 63.
    m_panText->setText(QString::number(m_pan - 64));
}

// Copies document values into the row and its controls for the columns from firstColumn to
// lastColumn, and writes nothing back. It does nothing before Create or after DestroyControls, for
// which the test of m_number stands in.
void CConsoleTrackRow::Refresh(int firstColumn, int lastColumn) {
    CMidiTrack* track = OwnTrack();
    if (!track || !m_number) return;
    const auto inRange = [&](int column) { return column >= firstColumn && column <= lastColumn; };
    const MidiChannelEntry* entry = Entry(m_key);
    if (inRange(kTrackNumber)) m_number->setText(QString::number(m_track));
    if (inRange(kSwatch)) m_swatch->SetColor(track->GetColor(m_slot));
    if (inRange(kName)) {
        m_nameCopy = PartName();
        m_name->setText(QString::fromStdString(m_nameCopy));
    }
    // The channel step must come before the value columns: it takes the key from the track's route
    // and fetches that key's entry. A range that starts after kChannel uses the key the row
    // already has.
    if (inRange(kChannel)) {
        const int key = track->m_awRoutes[static_cast<std::size_t>(m_slot)];
        if (key != m_key) m_key = key;
        if (m_channel->GetCurSel() != (m_key & 15)) m_channel->SetCurSel(m_key & 15);
        entry = Entry(m_key);
    }
    if (inRange(kPort)) FillPorts();
    if (inRange(kLock)) m_lockToggle->SetToggle(m_lock);
    if (inRange(kProgram) && entry) {
        // Values outside 0 to 127 count as unset and show a default: program 0 here, volume 100
        // and pan 64 below. The table itself is not corrected.
        const int program = entry->program < 0 || entry->program > 127 ? 0 : entry->program;
        m_program = program;
        if (m_programs->GetCurSel() != program) m_programs->SetCurSel(program);
    }
    if (inRange(kMute) && entry) {
        m_mute = (entry->heldFlags & kMuted) != 0;
        m_muteToggle->SetToggle(m_mute);
    }
    if (inRange(kSolo)) {
        m_solo = m_doc.m_wSoloKey != kNoSolo && m_key == m_doc.m_wSoloKey;
        m_soloToggle->SetToggle(m_solo);
    }
    if (inRange(kVolume) && entry) {
        const int volume = entry->volume < 0 || entry->volume > 127 ? 100 : entry->volume;
        const bool changed = volume != m_volume;
        m_volume = volume;
        ShowVolume(changed);
    }
    if (inRange(kPan) && entry) {
        const int pan = entry->pan < 0 || entry->pan > 127 ? 64 : entry->pan;
        const bool changed = pan != m_pan;
        m_pan = pan;
        ShowPan(changed);
    }
    if (inRange(kTransposition) && entry) {
        m_transposition = static_cast<std::int8_t>(entry->scoreTranspose);
        m_transpose->SetCurSel(24 - std::clamp(m_transposition, -24, 24));
    }
}

void CConsoleTrackRow::OnNotify(int code) {
    switch (static_cast<UINT>(code)) {
    case 9:
    case 10: FillPrograms(); break;
    case 13: {
        const CMidiTrack* track = OwnTrack();
        if (!track) return;
        // The route was changed elsewhere. The row adopts the new key, tells the timer module if
        // it differs, which takes both keys, and hands the score the port only.
        const int oldKey = m_key;
        m_key = track->m_awRoutes[static_cast<std::size_t>(m_slot)];
        if (oldKey != m_key) Send(KeyMovedWord(oldKey, m_key));
        Refresh(kChannel, kPort);
        TrackScoreSettings values;
        values.port = static_cast<std::int8_t>(m_key >> 4 & 31);
        WriteToScore(values);
        break;
    }
    case 26: m_nameCopy = PartName(); break;
    default: break;
    }
}

// Does nothing without a linked score. The caller sets the fields it wants to change; this adds
// the address: score part, part and voice. The voice is the low two bits of m_voiceEntry, so entry
// 6 is voice 2.
void CConsoleTrackRow::WriteToScore(const TrackScoreSettings& values) {
    if (!m_doc.m_bLinked) return;
    TrackScoreSettings settings = values;
    int scorePart = 0;
    const int part = m_doc.StaffVoiceFromTrack(m_track, &scorePart, nullptr);
    settings.scorePart = scorePart;
    settings.part = part;
    settings.voice = m_voiceEntry & 3;
    m_doc.ApplyTrackSettingsToScore(settings);
}

// Entry point for the notifications the panel routes here. The key is read from the track again
// first, as the route may have changed since the last refresh, and the setters rely on it and on a
// track that exists. A combo box with nothing selected gives a negative index and is ignored.
void CConsoleTrackRow::OnControl(int column, int code, int value, bool writeVolume) {
    CMidiTrack* track = OwnTrack();
    if (!track) return;
    const int routed = track->m_awRoutes[static_cast<std::size_t>(m_slot)];
    if (routed != m_key) m_key = routed;
    const bool wasModified = m_doc.IsModified();
    switch (column) {
    case kSwatch: ClickSwatch(); break;
    case kName:
        if (code == kNameEditDone) Rename();
        break;
    case kChannel:
        // Only the channel bits are replaced: key 25 with entry 2 chosen gives 16 | 2 = 18. The
        // port case below keeps the channel instead: key 25 with port 2 gives 9 | 32 = 41.
        if (code == CBN_SELCHANGE && m_channel->GetCurSel() >= 0) ChangeKey((m_key & ~15) | m_channel->GetCurSel(), false);
        break;
    case kPort:
        if (code == CBN_SELCHANGE && m_port->GetCurSel() >= 0) ChangeKey((m_key & 15) | (m_port->GetCurSel() << 4), true);
        break;
    case kLock:
        if (code == BN_CLICKED && m_lockToggle->GetToggle() != m_lock) {
            m_lock = m_lockToggle->GetToggle();
            TrackScoreSettings values;
            values.active = m_lock ? 1 : 0;
            WriteToScore(values);
        }
        break;
    case kProgram:
        if (code == CBN_SELCHANGE && m_programs->GetCurSel() >= 0) SetProgram(m_programs->GetCurSel());
        break;
    case kMute:
        if (code == BN_CLICKED) SetMute(m_muteToggle->GetToggle());
        break;
    case kSolo:
        if (code == BN_CLICKED) SetSolo(m_soloToggle->GetToggle());
        break;
    case kVolume: SetVolume(code, value, writeVolume); break;
    case kPan: SetPan(code, value); break;
    case kTransposition:
        if (code == CBN_SELCHANGE && m_transpose->GetCurSel() >= 0)
            SetTransposition(static_cast<int>(static_cast<std::intptr_t>(m_transpose->GetItemData(m_transpose->GetCurSel()))));
        break;
    default: break;
    }
    // In a linked document the change belongs to the score, so a modified mark set on the way is
    // taken back; a document that was modified before stays so.
    if (m_doc.m_bLinked && !wasModified) m_doc.SetModifiedFlag(false);
}

namespace {

// The default chooser declines, so a click on the swatch changes nothing until a real one is put
// in the slot.
bool NoColourChosen(COLORREF& /*colour*/) { return false; }

}  // namespace

HookSlot<ConsoleColourChooser>& ConsoleColourSlot() {
    static HookSlot<ConsoleColourChooser> slot(&NoColourChosen);
    return slot;
}

void CConsoleTrackRow::ClickSwatch() {
    // Only a score's parts in the Part/Color mode carry colours of their own.
    if (!m_doc.m_bLinked || m_doc.GetColorMode() != kPartColorMode) {
        ShowMessage(Message{std::string(kCaptionError), kNoColorChange, MsgIcon::Stop, MsgButtons::Ok});
        return;
    }
    const CMidiTrack* track = OwnTrack();
    // The swatch shows the colour of the score instrument the slot plays.
    if (!track || m_slot >= track->m_nVoiceKeyCount) return;
    // The high byte of a voice key is the instrument: 0x0302 gives 3. A value of 255 is passed on
    // as part 0.
    const int instrument = track->m_awVoiceKeys[static_cast<std::size_t>(m_slot)] >> 8;
    COLORREF colour = track->GetColor(m_slot);
    if (!ConsoleColourSlot().Get()(colour)) return;
    if (m_doc.SetPartColor(instrument == 255 ? 0 : instrument, colour)) ConsoleUpdateRows(kNoSolo, kSwatch, kSwatch);
}

// The edit field also reports the end of editing when it loses the focus, so a text equal to
// m_nameCopy is dropped here. values.name points into the local string, which has to live until
// WriteToScore returns.
void CConsoleTrackRow::Rename() {
    std::string name = m_name->text().toStdString();
    if (name == m_nameCopy) return;
    if (m_doc.m_bLinked && name.size() > kScorePartNameLength) name.resize(kScorePartNameLength);
    TrackScoreSettings values;
    values.name = name.c_str();
    WriteToScore(values);
    CMidiTrack* track = OwnTrack();
    // A score's part is the whole track: every row of it takes the name.
    for (CConsoleTrackRow* row : Rows()) {
        if (row->m_track != m_track || (!m_doc.m_bLinked && row != this)) continue;
        track->SetInstrument(static_cast<std::uint8_t>(row->m_slot), &name, static_cast<std::uint8_t>(row->m_program), false);
    }
    for (CConsoleTrackRow* row : Rows()) {
        if (&row->m_doc == &m_doc && row->m_track == m_track) row->Refresh(kName, kName);
    }
    if (!m_doc.m_bLinked) m_doc.SetModifiedFlag(true);
}

// Moves the slot to another port and channel. If the target is not in use yet, it takes over this
// row's sound; otherwise the target keeps its sound and the row shows that instead.
void CConsoleTrackRow::ChangeKey(int newKey, bool portChanged) {
    if (newKey == m_key || newKey < 0 || newKey >= CMidDoc::kChannelKeys) return;
    const int oldKey = m_key;
    CMidiTrack* track = OwnTrack();
    MidiChannelEntry* from = Entry(oldKey);
    MidiChannelEntry* to = Entry(newKey);
    if (!from || !to) return;
    const bool wasDrums = DrumChannel(oldKey);
    // Counted before the route is written below, as afterwards this slot would itself count as a
    // use.
    if (m_doc.CountChannelUses(static_cast<std::uint16_t>(newKey)) == 0) {
        // A free channel takes the row's sound along.
        to->program = m_program;
        to->volume = m_volume;
        to->pan = m_pan;
        Send(ChannelKeyWord(newKey, 0xC0, static_cast<std::uint32_t>(m_program), 0));
        Send(ChannelKeyWord(newKey, 0xB0, 7, static_cast<std::uint32_t>(m_volume)));
        Send(ChannelKeyWord(newKey, 0xB0, 10, static_cast<std::uint32_t>(m_pan)));
        to->heldFlags = from->heldFlags;
        SendFlags(newKey);
        if (portChanged) {
            to->scoreTranspose = from->scoreTranspose;
            Send(ChannelTransposeWord(newKey, static_cast<std::int8_t>(to->scoreTranspose)));
        }
    }
    track->m_awRoutes[static_cast<std::size_t>(m_slot)] = static_cast<std::uint16_t>(newKey);
    m_key = newKey;
    TrackScoreSettings values;
    values.channel = static_cast<std::int8_t>(newKey & 15);
    if (portChanged) values.port = static_cast<std::int8_t>(newKey >> 4 & 31);
    WriteToScore(values);
    // Rereads the row from the new key's entry, which brings in the target's program, volume, pan
    // and transposition when it was already in use.
    UpdateRowsOfSlot(m_track, m_slot, kNameCopy, kTransposition);
    Send(KeyMovedWord(oldKey, newKey));
    // Drum and melodic channels name their programs differently, so the list is rebuilt when the
    // move crosses between them.
    if (wasDrums != DrumChannel(newKey)) FillPrograms();
    m_doc.Transport().Recorder().SelectTargetTrack();
    // A solo belongs to a key, and this row has just left it, so the solo is ended for the whole
    // document.
    if (oldKey == m_doc.m_wSoloKey) {
        m_doc.UnmuteAllChannels();
        m_doc.m_wSoloKey = kNoSolo;
        ConsoleUpdateRows(kNoSolo, kMute, kSolo);
    }
    if (!m_doc.m_bLinked) m_doc.SetModifiedFlag(true);
}

// There are three cases. With a linked score the value is held, written into the song at tick 0
// within an undo group and passed to the score. While the player runs it is only held, and the
// song's events stay untouched. Otherwise it is written to the song within an undo group.
// SetVolume and SetPan follow the same pattern, but write a linked song without an undo group.
void CConsoleTrackRow::SetProgram(int program) {
    MidiChannelEntry* entry = Entry(m_key);
    if (!entry) return;
    m_program = program;
    entry->program = program;
    const auto key = static_cast<std::uint16_t>(m_key);
    if (m_doc.m_bLinked) {
        entry->heldFlags |= kHeldProgram;
        m_doc.BeginUndoGroup(0);
        m_doc.m_Song.SetProgramForKey(key, 0, static_cast<std::uint8_t>(program));
        m_doc.EndUndoGroup(0);
        TrackScoreSettings values;
        values.program = static_cast<std::uint8_t>(program);
        WriteToScore(values);
    } else if (PlayerPlays()) {
        entry->heldFlags |= kHeldProgram;
        m_doc.SetModifiedFlag(true);
    } else {
        m_doc.BeginUndoGroup(0);
        m_doc.m_Song.SetProgramForKey(key, 0, static_cast<std::uint8_t>(program));
        m_doc.EndUndoGroup(0);
        m_doc.SetModifiedFlag(true);
    }
    ConsoleUpdateRows(m_key, kProgram, kProgram);
    // Controller 123 turns all notes off, so no note sounds on across the change of program.
    Send(ChannelKeyWord(m_key, 0xB0, 123, 0));
    Send(ChannelKeyWord(m_key, 0xC0, static_cast<std::uint32_t>(program), 0));
    SendFlags(m_key);
}

void CConsoleTrackRow::SetMute(bool mute) {
    MidiChannelEntry* entry = Entry(m_key);
    if (!entry || mute == m_mute) return;
    m_mute = mute;
    entry->heldFlags = static_cast<std::uint8_t>(mute ? entry->heldFlags | kMuted : entry->heldFlags & ~kMuted);
    TrackScoreSettings values;
    values.mute = mute ? 1 : 0;
    WriteToScore(values);
    m_doc.GetSoloChannel();
    Send(ChannelKeyWord(m_key, 0xB0, 123, 0));
    SendFlags(m_key);
    ConsoleUpdateRows(kNoSolo, kMute, kSolo);
}

// m_wSoloKey holds one key for the document, so soloing this row ends any other solo. That changes
// the lamps of other rows, hence the refresh of every row's mute and solo.
void CConsoleTrackRow::SetSolo(bool solo) {
    if (solo == m_solo) return;
    m_solo = solo;
    if (solo) {
        m_doc.SoloChannel(static_cast<std::uint16_t>(m_key));
    } else {
        m_doc.m_wSoloKey = kNoSolo;
        m_doc.UnmuteAllChannels();
    }
    TrackScoreSettings values;
    values.selectedChannel = solo ? 1 : 0;
    WriteToScore(values);
    ConsoleUpdateRows(kNoSolo, kMute, kSolo);
}

// With write false the new volume is shown, stored in the table and sent, but kept out of the
// song, the score and the held flags. Page down from 120 gives 130, which is cut to 127.
void CConsoleTrackRow::SetVolume(int code, int thumb, bool write) {
    MidiChannelEntry* entry = Entry(m_key);
    if (!entry) return;
    m_volume = ScrollStep(m_volume, code, thumb);
    entry->volume = m_volume;
    ShowVolume(true);
    const auto key = static_cast<std::uint16_t>(m_key);
    if (write) {
        if (m_doc.m_bLinked) {
            entry->heldFlags |= kHeldVolume;
            m_doc.m_Song.SendControllerToKey(key, 0, 7, static_cast<std::uint8_t>(m_volume));
            TrackScoreSettings values;
            values.volume = static_cast<std::uint8_t>(m_volume);
            WriteToScore(values);
        } else if (PlayerPlays()) {
            entry->heldFlags |= kHeldVolume;
            m_doc.SetModifiedFlag(true);
        } else {
            m_doc.BeginUndoGroup(0);
            m_doc.m_Song.SendControllerToKey(key, 0, 7, static_cast<std::uint8_t>(m_volume));
            m_doc.EndUndoGroup(0);
            m_doc.SetModifiedFlag(true);
        }
    }
    ConsoleUpdateRows(m_key, kVolume, kVolumeText);
    Send(ChannelKeyWord(m_key, 0xB0, 7, static_cast<std::uint32_t>(m_volume)));
    SendFlags(m_key);
}

void CConsoleTrackRow::SetPan(int code, int thumb) {
    MidiChannelEntry* entry = Entry(m_key);
    if (!entry) return;
    m_pan = ScrollStep(m_pan, code, thumb);
    entry->pan = m_pan;
    ShowPan(true);
    const auto key = static_cast<std::uint16_t>(m_key);
    if (m_doc.m_bLinked) {
        entry->heldFlags |= kHeldPan;
        m_doc.m_Song.SendControllerToKey(key, 0, 10, static_cast<std::uint8_t>(m_pan));
        TrackScoreSettings values;
        // The score counts pan from the centre, so 64 goes out as 0, while the song's controller
        // 10 takes the plain 0 to 127.
        values.pan = static_cast<std::int8_t>(m_pan - 64);
        WriteToScore(values);
    } else if (PlayerPlays()) {
        entry->heldFlags |= kHeldPan;
        m_doc.SetModifiedFlag(true);
    } else {
        m_doc.BeginUndoGroup(0);
        m_doc.m_Song.SendControllerToKey(key, 0, 10, static_cast<std::uint8_t>(m_pan));
        m_doc.EndUndoGroup(0);
        m_doc.SetModifiedFlag(true);
    }
    ConsoleUpdateRows(m_key, kPan, kPanText);
    Send(ChannelKeyWord(m_key, 0xB0, 10, static_cast<std::uint32_t>(m_pan)));
    SendFlags(m_key);
}

// Only the table and a linked score take the value; the song's events are not changed and no held
// flag is set. All notes go off before the new value is sent, as they were started with the old
// transposition.
void CConsoleTrackRow::SetTransposition(int halftones) {
    MidiChannelEntry* entry = Entry(m_key);
    if (!entry) return;
    m_transposition = halftones;
    entry->scoreTranspose = halftones;
    TrackScoreSettings values;
    values.transposition = static_cast<std::int8_t>(halftones);
    WriteToScore(values);
    ConsoleUpdateRows(m_key, kTransposition, kTransposition);
    Send(ChannelKeyWord(m_key, 0xB0, 123, 0));
    Send(ChannelTransposeWord(m_key, halftones));
}

// Sends the row's own copies, not the table's values, except for the flags, which come from the
// entry. Nothing in the document changes.
void CConsoleTrackRow::Resend() {
    if (!OwnTrack()) return;
    Send(ChannelKeyWord(m_key, 0xB0, 7, static_cast<std::uint32_t>(m_volume)));
    Send(ChannelKeyWord(m_key, 0xB0, 10, static_cast<std::uint32_t>(m_pan)));
    Send(ChannelTransposeWord(m_key, m_transposition));
    Send(ChannelKeyWord(m_key, 0xC0, static_cast<std::uint32_t>(m_program), 0));
    SendFlags(m_key);
}

void ConsoleUpdateRows(int key, int firstColumn, int lastColumn) {
    // A refresh may rebuild rows: walk a copy.
    const std::vector<CConsoleTrackRow*> rows = Rows();
    for (CConsoleTrackRow* row : rows) {
        if (key == kNoSolo || row->Key() == key) row->Refresh(firstColumn, lastColumn);
    }
}

void UpdateRowsOfSlot(int track, int slot, int firstColumn, int lastColumn) {
    const std::vector<CConsoleTrackRow*> rows = Rows();
    for (CConsoleTrackRow* row : rows) {
        // Starts at kChannel at the latest, because that step of Refresh fetches the new key;
        // without it the value columns would show the old key's entry.
        if (row->Track() == track && row->Slot() == slot) row->Refresh(std::min(firstColumn, int{CConsoleTrackRow::kChannel}), lastColumn);
    }
}

void ConsoleNotifyRows(int code, int track, int slot) {
    const std::vector<CConsoleTrackRow*> rows = Rows();
    for (CConsoleTrackRow* row : rows) {
        // Track 127 stands for all tracks and slot 255 for all slots.
        if ((track == 127 || row->Track() == track) && (slot == 255 || row->Slot() == slot)) row->OnNotify(code);
    }
}

}  // namespace lyr
