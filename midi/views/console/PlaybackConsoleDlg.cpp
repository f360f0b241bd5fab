/*
 * Runs the console window: general volume by port, transposition, tempo, position, transport
 * buttons and a panel of track rows, all for the current MIDI document. InitValues loads
 * everything from the document; later changes arrive through OnTransportNotify, UpdatePosition and
 * UpdateTempo. User input enters by the handlers BuildControls installs, which send words with
 * TimerMidiMessage or call the transport. The document is looked up anew on each use and can be
 * null. BuildControls has to run before InitValues, which uses the controls without testing them.
 */
#include "midi/views/console/PlaybackConsoleDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <string>

#include "app/console/ControlNotify.h"
#include "app/console/MCComboBox.h"
#include "app/console/MCScrollBar.h"
#include "midi/document/MidDoc.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/sequencer/ChannelWords.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/views/console/ConsoleButtons.h"
#include "midi/views/console/ConsoleScroll.h"
#include "midi/views/console/ConsoleTempo.h"
#include "midi/views/console/ConsoleSkin.h"
#include "midi/views/console/ConsoleWords.h"
#include "midi/views/console/PlaybackConsole.h"
#include "midi/views/controls/PortComboBox.h"
#include "platform/core/KeyState.h"
#include "platform/ui/AppKeyboardHook.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/WorkArea.h"

namespace lyr {
namespace {

constexpr int kInitialHeight = 634;
// Height in pixels of the strip along the bottom edge where a press resizes the window instead of
// dragging it.
constexpr int kSizeEdge = 6;
constexpr int kHeadingsTop = 84;
constexpr int kPanelTop = 100;

struct Heading {
    const char* text;
    int column;
};

// The column headings over the rows' columns.
constexpr Heading kHeadings[] = {{"Track", CConsoleTrackRow::kTrackNumber}, {"Voice", CConsoleTrackRow::kSwatch},
                                 {"Part Name", CConsoleTrackRow::kName},    {"Chan/Port/Lock", CConsoleTrackRow::kChannel},
                                 {"Mute", CConsoleTrackRow::kMute},         {"Solo", CConsoleTrackRow::kSolo},
                                 {"Volume", CConsoleTrackRow::kVolume},     {"Pan", CConsoleTrackRow::kPan},
                                 {"Transp.", CConsoleTrackRow::kTransposition}};

QLabel* Text(QWidget* parent, const QString& text, QRect where, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(where);
    label->setAlignment(align);
    return label;
}

CMCScrollBar* Bar(CMCScrollBar* bar, CWnd& parent, QRect where, UINT id) {
    // QRect::right() and bottom() name the last pixel inside, while Create takes the edges just
    // past it: QRect(100, 7, 88, 13) is passed as 100, 7, 188, 20.
    bar->Create(WS_CHILD | WS_VISIBLE, where.left(), where.top(), where.right() + 1, where.bottom() + 1, &parent, id);
    bar->SetBitmaps(kConsoleScrollTrack, kConsoleScrollThumb, 0, 0, where.width(), where.height());
    return bar;
}

}  // namespace

CPlaybackConsoleDlg::CPlaybackConsoleDlg() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("PLAYBACK CONSOLE"));
    // The console's compact face: eight points, as its layout is measured.
    QFont face = font();
    face.setPointSize(8);
    setFont(face);
    // ClosePlaybackConsole deletes the dialog, so Qt must not do it as well when the window
    // closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CPlaybackConsoleDlg::~CPlaybackConsoleDlg() {
    // After ClosePlaybackConsole the shared pointer is already null and this does nothing; it
    // matters when the dialog is deleted some other way and the pointer would be left dangling.
    if (PlaybackConsole() == this) ClosePlaybackConsole(false);
}

CMidDoc* CPlaybackConsoleDlg::Document() const { return CMidDoc::GetCurrent(); }

bool CPlaybackConsoleDlg::OnInitDialog() {
    // While this is false, moveEvent does not overwrite the remembered position and
    // ShowTransportState does not resend the rows' settings.
    m_initialised = false;
    CDialog::OnInitDialog();
    resize(kWidth, kInitialHeight - 1);
    move(OpeningTopLeft());
    BuildControls();
    InitValues();
    m_initialised = true;
    return true;
}

