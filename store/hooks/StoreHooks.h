#pragma once
// Calls the store makes into the layers above it: the score object (ties,
// positions, hairpin boxes), score playback (the MIDI rendering of a score)
// and the layout routines of notation editing.
// Those layers install their implementation at start-up; until then every call
// answers as if no score object or MIDI link existed.

#include <cstdint>
#include <span>
#include <string>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// A MIDI anchor event for a boundary record (barline, system begin or end).
struct MidiAnchorRequest {
    ScoreHeader header;
    ScoreData data;
    int repeatStart = 0;
    int repeatEnd = 0;
    int endingCount = 0;
    int endingNumbers = 0;
    int endEnding = 0;
    int part = 0;
    int page = 0;
    int system = 0;
    int recordOffset = 0;
    int partNumber = 0;
    std::uint32_t time = 0;
    int nextAnchor = 0;
    int staffIndex = 0;
};

// One staff line of a part between two records, for a MIDI update of what
// lies between them. A negative start offset (the offset negated) marks the
// place of a record that was just deleted; an end offset of -1 means the
// span runs to the end of the score part.
struct MidiSpanRequest {
    int row = 3;
    int staff = 0;
    int startOffset = 0;
    int startSystem = 0;
    int startPage = 0;
    int startPart = 0;
    int endOffset = -1;
    int endSystem = -1;
    int endPage = -1;
    int endPart = -1;
};

// A measure number that a renumbering changed, keyed by the barline's anchor id.
struct MeasureRenumber {
    std::uint16_t anchorId = 0;
    int oldNumber = 0;
    int newNumber = 0;
};

class ScoreObjectHooks {
public:
    virtual ~ScoreObjectHooks() = default;
    // False when no open document holds this score data block.
    virtual bool HasScore(ScoreData /*data*/) { return false; }
    virtual void RemoveStemTieAt(ScoreData, int /*row*/, int /*offset*/) {}
    virtual int ValidateTiesInLevel(ScoreData, int /*level*/) { return 0; }
    virtual int MinTieReach(ScoreData, int /*row*/) { return 0; }
    virtual int SystemTieReach(ScoreData, int /*row*/) { return 0; }
    virtual int PageTieReach(ScoreData, int /*row*/) { return 0; }
    virtual int FindCrossSystemTies(ScoreData, int /*row*/, int /*level*/, std::int32_t* /*startOut*/,
                                    std::int32_t* /*endOut*/) {
        return 0;
    }
    virtual std::int32_t PackedPosition(ScoreData, int /*row*/) { return -1; }
    virtual std::int32_t NextSystemStaffPos(ScoreData, int /*row*/) { return -1; }
    virtual int PlaceHairpin(ScoreData, int /*above*/, int /*startOffset*/, int /*endOffset*/) { return 0; }
};

class ScoreMidiHooks {
public:
    virtual ~ScoreMidiHooks() = default;
    virtual int EnableSync(int /*on*/) { return 0; }
    virtual void RenderStaffFrom(ScoreData, int /*row*/, int /*offset*/) {}
    virtual int RegisterStaffPart(ScoreHeader, ScoreData, int /*part*/, int /*partNumber*/) { return 0; }
    virtual std::uint16_t AddEvent(const MidiAnchorRequest&) { return 0; }
    virtual void RebuildLink(ScoreHeader, ScoreData) {}
    // Positions the row on the staff and renders it again.
    virtual void RenderStaff(ScoreData, int /*row*/, int /*staff*/, int /*system*/, int /*page*/, int /*part*/) {}
    // Renders the score again (scope 0: all of it; 256: from the row's system).
    virtual void Rebuild(ScoreData, int /*row*/, int /*scope*/) {}
    // The output device a MIDI port plays through, and the port of a device
    // (without a playback layer ports and devices are numbered alike).
    virtual int MidiPortToOutDevice(int port) { return port; }
    virtual int OutDeviceToMidiPort(int device) { return device; }
    // Removes and adds again the events of one staff line between two records.
    virtual void UpdateSpan(ScoreData, const MidiSpanRequest&) {}
    // Updates the repeat and ending flags of a barline's anchor event.
    virtual void SetNoteFlags(const MidiAnchorRequest&, std::uint16_t /*anchorId*/) {}
    // 1 when the anchor event was found and removed, 0 without a link or event.
    virtual int RemoveAnchor(ScoreHeader, ScoreData, int /*part*/, int /*partNumber*/, std::uint16_t /*anchorId*/,
                             int /*staffIndex*/) {
        return 0;
    }
    // MIDI time of an anchor event plus its length; -1 without a link or event.
    virtual std::int32_t AnchorTime(ScoreHeader, ScoreData, int /*part*/, int /*partNumber*/,
                                    std::uint16_t /*anchorId*/) {
        return -1;
    }
    // The playback byte that new slurs and hairpins copy.
    virtual int SlurOption() { return 0; }
    // The playback bytes that new tenuto, staccato, fermata and accent marks
    // copy into their stem.
    virtual int TenutoOption() { return 0; }
    virtual int StaccatoOption() { return 0; }
    virtual int FermataOption() { return 0; }
    virtual int AccentOption() { return 0; }
    // MIDI velocity of a dynamic level, tempo value of a tempo code.
    virtual int DynamicVelocity(int /*level*/) { return 85; }
    virtual std::int32_t TempoValue(int /*code*/) { return 120; }
    // Controller points keyed by measure follow a renumbering of barlines.
    virtual void RekeyControllerMeasures(ScoreData, std::span<const MeasureRenumber>) {}
};

