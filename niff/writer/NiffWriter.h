/*
 * Turns each typed request into the same steps: NewNiffObject makes the object, Adopt or AttachTag
 * moves it into the tree, and Failed answers when a step does not succeed. The tree owns the
 * objects through unique_ptr, while m_pages is a parallel index of raw list pointers that lets
 * pages, systems and staves be found by number. Three selection indices pick a path through that
 * index, and the staff they lead to receives a chunk added with a null parent. A caller opens a
 * page, a system and a staff, fills them, and finally takes the result from Bytes.
 */
#pragma once
// The writer of one NIFF or FFIN file: the root of the chunk tree with its
// "setp" and "data" lists, the pages, systems and staves opened in document
// order (each current while it is filled), and an adder per chunk and tag
// type. An adder answers a borrowed pointer to the new object, or null with
// the error flag set when memory runs out; the tree then stays as it was.

#include <cstdint>
#include <memory>
#include <vector>

#include "niff/writer/NiffChunk.h"
#include "niff/writer/NiffChunkTypes.h"
#include "niff/writer/NiffTagTypes.h"

namespace lyr {

// Mirrors one "syst" list so that a staff can be reached by number without searching the tree. The
// pointers are borrowed; the tree owns the lists.
struct NiffWriterSystemEntry {
    CNiffList* list = nullptr;
    // In opening order, so a position here is the number SelectStaff takes, counted from 0.
    std::vector<CNiffList*> staves;
};

// Entries are only appended, or popped right after an append that could not be completed, so the
// numbers of earlier pages stay valid.
struct NiffWriterPageEntry {
    CNiffList* list = nullptr;
    // Growth can move the entries, so a pointer from SystemAt must not be kept across a call of
    // OpenSystem.
    std::vector<NiffWriterSystemEntry> systems;
};

// The writer is itself the root list, which is why the constructor passes this as the parent and
// Bytes calls Write and PaddedSize on its own object.
class CNiffWriter : public CNiffList {
public:
    // The form type: NiffCode("NIFF") or NiffCode("FFIN"). Test Error() after construction.
    explicit CNiffWriter(std::uint32_t formType);

    // Once set, the flag stays 1 through later successful calls until ClearError, so one test
    // after a run of adders covers them all.
    int Error() const { return m_error; }
    void SetError() { m_error = 1; }
    void ClearError() { m_error = 0; }

    // The whole file.
    NiffBytes Bytes() const;

    // Null when the constructor could not add the list; the same holds for Data.
    CNiffList* Setup() const { return m_setup; }
    CNiffList* Data() const { return m_data; }

    // ---- structure ----
    CNiffList* AddList(CNiffList* parent, std::uint32_t listType);
    // Appends a new list on each call without looking for an earlier one, so keep the pointer if a
    // single parts list is wanted. The INFO and font lists behave alike.
    CNiffList* AddPartsList() { return AddList(m_setup, NiffCode("prts")); }
    CNiffList* AddInfoList() { return AddList(m_setup, NiffCode("INFO")); }
    CNiffList* AddFontsList() { return AddList(m_setup, NiffCode("fnts")); }
    // Unlike the three adders above, this one leaves the parent to the caller; null puts the group
    // into the current staff.
    CNiffList* AddGroupList(CNiffList* parent) { return AddList(parent, NiffCode("grup")); }
    // Makes the new page current and clears the system and staff selection, so a system has to be
    // opened in it before a staff can be.
    CNiffList* OpenPage();
    // -1: the current page / system.
    CNiffList* OpenSystem(int page = -1);
    // Each -1 is replaced on its own: with system 1 current on page 0, OpenStaff(2) means system 1
    // of page 2 and fails if that page has fewer than two systems.
    CNiffList* OpenStaff(int page = -1, int system = -1);

