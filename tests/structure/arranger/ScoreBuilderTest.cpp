// New scores built from plans: score parts copied whole from their source
// (parts reordered, used twice, voices kept), instruments, text styles and
// opening time signatures mapped, titles, and the sources left as they were.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/elements/ArpeggioElement.h"
#include "model/elements/StaffScans.h"
#include "model/elements/TaggedElements.h"
#include "model/score/InstrumentTable.h"
#include "store/parts/PartNames.h"
#include "store/edits/TimeSignatures.h"
#include "structure/arranger/ScoreBuildSteps.h"
#include "structure/arranger/ScoreStructureBuilder.h"
#include "tests/structure/arranger/ArrangerFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

using Streams = std::vector<std::vector<std::uint8_t>>;

// The record streams of every staff of a score part, page by page and system by system.
Streams StavesOf(ClipScore& score, int scorePart) {
    // The store calls work on the score made current, and the tests go back and forth between
    // source and built scores.
    SetCurrentScore(score.header);
    Streams streams;
    // Reading through the scratch row leaves the cursor of the edit row where it is. The pure copy
    // test depends on this: it reads the source's staves and then compares its saved edit cursor.
    EmfResetCursor(score.data, kScratchRow);
    // A score part that does not exist gives an empty result.
    if (!EmfSeekPart(score.data, kScratchRow, scorePart)) return streams;
    // The seeks fail past the last page, system or staff, which ends the loops without asking for
    // counts.
    for (int page = 0; EmfSeekPage(score.data, kScratchRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(score.data, kScratchRow, system); ++system) {
            for (int staff = 0; EmfSeekStaff(score.data, kScratchRow, staff); ++staff) {
                const auto stream = StaffStreamView(EmfCurrentStaffBlock(score.data, kScratchRow)).Stream();
                // The bytes are copied out of the score, so a snapshot taken before a build can be
                // compared with the state after it.
                streams.emplace_back(stream.begin(), stream.end());
            }
        }
    }
    return streams;
}

// Every score part of a score: the part names in order.
std::vector<std::string> PartNames(ClipScore& score, int scorePart) {
    SetCurrentScore(score.header);
    std::vector<std::string> names;
    // Unlike StavesOf, this moves the edit row's cursor, so callers have to seek again before they
    // work at a staff.
    EmfResetCursor(score.data, kEditRow);
    if (!EmfSeekPart(score.data, kEditRow, scorePart)) return names;
    const CVoiceTable table(score.score->GetRowVoiceTable(kEditRow));
    for (int p = 0; p < table.Count(); ++p) {
        std::span<std::uint8_t> name;
        EmfGetPartName(score.data, kEditRow, p, &name, nullptr);
        names.emplace_back(reinterpret_cast<const char*>(name.data()));
    }
    return names;
}

// Makes a plan part whose voices all come from the same source part. Voices are numbered by their
// place in the list while sourceVoice keeps the given number: {0, 3} would give index 0 and 1. The
// part's own index is left to ScorePart.
PlanPart Part(MemoryDocument& document, int scorePart, int part, std::vector<int> voices, std::string name) {
    PlanPart node;
    node.sourceDocument = &document;
    node.sourceScorePart = scorePart;
    node.sourcePart = part;
    node.name = std::move(name);
    for (int v : voices) {
        PlanVoice& voice = node.voices.emplace_back();
        voice.index = static_cast<int>(node.voices.size()) - 1;
        voice.sourceDocument = &document;
        voice.sourceScorePart = scorePart;
        voice.sourcePart = part;
        voice.sourceVoice = v;
    }
    return node;
}

// Numbers the parts by their place in the list, which is the order they get in the new score,
// whatever their number in the source.
PlanScorePart ScorePart(MemoryDocument& document, int scorePart, std::vector<PlanPart> parts, std::string name) {
    PlanScorePart node;
    node.sourceDocument = &document;
    node.sourceScorePart = scorePart;
    node.name = std::move(name);
    for (std::size_t k = 0; k < parts.size(); ++k) parts[k].index = static_cast<int>(k);
    node.parts = std::move(parts);
    return node;
}

