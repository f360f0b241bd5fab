// Damaged files: every one is refused with "File corrupted" (stop icon),
// naming the file and where it is damaged, once the progress box has gone,
// without a stray access and without a block left over.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "tests/model/vov/VovFixture.h"
#include "tests/model/vov/VovTestFile.h"

namespace lyr {
namespace {

using test::FileRecord;
using test::PoolImage;
using test::StaffOptions;
using test::VovTestFile;

// Builds score files in memory, damages them and reads them back through the fixture. GoodFile is
// the sound starting point; ExpectCorrupt holds what a refusal must look like.
class VovCorruptFileTest : public test::VovFixture {
protected:
    // A good file: one staff with a clef, a chord with a lyric and a text.
    static VovTestFile GoodFile(const std::vector<FileRecord>& extra = {}, const StaffOptions& options = {}) {
        VovTestFile file(299);
        PoolImage pool;
        // The texts enter the pool first because the records store the offsets that Add returns.
        const int lyric = pool.Add("\x0D" "la");
        const int words = pool.Add("Presto");
        std::vector<FileRecord> records = {file.Sbeg(), file.Clef(), file.Vrte(lyric), file.Text(words)};
        // Extra records go in before the closing one, which has to stay last in the stream.
        records.insert(records.end(), extra.begin(), extra.end());
        records.push_back(file.Send());
        file.Styles(5);
        file.ScoreData(1, {"Rock"}, 3);
        file.PartHead(2, 1);
        file.PageHead(1);
        file.SystemHead(1, 2);
        file.Staff(records, pool, options);
        return file;
    }

    // Reads the bytes and expects one message, with the stop icon and the general opening, since
    // no file name is known here. Dropping the target at the end lets the next read start with a
    // new one. A failed ASSERT leaves only this helper, so the caller's loop goes on with its next
    // case.
    void ExpectCorrupt(std::span<const std::uint8_t> bytes, const std::string& what) {
        messages.Clear();
        EXPECT_EQ(Read(bytes), 0) << what;
        ASSERT_EQ(Texts().size(), 1u) << what;
        EXPECT_TRUE(Texts()[0].starts_with("Cannot open the score:\nFile corrupted: the file is damaged in ")) << Texts()[0];
        EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Stop) << what;
        DropTarget();
    }
};

// The baseline for the damage cases: if this file were refused too, their refusals would prove
// nothing.
TEST_F(VovCorruptFileTest, TheGoodFileIsRead) {
    EXPECT_EQ(Read(GoodFile().Bytes()), 1);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(VovCorruptFileTest, CountsSizesAndOffsetsOutsideTheirLimits) {
    struct Case {
        const char* what;
        std::function<void(VovTestFile&)> damage;
    };
    // Returns a function that overwrites the 16-bit word skip bytes after the mark. It captures by
    // value because it is called long after patch has returned.
    auto patch = [](const char* mark, int value, std::size_t skip = 0) {
        return [=](VovTestFile& f) { f.PatchWordAt(f.At(mark) + skip, value); };
    };
    // Each row breaks one stored number and leaves the rest of the file sound. 0xFFFF in the staff
    // table count stands for -1 in a signed word. The free bytes grow by just 2, enough to upset
    // their sum with the used bytes.
    const Case cases[] = {
        {"more styles than bytes", patch("styles", 0xFFFF)},
        {"17 staff types", patch("types", 17)},
        {"257 instruments", patch("instruments", 257)},
        {"a drum style name past the end", patch("plan", 0xFFFF, 2 + 8)},
        {"no score part", patch("parts", 0)},
        {"33 score parts", patch("parts", 33)},
        {"a title past the end", patch("title", 0x7FFF)},
        {"controller data past the end", patch("controller", 0xFFFF)},
        {"65 pages", patch("pages", 65)},
        {"37 systems", patch("systems", 37)},
        {"37 staves", patch("staves", 37)},
        {"a staff table of 37 entries", patch("table", 37, 4)},
        {"a negative staff table count", patch("table", 0xFFFF, 4)},
        {"a staff block below 1,024 bytes", patch("allocated", 1000)},
        {"a staff block above 32,768 bytes", patch("allocated", 40000)},
        {"free bytes that do not add up", [](VovTestFile& f) { f.PatchWord("free", f.WordAt(f.At("free")) + 2); }},
        {"used bytes past the block", patch("used", 2000)},
        {"a pool past its block", patch("pool", 2000)},
        {"a pool without its closing head", patch("pool", 2)},
        {"the last record not at the stored offset", [](VovTestFile& f) { f.PatchWord("send", 18 + 18 + 24); }},
    };
    for (const Case& c : cases) {
        // A new good file for each case, so that damage does not pile up.
        VovTestFile file = GoodFile();
        c.damage(file);
        ExpectCorrupt(file.Bytes(), c.what);
    }
}

TEST_F(VovCorruptFileTest, StreamsThatBreakTheStaffRules) {
    // Serves only to make records; the file that is read is built anew in the loop.
    VovTestFile f(299);
    struct Case {
        const char* what;
        std::vector<FileRecord> records;
    };
    // Stays empty, so no lyric or text offset can lie inside it.
    PoolImage pool;
    // The last argument of Record, where given, replaces the stored length. With a length of 0, a
    // walk that steps by length would stay on the same record, so it has to be refused.
    const Case cases[] = {
        {"no send at the end", {f.Sbeg(), f.Clef()}},
        {"no sbeg at the start", {f.Clef(), f.Send()}},
        {"a lyric offset outside the pool", {f.Sbeg(), f.Vrte(500), f.Send()}},
        {"a text offset inside no pool", {f.Sbeg(), f.Text(2), f.Send()}},
        {"an unknown record shorter than its head", {f.Sbeg(), f.Record("zzzz", 12, {1, 2, 3, 4}), f.Send()}},
        {"a known record with length 0", {f.Sbeg(), f.Record("clef", 18, {1, 0}, 0), f.Send()}},
    };
    for (const Case& c : cases) {
        VovTestFile file(299);
        OneSystemFile(file, {c.records}, {pool});
        ExpectCorrupt(file.Bytes(), c.what);
    }
}

TEST_F(VovCorruptFileTest, ARecordLongerThanWhatTheStreamHasLeft) {
    VovTestFile f(299);
    // One known and one unknown type, both with a stored length of 255. The clef has far fewer
    // bytes than it claims; the other really has them, 247 after its 8-byte head.
    const FileRecord records[] = {f.Record("clef", 18, {1, 0}, 255),
                                  f.Record("zzz~", 255, std::vector<std::uint8_t>(247, 7))};
    for (const FileRecord& record : records) {
        VovTestFile file(299);
        StaffOptions options;
        // The two deltas cancel out, so used and free bytes still add up to the block. The refusal
        // then has to come from the record's length and not from the check of the sum.
        options.usedDelta = -240;  // the used bytes do not cover the record's stored length
        options.freeDelta = 240;
        OneSystemFile(file, {{file.Sbeg(), record, file.Send()}}, {}, options);
        ExpectCorrupt(file.Bytes(), "a record past the used bytes");
    }
}

TEST_F(VovCorruptFileTest, ATextLongerThanItsFieldIsCutAndTheRestSkipped) {
    VovTestFile file = GoodFile();
    std::vector<std::uint8_t> bytes = file.Bytes();
    const std::size_t at = file.At("title");
    // "Title" becomes 70 characters and its NUL.
    std::vector<std::uint8_t> longTitle = {0, 71};
    for (int i = 0; i < 70; ++i) longTitle.push_back(static_cast<std::uint8_t>('a' + i % 26));
    longTitle.push_back(0);
    // The old entry takes 8 bytes: a length word, five letters and a NUL. The new one takes 2 + 70
    // + 1 = 73, so the file grows by 65 bytes.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), longTitle.begin(), longTitle.end());
    // The text after the macro is evaluated only if the read fails, so an empty message list does
    // no harm on success.
    ASSERT_EQ(Read(bytes), 1) << Texts().front();
    auto title = TargetData().Bytes().subspan(layout::data::kTitle, layout::data::kTitleSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title.data())),
              std::string(reinterpret_cast<const char*>(longTitle.data() + 2), 47));
    // The subtitle shows that the reader went past all 71 stored bytes of the title, not just the
    // 47 characters it kept; otherwise it would take leftover letters for the next field.
    auto subtitle = TargetData().Bytes().subspan(layout::data::kTitle2, layout::data::kTitleSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(subtitle.data())), "Sub");
}