void CPlaybackConsoleDlg::BuildControls() {
    MapMessage(WM_COMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
        const UINT id = LOWORD(wParam);
        // The four transport ids must be consecutive and in the order the buttons are created,
        // because BuildControls numbers them upward from kRewindId.
        if (id >= kRewindId && id <= kRecordId) OnTransportButton(id);
        if (id == kPortListId && HIWORD(wParam) == CBN_SELCHANGE) OnPortChosen();
        if (id == kTranspositionListId && HIWORD(wParam) == CBN_SELCHANGE) OnTranspositionChosen();
        return 0;
    });
    MapMessage(WM_HSCROLL, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const CWnd* bar = WindowFromParam(lParam);
        const int code = LOWORD(wParam);
        // Volume and tempo read the thumb as a signed 16-bit number. The position bar takes the
        // same bits unsigned, so that its thumb can use 0 to 65535 before OnPositionScroll scales
        // it up.
        const int thumb = static_cast<std::int16_t>(HIWORD(wParam));
        if (!bar) return 0;
        if (bar->GetDlgCtrlID() == kVolumeBarId) OnVolumeScroll(code, thumb);
        if (bar->GetDlgCtrlID() == kTempoBarId) OnTempoScroll(code, thumb);
        if (bar->GetDlgCtrlID() == kPositionBarId) OnPositionScroll(code, static_cast<std::uint16_t>(HIWORD(wParam)));
        return 0;
    });

    const int m = kMargin;
    Text(this, QStringLiteral("General Volume:"), QRect(m + 2, 6, 90, 16));
    m_volumeBar = Bar(new CMCScrollBar, *this, QRect(100, 7, 88, 13), kVolumeBarId);
    m_volumeText = Text(this, QStringLiteral("100%"), QRect(192, 6, 40, 16));
    Text(this, QStringLiteral("of MIDI port:"), QRect(236, 6, 72, 16));
    // Supplies the port names and device numbers that RefillPorts copies to m_portList; the user's
    // choice is read from that second list.
    m_portPicker = new CMidPortComboBox;
    m_portPicker->Setup(RECT{0, 0, 10, 10}, this, kConsoleAllDevices, false, 2 * kPortListId + 40, true, false);
    m_portList = new CMCComboBox;
    m_portList->Create(WS_CHILD | WS_VISIBLE, RECT{310, 6, 400, 20}, this, kPortListId);
    m_left = new QCheckBox(QStringLiteral("L"), this);
    m_right = new QCheckBox(QStringLiteral("R"), this);
    // Though hidden, the boxes hold the sides that UpdateVolumeDisplay and SetGeneralVolume read,
    // so they start ticked to mean both.
    for (QCheckBox* side : {m_left.data(), m_right.data()}) {
        side->setChecked(true);
        side->hide();
    }
    Text(this, QStringLiteral("General transposition by:"), QRect(m + 2, 34, 140, 16));
    m_transposeList = new CMCComboBox;
    m_transposeList->Create(WS_CHILD | WS_VISIBLE, RECT{150, 34, 190, 48}, this, kTranspositionListId);
    Text(this, QStringLiteral("halftones"), QRect(196, 34, 60, 16));
    Text(this, QStringLiteral("Tempo:"), QRect(262, 34, 44, 16));
    m_tempoBar = Bar(new CMCScrollBar, *this, QRect(306, 35, 88, 13), kTempoBarId);
    m_tempoText = Text(this, QStringLiteral("120"), QRect(398, 34, 30, 16));
    Text(this, QStringLiteral("Measure/Beat:"), QRect(412, 6, 80, 16));
    m_positionText = Text(this, QStringLiteral("0 : 0"), QRect(494, 6, 64, 16));
    m_positionBar = new CMCLargeScrollBar;
    Bar(m_positionBar, *this, QRect(412, 24, 140, 13), kPositionBarId);
    // One row for each button in the order rewind, stop, play, record, which must agree with the
    // ids and with the indexes ShowTransportState uses in m_transport.
    const QString glyphs[4][3] = {{QStringLiteral("|<"), {}, {}},
                                  {QStringLiteral("[]"), QStringLiteral("[]"), {}},
                                  {QStringLiteral(">"), QStringLiteral(">"), QStringLiteral("||")},
                                  {QStringLiteral("o"), QStringLiteral("O"), {}}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new ConsoleTransportButton(glyphs[i][0], glyphs[i][1], glyphs[i][2]);
        const int left = 412 + 34 * i;
        button->Create("", WS_CHILD | WS_VISIBLE, RECT{left, 44, left + 30, 66}, this, kRewindId + static_cast<UINT>(i));
        m_transport[static_cast<std::size_t>(i)] = button;
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setGeometry(566, 6, 64, 22);
    SetDlgItemID(close, kCloseId);
    QObject::connect(close, &QPushButton::clicked, this, [this] { OnCloseButton(); });
    auto* defaults = new QPushButton(QStringLiteral("Default"), this);
    defaults->setGeometry(566, 34, 64, 22);
    defaults->setDefault(true);
    SetDlgItemID(defaults, kDefaultId);
    QObject::connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    auto* instruments = new QPushButton(QStringLiteral("Set Instrument ..."), this);
    instruments->setGeometry(m + 2, 58, 120, 22);
    SetDlgItemID(instruments, kInstrumentsId);
    QObject::connect(instruments, &QPushButton::clicked, this, [this] {
        if (CMidDoc* doc = Document()) doc->DoInstrumentSettings(nullptr, 127, -1);
    });
    const CConsoleTrackRow::Layout& layout = CConsoleTrackPanel::PrototypeLayout();
    for (const Heading& heading : kHeadings) {
        // The x comes from the layout the rows themselves use, so a heading stays over its column
        // if that layout changes.
        const int x = m + layout[static_cast<std::size_t>(heading.column)].x;
        m_headings.push_back(Text(this, QString::fromLatin1(heading.text), QRect(x, kHeadingsTop, 90, 14)));
        m_headingX.push_back(x);
    }
    m_headerHeight = kPanelTop;
    m_panelTop = kPanelTop;
}

