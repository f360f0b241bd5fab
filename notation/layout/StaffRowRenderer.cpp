/*
 * Draws the records of one staff row in two passes over the same stream, then the lyrics and
 * finally a text item held back by the second pass. The first pass takes beams and notes flagged
 * for a neighbouring staff, the second hands the other known tags to their drawing functions, so
 * no record is drawn by both. One music font scope spans the whole run, and the drawing functions
 * called here rely on it. DrawStaffRow takes its options from the caller; DrawStaffRecords first
 * fills them from the view and document settings.
 */
#include "notation/layout/StaffRowRenderer.h"

#include <cstdint>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "model/score/ViewSettings.h"
#include "notation/layout/BarlineDrawing.h"
#include "notation/layout/ChordDrawing.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/StepDrawing.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolDrawing.h"
#include "notation/layout/SystemDrawing.h"
#include "notation/layout/TextDrawing.h"
#include "notation/layout/TupletDrawing.h"
#include "platform/gfx/DeviceContext.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr std::uint32_t kRitt = MakeTag("ritt");
constexpr std::uint32_t kAcct = MakeTag("acct");
constexpr std::uint32_t kCres = MakeTag("cres");
constexpr std::uint32_t kBowg = MakeTag("bowg");
constexpr std::uint32_t kBrth = MakeTag("brth");
constexpr std::uint32_t kFing = MakeTag("fing");
constexpr std::uint32_t kTemk = MakeTag("temk");

bool IsLineSymbol(std::uint32_t tag) { return tag == tag::kAll8 || tag == kRitt || tag == kAcct || tag == kCres; }
bool IsGlyphSymbol(std::uint32_t tag) { return tag == kBowg || tag == kBrth || tag == tag::kPedl || tag == kFing; }

// The records of the row's staff in stream order; the bytes of each.
class StaffWalk {
public:
    StaffWalk(CEMFScore* score, int row) : m_walk(score, row, 0) {}
    int Offset() const { return m_walk.Offset(); }
    RecordBytes Record() const {
        // Byte 4 of a record holds its length, which bounds the span; a null pointer gives an
        // empty record that ends the walk.
        const std::uint8_t* r = m_walk.GetData();
        return r ? RecordBytes(r, r[4]) : RecordBytes{};
    }
    bool Next(int at) {
        // Seeks back to the record just handled before stepping, so the walk depends on the
        // caller's offset and not on where the element was left.
        m_walk.SetOffset(at);
        return m_walk.Next() >= 0;
    }

private:
    CScoreElement m_walk;
};

// Lives for a single Run. It keeps references to the geometry and to the options with their text
// settings, so both must outlive it.
class StaffRowRenderer {
public:
    StaffRowRenderer(CEMFScore* score, int row, DeviceContext* dc, const CStaffGeometry& geometry,
                     const NotationDrawOptions& options)
        : m_score(score), m_row(row), m_dc(dc), m_g(geometry), m_options(options), m_settings(options.text) {}

    int Run() {
        MusicFontDC font(m_dc, 0, m_g.m_nZoomSpacing, 0, gdi::TRANSPARENT);
        // Beams go first so that the symbols of the second pass lie on top of them. m_defer is
        // still null here, and DrawUnder does not read it.
        Walk(true);
        // Stays -1 unless DrawTextItem stores the offset of a text to be drawn later through
        // m_defer.
        int deferred = -1;
        m_defer = &deferred;
        Walk(false);
        // A failure here also leaves out the deferred text, as the run ends at once with 0.
        if (!DrawStaffLyrics(*m_score, m_row, m_dc, m_g, m_settings)) return 0;
        // The null in place of m_defer makes this call draw the text now; coming last, it covers
        // symbols and lyrics it overlaps.
        if (deferred >= 0) DrawTextItem(*m_score, m_row, m_dc, deferred, m_g, nullptr, m_settings);
        return 1;
    }

private:
    void Walk(bool beamsPass) {
        StaffWalk walk(m_score, m_row);
        if (walk.Record().empty()) return;
        for (int at = 0;; ) {
            const RecordBytes record = walk.Record();
            // Also catches the empty record for null data; a record too short for its header
            // fields ends the pass instead of being skipped.
            if (record.size() < 8) break;
            // A hidden record is passed over, but the walk still steps on from its offset.
            if (NotationCalls().IsRecordShown(*m_dc, record)) {
                const bool drawn = beamsPass ? DrawUnder(at, record) : DrawOver(at, record);
                // The stop comes after the record is on the DC and applies to either pass. A
                // record which a pass declines causes no stop there.
                if (drawn) StepDrawing(at, record);
            }
            if (!walk.Next(at)) break;
            at = walk.Offset();
        }
    }

