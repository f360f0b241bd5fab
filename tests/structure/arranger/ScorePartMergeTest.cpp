// Score parts whose parts come from several sources, built measure by
// measure: measures aligned by number, barline kinds of the first source,
// systems filled and justified, and a new page where one is full.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/elements/StaffScans.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/edit/operations/TieLinking.h"
#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "structure/arranger/ScoreStructureBuilder.h"
#include "tests/structure/arranger/ArrangerFixture.h"

namespace lyr::test {
namespace {

using Streams = std::vector<std::vector<std::uint8_t>>;

// The record streams of every staff of score part 0.
Streams StreamsOf(ClipScore& score) {
    SetCurrentScore(score.header);
    Streams streams;
    EmfResetCursor(score.data, kScratchRow);
    if (!EmfSeekPart(score.data, kScratchRow, 0)) return streams;
    for (int page = 0; EmfSeekPage(score.data, kScratchRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(score.data, kScratchRow, system); ++system) {
            for (int staff = 0; EmfSeekStaff(score.data, kScratchRow, staff); ++staff) {
                const auto stream = StaffStreamView(EmfCurrentStaffBlock(score.data, kScratchRow)).Stream();
                streams.emplace_back(stream.begin(), stream.end());
            }
        }
    }
    return streams;
}

// Calls `visit(view, offset)` for every record of one staff of every system of score part 0.
template <typename Visit>
void EachRecord(ClipScore& score, int staff, Visit visit) {
    SetCurrentScore(score.header);
    EmfResetCursor(score.data, kScratchRow);
    if (!EmfSeekPart(score.data, kScratchRow, 0)) return;
    for (int page = 0; EmfSeekPage(score.data, kScratchRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(score.data, kScratchRow, system); ++system) {
            if (!EmfSeekStaff(score.data, kScratchRow, staff)) continue;
            const StaffStreamView view(EmfCurrentStaffBlock(score.data, kScratchRow));
            for (int at = 0; at >= 0; at = view.NextRecord(at)) visit(view, at);
        }
    }
}

// The staff steps of the notes of one staff, in order.
std::vector<int> NotesOf(ClipScore& score, int staff) {
    std::vector<int> steps;
    EachRecord(score, staff, [&steps](const StaffStreamView& view, int at) {
        if (view.TypeAt(at) == kTypeNote) steps.push_back(GetField(view.Stream().subspan(static_cast<std::size_t>(at)), rec::note::kStep));
    });
    return steps;
}

// How many chords of one staff lie wholly inside each measure, measure by
// measure over every system of score part 0; a chord reaching past a barline
// or beyond a system's last barline counts -1000 in the measure it starts in.
std::vector<int> ChordsPerMeasure(ClipScore& score, int staff) {
    std::vector<int> counts;
    SetCurrentScore(score.header);
    EmfResetCursor(score.data, kScratchRow);
    if (!EmfSeekPart(score.data, kScratchRow, 0)) return counts;
    for (int page = 0; EmfSeekPage(score.data, kScratchRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(score.data, kScratchRow, system); ++system) {
            if (!EmfSeekStaff(score.data, kScratchRow, staff)) continue;
            const StaffStreamView view(EmfCurrentStaffBlock(score.data, kScratchRow));
            std::vector<int> barlines;
            std::vector<CShortRect> chords;
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                if (view.TypeAt(at) == kTypeBarl) barlines.push_back(view.BoxAt(at).left);
                if (view.TypeAt(at) == kTypeVrte) chords.push_back(view.BoxAt(at));
            }
            // A system without an opening barline opens its first measure at the staff's start.
            if (!chords.empty() && (barlines.empty() || barlines.front() > chords.front().left)) barlines.insert(barlines.begin(), 0);
            const std::size_t first = counts.size();
            counts.resize(first + (barlines.empty() ? 0 : barlines.size() - 1) + 1, 0);  // and one past the last barline
            for (const CShortRect& chord : chords) {
                std::size_t measure = 0;
                while (measure < barlines.size() && barlines[measure] <= chord.left) ++measure;
                // measure: the barlines left of the chord; 0 before the first.
                const std::size_t slot = first + (measure == 0 ? 0 : measure - 1);
                const bool inside = measure > 0 && measure < barlines.size() && chord.right < barlines[measure];
                counts[slot] += inside ? 1 : -1000;
            }
            if (counts.back() == 0) counts.pop_back();  // nothing after the last barline
        }
    }
    return counts;
}

int TypesOf(ClipScore& score, int staff, int type) {
    int count = 0;
    EachRecord(score, staff, [&count, type](const StaffStreamView& view, int at) { count += view.TypeAt(at) == type ? 1 : 0; });
    return count;
}

struct MeasureRow {
    int kind = 0;
    int number = 0;
    int x = 0;
    int endings = 0;
    int endingCount = 0;
};

// The barlines of one staff of every system of score part 0, system by system.
std::vector<std::vector<MeasureRow>> BarlinesOf(ClipScore& score, int staff = 0) {
    SetCurrentScore(score.header);
    std::vector<std::vector<MeasureRow>> systems;
    EmfResetCursor(score.data, kScratchRow);
    if (!EmfSeekPart(score.data, kScratchRow, 0)) return systems;
    for (int page = 0; EmfSeekPage(score.data, kScratchRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(score.data, kScratchRow, system); ++system) {
            if (!EmfSeekStaff(score.data, kScratchRow, staff)) continue;
            const std::span<std::uint8_t> block = EmfCurrentStaffBlock(score.data, kScratchRow);
            const StaffStreamView view(block);
            std::vector<MeasureRow>& rows = systems.emplace_back();
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                if (view.TypeAt(at) != kTypeBarl) continue;
                const auto record = block.subspan(layout::staff::kStream + static_cast<std::size_t>(at), static_cast<std::size_t>(view.LengthAt(at)));
                rows.push_back({GetField(record, rec::barl::kKind), EmfBarlineMeasure(score.data, kScratchRow, record), view.BoxAt(at).left,
                                GetField(record, rec::barl::kEndings), GetField(record, rec::barl::kEndingCount)});
            }
        }
    }
    return systems;
}