void CPlaybackConsoleDlg::InitValues() {
    CMidDoc* doc = Document();
    if (!doc) return;
    // Comes first because RebuildPanel at the end reads the running, paused and armed flags that
    // this sets.
    ShowTransportState();
    m_transposeList->ResetContent();
    for (int t = 24; t >= -24; --t) {
        const int index = m_transposeList->AddString(QString::number(t));
        // The value passes through intptr_t so that a negative transposition survives in the
        // unsigned item data; OnTranspositionChosen undoes the casts in reverse.
        m_transposeList->SetItemData(index, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(t)));
    }
    m_generalTransposition = doc->m_nGeneralTransposition;
    // The list runs down from 24, so the index is 24 - t: 5 is at index 19 and -3 at 27. A value
    // outside the list selects index 24, which is the entry 0, while m_generalTransposition keeps
    // the real value.
    m_transposeList->SetCurSel(m_generalTransposition >= -24 && m_generalTransposition <= 24 ? 24 - m_generalTransposition : 24);
    SetPositionRange();
    // ReadMeter also updates m_power, so it has to finish before m_power is passed on in the next
    // line.
    const std::uint32_t micros = ReadMeter();
    m_tempo = WholeBeatTempo(micros, m_power);
    // The tempo OnDefault goes back to; it is taken again each time InitValues runs.
    m_initialTempo = static_cast<int>(m_tempo);
    m_tempoBar->SetScrollRange(kMinTempo, kMaxTempo);
    ShowTempo();
    m_volumeBar->SetScrollRange(0, 100);
    // The ports and m_outputs must both be filled before UpdateVolumeDisplay, which looks up the
    // selected port's device in m_outputs.
    RefillPorts();
    m_outputs = EnabledOutputVolumes();
    UpdateVolumeDisplay();
    RebuildPanel();
}

bool CPlaybackConsoleDlg::RefillPorts() {
    if (!m_portPicker || !m_portList) return false;
    const bool filled = m_portPicker->Fill();
    m_portList->ResetContent();
    for (int i = 0; i < m_portPicker->count(); ++i) {
        const int index = m_portList->AddString(m_portPicker->itemText(i));
        m_portList->SetItemData(index, static_cast<std::uintptr_t>(m_portPicker->itemData(i).toInt()));
    }
    // The picker reports -1 when nothing is selected; the first entry is then chosen.
    m_portList->SetCurSel(std::max(0, m_portPicker->currentIndex()));
    return filled;
}

int CPlaybackConsoleDlg::SelectedDevice() const {
    const int index = m_portList ? m_portList->GetCurSel() : -1;
    // No selection counts as all devices, so the volume controls work with an empty list too.
    if (index < 0) return kConsoleAllDevices;
    return static_cast<int>(m_portList->GetItemData(index));
}

void CPlaybackConsoleDlg::RebuildPanel() {
    CMidDoc* doc = Document();
    if (!doc) return;
    // The old panel goes before the new one is made, and with it every row; the new panel starts
    // from the document's present state.
    delete m_panel.data();
    m_panel = new CConsoleTrackPanel(*doc, *this, this);
    m_panel->setGeometry(kMargin, m_panelTop, kWidth - 2 * kMargin, 10);
    m_panel->Build();
    // A new panel has not been told the recording state, so it is passed on again here.
    m_panel->SetRecording(m_running && !m_paused && m_armed);
    m_panel->show();
    // Index 2 is Play. The deleted panel may have held the focus, so it is given a new home.
    if (m_transport[2]) m_transport[2]->setFocus();
    // The height at which all rows fit. A rebuild can shrink the window to it but does not enlarge
    // it beyond MinimumHeight: at 633 high, a full height of 500 gives 500 and one of 900 leaves
    // 633, as long as the minimum is lower.
    const int full = m_panelTop + m_panel->FullHeight() + kMargin;
    const int height = std::max(MinimumHeight(), std::min(this->height(), full));
    // The keys are read at every rebuild, not just at opening, and before OpeningTopLeft, so the
    // reset takes effect at once.
    if (IsKeyDown(kVkShiftKey) && IsKeyDown(kVkControlKey)) {
        QApplication::beep();
        RememberedConsolePosition() = 0;
    }
    const QPoint topLeft = OpeningTopLeft();
    // Sized before it is placed, because PlaceOnScreen clamps with the window's current height.
    resize(kWidth, FittingHeight(topLeft, height));
    m_panel->resize(kWidth - 2 * kMargin, this->height() - m_panelTop - kMargin);
    PlaceOnScreen(topLeft);
}