// Numbers the score parts in the same way. The source document is passed separately because score
// parts may come from other scores.
PlanDocument Document(MemoryDocument* source, std::string name, std::vector<PlanScorePart> scoreParts) {
    PlanDocument node;
    node.sourceDocument = source;
    node.name = std::move(name);
    for (std::size_t k = 0; k < scoreParts.size(); ++k) scoreParts[k].index = static_cast<int>(k);
    node.scoreParts = std::move(scoreParts);
    return node;
}

// Runs plans through the same loop as the program: Run asks the document list for a new score, the
// list calls fillNew, and fillNew hands the empty document back to the running builder.
class ScoreBuilderTest : public ArrangerFixture {
protected:
    ScoreBuilderTest() {
        documents.fillNew = [](StructureDocument& target) {
            ScoreStructureBuilder* builder = ActiveStructureBuilder();
            // Without a running builder the fill fails, and NewScore then drops the document
            // instead of adding it to the list.
            return builder != nullptr && builder->BuildNewScore(target);
        };
    }
    int Build(const BuildPlan& plan) {
        ScoreStructureBuilder builder(documents);
        return builder.Run(plan);
    }
    // A note of each voice in `voices` on every staff of every system, at a step of its own per staff.
    static void Fill(ClipScore& score, int systems, int staves, std::vector<int> voices) {
        OpeningSigns(score, systems, staves);
        for (int system = 0; system < systems; ++system) {
            for (int staff = 0; staff < staves; ++staff) {
                ASSERT_TRUE(score.On(0, system, staff));
                int x = 300;
                // Voices are spread along the staff: the first note goes to x 500, the second to
                // 700. The step rises by 2 per staff (126, 128, 130), so the staves' streams
                // differ and a wrong order of parts shows up.
                for (int voice : voices) VoiceNote(score, x += 200, 126 + 2 * staff, voice);
            }
        }
    }
    // Returns the opening time of a score part with the denominator in the high byte and the
    // numerator in the low one: 3/4 is 4 << 8 | 3, or 1027.
    static int TimeOf(ClipScore& score, int scorePart) {
        SetCurrentScore(score.header);
        EmfResetCursor(score.data, kEditRow);
        EmfSeekPart(score.data, kEditRow, scorePart);
        CStaffScan scan;
        scan.Init(score.score.get(), kEditRow);
        return scan.GetInitialTimeSig();
    }
};

TEST_F(ScoreBuilderTest, APureCopyEqualsItsSourceStaffByStaffAndLeavesItAsItWas) {
    MemoryDocument& source = documents.Open("Song.vov");
    source.clip.Build(1, 2, 40, 1, "");
    NameParts(source.clip, "Flute ");
    Fill(source.clip, 2, 1, {0, 1});
    ASSERT_TRUE(source.clip.On(0, 1, 0));
    // A text in the second system makes the comparison cover more than clefs, time signature and
    // notes.
    CTextElement text(source.clip.score.get(), kEditRow, -1);
    const CShortRect rect = source.clip.StaffRect();
    ASSERT_GT(text.InsertText(RECT{rect.left + 900, rect.top - 30, rect.left + 940, rect.top - 10}, "dolce"), 0);
    // Laid out as a built score is: the first system indented by an inch.
    source.clip.score->SetFirstSystemIndent(layout::kDepthScore, 1.0);
    ASSERT_TRUE(source.clip.On(0, 0, 0));
    // Taken after the indent is set. The build indents the first system itself, so with another
    // indent in the source the notes would be moved and the streams would differ.
    const Streams before = StavesOf(source.clip, 0);
    // The cursor has just been put on a known staff; the build has to leave the source's edit row
    // at this position.
    SavedCursor position{};
    EmfSaveCursor(source.clip.data, kEditRow, position);

    const BuildPlan plan = {Document(&source, "Song.vov", {ScorePart(source, 0, {Part(source, 0, 0, {0, 1}, "Flute 0")}, "Super System")})};
    ASSERT_EQ(Build(plan), 1);
    ASSERT_EQ(documents.built.size(), 1u);
    MemoryDocument& built = *documents.built[0];
    EXPECT_EQ(built.Title(), "Song1.vov");
    // The memory document reports its work copy as finished at the first step, so one step is
    // enough.
    EXPECT_EQ(built.workCopySteps, 1);
    EXPECT_EQ(built.renders, (std::vector<int>{256}));
    EXPECT_EQ(StavesOf(built.clip, 0), before);
    EXPECT_EQ(PartNames(built.clip, 0), (std::vector<std::string>{"Flute 0"}));

    EXPECT_EQ(StavesOf(source.clip, 0), before) << "the source is unchanged";
    SavedCursor after{};
    EmfSaveCursor(source.clip.data, kEditRow, after);
    EXPECT_EQ(after, position);
}