TEST_F(VovCorruptFileTest, AFileCutAnywhereIsRefused) {
    const std::vector<std::uint8_t> whole = GoodFile().Bytes();
    // Tries each length from 0 to one byte short of the whole. Below 4 bytes the magic is
    // incomplete, so the message speaks of the format; from 4 on it speaks of damage.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        messages.Clear();
        // An ASSERT, so that the first length to go wrong ends the test instead of repeating the
        // failure for the lengths after it.
        ASSERT_EQ(Read(std::span(whole).first(size)), 0) << size;
        ASSERT_EQ(Texts().size(), 1u) << size;
        EXPECT_TRUE(Texts()[0].starts_with(size < 4 ? "Cannot open the score:\nIncorrect file format"
                                                    : "Cannot open the score:\nFile corrupted"))
            << size << ": " << Texts()[0];
        DropTarget();
    }
}

TEST_F(VovCorruptFileTest, AWrongMagicIsAnotherFormat) {
    std::vector<std::uint8_t> bytes = GoodFile().Bytes();
    // With the magic wrong, the reader reports the format and says nothing about damage, although
    // the rest of the file is intact.
    bytes[0] = 'X';
    EXPECT_EQ(Read(bytes), 0);
    ASSERT_EQ(Texts(), std::vector<std::string>{"Cannot open the score:\nIncorrect file format: it is not a "
                                                "Lyrandelle score (.vov) file."});
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Stop);
}

