/*
 * Builds a toolbar of four skinned buttons and a tempo slider and ties them to the current MIDI
 * document's transport. A click reaches the face widget as WM_COMMAND, passes to the frame and
 * comes back to a command mapped in MapCommands; a scroll goes straight to OnTempoScroll, which
 * sends a speed word. Docking, floating and resizing all lead through CalcDynamicLayout to
 * ShowLayout, which sizes the face and moves the slider. Create has to succeed before the controls
 * exist, and until then the pointers to them are null.
 */
#include "midi/views/console/MiniConsoleBar.h"

#include <QMainWindow>
#include <QPalette>
#include <QResizeEvent>

#include "app/console/ControlNotify.h"
#include "app/console/GdiCache.h"
#include "app/console/MCButton.h"
#include "app/console/MCScrollBar.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"

namespace lyr {

// The widget the controls sit on: their clicks become the frame's commands,
// the slider's scrolls go to the bar.
class MiniConsoleFace : public CWndOn<QWidget> {
public:
    MiniConsoleFace() { setAutoFillBackground(true); }
};

namespace {

struct ButtonSkin {
    UINT nID;
    const char* tip;
    std::array<UINT, 6> pictures;  // normal and pushed of states 0, 1 and 2
    UINT disabled;
};

// A button's place in this table is also its index in m_buttons and its place from left to right,
// so reordering the rows moves the buttons. A zero pair belongs to a state the button is not
// given: Stop and Record are set to 0 or 1, and only Play/Pause reaches 2.
constexpr std::array<ButtonSkin, kMiniButtonCount> kButtonSkins{{
    {kMiniRewindId, "Jump to the beginning", {20784, 20785, 0, 0, 0, 0}, 234},
    {kMiniStopId, "Stop playing", {135, 20783, 20790, 20791, 0, 0}, 233},
    {kMiniPlayPauseId, "Play/Pause playing", {20786, 20787, 20788, 20789, 143, 142}, 236},
    {kMiniRecordId, "Record", {242, 243, 246, 245, 0, 0}, 247},
}};
constexpr UINT kButtonMask = 232;

// The slider's skin: track and thumb, their masks and disabled pictures,
// and where the thumb travels.
constexpr UINT kSliderTrack = 217;
constexpr UINT kSliderThumb = 218;
constexpr UINT kSliderTrackMask = 216;
constexpr UINT kSliderThumbMask = 220;
constexpr UINT kSliderTrackDisabled = 238;
constexpr UINT kSliderThumbDisabled = 235;
constexpr RECT kThumbTravel{4, 0, 82, 20};

// The one notification kind UpdateButtons acts on.
constexpr int kStateChanged = 12;

COLORREF ButtonFace(const QWidget& widget) {
    const QColor colour = widget.palette().color(QPalette::Button);
    return Rgb(colour.red(), colour.green(), colour.blue());
}

// The enabled state the frame's update handlers give a button.
class ButtonCmdUI : public CCmdUI {
public:
    ButtonCmdUI(CMCButton& button, UINT nID) : CCmdUI(nID), m_button(button) {}
    // The base is built from the id alone and has no button to act on, so this override passes the
    // answer on to the widget.
    void Enable(bool bOn) override {
        CCmdUI::Enable(bOn);
        m_button.setEnabled(bOn);
    }

private:
    CMCButton& m_button;
};

// Play/Pause: with a song that renders no score, the active piano roll's
// (overview's, karaoke view's) own play toggle, so that playback follows
// that view (and with Solo on plays its track alone); otherwise the
// document's, which hands it to a linked score that is open.
void PlayPauseFromBar(CMidDoc& document) {
    // The cast gives null for no view as well as for a view of another type. The test of the
    // view's document keeps a click from toggling a roll that belongs to a different document than
    // the current one.
    auto* view = dynamic_cast<CMidView*>(CMidDoc::GetActiveMidiView());
    if (!document.IsLinkedToScore() && view != nullptr && view->GetDocument() == &document) {
        view->OnCommand(kPlayCommand);
        return;
    }
    document.Transport().OnPlayPause();
}

// QRect takes a width and a height where RECT holds the right and bottom edges: (129, 6, 216, 26)
// becomes 87 x 20 at (129, 6).
QRect ToQRect(const RECT& rect) { return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }

}  // namespace

CMiniConsoleBar::CMiniConsoleBar() = default;
CMiniConsoleBar::~CMiniConsoleBar() = default;

QWidget* CMiniConsoleBar::Face() const { return m_pFace; }

bool CMiniConsoleBar::Create(CFrameWnd* frame) {
    if (!CToolBar::Create(frame, kMiniConsoleBarId)) return false;
    setObjectName(QStringLiteral("MiniConsole"));
    setWindowTitle(QStringLiteral("Mini Console"));
    SIZE background{};
    // A failure here leaves before CreateControls, so the face, the buttons and the slider stay
    // null; ShowLayout, EnableAll and resizeEvent test for that.
    if (CGdiCache::Instance().GetBitmap(kMiniBackgroundPicture, &background) == nullptr) return false;
    m_geometry = MiniConsoleGeometry::FromBackground(background);
    CreateControls();
    MapCommands(*frame);
    // Qt reports a move between a horizontal and a vertical dock through the first signal and a
    // change between docked and floating through the second, so both are needed to keep the layout
    // in step.
    QObject::connect(this, &QToolBar::orientationChanged, this, [this] { FollowDock(); });
    QObject::connect(this, &QToolBar::topLevelChanged, this, [this] { FollowDock(); });
    return true;
}

void CMiniConsoleBar::CreateControls() {
    // The face has no parent yet; addWidget below hands it to the toolbar, which then owns it.
    m_pFace = new MiniConsoleFace;
    for (int i = 0; i < kMiniButtonCount; ++i) {
        const ButtonSkin& skin = kButtonSkins[static_cast<std::size_t>(i)];
        const RECT rect = m_geometry.ButtonRect(i);
        const auto& p = skin.pictures;
        auto* button = new CMCButton("", rect.left, rect.top, rect.right, rect.bottom, m_pFace, skin.nID, p[0], p[1],
                                     p[2], p[3], p[4], p[5]);
        button->SetMask(kButtonMask);
        button->LoadDisabledImages(skin.disabled);
        button->setToolTip(QString::fromLatin1(skin.tip));
        // A click leaves the keyboard focus where it was, for instance in the view being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->show();
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    // Runs after the loop because UpdateButtons tests only the first button for null and then uses
    // the other three. It shows the state of a document that is already current when the bar is
    // made.
    UpdateButtons(kStateChanged);

    const RECT& slider = m_geometry.wideSlider;
    m_pSlider = new CMCScrollBar(WS_CHILD | WS_VISIBLE, slider.left, slider.top, slider.right, slider.bottom, m_pFace,
                                 kMiniTempoSliderId);
    m_pSlider->SetBitmaps(kSliderTrack, kSliderThumb, kThumbTravel.left, kThumbTravel.top, kThumbTravel.right,
                          kThumbTravel.bottom, kSliderTrackMask, kSliderThumbMask, kSliderTrackDisabled,
                          kSliderThumbDisabled);
    m_pSlider->SetBackgroundColor(ButtonFace(*m_pFace));
    m_pSlider->setToolTip(QStringLiteral("Spring-loaded tempo slider"));
    // Position 50 of 0 to 100 is normal speed, for which TempoSliderWord gives 100:100.
    m_pSlider->SetScrollRange(kTempoSliderMin, kTempoSliderMax);
    m_pSlider->SetScrollPos(kTempoSliderCentre);

    // The low word is the control's id, which is also the command's id. The frame is looked up at
    // each click, and without one the click is dropped.
    m_pFace->MapMessage(WM_COMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (CFrameWnd* frame = GetParentFrame()) frame->OnCommand(LOWORD(wParam));
        return 0;
    });
    m_pFace->MapMessage(WM_HSCROLL, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The position is read as a signed 16-bit number, and scrolls of any control but the tempo
        // slider are ignored.
        if (WindowFromParam(lParam) == m_pSlider) OnTempoScroll(LOWORD(wParam), static_cast<std::int16_t>(HIWORD(wParam)));
        return 0;
    });
    addWidget(m_pFace);
    // Comes last because ShowLayout tests only the face for null and then uses the slider as well.
    ShowLayout(MiniLayout::Wide);
}