// Where the user last put the console; until then (and after Shift and
// Ctrl reset it) in the main window below its menu bar and tool bars,
// which it must not hide.
QPoint CPlaybackConsoleDlg::OpeningTopLeft() const {
    const int position = RememberedConsolePosition();
    RECT free{};
    // A packed position of 0 means none is remembered, so the corner (0, 0) cannot be told apart
    // from a reset.
    if (position == 0 && GetMainWindowFreeArea(free)) return QPoint(free.left, free.top);
    // The casts to 16 signed bits bring back negative coordinates, as on a screen to the left of
    // the main one: x -10 and y 20 are packed as 0x0014FFF6, and the low half reads as -10 again.
    return QPoint(static_cast<std::int16_t>(position & 0xFFFF), static_cast<std::int16_t>(position >> 16 & 0xFFFF));
}

// The height, shortened (not below the console's least) so that a console
// opening at the top-left corner ends above the work area's bottom and is
// not pushed up over the bars.
int CPlaybackConsoleDlg::FittingHeight(QPoint topLeft, int height) const {
    RECT area{};
    GetWorkArea(area);
    // An empty work area gives nothing to fit to, so the height stays. Otherwise a top of 300 and
    // a height of 633 over a bottom of 900 is cut to 600, or to the minimum if that is larger.
    if (area.bottom <= area.top || topLeft.y() + height <= area.bottom) return height;
    return std::max(MinimumHeight(), static_cast<int>(area.bottom) - topLeft.y());
}

void CPlaybackConsoleDlg::PlaceOnScreen(QPoint topLeft) {
    RECT area{};
    GetWorkArea(area);
    int x = topLeft.x();
    int y = topLeft.y();
    if (area.right > area.left && area.bottom > area.top) {
        // std::clamp needs a lower bound not above the upper one. The inner max ensures it when
        // the window is larger than the work area, and the window then sits at the area's left or
        // top edge.
        x = std::clamp(x, static_cast<int>(area.left), std::max<int>(area.left, area.right - width()));
        y = std::clamp(y, static_cast<int>(area.top), std::max<int>(area.top, area.bottom - height()));
    }
    move(x, y);
}

void CPlaybackConsoleDlg::ShowTransportState() {
    CMidDoc* doc = Document();
    if (!doc) return;
    MidiTransport& transport = doc->Transport();
    // The old state is saved before the flags are overwritten, so that a change to playing can be
    // recognised below.
    const bool wasPlaying = m_running && !m_paused;
    m_running = transport.IsRunning();
    // m_running stays true during a pause, so playing is tested throughout as running and not
    // paused.
    m_paused = m_running && !transport.IsRunningUnpaused();
    m_armed = transport.IsRecordArmed();
    if (m_transport[1]) m_transport[1]->SetState(m_running || m_paused ? 1 : 0);
    if (m_transport[2]) m_transport[2]->SetState(m_running && !m_paused ? 2 : m_paused ? 1 : 0);
    if (m_transport[3]) m_transport[3]->SetState(m_armed ? 1 : 0);
    if (m_panel) {
        m_panel->SetRecording(m_running && !m_paused && m_armed);
        // Every start and resume plays with the rows' settings.
        if (!wasPlaying && m_running && !m_paused && m_initialised) ResendTrackSettings();
    }
}

void CPlaybackConsoleDlg::OnTransportNotify(int code, int value) {
    CMidDoc* doc = Document();
    if (!doc) return;
    switch (static_cast<UINT>(code)) {
    case 12: ShowTransportState(); break;
    case 14: RebuildPanel(); break;
    // The high 16 bits of the value are the first argument and the low byte the second: 0x00030005
    // gives 3 and 5. Code 16 unpacks in the same way.
    case 15:
        if (m_panel) m_panel->AddRow(value >> 16, value & 0xFF);
        break;
    case 16:
        if (m_panel) m_panel->RemoveRow(value >> 16, value & 0xFF);
        break;
    // Reads the range, the meter and the tempo again, without touching the rows.
    case 17: {
        SetPositionRange();
        const std::uint32_t micros = ReadMeter();
        m_tempo = WholeBeatTempo(micros, m_power);
        ShowTempo();
        break;
    }
    case 24:
        // A linked document loses just the rows of the given track; otherwise the whole panel is
        // built anew.
        if (doc->m_bLinked && m_panel) {
            m_panel->RemoveRowsOfTrack(value, 255);
        } else {
            RebuildPanel();
        }
        break;
    default: break;
    }
}

