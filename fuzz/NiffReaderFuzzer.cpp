// Reads arbitrary bytes as a NIFF file. An open either fails with exactly
// one message or gives tables whose every entry lies inside the file; then
// every cursor move, every chunk of every staff, every tag and every string
// offset the file names is read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "niff/reader/NiffReader.h"
#include "platform/core/MessageSink.h"

using lyr::fuzz::Check;

namespace {

// Answers each message with the default for its buttons, so that a run goes on without a user, and
// keeps the count by which the open is judged.
class CountingSink : public lyr::MessageSink {
public:
    lyr::MsgAnswer Show(const lyr::Message& message) override {
        ++count;
        return lyr::DefaultAnswer(message.buttons);
    }
    int count = 0;
};

// An empty chunk passes, since the cursor moves give one when there is nothing to stand on. The
// end may equal the image's end but not pass it.
bool Inside(const lyr::CNiffReader& reader, const lyr::NiffChunk& chunk) {
    const auto image = reader.Image();
    return !chunk || (chunk.data.data() >= image.data() && chunk.data.data() + chunk.data.size() <= image.data() + image.size());
}

// The first call names no tag and so starts at the chunk's first; each later call passes the tag
// just read, until an empty one ends the walk.
void ReadTags(lyr::CNiffReader& reader, const lyr::NiffChunk& chunk) {
    for (lyr::NiffTag tag = reader.NextTag(chunk); tag; tag = reader.NextTag(chunk, tag)) {
        Check(tag.data.data() >= chunk.data.data() && tag.data.data() + tag.data.size() <= chunk.data.data() + chunk.data.size());
        // Any tag with two bytes or more has them tried as a string offset, whatever its kind, so
        // GetString must cope with arbitrary values.
        if (tag.data.size() >= 2) static_cast<void>(reader.GetString(tag.I16(0).value_or(-1)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CountingSink sink;
    lyr::ScopedMessageSink install(&sink);
    lyr::CNiffReader reader;
    const bool opened = reader.OpenBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.nif");
    // A successful open shows no message, and a failed one must show at least one.
    Check(opened == (sink.count == 0));
    if (!opened) return 0;
    Check(reader.GetPageCount() > 0);
    for (const lyr::NiffChunk& part : reader.Parts()) {
        Check(Inside(reader, part));
        static_cast<void>(reader.GetString(reader.StringOffsetAt(part, 2)));
        // The second offset follows the one at 2: at 2 + 4 = 6 when offsets are wide, else at 2 +
        // 2 = 4.
        static_cast<void>(reader.GetString(reader.StringOffsetAt(part, reader.WideOffsets() ? 6 : 4)));
        ReadTags(reader, part);
    }
    for (const lyr::NiffChunk& font : reader.Fonts()) static_cast<void>(reader.GetString(reader.StringOffsetAt(font, 0)));
    lyr::NiffFileInfo info;
    reader.FillFileInfo(info);

    const int n = reader.NewCursor();
    Check(n == 0);
    const int pages = reader.GetPageCount();
    for (int page = 0; page < pages; ++page) {
        Check(reader.SeekPage(n, page) == page);
        Check(Inside(reader, reader.FirstPageChild(n)));
        for (int system = 0; system < reader.CursorSystemCount(n); ++system) {
            Check(reader.SeekSystem(n, system) == system);
            Check(Inside(reader, reader.FirstSystemChild(n)));
            for (int staff = 0; staff < reader.CursorStaffCount(n); ++staff) {
                Check(reader.SeekStaff(n, staff) == staff);
                for (lyr::NiffChunk chunk = reader.NextStaffChunk(n, 1); chunk; chunk = reader.NextStaffChunk(n, 1)) {
                    Check(Inside(reader, chunk));
                    ReadTags(reader, chunk);
                    lyr::POINT point{}, extent{};
                    reader.GetCurrentPlacementAndSize(n, point, extent);
                    // This walk keeps its place in the cursor, where ReadTags passes the tag
                    // itself; it has to come to an end.
                    while (reader.NextCurrentTag(n, 0)) {
                    }
                }
            }
        }
    }
    // Moves past every end, and a cursor for every slot.
    reader.SeekPage(n, lyr::kNiffSeekNext);
    reader.SeekSystem(n, lyr::kNiffSeekPrevious);
    reader.SeekStaff(n, lyr::kNiffSeekLast);
    // Starts at 1 for the cursor already held, so the clones must fill exactly the remaining
    // slots.
    int cursors = 1;
    while (reader.CloneCursor(n) >= 0) ++cursors;
    Check(cursors == lyr::CNiffReader::kMaxCursors);
    for (int i = 0; i < lyr::CNiffReader::kMaxCursors; ++i) Check(reader.FreeCursor(i) == 0);
    return 0;
}
