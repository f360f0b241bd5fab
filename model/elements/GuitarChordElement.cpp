#include "model/elements/GuitarChordElement.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/GuitarChordDialogHooks.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kPayload = 16;  // library entries hold the record from here on
constexpr int kMarkerBits = 0x7F;
constexpr int kBarreBits = 0xFF80;
constexpr int kBarreFretShift = 8;
constexpr int kBarreEndShift = 12;
constexpr int kBarreEndBits = 0xF000;
constexpr int kLetterRoot = 1;  // C

// The text fields keep at most min(size, 10) - 1 characters.
bool SetTextField(std::span<std::uint8_t> record, RecordText field, const char* text) {
    if (!text) return false;
    const std::size_t keep = std::min<std::size_t>(field.size, 10) - 1;
    const std::string_view wanted(text, std::min(std::strlen(text), keep));
    if (GetText(record, field) == wanted) return false;
    SetText(record, field, wanted);
    return true;
}

int Clamp(int value, int high) { return std::clamp(value, 0, std::max(0, high)); }

// The frets of the first `strings` diagram words, moved down so that the
// lowest stopped fret is 1; the base grows by as many frets.
struct Shape {
    int base = 0;
    std::array<int, 16> frets{};
};

Shape Normalised(std::span<const std::uint8_t> words, int strings, int base) {
    Shape shape;
    shape.base = base;
    int lowest = 0;
    for (int i = 0; i < strings; ++i) {
        const int fret = (words[static_cast<std::size_t>(2 * i)]) & 0x0F;
        shape.frets[static_cast<std::size_t>(i)] = fret;
        if (fret > 0 && (lowest == 0 || fret < lowest)) lowest = fret;
    }
    if (lowest > 1) {
        shape.base += lowest - 1;
        for (int i = 0; i < strings; ++i) {
            // Open and muted strings stay where they are.
            if (shape.frets[static_cast<std::size_t>(i)] > 0) shape.frets[static_cast<std::size_t>(i)] -= lowest - 1;
        }
    }
    return shape;
}

}  // namespace

std::string MapChordSuffixText(const std::string& text, int flags) {
    static constexpr std::string_view kMajor[] = {"M", "ma", "maj"};
    static constexpr std::string_view kMinor[] = {"m", "mi", "min"};
    const std::string_view head = std::string_view(text).substr(0, 3);
    const bool shortForm = (flags & CGuitarChordElement::kShortKinds) != 0;
    if (std::find(std::begin(kMajor), std::end(kMajor), head) != std::end(kMajor)) return shortForm ? "M" : "maj";
    if (std::find(std::begin(kMinor), std::end(kMinor), head) != std::end(kMinor)) return shortForm ? "m" : "min";
    return text;
}

void AppendNoteName(std::string& text, int code) {
    static constexpr std::string_view kLetters = " CDEFGAB";
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(code & rec::guch::kLetterMask), 8);
    if (at < kLetters.size()) text += kLetters[at];
    if (code & rec::guch::kSharp) text += '#';
    if (code & rec::guch::kFlat) text += 'b';
}

CGuitarChordElement::CGuitarChordElement(int flags, int percent) { SetDisplay(flags, percent); }

CGuitarChordElement::CGuitarChordElement(CEMFScore* score, int row, int offset, int flags, int percent)
    : CScoreElement(score, row, offset) {
    SetDisplay(flags, percent);
}

CGuitarChordElement::CGuitarChordElement(std::uint8_t* buffer, int flags, int percent) {
    UseExternalRecord(buffer);
    SetDisplay(flags, percent);
}

void CGuitarChordElement::InitDefault(int flags, int percent) {
    DropPrivate();
    m_pScore = nullptr;
    m_nRow = -1;
    m_nOffset = -1;
    SetDisplay(flags, percent);
}

void CGuitarChordElement::SetDisplay(int flags, int percent) {
    m_nFlags16 = flags;
    m_nPercent = percent;
}

int CGuitarChordElement::SetDisplayFlags(int mask, int bits) {
    const int old = m_nFlags16;
    m_nFlags16 = (old & ~mask) | (bits & mask);
    return old;
}

int CGuitarChordElement::SetScale(int percent) {
    const int old = m_nPercent;
    m_nPercent = std::clamp(percent, 1, 100);
    return old;
}

int CGuitarChordElement::CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image,
                                        std::size_t remaining) {
    if (!m_pScore || m_nRow < 0 || m_nOffset == -1) return kSize;
    if (CScoreElement::CopyRecordFrom(source, image, remaining) < 0) return -1;
    RECT box{};
    GetRect(&box);
    // The stored left is already staff-relative: it stays where it was copied.
    ElementLayout().PlaceGuitarChord(m_pScore, m_nRow, m_nOffset, box.left, true, false);
    return kSize;
}

