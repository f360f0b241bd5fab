// Recognition into a score: the page list made with the user, the page
// source the recognition job walks, the new score it builds and the System
// Report after it.
#include <cmath>
#include <filesystem>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/GreyThreshold.h"
#include "document/RecognisedTempo.h"
#include "document/ScoreFormatCommands.h"
#include "platform/ui/WinApp.h"
#include "document/MidiLinkHooks.h"
#include "document/RecognitionPaper.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreToolDialogs.h"
#include "document/palettes/PaletteManager.h"
#include "document/recognition/RecognitionDialogs.h"
#include "imaging/interface/ImageHandle.h"
#include "imaging/library/ImageObject.h"
#include "imaging/ui/ImageDoc.h"
#include "model/elements/StaffScans.h"
#include "model/score/DocumentSettings.h"
#include "model/score/ViewSettings.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "recognition/analysis/RecognitionPageSource.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceDefaults.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace {

// Turns page images into score data, as a new score or added to the open one. SetUpRecognition
// fills m_pRecognitionJob with the page list; RunRecognition gives the recogniser a DocumentPages,
// whose page requests end in NextRecognitionPage and step through that list. FinishNewScore and
// RecognizeIntoScore set the order: set up, run, drop the list, then fetch the active score data
// again and rebuild the playback. The list must last for the whole run, because without it
// NextRecognitionPage reports the end at once.
constexpr std::string_view kRecognitionFailed = "Recognition failed or canceled";
constexpr std::string_view kDroppedVoicesText =
    "Notes belonging to a 3rd or 4th voice were detected and dropped. Misrecognition is a possible cause.\n"
    "Check that your original actually has 3 or 4 voices and if so, re-recognize without limits.";

// VOVDocument fields of the recognition.
constexpr std::size_t kRecognitionCount = 4;  // word: recognitions finished
// Goes into each fresh page job as runKind; FinishNewScore asks about dropped voices only while it
// is not 4.
constexpr std::size_t kMaxVoices = 40;        // 4: no limit
constexpr std::size_t kRecognitionOption = 41;
constexpr std::size_t kRecognitionBits = 42;  // 0x2 endings, 0x10 text, 0x80 triplets

// VOVView flag: the Image Info dialog before every page.
constexpr std::uint16_t kShowImageInfo = 0x4000;

// The job's walk through the document's page list.
class DocumentPages : public RecognitionPageSource {
public:
    // Keeps no position of its own: the place in the walk is the list's current entry in the
    // document, so a second run starts over with FirstPage.
    explicit DocumentPages(CEMFDoc& doc) : m_doc(doc) {}
    int FirstPage(RecognitionJob& job) override { return m_doc.NextRecognitionPage(job, 0, 0); }
    int NextPage(RecognitionJob& job) override { return m_doc.NextRecognitionPage(job, kSeekNext, 0); }
    int RotatePage(RecognitionJob& job, int skew) override { return m_doc.NextRecognitionPage(job, skew, 1); }
    void KeepResult(const RecognitionJob& job) override { m_doc.KeepRecognitionResult(job); }

private:
    CEMFDoc& m_doc;
};

// Some score part had notes of a third or fourth voice dropped.
bool AnyPartDroppedVoices(ScoreData data) {
    // Works on the scratch row, so the editing cursor stays put; the scratch row itself is not
    // restored.
    EmfResetCursor(data, kScratchRow);
    for (int part = 0; EmfSeekPart(data, kScratchRow, part); ++part) {
        if ((fld::U8(CursorRow(data, kScratchRow).LevelBytes(layout::kLevelPart), layout::part::kLimit) & 0x80) != 0) return true;
    }
    return false;
}

}  // namespace

// Runs on freshly recognised data, before the tempo goes to the MIDI document, so that both hold
// the same value. It moves the scratch row and does nothing for a score without parts.
void HalveTempoOfFourTwo(CEMFScore& score) {
    const ScoreData data = score.GetData();
    EmfResetCursor(data, kScratchRow);
    if (!EmfSeekPart(data, kScratchRow, 0)) return;
    CStaffScan scan;
    scan.Init(&score, kScratchRow);
    const int time = scan.GetInitialTimeSig();
    // Half notes as beats: the tempo was measured in quarters. A tempo read
    // from the page's metronome mark (shown, so positive) is the page's.
    if (fld::I16(data.Bytes(), layout::data::kTempo) > 0) return;
    // The low byte holds the number of beats and the low four bits of the next byte the beat unit,
    // so 0x0204 is 4/2. A stored tempo of -120 becomes -60; -121 also gives -60, as the division
    // drops the fraction.
    if ((time & 0xFF) == 4 && ((time >> 8) & 0x0F) == 2) {
        const auto bytes = data.Bytes();
        fld::SetI16(bytes, layout::data::kTempo, static_cast<std::int16_t>(fld::I16(bytes, layout::data::kTempo) / 2));
    }
}

