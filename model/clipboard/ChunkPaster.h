#pragma once
// The paste of one kind-1 chunk into cursor row 0's staff
// (EmfClipPasteStaffRecords): the pasted records are entered again through
// the insertion operations, so that they merge with what the staff holds and
// get its layout, and the records those make then take the stored fields.
// Internal to model/clipboard.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/edits/StaffEditRow.h"
#include "store/records/Rect16.h"

namespace lyr {

class CEMFScore;
struct PasteOptions;

class ChunkPaster {
public:
    ChunkPaster(CEMFScore& score, std::span<std::uint8_t> chunk, int x, bool symbols, const VoiceMask* voiceMask,
                int* needsRelayout);
    // The bytes after the marker up to and with the closing zeros; -1 when
    // row 0 holds no staff or the chunk is not whole.
    int Run(int& clef, int& key);

private:
    struct Record {
        std::size_t at = 0;  // in the chunk
        int length = 0;      // with its strings
        int type = -1;
        bool dropped = false;
        bool grace = false;  // of a grace chord: the second pass's
        bool handled = false;
    };
    struct PendingChord {
        bool active = false;
        bool grace = false;
        std::size_t record = 0;
        std::string lyric;
        bool hasArpeggio = false;
        std::size_t arpeggio = 0;
        int target = -1;  // the chord made or joined for it
    };
    struct PendingStem {
        bool active = false;
        bool skipped = false;  // a voice the mask leaves out
        bool entered = false;
        std::size_t record = 0;
        std::array<std::uint8_t, 36> bytes{};
        int beam = -1;  // the record index of its beam
        std::vector<std::pair<std::size_t, int>> tuplets;  // record index, member number
    };
    struct Tuplet {
        int oldId = 0;
        int newId = 0;
        int members = 0;
    };
    struct TieStart {
        int link = 0;
        POINT point{};
        int chord = -1;
        std::size_t record = 0;
    };
    struct MarkStart {
        int type = 0;
        int link = 0;
        std::size_t record = 0;
        RECT chordBox{};  // a slur's first chord (page)
        bool hasChord = false;
    };

    // Reading and placing (ChunkPaster.cpp).
    bool ReadRecords();
    void PlaceRecords();
    void DropGroupAfter(std::size_t i);
    void Pass(bool gracePass);
    void Treat(std::size_t i);
    void Finish();
    std::span<std::uint8_t> Pasted(std::size_t i) const;
    EditStaff Staff() const;
    CShortRect StaffRect() const;
    // Keeps the chord, stem and note offsets right after `size` bytes went in at `offset`.
    void Inserted(int offset, int size);
    void SelectRecord(int offset, bool on) const;
    std::int32_t PagePoint(int staffX, int staffY) const;

    // Chords, stems, notes, tuplets and ties (ChunkNotes.cpp).
    void OnChord(std::size_t i);
    void OnArpeggio(std::size_t i);
    void OnStem(std::size_t i);
    void OnNote(std::size_t i);
    void OnTuplet(std::size_t i);
    void OnTie(std::size_t i);
    void EnterRestIfPending();
    bool EnterFirstNote(std::size_t noteRecord, std::int32_t point, bool rest);
    void JoinPendingChord(int chord);
    void TakeStemFields(std::size_t noteRecord, bool rest);
    void InsertPendingTuplets();
    void LayOutCurrentChord();
    void FinishTuplets();
    POINT NotePoint(std::size_t noteRecord) const;

    // Marks, clefs, signs, texts and lines (ChunkMarks.cpp).
    void OnMarkStart(std::size_t i);
    void OnMarkEnd(std::size_t i);
    void OnClef(std::size_t i);
    void OnSign(std::size_t i);
    void OnTagged(std::size_t i);
    void OnLine(std::size_t i);
    void TakeFields(int offset, std::size_t i);

    CEMFScore& m_score;
    ScoreData m_data;
    std::span<std::uint8_t> m_chunk;
    int m_x;
    bool m_symbols;
    const VoiceMask* m_pVoiceMask;
    int* m_pNeedsRelayout;
    const PasteOptions* m_pOptions = nullptr;

    std::vector<Record> m_records;
    std::size_t m_end = 0;  // the chunk's bytes, with its closing zeros
    int m_shift = 0;
    bool m_firstStaff = false;
    bool m_lastStaff = false;
    bool m_graceMet = false;
    bool m_crossStaff = false;
    bool m_lastStemBeamed = false;

    PendingChord m_chord;
    PendingStem m_stem;
    int m_chordAt = -1;  // the target's current chord, stem and note
    int m_stemAt = -1;
    int m_noteAt = -1;
    POINT m_notePoint{};
    std::size_t m_lastNote = 0;
    std::vector<Tuplet> m_tuplets;
    std::vector<TieStart> m_ties;
    std::vector<MarkStart> m_marks;
};

}  // namespace lyr
