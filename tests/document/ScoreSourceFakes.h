#pragma once
// Recording stand-ins for what score documents from other sources call: the
// recognition dialogs, the application around the document,
// the renderer's flags, structure editing's passes, the score tools'
// dialogs, NIFF and the slur attachment; and small builders of scores and
// page images for them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/NiffExchange.h"
#include "document/ScoreToolDialogs.h"
#include "document/SlurStems.h"
#include "document/StructureDialogs.h"
#include "document/recognition/RecognitionDialogs.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/ImageObject.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "recognition/analysis/RecognitionPageSource.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr::test {

// Writes a TIFF file of `pages` blank pages of width x height pixels at `dpi`.
inline void WritePages(const std::filesystem::path& path, int pages, int width, int height, int dpi) {
    for (int page = 0; page < pages; ++page) {
        ImageBuffer image;
        ASSERT_EQ(image.CreateBlank(width, height, 1), 0);
        ImgSetXDpi(image.Image(), dpi);
        ImgSetYDpi(image.Image(), dpi);
        ASSERT_EQ(image.SaveToFile(path, 1, page > 0), 0);
    }
}

// Appends a score part of `pages` pages whose systems have the given staff
// counts (the same on every page); the header must be current.
inline void AppendPart(ScoreHeader header, ScoreData data, const std::string& name, int pages,
                       const std::vector<int>& stavesPerSystem) {
    EmfResetCursor(data, 0);
    const int parts = EmfPartCount(data, 0);
    if (parts > 0) {
        ASSERT_TRUE(EmfSeekPart(data, 0, parts - 1));
    }
    ASSERT_EQ(EmfInsertPart(header, data, parts > 0 ? kSeekNext : 0, name, name), 1);
    for (int page = 0; page < pages; ++page) {
        ASSERT_EQ(EmfInsertPage(header, data, page == 0 ? 0 : kSeekNext), 1);
        int system = 0;
        for (const int staves : stavesPerSystem) {
            const auto top = static_cast<std::int16_t>(100 + 300 * system++);
            ASSERT_EQ(EmfInsertSystem(header, data, system == 1 ? 0 : kSeekNext,
                                      CShortRect{50, top, 2400, static_cast<std::int16_t>(top + 250)}),
                      1);
            for (int staff = 0; staff < staves; ++staff) {
                const auto y = static_cast<std::int16_t>(top + 60 * staff);
                ASSERT_EQ(EmfInsertStaff(data, staff == 0 ? 0 : kSeekNext,
                                         CShortRect{50, y, 2400, static_cast<std::int16_t>(y + 40)}),
                          1);
            }
            EmfReleaseStaff(data, 0);
        }
        EmfReleaseSystem(data, 0);
    }
    EmfReleasePage(data, 0);
}

// A record of `type` put before the end of the first staff of the first
// system of the first page; its bytes (empty when refused).
inline std::span<std::uint8_t> PutRecord(ScoreData data, int type) {
    EmfResetCursor(data, 0);
    if (!(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, 0) && EmfSeekStaff(data, 0, 0)))
        return {};
    const int at = fld::U16(EmfCurrentStaffBlock(data, 0), layout::staff::kSendOffset);
    CursorRow(data, 0).SetCurrentRecord(at);
    if (EmfInsertRecord(data, 0, TypeSize(type), type) == nullptr) return {};
    return EmfCurrentStaffBlock(data, 0).subspan(layout::staff::kStream + static_cast<std::size_t>(at),
                                                 static_cast<std::size_t>(TypeSize(type)));
}

// The dialogs that prepare a recognition: they answer as told and count how
// often they showed; Begin Recognition lists what `fill` puts in.
class ScriptedRecognitionDialogs : public RecognitionDialogs {
public:
    bool BeginRecognition(RecognitionPageList& list) override {
        ++beginShown;
        if (fill) fill(list);
        return beginOk;
    }
    bool RecognitionOptions() override {
        ++optionsShown;
        return optionsOk;
    }

    bool beginOk = true;
    bool optionsOk = true;
    int beginShown = 0;
    int optionsShown = 0;
    std::function<void(RecognitionPageList&)> fill;
};