TEST_F(ScoreBuilderTest, PartsComeInTheArrangedOrderWithTheirNamesAndAPartUsedTwiceIsThereTwice) {
    MemoryDocument& source = documents.Open("Trio.vov");
    source.clip.Build(3, 1, 40, 1, "Trio");
    NameParts(source.clip, "Part ");
    Fill(source.clip, 1, 3, {0});
    // As in the pure copy test, the source gets the indent of a built score so that the streams
    // can be compared byte by byte.
    source.clip.score->SetFirstSystemIndent(layout::kDepthScore, 1.0);
    const Streams staves = StavesOf(source.clip, 0);
    // With one page and one system, the index in staves is also the part number.
    ASSERT_EQ(staves.size(), 3u);

    // The plan takes source part 2, then part 0 twice, and leaves out part 1. The built staves
    // must therefore be 2, 0, 0, and the names must come from the plan and not from the source.
    const BuildPlan plan = {Document(&source, "Trio.vov",
                                     {ScorePart(source, 0,
                                                {Part(source, 0, 2, {0}, "Oboe"), Part(source, 0, 0, {0}, "Flute"),
                                                 Part(source, 0, 0, {0}, "Flute again")},
                                                "Trio")})};
    ASSERT_EQ(Build(plan), 1);
    ClipScore& built = documents.built[0]->clip;
    EXPECT_EQ(PartNames(built, 0), (std::vector<std::string>{"Oboe", "Flute", "Flute again"}));
    EXPECT_EQ(StavesOf(built, 0), (Streams{staves[2], staves[0], staves[0]}));
    SetCurrentScore(built.header);
    EmfResetCursor(built.data, kEditRow);
    ASSERT_TRUE(EmfSeekPart(built.data, kEditRow, 0));
    EXPECT_STREQ(reinterpret_cast<const char*>(EmfPartName(built.data, kEditRow).data()), "Trio");
}

TEST_F(ScoreBuilderTest, EveryPlanDocumentBecomesADocumentOfItsOwnTitle) {
    MemoryDocument& source = documents.Open("Song.vov");
    source.clip.Build(1);
    // The same score part serves two documents, so building the first must not use up or change
    // its source.
    const PlanScorePart whole = ScorePart(source, 0, {Part(source, 0, 0, {}, "Piano")}, "");
    const BuildPlan plan = {Document(&source, "Song.vov", {whole}), Document(&source, "Song.vov", {whole})};
    ASSERT_EQ(Build(plan), 2);
    ASSERT_EQ(documents.built.size(), 2u);
    EXPECT_EQ(documents.built[0]->Title(), "Song1.vov");
    // The first new document is already in the list when the second gets its title, so "Song1.vov"
    // counts as taken and the number goes up to 2.
    EXPECT_EQ(documents.built[1]->Title(), "Song2.vov");
    EXPECT_EQ(ActiveStructureBuilder(), nullptr) << "only while it runs";
}

TEST_F(ScoreBuilderTest, ADocumentWhoseWorkCopyStaysPendingIsDropped) {
    MemoryDocument& source = documents.Open("Song.vov");
    source.clip.Build(1);
    // Work copies of new documents now report that they are not finished, however often they are
    // stepped.
    documents.pendingNewDocuments = true;
    const BuildPlan plan = {Document(&source, "Song.vov", {ScorePart(source, 0, {Part(source, 0, 0, {}, "Piano")}, "")})};
    EXPECT_EQ(Build(plan), 0);
    // NewScore adds a document to the list and to built only after it was filled, so a failed fill
    // leaves no trace in either.
    EXPECT_TRUE(documents.built.empty());
}

