// The MIDI document's side of its score link: the score window that follows
// playback, track numbers split into score part and part, the score
// document, and the track colours the score gives.

#include <QWidget>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/ScoreLinkStore.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/VoiceQueries.h"

namespace lyr {

namespace {

// The views' update for changed instrument settings: every view repaints.
constexpr int kRepaintHint = 10;

}  // namespace

bool SeekLinkedScorePart(ScoreData data, int scorePart) {
    if (!data || scorePart < 0) return false;
    EmfResetCursor(data, kScratchRow);
    return (EmfSeekPart(data, kScratchRow, scorePart) & 0xFFFF) != 0;
}

void CMidDoc::SetFollowWindow(CWnd* window) { m_followWindow = window ? window->GetWidget() : nullptr; }

bool CMidDoc::FollowsScoreWindow() const {
    if (!m_bLinked || m_followWindow.isNull()) return false;
    // A window destroyed but not yet deleted takes no more messages.
    const CWnd* window = CWnd::FromWidget(m_followWindow.data());
    return window != nullptr && !window->IsDestroyed();
}

bool CMidDoc::PostToFollowWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    return FollowsScoreWindow() && PostMessageTo(m_followWindow, message, wParam, lParam);
}

int CMidDoc::StaffVoiceFromTrack(int track, int* scorePart, int* part) const {
    int staff = 0;
    int voice = 0;
    if (track <= 0) {
        staff = -track;
    } else {
        // The parts of each score part take the tracks after those of the
        // score parts before it. The last score part takes what is left, so
        // that the answer stays a score part of the link.
        int left = track;
        while (staff < kMaxScoreParts - 1 && m_VoiceCount[static_cast<std::size_t>(staff)] != 0 &&
               m_VoiceCount[static_cast<std::size_t>(staff)] < left) {
            left -= m_VoiceCount[static_cast<std::size_t>(staff)];
            ++staff;
        }
        voice = left - 1;
    }
    if (scorePart) *scorePart = staff;
    if (part) *part = voice;
    return voice;
}

int CMidDoc::TrackFromStaffVoice(int scorePart, int part) {
    constexpr int kNoTrack = 127;
    if (part < 0) {
        if (scorePart < 0) return 0;
        // Track numbers are signed bytes: -128 is the lowest.
        return scorePart <= 128 ? -scorePart : kNoTrack;
    }
    // Only the link's score parts have a count, and a count is a byte.
    if (scorePart < 0 || scorePart >= kMaxScoreParts || part > 254) return kNoTrack;
    int track = part + 1;
    for (int s = 0; s < scorePart; ++s) track += m_VoiceCount[static_cast<std::size_t>(s)];
    if (track > 126) return kNoTrack;
    std::uint8_t& count = m_VoiceCount[static_cast<std::size_t>(scorePart)];
    count = std::max(count, static_cast<std::uint8_t>(part + 1));
    return track;
}

CDocument* CMidDoc::FindScoreDoc() const {
    CWinApp* app = AfxGetApp();
    if (!m_bLinked || !m_pScoreHeader || !app) return nullptr;
    for (CDocument* document : app->GetOpenDocuments(1)) {
        if (document && MidiDocumentCalls().ScoreHeaderOf(*document) == m_pScoreHeader) return document;
    }
    return nullptr;
}

int CMidDoc::GetScorePartVoice(int track, int* voice) {
    int scorePart = 0;
    int part = 0;
    StaffVoiceFromTrack(track, &scorePart, &part);
    int single = 255;
    int differ = 0;
    if (m_bLinked && SeekLinkedScorePart(m_pScoreData, scorePart)) {
        differ = EmfSingleAssignedVoice(m_pScoreData, kScratchRow, part, &single);
    }
    if (voice) *voice = single;
    return differ;
}

int CMidDoc::ColorSlotCount() {
    if (!m_bLinked) return 16;
    switch (GetColorMode()) {
        case 2: return m_pScoreData ? fld::U16(EmfInstrumentTable(m_pScoreData), layout::instruments::kCount) : 0;
        case 4:
        case 5: return 4;
        default: return 16;
    }
}

std::uint32_t CMidDoc::PartColor(int instrument) {
    const auto table = m_pScoreData ? EmfInstrumentTable(m_pScoreData) : std::span<std::uint8_t>();
    const int count = fld::U16(table, layout::instruments::kCount);
    if (count <= 0) return 0xFFFFFFFFu;
    const int index = (instrument % count + count) % count;
    const std::size_t at = layout::instruments::Entry(index) + layout::instruments::kColour;
    // Red, green, blue as the instrument table keeps them; 0x00BBGGRR.
    return fld::U8(table, at) | fld::U8(table, at + 1) << 8 | fld::U8(table, at + 2) << 16;
}

bool CMidDoc::SetPartColor(int instrument, std::uint32_t colour) {
    if (!m_bLinked || !m_pScoreData) return false;
    const auto table = EmfInstrumentTable(m_pScoreData);
    const int count = fld::U16(table, layout::instruments::kCount);
    if (count <= 0) return false;
    colour &= 0x00FFFFFFu;
    if (PartColor(instrument) == colour) return false;
    const int index = (instrument % count + count) % count;
    const std::size_t at = layout::instruments::Entry(index) + layout::instruments::kColour;
    for (std::size_t byte = 0; byte < 3; ++byte) fld::SetU8(table, at + byte, static_cast<std::uint8_t>(colour >> (8 * byte)));
    // Kept in the score file: the score is saved with it.
    if (CDocument* score = FindScoreDoc()) {
        score->SetModifiedFlag(true);
        MidiDocumentCalls().RefreshScoreViews(*score);
    }
    if (!m_bSuspendUpdates) UpdateViews(nullptr, kRepaintHint, MidiHint{});
    return true;
}

bool CMidDoc::StaffVoicesDiffer(const CMidiTrack& track, std::uint8_t& singleVoice) {
    int voice = 255;
    const int differ = GetScorePartVoice(track.m_nNumber, &voice);
    singleVoice = static_cast<std::uint8_t>(voice);
    return differ != 0;
}

void CMidDoc::TrackNameChanged(int track) {
    constexpr int kNameChanged = 26;
    MidiDocumentCalls().ConsoleRefreshRows(kNameChanged, track, 255);
    TrackNameToScore(track);
}

}  // namespace lyr