void CMiniConsoleBar::MapCommands(CFrameWnd& frame) {
    // Each works on the current MIDI document; without one it does nothing.
    const auto onCurrent = [](void (*command)(CMidDoc&)) {
        // The document is looked up when the command runs, not when it is mapped, so one mapping
        // serves whichever document is current. The command is a plain function pointer, so the
        // lambdas passed in cannot capture anything.
        return [command] {
            if (CMidDoc* document = CMidDoc::GetCurrent()) command(*document);
        };
    };
    frame.MapCommand(kMiniRewindId, onCurrent([](CMidDoc& document) { document.Transport().Rewind(); }));
    frame.MapCommand(kMiniStopId, onCurrent([](CMidDoc& document) { document.Transport().OnRealtimeStop(); }));
    frame.MapCommand(kMiniPlayPauseId, onCurrent(PlayPauseFromBar));
    frame.MapCommand(kMiniRecordId, onCurrent([](CMidDoc& document) { document.Transport().OnRecord(); }));
    for (const ButtonSkin& skin : kButtonSkins) {
        // m_bEnabled is part of the test so that the frame's next update does not switch the
        // buttons back on after EnableAll(false). The handler holds a pointer to this bar and must
        // not run once the bar is gone.
        frame.MapUpdate(skin.nID, [this](CCmdUI& ui) { ui.Enable(m_bEnabled && CMidDoc::GetCurrent() != nullptr); });
    }
}