// Builds the page list from the dialog or, when a file was handed over, from that file's pages,
// where only the options are asked. On false no list is left; on true the caller must reset
// m_pRecognitionJob after its run.
bool CEMFDoc::SetUpRecognition() {
    m_pRecognitionJob = std::make_unique<RecognitionPageList>();
    RecognitionPageList& list = *m_pRecognitionJob;
    std::string& handed = ImageFileToRecognize();
    bool confirmed = false;
    if (handed.empty()) {
        confirmed = RecognitionDialogCalls().BeginRecognition(list);
    } else {
        // The score part is named after the file: its name first, then
        // without its extension, so that a dot in a folder name stays.
        list.AddGroup(std::filesystem::path(handed).stem().string());
        // Stays 0 pages when the count fails: the list then has just its group entry, and the
        // options dialog still appears.
        int pages = 0;
        if (GetImageFilePageCount(handed, &pages) == 0)
            for (int page = 1; page <= pages; ++page) list.AddPage(handed, page);
        // The reference is to the handed-over path itself. Left filled, it would make the next
        // call skip the page dialog and take the same file again.
        handed.clear();
        confirmed = RecognitionDialogCalls().RecognitionOptions();
    }
    if (!confirmed) {
        m_pRecognitionJob.reset();
        return false;
    }
    // Measures the pages before the run, because the largest size must be known when the first
    // page is handed out. Group entries and pages that do not load are passed over here without
    // ending the setup; a bad page ends the run only when its turn comes.
    for (std::size_t i = 0; i < list.Size(); ++i) {
        RecognitionPageItem& item = list.At(i);
        if (item.IsGroup() || !item.Load()) continue;
        const ImageObject* image = item.image.Image();
        RaiseLargestPage(list, ImgGetWidth(image), ImgGetHeight(image), ImgGetXDpi(image), ImgGetYDpi(image));
        // Loaded again when its turn comes.
        item.image.Free();
    }
    return true;
}

// Mode 0 moves to an entry, the first for angleOrNext 0 and otherwise the next, and fills a new
// request. Mode 1 stays on the current page and turns it by the skew in angleOrNext. Both then
// share the code that makes the page bilevel, checks its resolution and fills in the bitmap.
int CEMFDoc::NextRecognitionPage(RecognitionJob& request, int angleOrNext, int mode) {
    if (!m_pRecognitionJob) return kPageSourceEnd;
    RecognitionPageList& list = *m_pRecognitionJob;
    if (mode == 1 && list.Current() == nullptr) return kPageSourceEnd;
    RecognitionPageItem* item = list.Current();
    if (mode == 0) {
        const VovDocumentSettings& settings = DocumentSettings();
        // Wipes what the last page left in the request, results included, so KeepResult has to
        // come before the next page is fetched.
        request = RecognitionJob{};
        request.runKind = settings.Byte(kMaxVoices);
        request.language = settings.Byte(kRecognitionOption);
        request.textOn = (settings.Byte(kRecognitionBits) & 0x10) != 0 ? 1 : 0;
        request.triplets = (settings.Byte(kRecognitionBits) & 0x80) != 0 ? 1 : 0;
        request.endings = (settings.Byte(kRecognitionBits) & 0x2) != 0 ? 1 : 0;
        request.retryAllowed = 1;
        request.skewOut = 0;
        FillDefaultPaper(request, settings);
        // Frees the page just finished while it is still the current entry; after the step below
        // the list no longer points to it.
        if (item != nullptr && item->image.Image() != nullptr) item->image.Free();
        item = angleOrNext == 0 ? list.First() : list.Next();
        if (item == nullptr) return kPageSourceEnd;
        request.imagePath = item->path;
        // A group entry carries the score part's name in its path and has no bitmap, so the
        // request goes back with only the name and the settings.
        if (item->IsGroup()) return kPageSourceScorePart;
    } else if (angleOrNext != 0) {
        // The skew is a run per one unit of rise: 50 gives atan(0.02), about 1.146 degrees, and
        // the page is turned by -1.146. Zero never gets here, which also keeps the division valid.
        const double degrees = -std::atan(1.0 / angleOrNext) * 57.29577950560105;
        if (item->image.Image() != nullptr) {
            item->image.Rotate(degrees, false);
            // The job may name an image document showing the page: it shows the turned page.
            if (auto* shown = static_cast<CImageDoc*>(request.pageSource))
                shown->ReplacePage(request.pageNumber - 1, item->image.Image());
        }
    }
    // Reached for a group only in mode 1, since mode 0 has already returned it above: there is no
    // page to turn.
    if (item->IsGroup()) return kPageSourceEnd;
    {
        // A page that cannot become black and white ends the job like an unreadable one.
        CWaitCursor wait;
        if (!item->LoadBilevel(RecognitionGreyThreshold())) return kPageSourceEnd;
    }
    ImageObject* image = item->image.Image();
    request.pageDib = image->m_hDib.Bytes();
    request.pageNumber = item->page;
    int xDpi = ImgGetXDpi(image);
    int yDpi = ImgGetYDpi(image);
    // One unusable direction is enough to ask, and the answer then sets both. If the correction is
    // refused, the page goes on with the resolution it has.
    if (!IsUsableResolution(xDpi) || !IsUsableResolution(yDpi)) {
        if (Shell().CorrectResolution(item->path, item->page, &xDpi, &yDpi)) {
            ImgSetXDpi(image, xDpi);
            ImgSetYDpi(image, yDpi);
        }
    }
    if ((ViewSettings().Word(vovviewblock::kFlags) & kShowImageInfo) != 0)
        item->image.ShowImageInfo(request.imagePath, item->page);
    FillLargestPaper(request, list);
    return kPageSourcePage;
}