TEST_F(ScoreBuilderTest, ScorePartsOfDifferentOpeningTimesAllStartWithTheFirstOnesTime) {
    MemoryDocument& waltz = documents.Open("Waltz.vov");
    waltz.clip.Build(1);
    MemoryDocument& march = documents.Open("March.vov");
    march.clip.Build(1);
    MemoryDocument& free = documents.Open("Free.vov");
    free.clip.Build(1);
    OpeningSigns(waltz.clip, 1, 1, 3);
    OpeningSigns(march.clip, 1, 1, 2);
    // A numerator of 0 writes the clef alone. Scanning such a score gives common time although no
    // sign is there, as checked below.
    OpeningSigns(free.clip, 1, 1, 0);
    ASSERT_EQ(TimeOf(waltz.clip, 0), 4 << 8 | 3);
    ASSERT_EQ(TimeOf(free.clip, 0), kCommonTime);

    const BuildPlan plan = {Document(&waltz, "Suite.vov",
                                     {ScorePart(free, 0, {Part(free, 0, 0, {}, "A")}, "Free"),
                                      ScorePart(waltz, 0, {Part(waltz, 0, 0, {}, "B")}, "Waltz"),
                                      ScorePart(march, 0, {Part(march, 0, 0, {}, "C")}, "March")})};
    ASSERT_EQ(Build(plan), 1);
    ClipScore& built = documents.built[0]->clip;
    // The free score part comes first but has no time signature, so the 3/4 of the waltz is the
    // first one in plan order; the waltz is also the plan document's source. The free part
    // receives it too, and the march's 2/4 is replaced.
    for (int sp = 0; sp < 3; ++sp) EXPECT_EQ(TimeOf(built, sp), 4 << 8 | 3) << "score part " << sp;
    EXPECT_EQ(TimeOf(march.clip, 0), 4 << 8 | 2) << "the source keeps its own";
}

TEST_F(ScoreBuilderTest, ForeignTextStylesAreAppendedAndTheTextsFollowThem) {
    MemoryDocument& source = documents.Open("Song.vov");
    source.clip.Build(1);
    CTextStyleLib& styles = source.clip.score->TextStyles();
    // Styles 1 and 3 now differ from the standard ones, while style 2 stays as it was. The texts
    // below use all three, so both kinds are mapped.
    styles.ElementAt(1).SetHeight(-77);
    styles.ElementAt(3).SetHeight(-55);
    ASSERT_TRUE(source.clip.On(0, 0, 0));
    for (const int style : {1, 3, 2}) {
        CTextElement text(source.clip.score.get(), kEditRow, -1);
        const CShortRect rect = source.clip.StaffRect();
        // The texts are inserted in the order 1, 3, 2 but stand at 200, 600 and 400, so from left
        // to right their styles are 1, 2, 3.
        const int x = 200 * style;
        ASSERT_GT(text.InsertText(RECT{rect.left + x, rect.top - 30, rect.left + x + 40, rect.top - 10}, "t"), 0);
        text.SetStyle(style);
    }
    const BuildPlan plan = {Document(&source, "Song.vov", {ScorePart(source, 0, {Part(source, 0, 0, {}, "Piano")}, "")})};
    ASSERT_EQ(Build(plan), 1);
    ClipScore& built = documents.built[0]->clip;
    const CTextStyleLib& copied = built.score->TextStyles();
    // Just one entry is added, for style 3. Style 1 takes the place of the new score's own, and
    // style 2 needs no new entry.
    ASSERT_EQ(copied.GetSize(), CTextStyleLib::kStandardStyles + 1);
    EXPECT_EQ(copied.GetAt(1).Height(), -77) << "the source's style 1 stands for the new score's";
    EXPECT_EQ(copied.GetAt(CTextStyleLib::kStandardStyles).Height(), -55);
    // The new score's own style 3 stays as it was; the source's version went to the end of the
    // table.
    EXPECT_NE(copied.GetAt(3).Height(), -55);
    ASSERT_TRUE(built.On(0, 0, 0));
    std::vector<int> used;
    for (int at : built.OffsetsOf(kTypeText)) used.push_back(CTextElement(built.score.get(), kEditRow, at).GetStyleIndex(false));
    // In staff order the texts keep 1 and 2, and the third now points to the appended entry.
    EXPECT_EQ(used, (std::vector<int>{1, 2, CTextStyleLib::kStandardStyles}));
}