void CMiniConsoleBar::EnableAll(bool enable) {
    m_bEnabled = enable;
    const bool buttons = enable && CMidDoc::GetCurrent() != nullptr;
    for (CMCButton* button : m_buttons) {
        if (button) button->setEnabled(buttons);
    }
    // The slider follows the flag alone, as its speed word needs no document.
    if (m_pSlider) m_pSlider->setEnabled(enable);
    if (m_pFace) m_pFace->update();
}

void CMiniConsoleBar::UpdateButtons(int kind) {
    CMidDoc* document = CMidDoc::GetCurrent();
    // The first button stands for all four, since CreateControls makes them together.
    if (kind != kStateChanged || document == nullptr || m_buttons[0] == nullptr) return;
    MidiTransport& transport = document->Transport();
    CMidiPlayer& player = transport.Player();
    MidiRecording& recorder = transport.Recorder();
    // Playing and recording count alike. Both flags can be true, as with a running player and a
    // paused recorder; ButtonStatesOf then lets running win.
    const bool running = (player.IsPlaying() && !player.IsPaused()) || (recorder.IsRecording() && !recorder.IsPaused());
    const bool paused = (player.IsPlaying() && player.IsPaused()) || (recorder.IsRecording() && recorder.IsPaused());
    const MiniButtonStates states = ButtonStatesOf(running, paused, transport.IsRecordArmed());
    Button(kMiniStopId)->SetState(states.stop);
    Button(kMiniPlayPauseId)->SetState(states.playPause);
    Button(kMiniRecordId)->SetState(states.record);
}

// Null for an id that is not in the skin table, and for every id until CreateControls has run.
CMCButton* CMiniConsoleBar::Button(UINT nID) const {
    for (std::size_t i = 0; i < kButtonSkins.size(); ++i) {
        if (kButtonSkins[i].nID == nID) return m_buttons[i];
    }
    return nullptr;
}