    bool DrawUnder(int at, RecordBytes record) {
        const std::uint32_t tag = RecordTag(record.data());
        if (tag == tag::kBeam) {
            DrawBeam(m_score, m_row, m_dc, at, m_g);
            return true;
        }
        // A note gets this treatment just when its head byte carries the flag for the staff below
        // or above; other notes are left to the drawing of their chord record.
        if (tag == tag::kNote &&
            (GetField(record, rec::note::kHead) & (rec::note::kOnStaffBelow | rec::note::kOnStaffAbove))) {
            NotationCalls().DrawCrossStaffVoicing(m_score, m_row, *m_dc, at, m_g);
            return true;
        }
        return false;
    }

    bool DrawOver(int at, RecordBytes record) {
        const std::uint32_t tag = RecordTag(record.data());
        // These two groups are tested first and go to the installed services; the chain below
        // deals with one tag or a pair of tags at a time.
        if (IsLineSymbol(tag)) {
            NotationCalls().DrawLineSymbol(m_score, m_row, *m_dc, at, m_g);
            return true;
        }
        if (IsGlyphSymbol(tag)) {
            NotationCalls().DrawGlyphSymbol(m_score, m_row, *m_dc, at, m_g);
            return true;
        }
        if (tag == tag::kVrte || tag == tag::kGrcn) {
            DrawChordRecord(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kText) {
            DrawTextItem(*m_score, m_row, m_dc, at, m_g, m_defer, m_settings);
        } else if (tag == tag::kClef) {
            DrawClef(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kKysg) {
            DrawKeySignature(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kRepe) {
            DrawRepeatSign(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kTemp) {
            DrawTempo(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kDyns) {
            DrawDynamic(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kTril) {
            DrawTrill(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kDyna) {
            DrawHairpin(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kSlur || tag == tag::kTieb) {
            DrawCurve(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kTieEnd) {
            // A tie end is drawn only when it carries its own curve.
            if (record.size() > 18 && (record[18] & 0x01)) DrawCurve(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kPedd) {
            DrawPedalLine(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kArpg) {
            DrawArpeggio(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kGuch) {
            DrawGuitarChord(m_score, m_row, m_dc, at, m_g);
        } else if (tag == tag::kBarl) {
            DrawBarline(m_score, m_row, m_dc, at, m_g, m_options);
        } else if (tag == tag::kTupl) {
            DrawTuplet(m_score, m_row, m_dc, at, m_g, m_options);
        } else if (tag == tag::kTmsg) {
            NotationCalls().DrawTimeSignature(m_score, m_row, *m_dc, at, m_g);
        } else if (tag == kTemk) {
            NotationCalls().DrawTempoMark(m_score, m_row, *m_dc, at, m_g);
        } else if (tag == tag::kSluEnd) {
            // A slur end draws no curve in this pass. Its box is shown as a debug rectangle, and
            // it still counts as drawn for step drawing.
            RECT rect;
            const int split = RecordRect(record, &rect, m_g);
            if (m_dc->RectVisible(rect)) DrawDebugRect(m_dc, rect, split);
        } else {
            // Beams and notes end up here in the second pass, as do unknown tags; false keeps step
            // drawing from stopping at them.
            return false;
        }
        return true;
    }

    void StepDrawing(int at, RecordBytes record) {
        if (!StepDrawingCalls().StepDrawingOn()) return;
        RECT rect;
        RecordRect(record, &rect, m_g);
        // An empty box or one outside the clip shows nothing new on the screen, so there is no
        // stop for it.
        if (rect.right <= rect.left || !m_dc->RectVisible(rect)) return;
        // Cancelling clears the program's flag, so the first test above lets the remaining records
        // through without a dialog.
        if (!StepDrawingCalls().ShowStepDrawing(at, RecordTag(record.data()))) StepDrawingCalls().SetStepDrawing(false);
    }

    CEMFScore* m_score;
    int m_row;
    DeviceContext* m_dc;
    const CStaffGeometry& m_g;
    const NotationDrawOptions& m_options;
    const TextDrawSettings& m_settings;
    int* m_defer = nullptr;
};

}  // namespace

int DrawStaffRow(CEMFScore* score, int row, DeviceContext* dc, const CStaffGeometry& geometry,
                 const NotationDrawOptions& options) {
    // Nothing to draw counts as success, since 0 is kept for a lyric font the DC refuses.
    if (!score || !dc) return 1;
    return StaffRowRenderer(score, row, dc, geometry, options).Run();
}

void DrawStaffRecords(CEMFScore& score, int row, DeviceContext* dc, const CStaffGeometry& geometry) {
    // The text settings inside the options keep their defaults; just the three barline and
    // measure-number fields are set here. The result of DrawStaffRow is dropped, so callers do not
    // learn of a refused font.
    NotationDrawOptions options;
    options.measureNumberMode = ViewSettings().bytes[vovviewblock::kMeasureNumbers];
    options.measureNumberOffset = score.AddOffset(0);
    // "Break barlines between instrumental groups" of the document options.
    options.barlinesBreakAtGroups = (DocumentSettings().Word(38) & 0x100) != 0;
    DrawStaffRow(&score, row, dc, geometry, options);
}

}  // namespace lyr