// Returns the microseconds per quarter note at the shown position and leaves the beat's power of
// two in m_power. The starting values, 500000 and 2, are 120 quarter notes a minute and a
// quarter-note beat, and they stand if the song's lookups do not change them. Without a document
// m_power is left as it was.
std::uint32_t CPlaybackConsoleDlg::ReadMeter() {
    const CMidDoc* doc = Document();
    if (!doc) return 500000;
    const std::int32_t at = ShownPosition();
    std::uint8_t power = 2;
    doc->m_Song.GetTimeSignatureAt(nullptr, &power, nullptr, nullptr, at);
    std::uint32_t micros = 500000;
    doc->m_Song.GetTempoAt(micros, at);
    m_power = power;
    return micros;
}

double CPlaybackConsoleDlg::TempoFactor() const {
    const CMidDoc* doc = Document();
    if (!doc || !doc->m_bLinked) return 1.0;
    std::uint8_t numerator = 4;
    std::uint8_t power = 2;
    doc->m_Song.GetTimeSignatureAt(&numerator, &power, nullptr, nullptr, ShownPosition());
    // The qualifier selects the free function; the bare name would find this member, which takes
    // no arguments.
    return lyr::TempoFactor(true, numerator, power);
}

int CPlaybackConsoleDlg::ShownTempo() const { return lyr::ShownTempo(TempoFactor(), m_tempo); }

// Text and thumb both use the shown tempo, that is m_tempo with the factor applied. The thumb's
// position is therefore not a value to store in m_tempo directly.
void CPlaybackConsoleDlg::ShowTempo() {
    const int shown = ShownTempo();
    if (m_tempoText) m_tempoText->setText(QString::asprintf("%3d", shown));
    if (m_tempoBar) m_tempoBar->SetScrollPos(shown);
}

void CPlaybackConsoleDlg::UpdateTempo() {
    CMidDoc* doc = Document();
    if (!doc) return;
    const std::uint32_t micros = ReadMeter();
    m_tempo = BeatTempo(micros, m_power);
    ShowTempo();
}

// Takes a tempo as displayed and works back: dividing by the factor gives the beat tempo, then
// come the quarter-note tempo and its microseconds. At 120 quarter notes a minute that is 500000.
void CPlaybackConsoleDlg::SetTempo(double shown) {
    CMidDoc* doc = Document();
    if (!doc) return;
    m_tempo = shown / TempoFactor();
    const int quarter = QuarterOfBeatTempo(m_tempo, m_power);
    const std::uint32_t micros = MicrosOfQuarterTempo(quarter);
    if (micros == 0) return;
    std::int32_t at = doc->CurTime();
    // The tick falls back from the current time to the start of the range and then to 0, the same
    // order as in ShownPosition.
    if (at == CMidDoc::kNoTime) at = doc->RangeStart();
    if (at == CMidDoc::kNoTime) at = 0;
    // During playback the word is sent to act now; stopped or paused, it goes with the tick found
    // above.
    const bool now = doc->Transport().IsRunningUnpaused();
    doc->TimerMidiMessage(TempoWord(micros), now ? kTempoNow : TempoAtTick(at));
    ShowTempo();
}

void CPlaybackConsoleDlg::OnTempoScroll(int code, int thumb) {
    CMidDoc* doc = Document();
    // Codes past SB_BOTTOM, such as the end-of-scroll notice, carry no new value.
    if (!doc || code > static_cast<int>(SB_BOTTOM)) return;
    // Read before anything is changed, since the edit itself can mark the document as modified.
    const bool wasModified = doc->IsModified();
    const int shown = ConsoleScrollStep(ShownTempo(), code, thumb, kMinTempo, kMaxTempo);
    SetTempo(shown);
    // While the thumb is dragged only the word is sent. The song is written once the thumb is
    // released or another code arrives, so a drag leaves one undo step and not one for each
    // position passed.
    if (code != static_cast<int>(SB_THUMBTRACK)) {
        const int quarter = QuarterOfBeatTempo(m_tempo, m_power);
        if (quarter != 0) {
            // Begin and End must be called in pairs with the same arguments, with every change to
            // the song between them.
            BeginMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
            doc->m_Song.SetTempoAt(MicrosOfQuarterTempo(quarter), 0, true, true, kNoNode, true, 0);
            EndMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
            if (!doc->Transport().IsRunning()) doc->SetScoreTempo(quarter);
        }
    }
    KeepLinkedUnmodified(wasModified);
}

void CPlaybackConsoleDlg::KeepLinkedUnmodified(bool wasModified) {
    CMidDoc* doc = Document();
    // Only a flag the console's own edit has set is cleared: a linked document that was modified
    // before stays so, and one without a score keeps its flag.
    if (doc && doc->m_bLinked && !wasModified) doc->SetModifiedFlag(false);
}

