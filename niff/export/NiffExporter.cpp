/*
 * Drives an export from the score to files on disk. ExportNiff runs ExportNiffPart once per score
 * part, while ExportFfin makes a single pass over all of them; both go through BuildAndWrite,
 * which builds the chunk tree in m_writer, turns it into bytes and adds the written file to
 * m_staged. CommitStaged comes last and only after success, so a late failure still finds nothing
 * renamed. Results travel up as kNiff codes, and the words for the user collect in m_cause.
 */
#include "niff/export/NiffExporter.h"

#include <cerrno>
#include <cstring>

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "platform/core/ReplacementFile.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// "song.nif" and score part 2 give "song_part2.nif".
std::string ScorePartPath(const std::string& path, int number) {
    // The cut is made by length, without looking for a dot. A path shorter than four characters
    // gets the suffix at its end: "abc" and 2 give "abc_part2".
    const std::size_t at = path.size() >= 4 ? path.size() - 4 : path.size();
    return path.substr(0, at) + "_part" + std::to_string(number) + path.substr(at);
}

std::string WriteFailure(const std::string& path, int error) {
    return "The file " + path + " could not be written: " + std::strerror(error) + ".";
}

}  // namespace

CNiffExporter::CNiffExporter() = default;
// Defined here because m_staged owns ReplacementFile objects, a type the header only declares;
// destroying them needs the full class.
CNiffExporter::~CNiffExporter() = default;

// Clears what belongs to one file's tree. m_staged and m_cause are left alone, since ExportNiff
// comes through here again for the next score part while earlier files still wait in m_staged.
void CNiffExporter::Reset() {
    m_score = nullptr;
    m_writer.reset();
    m_strings = nullptr;
    // NewObjectId increments before it returns, so the first id handed out is 0.
    m_objectId = -1;
    m_instrumentOfPart.clear();
    m_instrumentStaves.clear();
    m_staffPartIds.clear();
    m_verticalShift = 0;
    m_systemHeight = 0;
    m_tempoWritten = false;
    m_times.fill(NiffTimeState{});
    m_time = &m_times[0];
    for (auto* ids : {&m_beamIds, &m_tupletIds, &m_tieIds, &m_slurIds, &m_hairpinIds, &m_ottavaIds, &m_trillIds,
                      &m_glissandoIds, &m_arpeggioIds}) {
        ids->clear();
    }
    m_pedalLines.clear();
    m_slurQueue.clear();
    m_lyricIds.fill(-1);
    m_lyricGoesOn.fill(false);
}

// Keeps the first cause reported: a precise one set deep in the build survives the general memory
// message that BuildAndWrite passes on the way out.
int CNiffExporter::Fail(int result, std::string cause) {
    if (m_cause.empty()) m_cause = std::move(cause);
    return result;
}

int CNiffExporter::ExportNiff(CEMFScore& score, const std::string& path, const NiffExportOptions& options) {
    m_cause.clear();
    m_staged.clear();
    const CScorePos keep(&score, kEditRow, 0);
    score.ReleaseLevel(kEditRow, layout::kDepthScore);
    const int scoreParts = score.GetPartCount(kEditRow);
    int result = kNiffExported;
    for (int part = 0; part < scoreParts && result == kNiffExported; ++part) {
        result = ExportNiffPart(kEditRow, score, scoreParts == 1 ? path : ScorePartPath(path, part + 1), part, options);
    }
    // A score without score parts skips the loop and commits an empty list, which counts as a
    // success.
    if (result == kNiffExported && !CommitStaged()) result = kNiffNotWritten;
    m_staged.clear();
    return result;
}

// Only stages its file. ExportNiff clears m_cause and m_staged before the first call and commits
// after the last one.
int CNiffExporter::ExportNiffPart(int row, CEMFScore& score, const std::string& path, int scorePart,
                                  const NiffExportOptions& options) {
    Reset();
    m_options = options;
    m_ffin = false;
    m_score = &score;
    m_writer = NewNiffObject<CNiffWriter>(NiffCode("NIFF"));
    if (!m_writer || m_writer->Error()) return Fail(kNiffNotBuilt, "There was not enough memory to build the file.");
    const int result = BuildAndWrite(row, path, options.version6b ? "6b" : "6a", scorePart);
    m_writer.reset();
    return result;
}

int CNiffExporter::ExportFfin(CEMFScore& score, const std::string& path) {
    m_cause.clear();
    m_staged.clear();
    Reset();
    // Default options mean 16-bit string offsets and no uniform systems, whatever the previous
    // export on this object used.
    m_options = NiffExportOptions{};
    m_ffin = true;
    m_score = &score;
    m_writer = NewNiffObject<CNiffWriter>(NiffCode("FFIN"));
    int result = kNiffNotBuilt;
    if (!m_writer || m_writer->Error()) {
        result = Fail(kNiffNotBuilt, "There was not enough memory to build the file.");
    } else {
        const CScorePos keep(&score, kEditRow, 0);
        result = BuildAndWrite(kEditRow, path, "1.0", -1);
    }
    m_writer.reset();
    m_ffin = false;
    if (result == kNiffExported && !CommitStaged()) result = kNiffNotWritten;
    m_staged.clear();
    return result;
}

int CNiffExporter::BuildAndWrite(int row, const std::string& path, const std::string& version, int scorePart) {
    const char* memory = "There was not enough memory to build the file.";
    if (m_options.partPerInstrumentStaff && !CountInstrumentStaves(row, scorePart)) return Fail(kNiffNotBuilt, memory);
    // A negative scorePart asks for all score parts in one tree, as ExportFfin does with -1.
    const bool allScoreParts = scorePart < 0;
    if (!WriteSetup(row, version, scorePart)) return Fail(kNiffNotBuilt, memory);
    if (allScoreParts) {
        m_score->ReleaseLevel(row, layout::kDepthScore);
        const int scoreParts = m_score->GetPartCount(row);
        for (int part = 0; part < scoreParts; ++part) {
            if (!WriteScorePart(row, part, scoreParts > 1)) return Fail(kNiffNotBuilt, memory);
        }
    } else if (!WriteScorePart(row, scorePart, false)) {
        return Fail(kNiffNotBuilt, memory);
    }
    m_instrumentOfPart.clear();
    m_instrumentStaves.clear();
    m_staffPartIds.clear();
    // Catches an error the writer has noted although the steps above returned true, before its
    // bytes are taken.
    if (m_writer->Error()) return Fail(kNiffNotBuilt, memory);

    const NiffBytes bytes = m_writer->Bytes();
    auto file = std::make_unique<ReplacementFile>(path);
    if (!file->IsOpen() || !file->WriteAll(bytes.data(), bytes.size())) {
        // errno is read while the argument is evaluated, before the return destroys `file` and
        // could change it.
        return Fail(kNiffNotWritten, WriteFailure(path, errno));
    }
    m_staged.push_back(std::move(file));
    return kNiffExported;
}

// Stops at the first file that cannot be committed; the callers then clear m_staged, which drops
// that file and those after it.
bool CNiffExporter::CommitStaged() {
    for (const auto& file : m_staged) {
        if (!file->Commit()) {
            m_cause = "A file of the export could not take its name: " + std::string(std::strerror(errno)) + ".";
            return false;
        }
    }
    return true;
}

}  // namespace lyr