void CEMFDoc::KeepRecognitionResult(const RecognitionJob& request) { m_nRecognizedSpacing = request.localizerOut; }

int CEMFDoc::RunRecognition() {
    DocumentPages pages(*this);
    return RecognizeImageFiles(m_pHeader, pages);
}

// Runs from the page dialogs to a score ready to edit. Score playback is switched off before the
// recognition and must be switched on again on both ways out, after a failure as well as at the
// end.
bool CEMFDoc::FinishNewScore() {
    if (!SetUpRecognition()) {
        ClearAppFlags(appflag::kNewScoreSources);
        return false;
    }
    if (!MakeNewScore()) {
        m_pRecognitionJob.reset();
        ClearAppFlags(appflag::kNewScoreSources);
        return false;
    }
    MidiLink().CloseScore(m_pHeader);
    MidiLink().Create(this, m_pScore->GetData());
    ScoreMidiCalls().ClearDroppedVoices();
    ScoreMidiCalls().SetRenderingEnabled(false);
    int result = RunRecognition();
    // Two signs of dropped voices count, the playback's own flag and the mark in the score parts.
    // With the limit already at 4 a second run could change nothing.
    if (result >= 0 && (ScoreMidiCalls().GetDroppedVoices() || AnyPartDroppedVoices(EmfActiveScore(m_pHeader))) &&
        DocumentSettings().Byte(kMaxVoices) != 4) {
        std::uint32_t flags = AppSettingsFlags();
        if ((flags & appsetting::kAskDroppedVoices) != 0) {
            bool dontAsk = false;
            const int answer = Shell().Ask(
                ButtonQuestion{AfxGetAppName(), std::string(kDroppedVoicesText), kDoNotDisplayAgain,
                               {"&Continue", "&Re-Recognize"}, MsgIcon::Question},
                &dontAsk);
            // Any other answer keeps the stored choice. Re-Recognize with the box ticked clears
            // both bits, so from then on such scores are recognised again without a question.
            if (answer == 0) flags |= appsetting::kContinueDroppedVoices;
            if (answer == 1) flags &= ~appsetting::kContinueDroppedVoices;
            if (dontAsk) flags &= ~appsetting::kAskDroppedVoices;
            SetAppSettingsFlags(flags);
        }
        if ((flags & appsetting::kContinueDroppedVoices) == 0) {
            // Again on a fresh score, without a voice limit.
            m_pScore.reset();
            // The score object goes before the header it was made on, and the emptied header lets
            // MakeNewScore start afresh. The page list is kept for the second run.
            MidiLink().CloseScore(m_pHeader);
            EmfFreeScoreHeader(m_pHeader);
            m_pHeader = {};
            if (MakeNewScore()) {
                MidiLink().Create(this, m_pScore->GetData());
                ScoreMidiCalls().ClearDroppedVoices();
                // Must be set before the run, as NextRecognitionPage copies it into the request
                // for each entry.
                DocumentSettings().SetByte(kMaxVoices, 4);
                result = RunRecognition();
            } else {
                result = -1;
            }
        }
    }
    // A recognised score has no file yet: it is named after its first score
    // part, and its first Save asks where it goes.
    const std::string name = m_pRecognitionJob->Size() > 0 ? m_pRecognitionJob->At(0).path : std::string();
    m_pRecognitionJob.reset();
    if (result < 0) {
        ShowMessage(Message{AfxGetAppName(), std::string(kRecognitionFailed), MsgIcon::Exclamation, MsgButtons::Ok});
        ClearAppFlags(appflag::kNewScoreSources);
        ScoreMidiCalls().SetRenderingEnabled(true);
        return false;
    }
    SetCurrentScore(m_pHeader);
    const ScoreData data = EmfActiveScore(m_pHeader);
    m_pScore->SetScoreData(data);
    // Comes before SetTempo so the linked MIDI document gets the halved value: a stored -120 in
    // 4/2 becomes -60 and is passed on as 60, without the sign.
    HalveTempoOfFourTwo(*m_pScore);
    MidiLink().SetTempo(m_pHeader, data, std::abs(fld::I16(data.Bytes(), layout::data::kTempo)));
    MidiLink().Update(m_pHeader, data);
    DocumentSettings().SetWord(kRecognitionCount, static_cast<std::uint16_t>(DocumentSettings().Word(kRecognitionCount) + 1));
    EmfSetWord8(m_pHeader, 1);
    EmfSetWord4(m_pHeader, 1);
    // The recognised score exists nowhere else yet: closing it without the
    // System Report's Save (or before the report shows) must ask first.
    SetModifiedFlag(true);
    SetTitle(name);
    // Needs the title set just above, since the document has no path yet.
    MidiLink().MatchTrackNames(m_pHeader, data, GetPathName(), GetTitle());
    MidiLink().SetModifiedFlag(m_pHeader, data, false);
    PaletteManager().ResetPlacements();
    Shell().PostCommand(cmd::kUnifyAfterRecognition);
    Shell().PostCommand(postcmd::kSystemReport);
    m_pScore->AttachTempoBuffer();
    EmfAssignMidiChannels(data);
    EmfResetVoiceChannels(data);
    ScoreMidiCalls().Rebuild(data, 0, 256);
    TidyUpAfterRecognition();
    ScoreMidiCalls().SetRenderingEnabled(true);
    // Every score part asks for its layout once, and no longer carries the
    // marks of the recognition.
    SavedCursor saved{};
    EmfSaveCursor(data, kScratchRow, saved);
    EmfResetCursor(data, kScratchRow);
    for (int part = 0; EmfSeekPart(data, kScratchRow, part); ++part) {
        const auto bytes = CursorRow(data, kScratchRow).LevelBytes(layout::kLevelPart);
        // Keeps bit 0x80, the dropped-voices mark, sets 0x04 and clears the rest: 0x93 becomes
        // 0x84.
        fld::SetU8(bytes, layout::part::kLimit,
                   static_cast<std::uint8_t>((fld::U8(bytes, layout::part::kLimit) & 0x84) | 0x04));
        fld::SetU8(bytes, layout::part::kMode, static_cast<std::uint8_t>(fld::U8(bytes, layout::part::kMode) & ~0x80));
    }
    EmfRestoreCursor(data, kScratchRow, saved);
    ClearAppFlags(appflag::kNewScoreSources);
    return true;
}