int PageCount(ClipScore& score) {
    SetCurrentScore(score.header);
    EmfResetCursor(score.data, kScratchRow);
    EmfSeekPart(score.data, kScratchRow, 0);
    return EmfPageCount(score.data, kScratchRow);
}

// The measure numbers the barlines of one staff open, in order, each once (a
// system's closing barline and the next system's opening one carry the same).
std::vector<int> OpenedMeasures(ClipScore& score) {
    std::vector<int> opened;
    for (const auto& system : BarlinesOf(score)) {
        for (const MeasureRow& row : system) {
            // A barline at a system's end carries its number negated.
            const int number = std::abs(row.number);
            if (opened.empty() || opened.back() != number) opened.push_back(number);
        }
    }
    return opened;
}

class ScorePartMergeTest : public ArrangerFixture {
protected:
    ScorePartMergeTest() {
        documents.fillNew = [](StructureDocument& target) {
            ScoreStructureBuilder* builder = ActiveStructureBuilder();
            return builder != nullptr && builder->BuildNewScore(target);
        };
    }

    // A one-staff score of `pages` pages of `systems` systems of `perSystem`
    // measures `width` wide, `notes` notes in every measure (the first at
    // `first`, then every 150), a barline closing each (the last one `last`).
    struct Shape {
        int pages = 1, systems = 2, perSystem = 4, width = 500, notes = 1;
        int last = rec::barl::kSingle;
        int first = 150;
    };
    MemoryDocument& Source(const std::string& title, const Shape& shape) {
        MemoryDocument& document = documents.Open(title);
        ClipScore& score = document.clip;
        score.Build(1, shape.systems, 40, shape.pages, "");
        NameParts(score, title + " ");
        OpeningSigns(score, shape.systems, 1);
        for (int page = 0; page < shape.pages; ++page) {
            for (int system = 0; system < shape.systems; ++system) {
                for (int m = 0; m < shape.perSystem; ++m) {
                    const int left = 100 + m * shape.width;
                    for (int n = 0; n < shape.notes; ++n) {
                        EXPECT_TRUE(score.On(page, system, 0));
                        VoiceNote(score, left + shape.first + 150 * n, 126 + m, 0);
                    }
                    const bool final = page == shape.pages - 1 && system == shape.systems - 1 && m == shape.perSystem - 1;
                    EXPECT_TRUE(score.On(page, system, 0));
                    const CShortRect rect = score.StaffRect();
                    EXPECT_NE(EmfInsertBarlineAtPoint(score.data, PackStaffPoint(rect.left + left + shape.width - 20, rect.top + 20),
                                                      final ? shape.last : rec::barl::kSingle) &
                                  0xFFFF,
                              0xFFFF);
                }
            }
        }
        EmfNumberMeasures(score.data, 0);
        return document;
    }