    // ---- setup chunks ----
    CNiffChunkLengthTable* AddChunkLengthTable16() { return Adopt(m_setup, NewNiffObject<CNiffChunkLengthTable>(false)); }
    // Same chunk class as the 16 variant; only the flag given to the constructor differs.
    CNiffChunkLengthTable* AddChunkLengthTable32() { return Adopt(m_setup, NewNiffObject<CNiffChunkLengthTable>(true)); }
    CNiffStringTable* AddStringTable() { return Adopt(m_setup, NewNiffObject<CNiffStringTable>()); }
    // The INFO texts; a null parent is the current staff.
    CNiffInfoText* AddInfoArtist(CNiffList* parent) { return AddInfoText(parent, NiffCode("IART")); }
    // The INFO adders share one chunk class and differ only in the four-character code handed to
    // AddInfoText.
    CNiffInfoText* AddInfoCopyright(CNiffList* parent) { return AddInfoText(parent, NiffCode("ICOP")); }
    CNiffInfoText* AddInfoEngineer(CNiffList* parent) { return AddInfoText(parent, NiffCode("IENG")); }
    CNiffInfoText* AddInfoName(CNiffList* parent) { return AddInfoText(parent, NiffCode("INAM")); }
    CNiffInfoText* AddInfoSoftware(CNiffList* parent) { return AddInfoText(parent, NiffCode("ISFT")); }
    CNiffNiffInfo* AddNiffInfo() { return AddChunk<CNiffNiffInfo>(m_setup); }
    // Pass the list from AddPartsList to place the part there: null does not mean the parts list
    // but the current staff.
    CNiffPart16* AddPart16(CNiffList* parent) { return AddChunk<CNiffPart16>(parent); }
    CNiffPart32* AddPart32(CNiffList* parent) { return AddChunk<CNiffPart32>(parent); }
    CNiffFontDescription16* AddFontDescription16(CNiffList* parent) { return AddChunk<CNiffFontDescription16>(parent); }
    CNiffFontDescription32* AddFontDescription32(CNiffList* parent) { return AddChunk<CNiffFontDescription32>(parent); }
    CNiffStaffGrouping* AddStaffGrouping(CNiffList* parent) { return AddChunk<CNiffStaffGrouping>(parent); }

