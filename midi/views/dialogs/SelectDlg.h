#pragma once
// SELECT: chooses tracks, a time range and voices of a MIDI document. The
// dialog marks the chosen tracks selected itself on OK; the range (as time
// texts) and the voice mask go back to the document's Select command.

#include <cstdint>
#include <memory>
#include <string>

#include "midi/views/dialogs/SelectRange.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace lyr {

class CChanListBox;
class CCheckedEdit;
class CMidDoc;
class CSpinBar;

inline constexpr std::uint32_t kAllVoices = 0x1FFFF;

class CSelectDlg : public CDialog {
public:
    // The range runs from the song's start to `songEnd`; the spins step by
    // the document's snap step and times go to its grid.
    CSelectDlg(CMidDoc& document, std::int32_t songEnd, QWidget* parent = nullptr);
    ~CSelectDlg() override;

    std::string fromText;
    std::string toText;
    int currentTrack = 127;  // the view's track; 127 none
    std::uint32_t voiceMask = kAllVoices;  // bit i: voice item i; all bits: every voice

    const SelectRange& Range() const { return *m_range; }

    QCheckBox* AllTracks() const { return m_allTracks; }
    QListWidget* Tracks() const { return m_tracks; }
    QPushButton* SelectAll() const { return m_selectAll; }
    QCheckBox* AllVoices() const { return m_allVoices; }
    CChanListBox* Voices() const { return m_voices; }
    QCheckBox* Full() const { return m_full; }
    CCheckedEdit* From() const { return m_from; }
    CCheckedEdit* To() const { return m_to; }
    CSpinBar* FromSpin() const { return m_fromSpin; }
    CSpinBar* ToSpin() const { return m_toSpin; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void FillTracks();
    // Writes the bounds `changed` names into their edits, then the range check.
    void Show(int changed);
    void TakeTyped(bool endBound);
    void OnSpin(bool endBound, int direction);
    void OnFullClicked();
    void OnAllTracksClicked();
    void OnTracksChanged();
    void ApplyAllVoices();
    void OnVoicesChanged();
    void OnSelectEverything();
    void SelectTrackItems(bool (*choose)(int itemTrack, int current));
    bool AnyTrackChosen() const;

    CMidDoc& m_document;
    std::unique_ptr<SelectRange> m_range;
    QCheckBox* m_allTracks;
    QListWidget* m_tracks;
    QPushButton* m_selectAll;
    QCheckBox* m_allVoices;
    CChanListBox* m_voices;
    QCheckBox* m_full;
    CCheckedEdit* m_from;
    CCheckedEdit* m_to;
    CSpinBar* m_fromSpin;
    CSpinBar* m_toSpin;
};

}  // namespace lyr