    // A one-staff score of one system whose measures are `spans` long, each
    // 400 wide: a span of 1 holds a note, a longer one a multi-measure rest.
    MemoryDocument& RestSource(const std::string& title, const std::vector<int>& spans) {
        MemoryDocument& document = documents.Open(title);
        ClipScore& score = document.clip;
        score.Build(1, 1, 40, 1, "");
        NameParts(score, title + " ");
        OpeningSigns(score, 1, 1);
        auto left = [](std::size_t m) { return 100 + static_cast<int>(m) * 400; };
        // The barlines first: a multi-measure rest goes into a measure that stands.
        for (std::size_t m = 0; m < spans.size(); ++m) {
            EXPECT_TRUE(score.On(0, 0, 0));
            const CShortRect rect = score.StaffRect();
            EXPECT_NE(EmfInsertBarlineAtPoint(score.data, PackStaffPoint(rect.left + left(m) + 380, rect.top + 20), rec::barl::kSingle) & 0xFFFF,
                      0xFFFF);
        }
        EmfNumberMeasures(score.data, 0);
        for (std::size_t m = 0; m < spans.size(); ++m) {
            EXPECT_TRUE(score.On(0, 0, 0));
            const CShortRect rect = score.StaffRect();
            if (spans[m] == 1) {
                VoiceNote(score, left(m) + 150, 130, 0);
            } else {
                EXPECT_NE(EmfPutNoteAtPoint(score.data, PackStaffPoint(rect.left + left(m) + 150, (rect.top + rect.bottom) / 2),
                                            rec::stem::kMultiMeasureRest | spans[m], 10, 0, 0, 0, kPlaceByPitch, 0) &
                              0xFFFF,
                          0xFFFF);
            }
        }
        EmfNumberMeasures(score.data, 0);
        return document;
    }

    static PlanPart PartOf(MemoryDocument& document, const std::string& name) {
        PlanPart part;
        part.sourceDocument = &document;
        part.sourceScorePart = 0;
        part.sourcePart = 0;
        part.name = name;
        PlanVoice& voice = part.voices.emplace_back();
        voice.sourceDocument = &document;
        voice.sourceScorePart = 0;
        voice.sourcePart = 0;
        voice.sourceVoice = 0;
        return part;
    }

    // The built score, null when none was built.
    ClipScore* Merge(std::vector<MemoryDocument*> sources) {
        PlanScorePart scorePart;
        scorePart.name = "Merged";
        for (MemoryDocument* source : sources) {
            PlanPart part = PartOf(*source, source->Title());
            part.index = static_cast<int>(scorePart.parts.size());
            scorePart.parts.push_back(part);
        }
        PlanDocument document;
        document.name = "Merged.vov";
        document.scoreParts.push_back(scorePart);
        ScoreStructureBuilder builder(documents);
        EXPECT_EQ(builder.Run({document}), 1);
        return documents.built.empty() ? nullptr : &documents.built.back()->clip;
    }
};

// Every barline of the merged staff in order, and the measure numbers they open.
std::vector<MeasureRow> Flat(const std::vector<std::vector<MeasureRow>>& systems) {
    std::vector<MeasureRow> rows;
    for (const auto& system : systems) rows.insert(rows.end(), system.begin(), system.end());
    return rows;
}