int CGuitarChordElement::PlaceCentred() {
    if (!GetGuitarChord() || m_pRecord) return -1;
    RECT box{};
    GetRect(&box);
    return ElementLayout().PlaceGuitarChord(m_pScore, m_nRow, m_nOffset, (box.left + box.right) / 2, false, false);
}

// ---- The record ----

void CGuitarChordElement::Clear() { InitRecord(tag::kGuch, kSize); }

void CGuitarChordElement::ClearDiagram() {
    std::uint8_t* record = GetGuitarChord();
    if (record) std::memset(record + rec::guch::kDiagramSize.offset, 0, kSize - rec::guch::kDiagramSize.offset);
}

void CGuitarChordElement::DefaultDiagram() {
    ClearDiagram();
    const auto bytes = RecordSpanOf(GetGuitarChord());
    SetField(bytes, rec::guch::kDiagramSize, rec::guch::kDefaultDiagramSize);
    SetField(bytes, rec::guch::kFretInfo, 1);
}

void CGuitarChordElement::ResetToEmpty() {
    Clear();
    const auto bytes = RecordSpanOf(GetGuitarChord());
    SetField(bytes, rec::guch::kRoot, kLetterRoot);
    SetField(bytes, rec::guch::kBass, 0);
    DefaultDiagram();
}

// ---- The name ----

bool CGuitarChordElement::SetName(int root, int bass, const char* kind, const char* suffix1, const char* suffix2) {
    const auto bytes = RecordSpanOf(GetGuitarChord());
    if (bytes.empty()) return false;
    bool changed = false;
    if (root >= 0 && GetField(bytes, rec::guch::kRoot) != (root & 0xFF)) {
        SetField(bytes, rec::guch::kRoot, root);
        changed = true;
    }
    if (bass >= 0 && GetField(bytes, rec::guch::kBass) != (bass & 0xFF)) {
        SetField(bytes, rec::guch::kBass, bass);
        changed = true;
    }
    if (kind) {
        const std::string mapped = MapChordSuffixText(kind, kShortKinds);
        changed |= SetTextField(bytes, rec::guch::kKindText, mapped.c_str());
    }
    changed |= SetTextField(bytes, rec::guch::kSuffix, suffix1);
    changed |= SetTextField(bytes, rec::guch::kSuffix2, suffix2);
    return changed;
}

int CGuitarChordElement::FormatName(std::string& text) const {
    text.clear();
    const auto bytes = RecordSpanOf(GetGuitarChord());
    if (bytes.empty()) return 0;
    AppendNoteName(text, GetField(bytes, rec::guch::kRoot));
    text += MapChordSuffixText(GetText(bytes, rec::guch::kKindText), m_nFlags16);
    text += GetText(bytes, rec::guch::kSuffix);
    text += GetText(bytes, rec::guch::kSuffix2);
    const int bass = GetField(bytes, rec::guch::kBass);
    if (bass) {
        text += '/';
        AppendNoteName(text, bass);
    }
    return static_cast<int>(text.size());
}

// ---- The diagram ----

int CGuitarChordElement::StringCount() const {
    return GetField(RecordSpanOf(GetGuitarChord()), rec::guch::kDiagramSize) >> 4;
}

int CGuitarChordElement::FretLines() const {
    return GetField(RecordSpanOf(GetGuitarChord()), rec::guch::kDiagramSize) & 0x0F;
}

int CGuitarChordElement::StringWord(int string) const {
    return GetField(RecordSpanOf(GetGuitarChord()), GuchStringWord(string));
}

void CGuitarChordElement::SetWord(int string, int value) {
    SetField(RecordSpanOf(GetGuitarChord()), GuchStringWord(string), value);
}

void CGuitarChordElement::SetStringMarker(int string, int fret, int kind) {
    string = Clamp(string, StringCount() - 1);
    fret = Clamp(fret, FretLines() - 1);
    SetWord(string, (StringWord(string) & kBarreBits) | ((fret | kind) & kMarkerBits));
}

void CGuitarChordElement::ClearString(int string) {
    if (string >= StringCount()) string = StringCount() - 2;
    SetWord(Clamp(string, 15), 0);
}

void CGuitarChordElement::SetBarreFret(int string, int fret) {
    string = Clamp(string, StringCount() - 2);
    fret = Clamp(fret, FretLines() - 1);
    SetWord(string, (StringWord(string) & kMarkerBits) | kBarreStarts | fret << kBarreFretShift);
}

void CGuitarChordElement::SetBarre(int string, int end) {
    string = Clamp(string, StringCount() - 2);
    end = Clamp(end, StringCount() - 1);
    int word = StringWord(string) & ~kBarreEndBits;
    if (string < end) word |= end << kBarreEndShift;
    SetWord(string, word);
}