// A score part that cannot be copied does not stop the build, and the user
// is told which one is missing instead of hearing of success only.
TEST_F(ScoreBuilderTest, AScorePartThatCannotBeBuiltIsNamedAndTheRestIsBuilt) {
    // Has to exist before the build so that it receives the message.
    RecordingMessageSink messages;
    MemoryDocument& source = documents.Open("Song.vov");
    source.clip.Build(1);
    // The source has a single score part, number 0, so number 3 cannot be found and "Chorus"
    // fails.
    const BuildPlan plan = {Document(&source, "Song.vov",
                                     {ScorePart(source, 0, {Part(source, 0, 0, {}, "Piano")}, "Verse"),
                                      ScorePart(source, 3, {Part(source, 3, 0, {}, "Piano")}, "Chorus")})};
    // The document still counts as built, so the return value alone does not show that a score
    // part is missing.
    ASSERT_EQ(Build(plan), 1);
    ClipScore& built = documents.built[0]->clip;
    SetCurrentScore(built.header);
    EmfResetCursor(built.data, kEditRow);
    EXPECT_EQ(EmfPartCount(built.data, kEditRow), 1);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("\"Chorus\""), std::string::npos) << messages.Messages()[0].text;
    EXPECT_EQ(messages.Messages()[0].text.find("\"Verse\""), std::string::npos);
}

// The first system of every score part of a new score is indented by an
// inch, the others start at the margin; the notes move with their staves.
TEST_F(ScoreBuilderTest, TheFirstSystemOfEveryScorePartIsIndentedByAnInch) {
    MemoryDocument& source = documents.Open("Song.vov");
    source.clip.Build(1, 2, 40, 1, "");
    Fill(source.clip, 2, 1, {0, 1});
    ASSERT_TRUE(source.clip.On(0, 0, 0));
    // A page of 300 units an inch.
    fld::SetU16(EmfCurrentFrameInfo(source.clip.data, kEditRow), layout::frame::kResolution, 300);
    // The resolution is set both in the frame info at the cursor and in the frame of the score
    // data, so that the two agree. An inch of indent is then 300 units.
    fld::SetU16(source.clip.data.Bytes().subspan(layout::data::kFrame), layout::frame::kResolution, 300);
    // With a source indent below half an inch, the full inch found later must come from the build.
    ASSERT_LT(source.clip.score->GetSystemIndent(kEditRow), 0.5) << "the source starts near its margin";
    const PlanScorePart whole = ScorePart(source, 0, {Part(source, 0, 0, {0, 1}, "Flute")}, "");
    // The score part is used twice because the indent belongs to the first system of each score
    // part, not just to the first system of the document.
    ASSERT_EQ(Build({Document(&source, "Song.vov", {whole, whole})}), 1);
    ClipScore& built = documents.built[0]->clip;
    for (int sp = 0; sp < 2; ++sp) {
        for (int system = 0; system < 2; ++system) {
            SetCurrentScore(built.header);
            EmfResetCursor(built.data, kEditRow);
            // The seeks go from the outer level to the inner one, since each works inside the
            // place found by the one before.
            ASSERT_TRUE(EmfSeekPart(built.data, kEditRow, sp) && EmfSeekPage(built.data, kEditRow, 0) &&
                        EmfSeekSystem(built.data, kEditRow, system) && EmfSeekStaff(built.data, kEditRow, 0));
            // One unit is 1/300 inch, about 0.003, so the tolerance leaves room for rounding to
            // whole units.
            EXPECT_NEAR(built.score->GetSystemIndent(kEditRow), system == 0 ? 1.0 : 0.0, 0.01) << sp << "/" << system;
            // Element boxes are measured from the left end of their staff, so they are compared
            // with its width and not with its right edge on the page. Notes that were not moved
            // along with the shorter first staff could end up beyond it.
            const int width = built.StaffRect().right - built.StaffRect().left;
            for (int stem : built.OffsetsOf(kTypeStem)) EXPECT_LT(built.View().BoxAt(stem).right, width) << sp << "/" << system;
            // One stem for each of the two voices: no note was lost or doubled.
            EXPECT_EQ(built.OffsetsOf(kTypeStem).size(), 2u);
        }
    }
}