// Layout routines of notation editing that place records after the store
// wrote them. They act on cursor row 0's staff unless a row is given; without
// notation editing every record keeps the box the store gave it.
class NotationLayoutHooks {
public:
    virtual ~NotationLayoutHooks() = default;
    // Places the clef at the staff-relative x (glyph and vertical offset from its kind).
    virtual void LayoutClef(ScoreData, int /*offset*/, int /*x*/, int /*flag*/) {}
    // Places a signature's box at the staff-relative x from its values.
    virtual void LayoutKeySignature(ScoreData, int /*offset*/, int /*x*/, int /*row*/) {}
    virtual void LayoutTimeSignature(ScoreData, int /*offset*/, int /*x*/, int /*row*/) {}
    // Lays a chord ("vrte" or "grcn") out again: heads, stems, box.
    virtual void LayoutChord(ScoreData, int /*offset*/) {}
    // Shapes a tie start and end pair between two page points.
    virtual void ShapeTieBetween(ScoreData, int /*startOffset*/, int /*endOffset*/, int /*startX*/, int /*startY*/,
                                 int /*endX*/, int /*endY*/, int /*sameStaff*/) {}
    // Rewrites the hyphen and extender codes between the lyric syllables of
    // the row's staff (nothing while a lyric is being edited in place).
    virtual void FixLyricHyphens(ScoreData, int /*row*/) {}
    // True while a view edit runs with the score view's edit option on; new
    // notes then get bit 0 of their option byte.
    virtual bool ViewEditOptionOn() { return false; }
    // Repairs the tie with this id whose other end lies in the neighbouring
    // system; row 0 is put back. 1 when done, 0 when nothing could be done.
    virtual int RepairTieAcrossSystems(ScoreData, int /*tieId*/) { return 0; }
};

// Work copies of a score (every staff block in walk order) that the undo
// ring writes and reads back; the score model installs them.
class ScoreFileHooks {
public:
    virtual ~ScoreFileHooks() = default;
    // Writes a work copy of the score data block; 1 and its path in `path`, or 0.
    virtual int WriteTempFile(ScoreData, std::string& /*path*/) { return 0; }
    // Restores every staff block of the score data block from a work copy; 1 or 0.
    virtual int ReadTempFile(ScoreData, const std::string& /*path*/) { return 0; }
};

// Installs a layer's hooks (nullptr: back to the silent defaults).
void SetScoreObjectHooks(ScoreObjectHooks* hooks);
void SetScoreMidiHooks(ScoreMidiHooks* hooks);
void SetScoreFileHooks(ScoreFileHooks* hooks);
void SetNotationLayoutHooks(NotationLayoutHooks* hooks);
ScoreObjectHooks& ScoreObjectCalls();
ScoreMidiHooks& ScoreMidiCalls();
ScoreFileHooks& ScoreFileCalls();
NotationLayoutHooks& NotationLayoutCalls();

// The store's own names for the score-object calls; each answers the value
// given when no score object holds the block.
void EmfRemoveStemTie(ScoreData data, int row, int offset);
int EmfValidateTies(ScoreData data, int level);
int EmfStaffTieReach(ScoreData data, int row);
int EmfSystemTieReach(ScoreData data, int row);
int EmfPageTieReach(ScoreData data, int row);
int EmfFindCrossSystemTies(ScoreData data, int row, int level, std::int32_t* startOut, std::int32_t* endOut);
std::int32_t EmfPackedPosition(ScoreData data, int row);
std::int32_t EmfNextSystemStaffPos(ScoreData data, int row);
int EmfPlaceHairpin(ScoreData data, int above, int startOffset, int endOffset);

}  // namespace lyr