    // ---- data chunks (a null parent is the current staff) ----
    CNiffPageHeader* AddPageHeader(CNiffList* parent) { return AddChunk<CNiffPageHeader>(parent); }
    // Null still means the current staff, so pass the list from OpenSystem to place the header in
    // the system's own list.
    CNiffSystemHeader* AddSystemHeader(CNiffList* parent) { return AddChunk<CNiffSystemHeader>(parent); }
    CNiffStaffHeader* AddStaffHeader(CNiffList* parent) { return AddChunk<CNiffStaffHeader>(parent); }
    // Chunks stand in their list in the order of the adder calls, so the caller decides which
    // symbols follow this time slice.
    CNiffTimeSlice* AddTimeSlice(CNiffList* parent) { return AddChunk<CNiffTimeSlice>(parent); }
    CNiffAccidental* AddAccidental(CNiffList* parent) { return AddChunk<CNiffAccidental>(parent); }
    CNiffAltEndingGraphic16* AddAltEndingGraphic16(CNiffList* parent) { return AddChunk<CNiffAltEndingGraphic16>(parent); }
    CNiffAltEndingGraphic32* AddAltEndingGraphic32(CNiffList* parent) { return AddChunk<CNiffAltEndingGraphic32>(parent); }
    CNiffArpeggio* AddArpeggio(CNiffList* parent) { return AddChunk<CNiffArpeggio>(parent); }
    CNiffArticulation* AddArticulation(CNiffList* parent) { return AddChunk<CNiffArticulation>(parent); }
    CNiffAugmentationDot* AddAugmentationDot(CNiffList* parent) { return AddChunk<CNiffAugmentationDot>(parent); }
    CNiffBarline* AddBarline(CNiffList* parent) { return AddChunk<CNiffBarline>(parent); }
    CNiffBeam* AddBeam(CNiffList* parent) { return AddChunk<CNiffBeam>(parent); }
    CNiffChordSymbol16* AddChordSymbol16(CNiffList* parent) { return AddChunk<CNiffChordSymbol16>(parent); }
    CNiffChordSymbol32* AddChordSymbol32(CNiffList* parent) { return AddChunk<CNiffChordSymbol32>(parent); }
    CNiffClef* AddClef(CNiffList* parent) { return AddChunk<CNiffClef>(parent); }
    CNiffDynamic* AddDynamic(CNiffList* parent) { return AddChunk<CNiffDynamic>(parent); }
    CNiffFingering* AddFingering(CNiffList* parent) { return AddChunk<CNiffFingering>(parent); }
    CNiffGlissando* AddGlissando(CNiffList* parent) { return AddChunk<CNiffGlissando>(parent); }
    CNiffGuitarGrid16* AddGuitarGrid16(CNiffList* parent) { return AddChunk<CNiffGuitarGrid16>(parent); }
    CNiffGuitarGrid32* AddGuitarGrid32(CNiffList* parent) { return AddChunk<CNiffGuitarGrid32>(parent); }
    CNiffHairpin* AddHairpin(CNiffList* parent) { return AddChunk<CNiffHairpin>(parent); }
    CNiffKeySignature* AddKeySignature(CNiffList* parent) { return AddChunk<CNiffKeySignature>(parent); }
    CNiffLyric16* AddLyric16(CNiffList* parent) { return AddChunk<CNiffLyric16>(parent); }
    CNiffLyric32* AddLyric32(CNiffList* parent) { return AddChunk<CNiffLyric32>(parent); }
    CNiffNote* AddNote(CNiffList* parent) { return AddChunk<CNiffNote>(parent); }
    CNiffOctaveSign16* AddOctaveSign16(CNiffList* parent) { return AddChunk<CNiffOctaveSign16>(parent); }
    CNiffOctaveSign32* AddOctaveSign32(CNiffList* parent) { return AddChunk<CNiffOctaveSign32>(parent); }
    CNiffOrnament* AddOrnament(CNiffList* parent) { return AddChunk<CNiffOrnament>(parent); }
    CNiffParenthesis* AddParenthesis(CNiffList* parent) { return AddChunk<CNiffParenthesis>(parent); }
    CNiffPedal* AddPedal(CNiffList* parent) { return AddChunk<CNiffPedal>(parent); }
    CNiffRepeatSign* AddRepeatSign(CNiffList* parent) { return AddChunk<CNiffRepeatSign>(parent); }
    CNiffRest* AddRest(CNiffList* parent) { return AddChunk<CNiffRest>(parent); }
    CNiffSlur* AddSlur(CNiffList* parent) { return AddChunk<CNiffSlur>(parent); }
    CNiffStem* AddStem(CNiffList* parent) { return AddChunk<CNiffStem>(parent); }
    CNiffTempoMarking16* AddTempoMarking16(CNiffList* parent) { return AddChunk<CNiffTempoMarking16>(parent); }
    CNiffTempoMarking32* AddTempoMarking32(CNiffList* parent) { return AddChunk<CNiffTempoMarking32>(parent); }
    CNiffText16* AddText16(CNiffList* parent) { return AddChunk<CNiffText16>(parent); }
    CNiffText32* AddText32(CNiffList* parent) { return AddChunk<CNiffText32>(parent); }
    CNiffTie* AddTie(CNiffList* parent) { return AddChunk<CNiffTie>(parent); }
    CNiffTimeSignature* AddTimeSignature(CNiffList* parent) { return AddChunk<CNiffTimeSignature>(parent); }
    CNiffTremolo* AddTremolo(CNiffList* parent) { return AddChunk<CNiffTremolo>(parent); }
    CNiffTuplet* AddTuplet(CNiffList* parent) { return AddChunk<CNiffTuplet>(parent); }