TEST_F(ScorePartMergeTest, EightMeasuresOfTwoSourcesBecomeEightMeasuresOfTheFirstSourcesBarlines) {
    MemoryDocument& first = Source("A", {.last = rec::barl::kFinal});
    MemoryDocument& second = Source("B", {});
    const Streams firstStaves = StreamsOf(first.clip);
    ClipScore* merged = Merge({&first, &second});
    ASSERT_NE(merged, nullptr);
    const auto systems = BarlinesOf(*merged);
    ASSERT_EQ(systems.size(), 2u);
    // Seven measures fill the first system, justified to its right edge; the
    // eighth, alone and short, keeps its width of four staff heights.
    ASSERT_EQ(systems[0].size(), 8u);
    EXPECT_EQ(systems[0].back().x, 2300 - 5) << "the right edge less a drawing unit, laid out";
    for (std::size_t i = 0; i + 1 < systems[0].size(); ++i) EXPECT_EQ(systems[0][i].number, static_cast<int>(i) + 1);
    ASSERT_EQ(systems[1].size(), 2u);
    EXPECT_EQ(systems[1][0].number, 8);
    EXPECT_EQ(systems[1][1].number, 9);
    EXPECT_EQ(systems[1][1].x - systems[1][0].x, 4 * 40);
    EXPECT_EQ(systems[1][1].kind, rec::barl::kFinal) << "the first source's final barline";
    for (const MeasureRow& row : systems[0]) EXPECT_EQ(row.kind, rec::barl::kSingle);

    EXPECT_EQ(StreamsOf(first.clip), firstStaves) << "the source is unchanged";
}

TEST_F(ScorePartMergeTest, EveryPartTakesItsMeasuresFromItsOwnSource) {
    MemoryDocument& first = Source("A", {.notes = 2});
    MemoryDocument& second = Source("B", {.systems = 1, .perSystem = 6, .width = 350, .notes = 2});
    const Streams secondStaves = StreamsOf(second.clip);
    ClipScore* merged = Merge({&first, &second});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(NotesOf(*merged, 0), NotesOf(first.clip, 0));
    EXPECT_EQ(NotesOf(*merged, 0).size(), 16u);
    EXPECT_EQ(NotesOf(*merged, 1), NotesOf(second.clip, 0)) << "its six measures, the last two empty";
    EXPECT_EQ(StreamsOf(second.clip), secondStaves);
    int last = 0;
    for (const MeasureRow& row : Flat(BarlinesOf(*merged))) last = std::max(last, std::abs(row.number));
    EXPECT_EQ(last, 9) << "as long as the longer source";
}

TEST_F(ScorePartMergeTest, SourcesWithoutMeasuresGiveOneSystemWithEndBarlinesAndClefs) {
    MemoryDocument& first = documents.Open("A");
    first.clip.Build(1, 1, 40, 1, "");
    OpeningSigns(first.clip, 1, 1, 0);
    MemoryDocument& second = documents.Open("B");
    second.clip.Build(1, 1, 40, 1, "");
    OpeningSigns(second.clip, 1, 1, 0);
    ClipScore* merged = Merge({&first, &second});
    ASSERT_NE(merged, nullptr);
    const auto systems = BarlinesOf(*merged);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0].size(), 2u) << "a barline at each end";
    for (int staff = 0; staff < 2; ++staff) {
        EXPECT_EQ(TypesOf(*merged, staff, kTypeClef), 1) << "staff " << staff;
    }
}

// More systems than a page holds: the measures go on on a new page, every
// one of them numbered, none lost.
TEST_F(ScorePartMergeTest, FortySystemsGoOnTwoPagesWithEveryMeasureNumbered) {
    // Each measure holds enough to take its own width, wider than half a system.
    const Shape shape{.pages = 2, .systems = 20, .perSystem = 1, .width = 1200, .notes = 2};
    MemoryDocument& first = Source("A", shape);
    MemoryDocument& second = Source("B", shape);
    ClipScore* merged = Merge({&first, &second});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(PageCount(*merged), 2);
    const std::vector<int> opened = OpenedMeasures(*merged);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front(), 1);
    EXPECT_EQ(opened.back(), 41);
    for (std::size_t i = 1; i < opened.size(); ++i) EXPECT_EQ(opened[i], opened[i - 1] + 1) << "after " << opened[i - 1];
    EXPECT_EQ(NotesOf(*merged, 1).size(), NotesOf(second.clip, 0).size());
}