// The application around the document: posted commands, opened images,
// questions answered from a script, resolution corrections.
class RecordingShell : public DocumentShell {
public:
    void PostCommand(UINT id) override { posted.push_back(id); }
    void OpenImageFile(const std::string& path) override { opened.push_back(path); }
    CEMFDoc* ActiveScoreDocument() override { return active; }
    int Ask(const ButtonQuestion& question, bool* checked) override {
        asked.push_back(question.text);
        if (checked != nullptr) *checked = tick;
        return answer;
    }
    bool CorrectResolution(const std::string& name, int page, int* xDpi, int* yDpi) override {
        corrections.push_back(name + " " + std::to_string(page) + " " + std::to_string(*xDpi));
        *xDpi = *yDpi = 300;
        return true;
    }

    std::vector<UINT> posted;
    std::vector<std::string> opened;
    std::vector<std::string> asked;
    std::vector<std::string> corrections;
    CEMFDoc* active = nullptr;
    int answer = 0;
    bool tick = false;
};

// The renderer's flags that recognition and MIDI saves switch.
class RendererFlags : public ScoreMidiHooks {
public:
    void Rebuild(ScoreData, int row, int scope) override {
        log.push_back("Rebuild " + std::to_string(row) + " " + std::to_string(scope) +
                      (noArticulations ? " plain" : ""));
    }
    void ClearDroppedVoices() override {
        log.push_back("ClearDroppedVoices");
        dropped = false;
    }
    bool GetDroppedVoices() override { return dropped || dropsVoices; }
    void SetRenderingEnabled(bool on) override { log.push_back(on ? "Rendering on" : "Rendering off"); }
    void SetNoArticulations(bool on) override { noArticulations = on; }
    bool GetNoArticulations() override { return noArticulations; }

    std::vector<std::string> log;
    bool dropped = false;
    bool dropsVoices = false;  // every run drops voices
    bool noArticulations = false;
};

// Structure editing's passes and builders, in the order they are called.
class RecordingStructure : public StructureDialogs {
public:
    void RunPass(CEMFDoc&, StructurePass pass) override {
        static const char* const names[] = {"ChordLayout", "StaffGeometry", "TieLink", "ElementRect", "StaffScan"};
        calls.push_back(names[static_cast<int>(pass)]);
    }
    void RunJoinVoices(CEMFScore&, int distance, int flag, int) override {
        calls.push_back("JoinVoices " + std::to_string(distance) + " " + std::to_string(flag));
    }
    bool BuildNewScore(CEMFDoc&) override {
        calls.push_back("BuildNewScore");
        return buildOk;
    }
    std::vector<std::string> calls;
    bool buildOk = true;
};

// The score tools' System Report, Error Check and guitar-chord library.
class RecordingTools : public ScoreToolDialogs {
public:
    bool Has(Kind) const override { return true; }
    int SystemReport(SystemReportValues& values) override {
        reports.push_back(values);
        values.dontShowAgain = dontShowAgain;
        return button;
    }
    void ErrorCheck(CEMFDoc&) override { ++errorChecks; }
    int GuitarChordLibrary() override { return chords; }
    void ResolveGuitarChord(std::span<std::uint8_t>, int keyFlags) override { resolved.push_back(keyFlags); }

    std::vector<SystemReportValues> reports;
    int button = kReportCancel;
    bool dontShowAgain = false;
    int errorChecks = 0;
    int chords = 0;
    std::vector<int> resolved;
};

class RecordingNiff : public NiffExchange {
public:
    int ExportNiff(CEMFScore&, const std::string& path, const NiffExportFlags& flags, std::string& cause) override {
        exports.push_back("NIFF " + path + " " + std::to_string(flags.generic) + std::to_string(flags.sibelius1));
        cause = failureCause;
        return result;
    }
    int ExportFfin(CEMFScore&, const std::string& path, std::string& cause) override {
        exports.push_back("FFIN " + path);
        cause = failureCause;
        return result;
    }
    bool Import(CEMFDoc&, std::string& importedPath) override {
        importedPath = importFrom;
        return importOk;
    }
    std::vector<std::string> exports;
    std::string failureCause;
    int result = 0;
    std::string importFrom;
    bool importOk = true;
};

class RecordingSlurs : public SlurStemHooks {
public:
    void AttachSlursToStems(ScoreData) override { ++attached; }
    int attached = 0;
};

}  // namespace lyr::test