    // ---- tags (the chunk is never null) ----
    CNiffAbsPlacementTag* AddAbsPlacementTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffAbsPlacementTag>(chunk); }
    // Nothing here asks whether the chunk already has a tag of this type; each call makes a new
    // one.
    CNiffAltEndingTag* AddAltEndingTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffAltEndingTag>(chunk); }
    CNiffAnchorOverrideTag* AddAnchorOverrideTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffAnchorOverrideTag>(chunk); }
    CNiffBezierIncomingTag* AddBezierIncomingTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffBezierIncomingTag>(chunk); }
    CNiffBezierOutgoingTag* AddBezierOutgoingTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffBezierOutgoingTag>(chunk); }
    CNiffFontIdTag* AddFontIdTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffFontIdTag>(chunk); }
    CNiffGraceNoteTag* AddGraceNoteTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffGraceNoteTag>(chunk); }
    CNiffHeightTag* AddHeightTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffHeightTag>(chunk); }
    CNiffIdTag* AddIdTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffIdTag>(chunk); }
    CNiffInvisibleTag* AddInvisibleTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffInvisibleTag>(chunk); }
    CNiffLogicalPlacementTag* AddLogicalPlacementTag(CNiffTaggedChunk* chunk) {
        return AttachTag<CNiffLogicalPlacementTag>(chunk);
    }
    CNiffLyricVerseOffsetTag* AddLyricVerseOffsetTag(CNiffTaggedChunk* chunk) {
        return AttachTag<CNiffLyricVerseOffsetTag>(chunk);
    }
    CNiffMultiNodeEndOfSystemTag* AddMultiNodeEndOfSystemTag(CNiffTaggedChunk* chunk) {
        return AttachTag<CNiffMultiNodeEndOfSystemTag>(chunk);
    }
    CNiffMultiNodeStartOfSystemTag* AddMultiNodeStartOfSystemTag(CNiffTaggedChunk* chunk) {
        return AttachTag<CNiffMultiNodeStartOfSystemTag>(chunk);
    }
    CNiffNumberOfFlagsTag* AddNumberOfFlagsTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffNumberOfFlagsTag>(chunk); }
    CNiffNumberOfNodesTag* AddNumberOfNodesTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffNumberOfNodesTag>(chunk); }
    CNiffPartIdTag* AddPartIdTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffPartIdTag>(chunk); }
    CNiffRefPointOverrideTag* AddRefPointOverrideTag(CNiffTaggedChunk* chunk) {
        return AttachTag<CNiffRefPointOverrideTag>(chunk);
    }
    CNiffRestNumeralTag* AddRestNumeralTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffRestNumeralTag>(chunk); }
    CNiffSlashedStemTag* AddSlashedStemTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffSlashedStemTag>(chunk); }
    CNiffSmallSizeTag* AddSmallSizeTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffSmallSizeTag>(chunk); }
    CNiffStaffNameTag* AddStaffNameTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffStaffNameTag>(chunk); }
    CNiffThicknessTag* AddThicknessTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffThicknessTag>(chunk); }
    CNiffTieDirectionTag* AddTieDirectionTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffTieDirectionTag>(chunk); }
    CNiffTupletDescriptionTag* AddTupletDescriptionTag(CNiffTaggedChunk* chunk) {
        return AttachTag<CNiffTupletDescriptionTag>(chunk);
    }
    CNiffVoiceIdTag* AddVoiceIdTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffVoiceIdTag>(chunk); }
    CNiffWidthTag* AddWidthTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffWidthTag>(chunk); }
    CNiffScorePartCountTag* AddScorePartCountTag(CNiffTaggedChunk* chunk) { return AttachTag<CNiffScorePartCountTag>(chunk); }
    CNiffScorePartTag16* AddScorePartTag16(CNiffTaggedChunk* chunk) { return AttachTag<CNiffScorePartTag16>(chunk); }
    CNiffScorePartTag32* AddScorePartTag32(CNiffTaggedChunk* chunk) { return AttachTag<CNiffScorePartTag32>(chunk); }

    // ---- navigation ----
    int CurrentPage() const { return m_page; }
    // Counts within the current page, not through the whole file; 0 is the first system and -1
    // means none is selected.
    int CurrentSystem() const { return m_system; }
    int CurrentStaff() const { return m_staff; }
    // Signed so that comparisons with a selection of -1 work; against the vector's unsigned size,
    // -1 would turn into a huge number.
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // -1: the current page / system. -1 when there is none.
    int GetSystemCount(int page = -1) const;
    // The arguments run system first, then page, the reverse of OpenStaff: GetStaffCount(1, 0)
    // asks for system 1 of page 0.
    int GetStaffCount(int system = -1, int page = -1) const;
    // From a selection of -1 this goes to 0, so a walk over a page calls SelectPage once and then
    // this until it answers false.
    bool SelectNextSystem();
    // SelectNextSystem puts the staff back to -1, so an inner loop over this method visits each
    // system's staves from 0.
    bool SelectNextStaff();
    // Takes any number; one out of range shows only later, when a lookup finds no page.
    void SelectPage(int page);
    void SelectSystem(int system);
    void SelectStaff(int staff);
    // Afterwards an adder with a null parent fails and sets the error flag until a staff is opened
    // or selected again.
    void ClearSelection();
    // Keeps the page, so OpenSystem without an argument still adds to it.
    void ClearSystemSelection();
    void ClearStaffSelection();