// Measures laid out narrower than in their source (here short ones, whose
// notes stand far from their opening barline) still hold all their notes:
// nothing is carried past the closing barline into the next measure, nor
// beyond the system's end, where it would be lost.
TEST_F(ScorePartMergeTest, ANarrowerMeasureKeepsEveryNoteInsideItsBarlines) {
    const Shape shape{.systems = 2, .perSystem = 8, .width = 280, .notes = 1, .first = 230};
    MemoryDocument& first = Source("A", shape);
    MemoryDocument& second = Source("B", shape);
    ASSERT_EQ(ChordsPerMeasure(first.clip, 0), std::vector<int>(16, 1));
    ClipScore* merged = Merge({&first, &second});
    ASSERT_NE(merged, nullptr);
    ASSERT_GE(BarlinesOf(*merged).size(), 2u) << "more measures than one system holds";
    EXPECT_LT(BarlinesOf(*merged)[0][2].x - BarlinesOf(*merged)[0][1].x, 230) << "laid out narrower than the source's";
    for (int staff = 0; staff < 2; ++staff) {
        EXPECT_EQ(ChordsPerMeasure(*merged, staff), std::vector<int>(16, 1)) << "staff " << staff;
        EXPECT_EQ(NotesOf(*merged, staff), NotesOf(first.clip, 0)) << "staff " << staff;
    }
}

struct TieEnds {
    int starts = 0, ends = 0;
    std::vector<int> links;  // of every tie record, in order
};

// The ties of one staff of every system of score part 0, system by system.
std::vector<TieEnds> TiesOf(ClipScore& score, int staff) {
    std::vector<TieEnds> systems;
    int system = -1;
    EachRecord(score, staff, [&](const StaffStreamView& view, int at) {
        if (view.TypeAt(at) == kTypeSbeg) {
            systems.emplace_back();
            ++system;
        }
        const bool start = view.TypeAt(at) == kTypeTieb;
        if (!start && view.TypeAt(at) != kTypeTieEnd) return;
        (start ? systems.back().starts : systems.back().ends) += 1;
        systems.back().links.push_back(GetField(view.Stream().subspan(static_cast<std::size_t>(at)), rec::curve::kLinkId));
    });
    return systems;
}

// The option bytes of every note of one staff that still carry a copy's tie mark.
int MarkedNotes(ClipScore& score, int staff) {
    int marked = 0;
    EachRecord(score, staff, [&marked](const StaffStreamView& view, int at) {
        if (view.TypeAt(at) == kTypeNote && (GetField(view.Stream().subspan(static_cast<std::size_t>(at)), rec::note::kOptions) & rec::note::kPasteTieMask)) ++marked;
    });
    return marked;
}

// Ties whose two notes lie in different measures are made again in the
// merged score part: one within a system, one that the merged layout breaks
// over two systems; the copy's marks are gone from every note.
TEST_F(ScorePartMergeTest, TiesAcrossBarlinesAreMadeAgainAlsoAcrossASystemBreak) {
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    MemoryDocument& first = Source("A", {});
    MemoryDocument& second = Source("B", {});
    // In the first source, the last note of measures 2 and 4 is tied on to the
    // note of the same pitch that opens the next measure (of the next system).
    ClipScore& source = first.clip;
    for (const int m : {1, 3}) {
        const int step = m == 3 ? 126 : 126 + m + 1;
        ASSERT_TRUE(source.On(0, 0, 0));
        const int x = 100 + m * 500 + 400;
        VoiceNote(source, x, step, 0);
        int stem = -1;
        for (int at : source.OffsetsOf(kTypeStem)) {
            if (std::abs(source.View().BoxAt(at).left - x) < 20) stem = at;
        }
        const CStemScan left(source.score.get(), 0, stem);
        ASSERT_EQ(source.Field(left.m_nNote, rec::note::kStep), step);
        CStemScan right;
        ASSERT_EQ(LinkStems(*source.score, left, right, 1, nullptr, 0), 1);
    }
    ASSERT_EQ(TiesOf(source, 0).size(), 2u);
    const Streams firstStaves = StreamsOf(source);
    ClipScore* merged = Merge({&first, &second});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(StreamsOf(source), firstStaves);

    const std::vector<TieEnds> ties = TiesOf(*merged, 0);
    ASSERT_EQ(ties.size(), 2u);
    ASSERT_EQ(BarlinesOf(*merged)[0].size(), 5u) << "measure 5 opens the second system";
    EXPECT_EQ(ties[0].starts, 2) << "the tie of measure 2, and the one of measure 4 towards the break";
    EXPECT_EQ(ties[0].ends, 1);
    EXPECT_EQ(ties[1].starts, 0);
    EXPECT_EQ(ties[1].ends, 1) << "the end of the tie from measure 4";
    ASSERT_EQ(ties[0].links.size(), 3u);
    ASSERT_EQ(ties[1].links.size(), 1u);
    EXPECT_EQ(ties[0].links[0], ties[0].links[1]) << "the tie within the system";
    EXPECT_EQ(ties[0].links[2], ties[1].links[0]) << "the tie across the break";
    EXPECT_NE(ties[0].links[0], ties[0].links[2]);
    EXPECT_EQ(ChordsPerMeasure(*merged, 0), (std::vector<int>{1, 2, 1, 2, 1, 1, 1, 1}));
    for (int staff = 0; staff < 2; ++staff) EXPECT_EQ(MarkedNotes(*merged, staff), 0) << "staff " << staff;
    EXPECT_TRUE(TiesOf(*merged, 1)[0].links.empty()) << "the second source has none";
}

