// The passes over a score right after recognition: guitar chords spelled
// from the library, chords and staves laid out, voices joined, ties linked
// across pages, rectangles and scans brought up to date, slurs attached to
// their stems.
#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/SlurStems.h"
#include "document/StructureDialogs.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/DocumentSettings.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// VOVDocument byte: how voices are joined after recognition (0 not at all).
constexpr std::size_t kJoinOption = 46;
// Size of a guitar chord record.
constexpr std::size_t kGuitarChordSize = 72;
// The key signature's sharp and flat flags, in its byte 20.
constexpr std::size_t kKeyFlagsByte = 20;
constexpr int kKeyFlagMask = 0x11;

}  // namespace

int CEMFDoc::TidyUpAfterRecognition() {
    if (!m_pScore) return 1;
    StructureDialogs& structure = StructureDialog();
    ResolveGuitarChords();
    structure.RunPass(*this, StructurePass::ChordLayout);
    structure.RunPass(*this, StructurePass::StaffGeometry);
    const int join = DocumentSettings().Byte(kJoinOption);
    if (join == 0) {
        UpdateAllViews(nullptr, 1);
    } else {
        const int distance = join == 1 ? m_nRecognizedSpacing / 8 : (join - 1) * m_nRecognizedSpacing / 4;
        JoinVoices(distance, 1);
    }
    SetCurrentScore(m_pHeader);
    const ScoreData data = m_pScore->GetData();
    if (EmfCurPart(data, kEditRow) < 0) EmfSeekPart(data, kEditRow, 0);
    // Ties run on across page breaks only when there is more than one page.
    if (EmfPageCount(data, kEditRow) > 1) structure.RunPass(*this, StructurePass::TieLink);
    structure.RunPass(*this, StructurePass::ElementRect);
    structure.RunPass(*this, StructurePass::StaffScan);
    SetCurrentScore(m_pHeader);
    SlurStems().AttachSlursToStems(m_pScore->GetData());
    return 1;
}

bool CEMFDoc::ResolveGuitarChords() {
    if (!m_pScore || ScoreToolDialog().GuitarChordLibrary() == 0) return false;
    SetCurrentScore(m_pHeader);
    const ScoreData data = m_pScore->GetData();
    SavedCursor saved{};
    EmfSaveCursor(data, kEditRow, saved);
    EmfResetCursor(data, kEditRow);
    for (int part = 0; EmfSeekPart(data, kEditRow, part); ++part) {
        for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) {
            for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) {
                for (int staff = 0; EmfSeekStaff(data, kEditRow, staff); ++staff) {
                    CStaffScan scan;
                    scan.Init(m_pScore.get(), 0);
                    for (int at = scan.Next(0, tag::kGuch); at >= 0; at = scan.Next(at, tag::kGuch)) {
                        const int key = scan.LastTagBefore(at, tag::kKysg);
                        const int keyFlags =
                            key >= 0 ? CScoreElement(m_pScore.get(), 0, key).GetData()[kKeyFlagsByte] & kKeyFlagMask : 0;
                        std::uint8_t* record = CScoreElement(m_pScore.get(), 0, at).GetData();
                        if (record != nullptr)
                            ScoreToolDialog().ResolveGuitarChord(std::span(record, kGuitarChordSize), keyFlags);
                    }
                }
            }
        }
    }
    EmfRestoreCursor(data, kEditRow, saved);
    return true;
}

}  // namespace lyr