// For a stretched dock the size returned has 32767 along the dock, while the face itself keeps the
// layout's own size.
SIZE CMiniConsoleBar::CalcDynamicLayout(int length, unsigned mode) {
    const MiniLayoutChoice choice = ChooseMiniLayout(m_geometry, m_layout, length, mode);
    ShowLayout(choice.layout);
    return choice.size;
}

void CMiniConsoleBar::ShowLayout(MiniLayout layout) {
    m_layout = layout;
    if (!m_pFace) return;
    const SIZE size = m_geometry.SizeOf(layout);
    m_pFace->setFixedSize(size.cx, size.cy);
    m_pSlider->setGeometry(ToQRect(m_geometry.SliderOf(layout)));
    m_pSlider->update();
    if (isFloating()) {
        // The floating window takes the new size; that resize offers nothing.
        m_bFitting = true;
        // A resize event delivered during this call would otherwise reach CalcDynamicLayout and
        // enter ShowLayout again from inside itself.
        adjustSize();
        m_bFitting = false;
    }
}

void CMiniConsoleBar::FollowDock() {
    using namespace mini_layout_mode;
    if (isFloating()) {
        // The length is not read here or below: kCommit keeps the current layout, and the dock
        // bits decide from the direction.
        CalcDynamicLayout(0, kCommit);
        return;
    }
    CalcDynamicLayout(0, orientation() == Qt::Horizontal ? kStretch | kHorizontal | kHorzDock : kStretch | kVertDock);
}

void CMiniConsoleBar::resizeEvent(QResizeEvent* pEvent) {
    CToolBar::resizeEvent(pEvent);
    if (!isFloating() || !m_pFace || m_bFitting) return;
    // What the bar holds besides the face (its handle and margins) is not offered to it.
    const QSize chrome = sizeHint() - m_pFace->size();
    const QSize offered = pEvent->size() - chrome;
    // Height is tested first, so a corner drag that changes both is judged by its height: with a
    // wide height of 32, an offer of 33 turns the bar compact and 32 turns it wide.
    if (pEvent->size().height() != pEvent->oldSize().height()) {
        CalcDynamicLayout(offered.height(), mini_layout_mode::kLengthY);
    } else if (pEvent->size().width() != pEvent->oldSize().width()) {
        CalcDynamicLayout(offered.width(), 0);
    }
}

void CMiniConsoleBar::OnTempoScroll(UINT code, int position) {
    // Only a drag moves the thumb; released, it springs back to the centre.
    int target = 0;
    if (code == SB_THUMBTRACK) {
        target = position;
    } else if (code == SB_THUMBPOSITION) {
        target = kTempoSliderCentre;
    } else {
        return;
    }
    // Compared before SetScrollPos, which would make the two equal.
    const bool changed = target != m_pSlider->GetScrollPos();
    // Set even when unchanged: the thumb may have been let go a few pixels off.
    m_pSlider->SetScrollPos(target);
    // A drag that reports the same position twice sends one word. Letting go at 75 sends the word
    // for 50, which brings the speed back to normal.
    if (changed) MidiMessage(TempoSliderWord(target), 0xFFFFFFFFu);
}

void CMiniConsoleBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) {
    for (const ButtonSkin& skin : kButtonSkins) {
        CMCButton* button = Button(skin.nID);
        if (button == nullptr) continue;
        ButtonCmdUI state(*button, skin.nID);
        state.DoUpdate(pTarget, bDisableIfNoHandler);
    }
}

bool CMiniConsoleBar::PreTranslateMessage(const KeyMsg& msg) {
    CMidDoc* document = CMidDoc::GetCurrent();
    // While the drum keys are on, their handler's answer is final and the toolbar's own key
    // handling is not tried.
    if (document != nullptr && MidiDocumentCalls().IsDrumKeyMapActive(*document)) {
        return MidiDocumentCalls().HandleDrumKeyMessage(*document, msg);
    }
    return CToolBar::PreTranslateMessage(msg);
}

}  // namespace lyr