// The rest codes of one staff's stems without notes, in order.
std::vector<int> RestsOf(ClipScore& score, int staff) {
    std::vector<int> codes;
    EachRecord(score, staff, [&codes](const StaffStreamView& view, int at) {
        const auto record = view.Stream().subspan(static_cast<std::size_t>(at));
        if (view.TypeAt(at) == kTypeStem && (GetField(record, rec::stem::kStemBits) >> 4) == 0) codes.push_back(GetField(record, rec::stem::kDuration));
    });
    return codes;
}

// A multi-measure rest of 4 bars against 4 bars of another source lays out
// 4 measures, a whole rest in each on the rest's staff; where every source
// rests, one measure of span 4 holds a rest of 4 bars.
TEST_F(ScorePartMergeTest, AMultiMeasureRestSpansAsManyMeasuresAsTheSourcesRestTogether) {
    MemoryDocument& resting = RestSource("A", {4, 1});
    MemoryDocument& playing = RestSource("B", {1, 1, 1, 1, 1});
    ClipScore* merged = Merge({&resting, &playing});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(OpenedMeasures(*merged), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "five measures, the first four beside the rest";
    EXPECT_EQ(RestsOf(*merged, 0), (std::vector<int>{2, 2, 2, 2})) << "a whole rest in each of the four";
    EXPECT_EQ(NotesOf(*merged, 0).size(), 1u);
    EXPECT_EQ(NotesOf(*merged, 1).size(), 5u);

    MemoryDocument& alsoResting = RestSource("C", {4, 1});
    merged = Merge({&resting, &alsoResting});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(OpenedMeasures(*merged), (std::vector<int>{1, 5, 6})) << "one measure of span 4, then measure 5";
    for (int staff = 0; staff < 2; ++staff) {
        EXPECT_EQ(RestsOf(*merged, staff), (std::vector<int>{rec::stem::kMultiMeasureRest | 4})) << "staff " << staff;
    }
}

// The alternative endings of the first source come with its barlines: the
// barline that opens an ending and the one that closes it, on every staff,
// numbered again along the merged score part.
TEST_F(ScorePartMergeTest, TheFirstSourcesEndingsComeWithItsBarlines) {
    MemoryDocument& first = Source("A", {});
    MemoryDocument& second = Source("B", {});
    // Ending 1 from the barline after measure 2 (played twice) to the one after measure 3.
    ClipScore& source = first.clip;
    ASSERT_TRUE(source.On(0, 0, 0));
    const std::vector<int> barlines = source.OffsetsOf(kTypeBarl);
    ASSERT_EQ(barlines.size(), 4u);
    SetField(source.Record(barlines[1]), rec::barl::kEndings, 0x01);
    SetField(source.Record(barlines[1]), rec::barl::kEndingCount, 2);
    SetField(source.Record(barlines[2]), rec::barl::kEndings, 0x10);
    ClipScore* merged = Merge({&first, &second});
    ASSERT_NE(merged, nullptr);
    for (int staff = 0; staff < 2; ++staff) {
        std::vector<std::pair<int, int>> endings;  // (measure opened, endings) of every barline that has some
        for (const MeasureRow& row : Flat(BarlinesOf(*merged, staff))) {
            if (row.endings != 0) endings.emplace_back(std::abs(row.number), row.endings);
            if (row.endings == 0x01) {
                EXPECT_EQ(row.endingCount, 2) << "staff " << staff;
            }
        }
        // Numbered along the score part: the ending played twice closes as the second.
        EXPECT_EQ(endings, (std::vector<std::pair<int, int>>{{3, 0x01}, {4, 0x20}})) << "staff " << staff;
    }
}

}  // namespace
}  // namespace lyr::test