std::int32_t CPlaybackConsoleDlg::ShownPosition() const {
    const CMidDoc* doc = Document();
    if (!doc) return 0;
    std::int32_t at = doc->m_nCurTime;
    // Without a current time the start of the range is shown, and without a range tick 0.
    if (at == CMidDoc::kNoTime) at = doc->m_nRangeStart;
    return at == CMidDoc::kNoTime ? 0 : at;
}

QString CPlaybackConsoleDlg::PositionText() const { return m_positionText ? m_positionText->text() : QString(); }

void CPlaybackConsoleDlg::ShowPositionText(std::int32_t tick) {
    std::string text;
    FormatMidiTime(tick, text, 40, 3, false);
    if (m_positionText) m_positionText->setText(QString::fromStdString(text));
}

void CPlaybackConsoleDlg::SetPositionRange() {
    const CMidDoc* doc = Document();
    if (!doc || !m_positionBar) return;
    const std::int32_t start = doc->m_nRangeStart == CMidDoc::kNoTime ? 0 : doc->m_nRangeStart;
    const std::int32_t end = doc->m_nRangeEnd == CMidDoc::kNoTime ? doc->m_Song.GetEndTime() : doc->m_nRangeEnd;
    // An end before the start would give the bar a reversed range, so it is raised to the start.
    // The range is set before the position, which has to lie within it.
    m_positionBar->SetScrollRange(start, std::max(start, end));
    const std::int32_t at = ShownPosition();
    m_positionBar->SetScrollPos(at);
    ShowPositionText(at);
}

void CPlaybackConsoleDlg::OnPositionScroll(int code, int thumb) {
    CMidDoc* doc = Document();
    if (!doc || !m_positionBar || code > static_cast<int>(SB_BOTTOM)) return;
    const bool wasModified = doc->IsModified();
    int low = 0;
    int high = 0;
    m_positionBar->GetScrollRange(&low, &high);
    std::int32_t p = m_positionBar->GetScrollPos();
    const CMeasureTable& table = doc->m_MeasureTable;
    // The step is the length of the measure that holds the present position, at least 1 so that an
    // arrow always moves. With a length of 1920 at tick 5000, line down aims at 6920 and page down
    // at 20360, before the clamp.
    const std::int32_t measure = std::max(1, table.GetMeasureLength(table.FindMeasure(p)));
    switch (static_cast<UINT>(code)) {
    case SB_LINEUP: p -= measure; break;
    case SB_LINEDOWN: p += measure; break;
    case SB_PAGEUP: p -= 8 * measure; break;
    case SB_PAGEDOWN: p += 8 * measure; break;
    case SB_THUMBPOSITION:
    // The thumb arrives scaled down to 16 bits and is scaled up by the bar's shift: with a shift
    // of 3, thumb 1000 is tick 8000, and a drag moves in steps of 8 ticks.
    case SB_THUMBTRACK: p = thumb << m_positionBar->GetShift(); break;
    case SB_TOP: p = low; break;
    case SB_BOTTOM: p = high; break;
    default: break;
    }
    p = std::clamp(p, low, high);
    // A drag changes just the text; the jump is made on release. Until then m_positionDrag keeps
    // UpdatePosition from writing over the text.
    if (code == static_cast<int>(SB_THUMBTRACK)) {
        m_positionDrag = true;
        ShowPositionText(p);
        return;
    }
    m_positionBar->SetScrollPos(p);
    ShowPositionText(p);
    MidiTransport& transport = doc->Transport();
    // A recording is moved in place and playback is left alone. Otherwise a stopped player is
    // started first, and it is asked again before the jump because the start may not have
    // succeeded.
    if (transport.Recorder().IsRecording()) {
        transport.Recorder().Locate(p);
    } else {
        if (!transport.Player().IsPlaying()) transport.PlayFromView(nullptr);
        if (transport.Player().IsPlaying()) transport.Player().Locate(p);
    }
    // Cleared after the jump, so a position update that arrives during it still counts as part of
    // the drag.
    if (code == static_cast<int>(SB_THUMBPOSITION)) m_positionDrag = false;
    KeepLinkedUnmodified(wasModified);
}

void CPlaybackConsoleDlg::UpdatePosition() {
    if (IsDestroyed()) return;
    if (m_positionDrag) {
        // Renewed for as long as the drag lasts, so the first two updates after the release are
        // dropped and a position from before the jump does not pull the thumb back.
        ConsolePositionSkips() = 2;
        return;
    }
    if (ConsolePositionSkips() > 0) {
        --ConsolePositionSkips();
        return;
    }
    const std::int32_t at = ShownPosition();
    if (m_positionBar) m_positionBar->SetScrollPos(at);
    ShowPositionText(at);
}