// Tells whether progress was showing when a message came.
class ProgressWhileShown : public ProgressSink, public MessageSink {
public:
    // Begin and End move the depth up and down, so it is 0 exactly when no progress is showing.
    void Begin(std::string_view) override { ++depth; }
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return true; }
    bool SetPos(int) override { return true; }
    void End() override { --depth; }
    MsgAnswer Show(const Message& message) override {
        // Keeps the depth at the moment of the message, since by the time the read returns it
        // would be 0 either way.
        shown.push_back({message.text, depth});
        return DefaultAnswer(message.buttons);
    }
    int depth = 0;
    std::vector<std::pair<std::string, int>> shown;
};

TEST_F(VovCorruptFileTest, ADamagedFileIsNamedWithWhereItIsDamagedOnceTheProgressHasGone) {
    const std::vector<std::uint8_t> whole = GoodFile().Bytes();
    // The process id keeps test programs running side by side from writing the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("lyr-damaged-" + std::to_string(::getpid()) + ".vov");
    const struct {
        std::size_t size;
        std::string text;
    } cases[] = {
        {whole.size() - 6, "Cannot open " + path.string() +
                               ":\nFile corrupted: the file is damaged in score part 1, page 1, system 1, staff 1."},
        {3, "Cannot open " + path.string() + ":\nIncorrect file format: it is not a Lyrandelle score (.vov) file."},
    };
    for (const auto& c : cases) {
        {
            // The inner block closes the stream, so the bytes are on disk before the file is read.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(c.size));
        }
        ProgressWhileShown watch;
        // Declared after watch, so it is destroyed first and the message sink is put back while
        // watch still exists.
        const ScopedMessageSink sink(&watch);
        ProgressSink* previous = SetProgressSink(&watch);
        DropTarget();
        EXPECT_EQ(ReadScoreFile(Target(), path.string()), 0);
        // The progress sink has no such guard. It is put back before the ASSERT below, which could
        // leave the test with the sink still pointing at the destroyed watch.
        SetProgressSink(previous);
        ASSERT_EQ(watch.shown.size(), 1u) << c.size;
        EXPECT_EQ(watch.shown[0].first, c.text);
        EXPECT_EQ(watch.shown[0].second, 0) << "the progress box was still up";
        EXPECT_EQ(watch.depth, 0);
        DropTarget();
    }
    std::filesystem::remove(path);
}

TEST_F(VovCorruptFileTest, ANoScorePartFileIsRefusedBeforeItsTitles) {
    VovTestFile file = GoodFile();
    file.PatchWord("parts", 0);
    const auto titles = file.Bytes().begin() + static_cast<std::ptrdiff_t>(file.At("title"));
    // The bytes stop where the title would begin, so the part count of 0 has to be refused without
    // reading on.
    const std::vector<std::uint8_t> bytes(file.Bytes().begin(), titles);
    ExpectCorrupt(bytes, "no score part, file cut after the count");
}

TEST_F(VovCorruptFileTest, MemoryRunningOutLeavesNothingTheHeaderFreeDoesNotFree) {
    // A file of two systems of two staves; memory runs out for the score
    // data block, or for the block after each staff read.
    VovTestFile file(299);
    file.Styles(5);
    file.ScoreData(1);
    file.PartHead(2, 1);
    file.PageHead(2);
    // Two systems of two staves make four staves, the number that the loop below counts up to.
    for (int s = 0; s < 2; ++s) {
        file.SystemHead(2, 2);
        for (int st = 0; st < 2; ++st) file.Staff({file.Sbeg(), file.Clef(), file.Send()}, PoolImage{});
    }
    struct FailAfterStaff : ProgressSink {
        int staves = 0, failAfter = 0;
        void Begin(std::string_view) override {}
        void SetRange(int, int) override {}
        void SetStep(int) override {}
        bool StepIt() override { return true; }
        bool SetPos(int) override {
            // SetPos comes once for each staff read, so arming the failure here makes the next
            // allocation after that staff fail.
            if (++staves == failAfter) MemFailNextAllocations(1);
            return true;
        }
        void End() override {}
    } sink;
    ProgressSink* previous = SetProgressSink(&sink);
    // 0 stands for the score data block, 1 to 3 for the block that follows that staff. After the
    // fourth staff nothing more is allocated, so with 4 the read succeeds.
    for (int failAfter = 0; failAfter <= 4; ++failAfter) {
        DropTarget();
        // Creates the target before a failure is armed, so that the failure hits the reader's
        // allocations and not the target's own.
        Target();
        messages.Clear();
        sink.staves = 0;
        sink.failAfter = failAfter;
        if (failAfter == 0) MemFailNextAllocations(1);
        EXPECT_EQ(ReadScoreBytes(Target(), file.Bytes(), nullptr, nullptr), failAfter == 4 ? 1 : 0) << failAfter;
        // Disarms a failure that was not used up, as with failAfter 4, before it can hit an
        // unrelated allocation.
        MemFailNextAllocations(0);
        if (failAfter < 4) {
            EXPECT_EQ(messages.Messages().size(), 1u) << failAfter;  // the store's own message
        }
    }
    // The sink is a local object, so the previous one has to be back before the test returns.
    SetProgressSink(previous);
}

}  // namespace
}  // namespace lyr
