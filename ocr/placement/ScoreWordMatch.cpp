/*
 * Looks up a recognised word, alone and then joined with the words after it, in the score word
 * table and acts on the nearest entry according to the mode. One Match is carried through all the
 * tries and then tested against the reading confidence. In Place mode a tempo or repeat word is
 * inserted through row 0, and the matched words leave the text context. The cursor is put back
 * before the mode is acted on, so stepping and removing both start just after the word.
 */
#include "ocr/placement/ScoreWordMatch.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/elements/RecordAccess.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "model/vov/TagSets.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/StoreResults.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/placement/ScoreWordTable.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

constexpr std::uint16_t kFirstTempoCode = 0x4086;  // "Lento"; eight tempo words in order
constexpr int kFirstTempoGlyph = 1000;
constexpr int kConfidentBeyond = 90;  // above it only an exact match counts
constexpr int kLeastMatchConfidence = 40;

struct Match {
    const ScoreWord* entry = nullptr;
    int value = 0;
    int words = 1;  // of the phrase that matched
};

// Keeps `best` from earlier calls, so a phrase displaces the single word only when it is strictly
// nearer, and on a tie the earlier entry stays. The limit grows with the phrase: "To Coda" has 7
// bytes and may be (7 + 3) / 5 = 2 away.
void Scan(std::string_view phrase, int words, Match& best) {
    const int limit = SimilarityLimit(phrase);
    for (const ScoreWord& entry : ScoreWordTable()) {
        const int value = WordSimilarity(phrase, entry.text, limit);
        if (value > limit) continue;
        if (best.entry == nullptr || value < best.value) best = Match{&entry, value, words};
        if (value == 0) return;
    }
}

void PlaceTempo(CEMFScore& score, const CStaffGeometry& g, const ScoreWord& entry, const RECT& box) {
    // Relies on consecutive tempo codes: "Largo", 0x4087, gives index 2 and so glyph 1001.
    const int index = entry.code - kFirstTempoCode + 1;
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int offset = StoreOffset(EmfInsertTempo(score.GetData(), PackStaffPoint(cx, cy), index));
    // The record is positioned only if the insert gave an offset and a tempo record stands there.
    if (offset < 0 || RowTag(score, 0, offset) != tag::kTemp) return;
    const SIZE glyph = SymbolMetrics(&g).GlyphSize(kFirstTempoGlyph + index - 1);
    InitRecordPoint(RowRecord(score, 0, offset), box.left, cy - glyph.cy / 2, g.m_nLeft, g.m_nTop, 0);
    LayoutTempo(score, offset);
}

void PlaceRepeatSign(CEMFScore& score, const CStaffGeometry& g, const ScoreWord& entry, const RECT& box) {
    const int index = RepeatSignSet().Contains(entry.code);
    if (index < 0) return;
    const TagSetEntry& sign = RepeatSignSet().Entry(index);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int offset = StoreOffset(EmfInsertRepeatSign(score.GetData(), PackStaffPoint(cx, cy), sign.kind));
    if (offset < 0 || RowTag(score, 0, offset) != tag::kRepe) return;
    const SIZE glyph = SymbolMetrics(&g).GlyphSize(sign.symbol);
    // Centred on the box both ways, whereas a tempo word starts at the box's left edge.
    InitRecordPoint(RowRecord(score, 0, offset), cx - glyph.cx / 2, cy - glyph.cy / 2, g.m_nLeft, g.m_nTop, index);
    LayoutRepeatSign(score, offset);
}

}  // namespace

int MatchScoreWord(ScoreData data, int row, std::string_view text, RECT& box, MatchMode mode) {
    TextRecognitionContext* context = TextRecContext();
    if (context == nullptr) return 0;
    context->SaveCursor(0);
    const TextWord* word = context->Step(false, true);
    if (word == nullptr) {
        context->RestoreCursor(0);
        return 0;
    }
    int confidence = word->confidence;

    Match best;
    Scan(text, 1, best);
    // The phrases' words follow the word on its line.
    std::vector<const TextWord*> phrase{word};
    for (const PhrasePrefix& prefix : PhrasePrefixes()) {
        if (best.entry != nullptr && best.value == 0) break;
        // One byte may be misread, so "dc." still opens a "d.c." phrase. "d.c." and "d.s." are one
        // apart, so each can try both prefixes.
        if (WordSimilarity(text, prefix.text, 1) > 1) continue;
        std::string words(text);
        // The look-ahead can step one word past the phrase, so each prefix starts again from slot
        // 1. A caller cannot keep a position of its own there.
        context->SaveCursor(1);
        std::vector<const TextWord*> taken{word};
        for (const TextWord* next = context->Step(true, false);
             next != nullptr && static_cast<int>(taken.size()) < prefix.words && (next->lineMarks & kFirstOfLine) == 0;
             next = context->Step(true, false)) {
            words += ' ';
            words += next->text;
            taken.push_back(next);
        }
        context->RestoreCursor(1);
        // `phrase` changes only together with `best`, because best.words indexes it below.
        const Match before = best;
        Scan(words, static_cast<int>(taken.size()), best);
        if (best.entry != before.entry || best.value != before.value) phrase = taken;
    }
    context->RestoreCursor(0);
    if (best.entry == nullptr) return 0;

    const int count = best.words;
    if (count > 1) {
        int sum = 0;
        for (int i = 0; i < count; ++i) sum += phrase[static_cast<std::size_t>(i)]->confidence;
        confidence = sum / count;
        // Only the right and bottom edges move, and this happens before the confidence test, so
        // the box may come back widened with a result of 0.
        box.right = phrase[static_cast<std::size_t>(count - 1)]->box.right;
        box.bottom = phrase[static_cast<std::size_t>(count - 1)]->box.bottom;
    }
    // "Lenta" is 1 away from "Lento": read with confidence 80 it matches, with 95 it is believed
    // as read and does not.
    if ((confidence > kConfidentBeyond && best.value != 0) || confidence < kLeastMatchConfidence) return 0;

    switch (mode) {
        case MatchMode::Known:
            // Leaves out short entries such as "mf" and "Sfz", while "Rit." and "pppp" count.
            if (std::strlen(best.entry->text) <= 3) return 0;
            for (int i = 1; i < count; ++i) context->Step(true, false);
            return 1;
        case MatchMode::ToCoda: return std::strcmp(best.entry->text, "To Coda") == 0 ? 1 : 0;
        case MatchMode::Place: break;
    }
    if (best.entry->kind == ScoreWordKind::Tempo || best.entry->kind == ScoreWordKind::Repeat) {
        CEMFScore* score = GetScoreOfData(data);
        CStaffGeometry geometry;
        // The insertions use row 0, so the cursor is copied there first and the geometry is set up
        // from it afterwards.
        if (score != nullptr && (row == kEditRow || EmfCopyCursor(data, row, kEditRow) != 0) &&
            geometry.Init(score, kEditRow, nullptr) != 0) {
            if (best.entry->kind == ScoreWordKind::Tempo) PlaceTempo(*score, geometry, *best.entry, box);
            else PlaceRepeatSign(*score, geometry, *best.entry, box);
        }
    }
    // The first call takes the word itself, the second the rest of its phrase. Dynamics and
    // expression words are removed too, with nothing written.
    context->RemoveBeforeCursor();
    context->RemoveWords(count - 1);
    return 1;
}

}  // namespace lyr