void CPlaybackConsoleDlg::UpdateVolumeDisplay() {
    const int device = SelectedDevice();
    VolumeSides sides{m_left->isChecked(), m_right->isChecked()};
    const auto found = std::ranges::find(m_outputs, device, &OutputVolume::device);
    // The sides can be chosen only for a single listed device that keeps them apart; in all other
    // cases both boxes are ticked and disabled.
    const bool separate = device != kConsoleAllDevices && found != m_outputs.end() && HasSeparateSides(*found);
    if (separate) {
        // With neither side ticked there would be nothing to set, so both are ticked again.
        if (!sides.left && !sides.right) m_left->setChecked(true), m_right->setChecked(true);
    } else {
        m_left->setChecked(true);
        m_right->setChecked(true);
    }
    m_left->setEnabled(separate);
    m_right->setEnabled(separate);
    // The boxes are read again because the lines above may have changed them since sides was
    // filled.
    m_generalVolume = ShownGeneralVolume(m_outputs, device, VolumeSides{m_left->isChecked(), m_right->isChecked()});
    m_volumeBar->SetScrollPos(m_generalVolume);
    m_volumeText->setText(QString::asprintf("%d%%", m_generalVolume));
}

void CPlaybackConsoleDlg::SetGeneralVolume(int percent) {
    CMidDoc* doc = Document();
    if (!doc) return;
    // The call changes m_outputs and sends the words; the list is stored in the tables after that,
    // and the display is refreshed from the new figures. The lambda is used during the call alone,
    // so holding the plain document pointer is enough.
    lyr::SetGeneralVolume(m_outputs, SelectedDevice(), VolumeSides{m_left->isChecked(), m_right->isChecked()}, percent,
                          [doc](std::uint32_t word) { doc->TimerMidiMessage(word, 0); });
    StoreOutputVolumes(m_outputs);
    UpdateVolumeDisplay();
    doc->SyncDevicesToScore();
}

void CPlaybackConsoleDlg::OnVolumeScroll(int code, int thumb) {
    CMidDoc* doc = Document();
    if (!doc || code > static_cast<int>(SB_BOTTOM)) return;
    const bool wasModified = doc->IsModified();
    // Steps start from the displayed volume and stay within 0 to 100. For two unequal sides that
    // is the larger one, so one step sets both to the same percentage.
    SetGeneralVolume(ConsoleScrollStep(m_generalVolume, code, thumb, 0, 100));
    KeepLinkedUnmodified(wasModified);
}

void CPlaybackConsoleDlg::OnPortChosen() { UpdateVolumeDisplay(); }

void CPlaybackConsoleDlg::OnTranspositionChosen() {
    CMidDoc* doc = Document();
    const int index = m_transposeList->GetCurSel();
    if (!doc || index < 0) return;
    const int t = static_cast<int>(static_cast<std::intptr_t>(m_transposeList->GetItemData(index)));
    doc->m_nGeneralTransposition = t;
    m_generalTransposition = t;
    doc->TimerMidiMessage(ChannelTransposeWord(0xFFF, t), 0);
}

void CPlaybackConsoleDlg::OnTransportButton(UINT id) {
    CMidDoc* doc = Document();
    if (!doc) return;
    MidiTransport& transport = doc->Transport();
    switch (id) {
    case kRewindId: transport.Rewind(); break;
    case kStopId: transport.OnRealtimeStop(); break;
    case kPlayId: transport.OnPlayPause(); break;
    case kRecordId: transport.OnRecord(127); break;
    default: break;
    }
}

void CPlaybackConsoleDlg::ResendTrackSettings() {
    if (m_panel) m_panel->ResendAll();
}

void CPlaybackConsoleDlg::OnDefault() {
    CMidDoc* doc = Document();
    if (!doc) return;
    // Remembered before the reset, because a rebuild of the panel places the window by this value.
    RememberedConsolePosition() = (x() & 0xFFFF) | (y() & 0xFFFF) << 16;
    doc->ResetChannelSettings(true);
    const int quarter = QuarterOfBeatTempo(m_initialTempo, m_power);
    if (quarter != 0) {
        BeginMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
        doc->m_Song.SetTempoAt(MicrosOfQuarterTempo(quarter), 0, true, true, kNoNode, true, 0);
        EndMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
        doc->SetScoreTempo(quarter);
    }
    doc->SyncTempoAndMeter(ShownPosition());
    // SetTempo divides by the factor, so it is multiplied in first: with a factor of 1.5, an
    // initial 80 is passed as 120 and becomes 80 again.
    SetTempo(m_initialTempo * TempoFactor());
    doc->TimerMidiMessage(kTempoResetWord, 0);
    // A score's rendering: its voices get channels and their default
    // settings, which the score keeps, and it renders again.
    if (doc->m_bLinked && doc->m_pScoreData) {
        ScoreMidi_ResetVoiceSettings(doc->m_pScoreHeader, doc->m_pScoreData);
        if (CDocument* score = doc->FindScoreDoc()) score->SetModifiedFlag(true);
    }
}