private:
    template <class C>
    C* AddChunk(CNiffList* parent) {
        // Serves the chunk types built without constructor arguments; adders that have arguments
        // to pass call Adopt themselves.
        return Adopt(parent, NewNiffObject<C>());
    }
    template <class T>
    T* AttachTag(CNiffTaggedChunk* chunk) {
        auto tag = NewNiffObject<T>();
        // Taken before the move, because the unique_ptr is empty afterwards.
        T* added = tag.get();
        // The tests run left to right: Allow is asked only once both tag and chunk exist, directly
        // before TakeTag needs its slot. If one of the earlier tests fails, the tag is still held
        // here and is freed on return.
        if (!tag || !chunk || !niffalloc::Allow() || !TakeTag(*chunk, std::move(tag))) return Failed<T>();
        return added;
    }
    template <class C>
    C* Adopt(CNiffList* parent, std::unique_ptr<C> chunk) {
        C* added = chunk.get();
        // An object that could not be made is turned away before TakeChild, so no null enters a
        // child list.
        if (!chunk || !TakeChild(parent, std::move(chunk))) return Failed<C>();
        return added;
    }
    template <class T>
    T* Failed() {
        // The template argument only gives the null pointer its type, so callers can return the
        // result directly.
        m_error = 1;
        return nullptr;
    }
    CNiffInfoText* AddInfoText(CNiffList* parent, std::uint32_t tag) {
        return Adopt(parent, NewNiffObject<CNiffInfoText>(tag));
    }
    // Appends the chunk to `parent` (the current staff when null); false,
    // the chunk destroyed and nothing changed, when that cannot be done.
    bool TakeChild(CNiffList* parent, std::unique_ptr<CNiffChunk> chunk);
    // Static because it works on the chunk alone and touches neither the page index nor the
    // selection.
    static bool TakeTag(CNiffTaggedChunk& chunk, std::unique_ptr<CNiffTag> tag);
    CNiffList* CurrentStaffList() const;
    // A negative page means the current one; null when the number is out of range. The pointer
    // leads into m_pages and must not be used after another OpenPage.
    NiffWriterPageEntry* PageAt(int page);
    NiffWriterSystemEntry* SystemAt(int page, int system);

    std::vector<NiffWriterPageEntry> m_pages;
    // Borrowed like the index pointers: the lists are children of this object.
    CNiffList* m_setup = nullptr;
    CNiffList* m_data = nullptr;
    // The three indices count within one another: 1, 0, 2 is the third staff of the first system
    // on the second page.
    int m_page = -1;
    int m_system = -1;
    int m_staff = -1;
    int m_error = 0;
};

}  // namespace lyr
