#pragma once
// The New View dialog: the kind of window to open on a MIDI document
// (piano roll, event list, overview, karaoke view) and the track it shows.
// It only answers the choice; the document opens the window.

#include <cstdint>

#include "platform/ui/Dialog.h"

class QComboBox;
class QListWidget;

namespace lyr {

class CMidDoc;
class CView;
struct NewViewChoice;

class CNewViewDlg : public CDialog {
public:
    static constexpr UINT kTypeId = 20889;
    static constexpr UINT kTracksId = 20890;
    // The view types, as the type list holds them.
    enum Type : int { kPianoRoll = 0, kEventList = 1, kOverview = 2, kKaraoke = 3 };

    CNewViewDlg(QWidget* parent, CMidDoc& document);

    // The caller's active MIDI view, or none.
    CView* m_activeView = nullptr;
    // In and out.
    int m_type = kPianoRoll;
    // In: the track to preselect (-1 none). Out: the chosen track's place
    // among the song's non-empty tracks, 0 when none is chosen.
    int m_track = -1;
    // The list ends with an item for a new track and the type is fixed.
    bool m_newTrackMode = false;
    // 1 while the list leaves out the song's first track.
    int m_firstTrackOffset = 0;

    QComboBox* m_typeList;
    QListWidget* m_trackList;

    // The type list's choice, as a selection change does.
    void OnTypeChanged();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillTrackList();
    // The track list is only for the views of one track.
    void EnableTrackList();

    CMidDoc& m_document;
};

// The dialog over the document's choice (kind 1 to 4 for the types 0 to
// 3); false on Cancel, the choice unchanged.
bool RunNewViewChoice(CMidDoc& document, NewViewChoice& choice);

}  // namespace lyr