void CPlaybackConsoleDlg::OnCloseButton() { ClosePlaybackConsole(true); }

void CPlaybackConsoleDlg::OnCancel() { ClosePlaybackConsole(true); }

void CPlaybackConsoleDlg::OnDestroy() {
    // Taken before the base class finishes with the window. When the window is destroyed through
    // ClosePlaybackConsole, ConsoleClosed is called here and once more there, so it must tolerate
    // a second call.
    RememberedConsolePosition() = (x() & 0xFFFF) | (y() & 0xFFFF) << 16;
    if (CMidDoc* doc = Document()) doc->Transport().ConsoleClosed();
    CDialog::OnDestroy();
}

void CPlaybackConsoleDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // The panel fills what is left below the headings; a window too low for any gives it height 0,
    // not a negative one.
    if (m_panel) m_panel->setGeometry(kMargin, m_panelTop, cx - 2 * kMargin, std::max(0, cy - m_panelTop - kMargin));
}

void CPlaybackConsoleDlg::moveEvent(QMoveEvent* event) {
    CDialog::moveEvent(event);
    // Moves made while the dialog is being set up are not the user's and are not remembered. Both
    // halves are masked so that a negative x does not spill into the bits of y.
    if (m_initialised) RememberedConsolePosition() = (x() & 0xFFFF) | (y() & 0xFFFF) << 16;
}

void CPlaybackConsoleDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(rect(), face.darker(130));
    painter.fillRect(QRect(kMargin, kMargin - 2, width() - 2 * kMargin, kHeadingsTop - kMargin), face);
    painter.setPen(face.darker(160));
    painter.drawLine(kMargin, kPanelTop - 1, width() - kMargin, kPanelTop - 1);
}

void CPlaybackConsoleDlg::PanelHeightChanged(int pixels) {
    // The change may be negative. Resizing the window also resizes the panel, through OnSize.
    const int height = std::max(MinimumHeight(), this->height() + pixels);
    resize(kWidth, height);
}

void CPlaybackConsoleDlg::PanelScrolledAcross(int dx) {
    // The headings are labels of the dialog and not of the panel, so they have to be shifted by
    // hand to stay over the scrolled columns.
    for (std::size_t i = 0; i < m_headings.size(); ++i) {
        if (m_headings[i]) m_headings[i]->move(m_headings[i]->x() + dx, m_headings[i]->y());
    }
}

void CPlaybackConsoleDlg::PanelDragged(QPoint offset) { PlaceOnScreen(pos() + offset); }

// Unlike the Close button and OnCancel, this closes without converting the song.
void CPlaybackConsoleDlg::PanelEscape() { ClosePlaybackConsole(false); }

void CPlaybackConsoleDlg::PanelSpace() {
    if (CMidDoc* doc = Document()) doc->Transport().TogglePlay();
}

bool CPlaybackConsoleDlg::PreTranslateMessage(const KeyMsg& msg) {
    // The program's keys (the main frame's accelerators, Space, the drum
    // kit) work while the console has the focus.
    if (CallAppKeyboardHook(msg)) return true;
    if (msg.message == WM_KEYDOWN && msg.nChar == VK_ESCAPE && Document()) {
        ClosePlaybackConsole(true);
        return true;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CPlaybackConsoleDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Kept in screen coordinates, since the window moves under the pointer and local ones would
    // shift with it.
    m_pressPoint = event->globalPosition().toPoint();
    m_pressHeight = height();
    m_press = event->position().y() >= height() - kSizeEdge ? Press::Size : Press::Drag;
    // Keeps the moves coming when the pointer leaves the window; mouseReleaseEvent gives the
    // capture back.
    SetCapture();
}

void CPlaybackConsoleDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint offset = event->globalPosition().toPoint() - m_pressPoint;
    if (m_press == Press::Drag) {
        PlaceOnScreen(pos() + offset);
        // Each step of a drag is measured from the last one, so travel past the edge of the work
        // area is not saved up.
        m_pressPoint = event->globalPosition().toPoint();
    } else if (m_press == Press::Size) {
        // Sizing measures from the original press instead: pressed at height 600 and pulled 30
        // down, the window is 630 high, however many moves came between.
        resize(kWidth, std::max(MinimumHeight(), m_pressHeight + offset.y()));
    } else {
        setCursor(event->position().y() >= height() - kSizeEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }
}

void CPlaybackConsoleDlg::mouseReleaseEvent(QMouseEvent*) {
    // A release without a press that began here must not release a capture this dialog did not
    // take.
    if (m_press == Press::None) return;
    m_press = Press::None;
    ReleaseCapture();
}

}  // namespace lyr
