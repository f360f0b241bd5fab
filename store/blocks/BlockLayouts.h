#pragma once
// Byte layouts of the score store's blocks.
//
// Every block is a zero-filled movable memory block; integers are
// little-endian. Fields keep the 2-byte packing the score's copies, snapshots
// and files were made with. Handles are 32-bit; where a block has a 32-bit
// "locked pointer" slot we keep the handle there while the block is locked
// (0 when not), and reach the bytes through the handle.

#include <cstddef>

namespace lyr::layout {

// Capacities.
inline constexpr int kMaxVersions = 8;      // score data ring slots (a ninth slot is the work score)
inline constexpr int kWorkSlot = 8;
inline constexpr int kMaxParts = 32;        // score parts per score
inline constexpr int kMaxPages = 64;        // pages per score part
inline constexpr int kMaxSystems = 36;      // systems per page
inline constexpr int kMaxStaves = 36;       // staves per system
inline constexpr int kCursorRows = 4;
inline constexpr int kPathLength = 260;

// Depth values of the levels.
inline constexpr int kDepthScore = 16;
inline constexpr int kDepthPart = 32;
inline constexpr int kDepthPage = 64;
inline constexpr int kDepthSystem = 128;
inline constexpr int kDepthStaff = 256;

// FrameInfo: twelve 16-bit words.
namespace frame {
inline constexpr std::size_t kSize = 24;
inline constexpr std::size_t kSet = 0;           // word 0: non-zero when set
inline constexpr std::size_t kKind = 2;          // word 1: paper type, 1 Letter, 2 A4, 3 Legal, 4 Custom
inline constexpr std::size_t kOrientation = 4;   // word 2: 1 portrait, 2 landscape
inline constexpr std::size_t kResolution = 8;    // word 4
inline constexpr std::size_t kWidth = 12;        // word 6: image width
inline constexpr std::size_t kHeight = 14;       // word 7: image height
inline constexpr std::size_t kMarginTop = 16;    // words 8..11
inline constexpr std::size_t kMarginBottom = 18;
inline constexpr std::size_t kMarginLeft = 20;
inline constexpr std::size_t kMarginRight = 22;
}  // namespace frame

// CStaffTable: an 8-byte head and 36 entries of 12 bytes.
namespace stafftable {
inline constexpr std::size_t kSize = 440;
inline constexpr std::size_t kInForce = 0;       // word 0: a system's own table is in force
inline constexpr std::size_t kLeftIndent = 2;
inline constexpr std::size_t kRightIndent = 4;
inline constexpr std::size_t kCount = 6;         // word 3
inline constexpr std::size_t kEntries = 8;
inline constexpr std::size_t kEntrySize = 12;
// Entry fields.
inline constexpr std::size_t kKindByte = 0;
inline constexpr std::size_t kPartNumber = 1;
inline constexpr std::size_t kEntryNumber = 2;
inline constexpr std::size_t kStaffType = 3;
inline constexpr std::size_t kInstruments = 4;   // four bytes, one per voice
inline constexpr std::size_t kDistance = 8;      // 16-bit: bottom of this staff to top of the next
inline constexpr std::size_t kGroupFlags = 10;   // 16-bit
constexpr std::size_t Entry(int i) { return kEntries + static_cast<std::size_t>(i) * kEntrySize; }
}  // namespace stafftable

// CStaffTypeTable at the head of the score data: a count, then 16 entries of
// three words (line count, size, line spacing).
namespace stafftypes {
inline constexpr std::size_t kSize = 98;
inline constexpr std::size_t kCount = 0;
inline constexpr int kMaxEntries = 16;
constexpr std::size_t Entry(int i) { return 2 + static_cast<std::size_t>(i) * 6; }
inline constexpr std::size_t kLines = 0;
inline constexpr std::size_t kTypeSize = 2;
inline constexpr std::size_t kSpacing = 4;
}  // namespace stafftypes

// ScoreCursor: one of the four cursor rows inside the score data.
namespace cursor {
inline constexpr std::size_t kDepth = 0;
inline constexpr std::size_t kIndices = 2;       // part, page, system, staff (16-bit, -1 unset)
inline constexpr std::size_t kHandles = 10;      // 32-bit each
inline constexpr std::size_t kLocked = 26;       // 32-bit each: the handle while locked
inline constexpr std::size_t kStaffEntries = 42;
inline constexpr std::size_t kStaffEntrySize = 16;
inline constexpr std::size_t kSize = kStaffEntries + 36 * kStaffEntrySize;  // 618
// Per-staff entry fields.
inline constexpr std::size_t kPrevElement = 0;
inline constexpr std::size_t kCurElement = 2;
inline constexpr std::size_t kCurStem = 4;
inline constexpr std::size_t kCurNote = 6;
inline constexpr std::size_t kPrevRecord = 8;
inline constexpr std::size_t kCurRecord = 10;
inline constexpr std::size_t kRecordPos = 12;    // 32-bit: byte position of the current record in the staff block
constexpr std::size_t Entry(int staff) { return kStaffEntries + static_cast<std::size_t>(staff) * kStaffEntrySize; }
}  // namespace cursor

// Level numbers used to index the four parallel arrays of a row.
enum Level { kLevelPart = 0, kLevelPage = 1, kLevelSystem = 2, kLevelStaff = 3 };

namespace header {
inline constexpr std::size_t kOwnHandle = 0;
inline constexpr std::size_t kUndoEnabled = 4;
inline constexpr std::size_t kUndoArmed = 8;
inline constexpr std::size_t kCanUndo = 12;
inline constexpr std::size_t kCanRedo = 14;
inline constexpr std::size_t kOpOldest = 16;
inline constexpr std::size_t kOpCurrent = 18;
inline constexpr std::size_t kOpNewest = 20;
inline constexpr std::size_t kOpKinds = 22;              // 150 words
inline constexpr int kOpCount = 150;
inline constexpr std::size_t kVerScratch = 322;
inline constexpr std::size_t kVerOldest = 324;
inline constexpr std::size_t kVerActive = 326;
inline constexpr std::size_t kVerNewest = 328;
inline constexpr std::size_t kDataHandles = 330;         // 9 handles: 8 ring slots, the work score
inline constexpr std::size_t kDataLocked = 366;          // 9 locked slots
inline constexpr std::size_t kVersionFiles = 402;        // 8 x 260 characters
inline constexpr std::size_t kFileOldest = 2482;
inline constexpr std::size_t kFileCurrent = 2484;
inline constexpr std::size_t kFileNewest = 2486;
inline constexpr std::size_t kFileNames = 2488;          // 16 x 260 characters
inline constexpr int kFileCount = 16;
inline constexpr std::size_t kCurSnapOldest = 6648;
inline constexpr std::size_t kCurSnapCurrent = 6650;
inline constexpr std::size_t kCurSnapNewest = 6652;
inline constexpr std::size_t kCurSnaps = 6654;           // 64 slots of four row images
inline constexpr int kCurSnapCount = 64;
inline constexpr std::size_t kCurSnapSize = 4 * cursor::kSize;
inline constexpr std::size_t kBlkOldest = 164862;
inline constexpr std::size_t kBlkCurrent = 164864;
inline constexpr std::size_t kBlkNewest = 164866;
inline constexpr std::size_t kBlkHandles = 164868;       // 128 handles
inline constexpr std::size_t kBlkSlots = 165380;         // 128 version slot numbers (-1 free)
inline constexpr std::size_t kBlkRowImages = 165636;     // 128 row images
inline constexpr int kBlkCount = 128;
inline constexpr std::size_t kClearedWord = 244740;
inline constexpr std::size_t kRingFlags = 244742;
inline constexpr std::size_t kSize = 244746;
// Ring flag bits.
inline constexpr unsigned kFlagKeepStaves = 0x10;        // staff blocks are not freed (work score drop)
inline constexpr unsigned kFlagClearing = 0x200;         // the whole ring is being cleared
}  // namespace header

namespace data {
inline constexpr std::size_t kStaffTypes = 0;
inline constexpr std::size_t kInstruments = 98;          // 13,320 bytes
inline constexpr std::size_t kInstrumentsSize = 13320;
inline constexpr std::size_t kCursors = 13418;
inline constexpr std::size_t kFrame = 15890;
inline constexpr std::size_t kPartCount = 15914;
inline constexpr std::size_t kPartHandles = 15916;
inline constexpr std::size_t kTitle = 16044;             // 48 characters
inline constexpr std::size_t kTitle2 = 16092;            // 48 characters
inline constexpr std::size_t kTitleSize = 48;
inline constexpr std::size_t kTempo = 16140;             // three signed whole-score settings
inline constexpr std::size_t kMeasureOffset = 16142;
inline constexpr std::size_t kTempoUnit = 16144;
inline constexpr std::size_t kCtrlSize = 16146;
inline constexpr std::size_t kCtrlHandle = 16148;
inline constexpr std::size_t kCtrlLocked = 16152;
inline constexpr std::size_t kMidiState = 16156;         // allocator, solo mark, channel-use table
inline constexpr std::size_t kMidiStateSize = 518;
inline constexpr std::size_t kPortBytes = 16674;         // 32 port bytes and one further byte
inline constexpr std::size_t kPortBytesSize = 33;
inline constexpr std::size_t kSize = 16708;
constexpr std::size_t Cursor(int row) { return kCursors + static_cast<std::size_t>(row) * cursor::kSize; }
}  // namespace data

// The instrument table inside the score data: a count, a word, a 32-bit
// word, then 256 entries of 52 bytes.
namespace instruments {
inline constexpr std::size_t kSize = 13320;
inline constexpr std::size_t kCount = 0;
inline constexpr std::size_t kWord = 2;
inline constexpr std::size_t kLongWord = 4;
inline constexpr std::size_t kEntries = 8;
inline constexpr std::size_t kEntrySize = 52;
inline constexpr int kMaxEntries = 256;
// Entry fields.
inline constexpr std::size_t kOwnIndex = 0;
inline constexpr std::size_t kName = 2;
inline constexpr std::size_t kNameSize = 26;
inline constexpr std::size_t kAbbreviation = 28;
inline constexpr std::size_t kAbbreviationSize = 12;
inline constexpr std::size_t kProgram = 40;
inline constexpr std::size_t kTransposition = 42;
inline constexpr std::size_t kColour = 44;       // red, green, blue, 0
inline constexpr std::size_t kStaffKind = 48;    // matched against byte 0 of staff table entries
constexpr std::size_t Entry(int i) { return kEntries + static_cast<std::size_t>(i) * kEntrySize; }
static_assert(kEntries + kMaxEntries * kEntrySize == kSize);
}  // namespace instruments

namespace part {
inline constexpr std::size_t kFlags = 0;
inline constexpr std::size_t kTemplateByte = 1;
inline constexpr std::size_t kSecondValue = 2;
inline constexpr std::size_t kMode = 3;
inline constexpr std::size_t kFrame = 4;
inline constexpr std::size_t kStaffTable = 28;
inline constexpr std::size_t kNameEntries = 468;         // 36 x 146
inline constexpr std::size_t kVoiceEntries = 5724;       // 144 x 10
inline constexpr std::size_t kTablesSize = 7136;         // staff table, name and voice entries
inline constexpr std::size_t kTitlePos = 7164;
inline constexpr std::size_t kShowFlags = 7166;
inline constexpr std::size_t kLimit = 7167;
inline constexpr std::size_t kName = 7168;               // 128 characters
inline constexpr std::size_t kNameSize = 128;
inline constexpr std::size_t kAbbreviation = 7296;       // 16 characters
inline constexpr std::size_t kAbbreviationSize = 16;
inline constexpr std::size_t kChildCount = 7312;
inline constexpr std::size_t kChildren = 7314;
inline constexpr std::size_t kSize = 7570;
}  // namespace part

namespace page {
inline constexpr std::size_t kFlags = 0;
inline constexpr std::size_t kFrame = 2;
inline constexpr std::size_t kImagePath = 26;            // 256 characters
inline constexpr std::size_t kImagePathSize = 256;
inline constexpr std::size_t kPageFlags = 282;
inline constexpr std::size_t kChildCount = 284;
inline constexpr std::size_t kChildren = 286;
inline constexpr std::size_t kSize = 430;
}  // namespace page

namespace system {
inline constexpr std::size_t kFlags = 0;
inline constexpr std::size_t kStaffTable = 2;
inline constexpr std::size_t kRect = 442;
inline constexpr std::size_t kChildCount = 450;
inline constexpr std::size_t kChildren = 452;
inline constexpr std::size_t kSize = 596;
}  // namespace system

namespace staff {
inline constexpr std::size_t kFlags = 0;
inline constexpr std::size_t kHeaderWord = 2;            // what EmfCurrentStaffHeader points at
inline constexpr std::size_t kLeftIndent = 4;
inline constexpr std::size_t kRightIndent = 6;
inline constexpr std::size_t kRect = 8;
inline constexpr std::size_t kFileWord = 16;
inline constexpr std::size_t kIdentityBase = 18;
inline constexpr std::size_t kIdentity = 20;
inline constexpr std::size_t kVoiceCounters = 22;        // four words
inline constexpr std::size_t kNotesFromAbove = 30;
inline constexpr std::size_t kNotesFromBelow = 32;
inline constexpr std::size_t kAllocated = 34;
inline constexpr std::size_t kFree = 36;
inline constexpr std::size_t kUsed = 38;
inline constexpr std::size_t kSendOffset = 40;
inline constexpr std::size_t kPoolSize = 42;
inline constexpr std::size_t kStream = 44;
inline constexpr std::size_t kInitialSize = 1024;
inline constexpr std::size_t kGrowStep = 1024;
// Record offsets are kept in signed 16-bit cursor words, so a staff block
// stays within 32 KiB (the allocated size itself is a 16-bit field).
inline constexpr std::size_t kMaxSize = 0x8000;
}  // namespace staff

// The child-table position of each level block kind (part, page, system).
inline constexpr std::size_t kChildCountOf[3] = {part::kChildCount, page::kChildCount, system::kChildCount};
inline constexpr std::size_t kChildrenOf[3] = {part::kChildren, page::kChildren, system::kChildren};
inline constexpr int kMaxChildrenOf[4] = {kMaxParts, kMaxPages, kMaxSystems, kMaxStaves};
inline constexpr std::size_t kBlockSizeOf[4] = {part::kSize, page::kSize, system::kSize, staff::kInitialSize};

static_assert(part::kChildren + 4 * kMaxPages == part::kSize);
static_assert(page::kChildren + 4 * kMaxSystems == page::kSize);
static_assert(system::kChildren + 4 * kMaxStaves == system::kSize);
static_assert(data::kCursors + 4 * cursor::kSize == data::kFrame);
static_assert(data::kPortBytes + data::kPortBytesSize + 1 == data::kSize);
static_assert(header::kCurSnaps + header::kCurSnapCount * header::kCurSnapSize == header::kBlkOldest);
static_assert(header::kBlkRowImages + header::kBlkCount * cursor::kSize == header::kClearedWord);

}  // namespace lyr::layout