// An arpeggio over two staves whose parts no longer stand together in the
// new score stands on its own staff; one whose staves stay neighbours (in
// the other order) is one arpeggio over both again.
TEST_F(ScoreBuilderTest, ArpeggiosOverTwoStavesFollowTheNewOrderOfTheirParts) {
    MemoryDocument& source = documents.Open("Trio.vov");
    ClipScore& clip = source.clip;
    clip.Build(3, 1, 40, 1, "Trio");
    NameParts(clip, "Part ");
    OpeningSigns(clip, 1, 3);
    // Chords of two notes at the same x on staves 0 and 1 give the arpeggio something to span;
    // staff 2 stays without notes.
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(clip.On(0, 0, staff));
        clip.Note(600, 128);
        clip.Note(600, 132);
    }
    ASSERT_TRUE(clip.On(0, 0, 0));
    fld::SetU8(CursorRow(clip.data, kEditRow).LevelBytes(layout::kLevelSystem), 0, 0x80);  // the system selected
    const int result = CArpeggioElement(clip.score.get(), kEditRow, -1).InsertAtSelection(0, 0);
    ASSERT_GE(result, 0);
    // The selection was needed just for the insertion and is cleared before the score is used as a
    // source.
    fld::SetU8(CursorRow(clip.data, kEditRow).LevelBytes(layout::kLevelSystem), 0, 0);
    ASSERT_TRUE(clip.On(0, 0, 0));
    // The low 16 bits of the result are the offset of the new element on the first staff. Reaching
    // to staff 1 proves that the source really has an arpeggio over two staves.
    ASSERT_EQ(CArpeggioElement(clip.score.get(), kEditRow, result & 0xFFFF).LastStaff(), 1);

    // Each staff's arpeggio: first and last staff, id.
    struct Spread {
        int first, last, id;
    };
    // Collects the arpeggios on the staves of a score's first system, with the span and id that
    // tell whether elements on different staves belong together.
    const auto spreads = [](ClipScore& score, int staves) {
        std::vector<Spread> found;
        for (int staff = 0; staff < staves; ++staff) {
            EXPECT_TRUE(score.On(0, 0, staff));
            for (int at : score.OffsetsOf(kTypeArpg)) {
                const CArpeggioElement arpeggio(score.score.get(), kEditRow, at);
                found.push_back({arpeggio.FirstStaff(), arpeggio.LastStaff(), arpeggio.GetId()});
            }
        }
        return found;
    };

    // In "Apart" part 0 loses its partner, part 1, and stands next to part 2. In "Swapped" both
    // partners are present with their staves exchanged.
    const BuildPlan plan = {Document(&source, "Trio.vov",
                                     {ScorePart(source, 0, {Part(source, 0, 0, {0}, "A"), Part(source, 0, 2, {0}, "C")}, "Apart"),
                                      ScorePart(source, 0, {Part(source, 0, 1, {0}, "B"), Part(source, 0, 0, {0}, "A")}, "Swapped")})};
    ASSERT_EQ(Build(plan), 1);
    ClipScore& built = documents.built[0]->clip;
    std::vector<Spread> apart = spreads(built, 2);
    ASSERT_EQ(apart.size(), 1u) << "only part A has one";
    EXPECT_EQ(apart[0].first, 0);
    EXPECT_EQ(apart[0].last, 0) << "no longer reaching into part C's staff";

    SetCurrentScore(built.header);
    EmfResetCursor(built.data, kEditRow);
    ASSERT_TRUE(EmfSeekPart(built.data, kEditRow, 1));
    std::vector<Spread> swapped;
    // The lambda is not used for the second score part; it is reached by seeking from the top
    // again for every staff.
    for (int staff = 0; staff < 2; ++staff) {
        EmfResetCursor(built.data, kEditRow);
        ASSERT_TRUE(EmfSeekPart(built.data, kEditRow, 1) && EmfSeekPage(built.data, kEditRow, 0) && EmfSeekSystem(built.data, kEditRow, 0) &&
                    EmfSeekStaff(built.data, kEditRow, staff));
        for (int at : built.OffsetsOf(kTypeArpg)) {
            const CArpeggioElement arpeggio(built.score.get(), kEditRow, at);
            swapped.push_back({arpeggio.FirstStaff(), arpeggio.LastStaff(), arpeggio.GetId()});
        }
    }
    ASSERT_EQ(swapped.size(), 2u);
    for (const Spread& spread : swapped) {
        // Staff numbers are those of the new score part, so both halves span 0 to 1 although the
        // parts changed places, and the shared id makes them one arpeggio.
        EXPECT_EQ(spread.first, 0);
        EXPECT_EQ(spread.last, 1);
        EXPECT_EQ(spread.id, swapped[0].id);
    }
}