// Adds the pages to the score already open, so it makes no new score, asks nothing about dropped
// voices and leaves title and tempo alone. The tidying runs even after a failed recognition,
// before the message.
bool CEMFDoc::RecognizeIntoScore() {
    if (!m_pScore || !SetUpRecognition()) return false;
    SetCurrentScore(m_pHeader);
    const int result = RunRecognition();
    TidyUpAfterRecognition();
    m_pRecognitionJob.reset();
    if (result < 0) {
        ShowMessage(Message{AfxGetAppName(), std::string(kRecognitionFailed), MsgIcon::Exclamation, MsgButtons::Ok});
        return false;
    }
    DocumentSettings().SetWord(kRecognitionCount, static_cast<std::uint16_t>(DocumentSettings().Word(kRecognitionCount) + 1));
    // Fetched after the run and handed to the score object, which would otherwise go on with the
    // data it held before.
    const ScoreData data = EmfActiveScore(m_pHeader);
    m_pScore->SetScoreData(data);
    if (EmfPartCount(data, kEditRow) == 1) {
        EmfTakeUndoBaseline(m_pHeader);
    } else {
        EmfSetWord8(m_pHeader, 1);
        EmfSetWord4(m_pHeader, 1);
    }
    SetModifiedFlag(true);
    m_bHasPageImages = true;
    EmfAssignMidiChannels(data);
    EmfResetVoiceChannels(data);
    ScoreMidiCalls().Rebuild(data, 0, 256);
    return true;
}

}  // namespace lyr