void CGuitarChordElement::DropOpenBarres() {
    for (int string = 0; string < rec::guch::kStringWordCount; ++string) {
        const int word = StringWord(string);
        if ((word & kBarreStarts) && !(word & kBarreEndBits)) SetWord(string, word & kMarkerBits);
    }
}

// ---- The library ----

bool CGuitarChordElement::MatchesShape(const GuitarChordEntry& entry) const {
    const auto bytes = RecordSpanOf(GetGuitarChord());
    if (bytes.empty()) return false;
    const std::span<const std::uint8_t> entryBytes(entry);
    const int sizeAt = rec::guch::kDiagramSize.offset - kPayload;
    const int strings = GetField(bytes, rec::guch::kDiagramSize) >> 4;
    if ((entry[static_cast<std::size_t>(sizeAt)] >> 4) != strings) return false;
    const int firstFret = entry[static_cast<std::size_t>(rec::guch::kFretInfo.offset - kPayload)] & 0x0F;
    const Shape library = Normalised(entryBytes.subspan(rec::guch::kStringWordsOffset - kPayload), strings, firstFret);
    const auto ownWords = std::span<const std::uint8_t>(bytes).subspan(rec::guch::kStringWordsOffset);
    const Shape own = Normalised(ownWords, strings, 0);
    return library.base >= own.base && library.frets == own.frets;
}

int CGuitarChordElement::FindInLibrary(std::span<const GuitarChordEntry> library, bool preferSharp, bool preferFlat) {
    std::uint8_t* record = GetGuitarChord();
    if (!record) return 0;
    bool taken = false;
    for (const GuitarChordEntry& entry : library) {
        if (!MatchesShape(entry)) continue;
        const int root = entry[0];
        const bool flat = (root & rec::guch::kFlat) != 0;
        const bool sharp = (root & rec::guch::kSharp) != 0;
        if (!taken || (preferFlat && flat) || (preferSharp && sharp)) {
            // Everything from the root on, but the diagram's size byte.
            const std::uint8_t size = record[rec::guch::kDiagramSize.offset];
            std::memcpy(record + kPayload, entry.data(), entry.size());
            record[rec::guch::kDiagramSize.offset] = size;
        }
        if (!flat) taken = true;
        if ((!preferSharp && !preferFlat) || (preferFlat && flat) || (preferSharp && sharp)) return 1;
    }
    return 0;
}

// ---- Dialogs ----

void CGuitarChordElement::LoadEdit(GuitarChordEdit& edit) const {
    if (const std::uint8_t* record = GetGuitarChord()) {
        std::memcpy(edit.record.data(), record, kSize);
    } else {
        CGuitarChordElement empty(edit.record.data(), m_nFlags16, m_nPercent);
        empty.ResetToEmpty();
    }
    edit.flags = m_nFlags16;
    edit.percent = m_nPercent;
}

void CGuitarChordElement::StoreEdit(const GuitarChordEdit& edit) {
    std::uint8_t* record = GetGuitarChord();
    if (!record) return;
    std::memcpy(record + kPayload, edit.record.data() + kPayload, kSize - kPayload);
    SetDisplay(edit.flags, edit.percent);
}

std::uint8_t* CGuitarChordElement::EditProperties() {
    if (!GetGuitarChord()) return nullptr;
    GuitarChordEdit edit;
    LoadEdit(edit);
    if (!GuitarChordDialog().RunDialog(edit, false)) return nullptr;
    StoreEdit(edit);
    return GetGuitarChord();
}

int CGuitarChordElement::InsertViaDialog(const RECT& pageBox) {
    GuitarChordEdit edit;
    LoadEdit(edit);
    if (!GuitarChordDialog().RunDialog(edit, false)) return -1;
    if (GetData()) Delete();
    if (Insert(pageBox, tag::kGuch, kSize) < 0 || !GetGuitarChord()) return -1;
    StoreEdit(edit);
    return m_nOffset;
}

int CGuitarChordElement::LookupInLibrary(int mode) {
    if (!GetGuitarChord()) return -1;
    GuitarChordDialogHooks& dialog = GuitarChordDialog();
    GuitarChordEdit edit;
    LoadEdit(edit);
    int index = -1;
    bool exact = false;
    if (dialog.LibrarySize() > 0) {
        index = dialog.FindExact(edit.record);
        exact = index >= 0;
        if (!exact) {
            index = dialog.FindSameChord(edit.record, 0);
            if (index >= 0) dialog.GetEntry(index, edit.record);
        }
    }
    if (mode == 2 || (mode == 1 && index < 0)) {
        edit.chosen = index;
        index = dialog.RunDialog(edit, true) ? edit.chosen : -1;
    }
    if (!exact && index >= 0) StoreEdit(edit);
    return index;
}

}  // namespace lyr