TEST(InstrumentMapTest, AnInstrumentIsFoundAddedOrMatchedByKeyInAFullTable) {
    // The tables are views over these buffers, which must therefore outlive them and keep their
    // size.
    std::vector<std::uint8_t> fromBytes(layout::instruments::kSize), toBytes(layout::instruments::kSize);
    const CInstrumentTable from(fromBytes), to(toBytes);
    ASSERT_TRUE(from.LoadBuiltin());
    ASSERT_TRUE(to.LoadBuiltin());
    bool changed = false;
    // MapInstrument returns the index in the new table for an entry of the old one. In the cases
    // here, changed is raised when that index differs from the one asked for.
    EXPECT_EQ(MapInstrument(to, from, 3, changed), 3);
    EXPECT_FALSE(changed) << "the same entry at the same place";

    // An entry the new table lacks is appended.
    std::span<std::uint8_t> own = from.EntryBytes(2);
    // The span points into the source table itself, so each write through own changes the entry
    // that the next call maps.
    own[layout::instruments::kName] = 'Z';
    const int count = to.Count();
    // The appended entry lands at the old count, which is the first free index.
    EXPECT_EQ(MapInstrument(to, from, 2, changed), count);
    EXPECT_TRUE(changed);

    // In a full table: the first entry of the same key, else entry 0.
    while (to.Count() < layout::instruments::kMaxEntries) {
        const int added = to.Add();
        ASSERT_GE(added, 0);
        to.EntryBytes(added)[layout::instruments::kName] = static_cast<std::uint8_t>('a' + added % 20);
        // Clearing the staff kind keeps the filler entries from matching the keys used below.
        fld::SetU16(to.EntryBytes(added), layout::instruments::kStaffKind, 0);
    }
    fld::SetU16(to.EntryBytes(7), layout::instruments::kStaffKind, 0x4242);
    // The entry appended earlier still begins with 'Z', so the new name and key leave no equal
    // entry in the full table, and just the key can match.
    own[layout::instruments::kName] = 'Y';
    fld::SetU16(own, layout::instruments::kStaffKind, 0x4242);
    // Cleared by hand, so that the check below shows what this call reports and not what the
    // earlier one left.
    changed = false;
    EXPECT_EQ(MapInstrument(to, from, 2, changed), 7);
    EXPECT_TRUE(changed);
    fld::SetU16(own, layout::instruments::kStaffKind, 0x4343);
    // No entry has the key 0x4343, so the mapping falls back to 0. A caller cannot tell this from
    // a real match at entry 0 by the index alone.
    EXPECT_EQ(MapInstrument(to, from, 2, changed), 0);
}

}  // namespace
}  // namespace lyr::test
