#pragma once
// The event list window of a MIDI document: a form over one track with its
// list of events (CMidListBox), check boxes that filter the listed kinds,
// New, Delete, Apply and Cancel, "Scroll when playing" and the previous
// and next track buttons. It is a MIDI view like the piano roll (the
// sequencer's view port and the track target) and answers the document's
// hints through its list.

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>

#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/views/roll/MidTrackTarget.h"
#include "platform/ui/View.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace lyr {

class CMidDoc;
class CMidListBox;
class ElstForm;

class CElstView : public CView, public MidiView, public CMidTrackTarget {
public:
    // The check boxes of the form, in the order of their kind bits.
    enum Box { NotesOn, NotesOff, Control, Meta, SysEx, kBoxes };

    CElstView();
    ~CElstView() override;

    CMidDoc* GetMidDoc() const;
    CMidListBox& List() const { return *m_list; }
    QCheckBox* CheckBox(Box box) const { return m_boxes[static_cast<std::size_t>(box)]; }
    QCheckBox* ScrollBox() const { return m_scrollBox; }
    QWidget* Form() const;
    // The Synchronize option of the document's views, as this view keeps it.
    bool m_synchronize = false;

    // ---- The framework ----
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnDraw(DeviceContext& dc) override;
    // Cut, Copy and Paste go to the focused window first (an in-place editor).
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;

    // ---- Track target ----
    void SetTrackIndex(int track) override;
    void ShowTrack(int track) override;
    int GetChannelSlot() const override { return m_channelSlotWord; }
    void SetChannelSlot(int n) override { m_channelSlotWord = n; }
    void SetPlayPosition(std::int32_t /*tick*/) override {}

    // ---- Commands ----
    // The track after (before) the current one with events, wrapping to the
    // first (last) one; nothing while no track is shown.
    void NextTrack();
    void PreviousTrack();
    bool CanShowNextTrack() const;
    bool CanShowPreviousTrack() const;
    void DeleteTrack();
    void ToggleSynchronize();
    // A click on the form: the song's selection collapses unless Ctrl is held.
    void OnFormClick(bool control);
    // A check box toggled its kind bits.
    void OnFilterBox(Box box, bool checked);
    // Paste of MIDI events into the view's track.
    void PasteEvents();

    // ---- The sequencer's view port ----
    std::unique_ptr<CCoordMap> GetViewDC() override;
    std::unique_ptr<DeviceContext> CreateFeedbackDC() override;
    CMidItemList& Items() override { return m_items; }
    using CWnd::Invalidate;
    void Invalidate(const RECT* rect, bool erase) override;

protected:
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void BuildForm();
    void MapElstCommands();
    void Relayout();

    ElstForm* m_form = nullptr;
    CMidListBox* m_list = nullptr;
    std::array<QLabel*, 10> m_cells{};
    std::array<QCheckBox*, kBoxes> m_boxes{};
    QCheckBox* m_scrollBox = nullptr;
    CMidItemList m_items;
    QImage m_measureImage;
    int m_channelSlotWord = -1;
    bool m_initialised = false;
};

}  // namespace lyr
