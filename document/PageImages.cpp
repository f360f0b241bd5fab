/*
 * Finds the scanned images behind the score's pages, corrects stored paths that no longer lead to
 * a file, and builds the page picture shown with the notation. The path of a page sits in a
 * fixed-size byte field of the score data, and FindImage turns its text into an existing file.
 * LocateImagePath writes a changed result back, while HasPageImage and LoadPageImage only look.
 * ForEachPage takes the checks through all score parts on the scratch cursor row.
 */
#include <cstring>
#include <filesystem>

#include <QImage>

#include "document/EMFDoc.h"
#include "document/PageImageSource.h"
#include "model/score/ScorePos.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// Stops at the first zero byte or at the end of the field, so a field filled to its last byte is
// read without running over.
std::string FieldText(std::span<const std::uint8_t> field) {
    std::string text;
    for (std::uint8_t c : field) {
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// The error code overload makes an unreadable path count as missing instead of throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Tries the stored path, then the bare file name in the folder where an image was last found, then
// beside the score file. The first hit wins, and an empty result means the image was not found.
std::string CEMFDoc::FindImage(const std::string& stored) const {
    if (stored.empty()) return {};
    if (FileExists(stored)) return stored;
    // Scores made elsewhere may name their images with backslashes.
    const std::size_t cut = stored.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? stored : stored.substr(cut + 1);
    if (name.empty()) return {};
    if (!m_strFolder.empty() && FileExists(m_strFolder + name)) return m_strFolder + name;
    if (!m_strPathName.empty()) {
        const std::string beside = (std::filesystem::path(m_strPathName).parent_path() / name).string();
        if (FileExists(beside)) return beside;
    }
    return {};
}

bool CEMFDoc::LocateImagePath(std::span<std::uint8_t> pathField) {
    const std::string stored = FieldText(pathField);
    const std::string found = FindImage(stored);
    if (found.empty()) return false;
    if (found == stored) return true;
    // The field keeps a terminator; a path it cannot hold whole is not written.
    if (found.size() + 1 > pathField.size()) return false;
    // Clearing the whole field first removes the tail of a longer old path and leaves the
    // terminator behind the new one.
    std::fill(pathField.begin(), pathField.end(), std::uint8_t{0});
    std::copy(found.begin(), found.end(), pathField.begin());
    // The first corrected path sets the folder, so FindImage can find the images of later pages
    // there. The slash is needed because the file name is appended directly.
    if (m_strFolder.empty()) m_strFolder = std::filesystem::path(found).parent_path().string() + "/";
    SetModifiedFlag(true);
    return true;
}

bool CEMFDoc::LocatePageImage(int row) {
    if (!m_pScore) return false;
    SetCurrentScore(m_pHeader);
    return LocateImagePath(EmfPageImagePath(m_pScore->GetData(), row));
}

bool CEMFDoc::HasPageImage(int row) {
    if (!m_pScore) return false;
    SetCurrentScore(m_pHeader);
    return !FindImage(FieldText(EmfPageImagePath(m_pScore->GetData(), row))).empty();
}

// Calls visit with part, page, path field and page flags for each page it can reach. The answer is
// the number of score parts, not of pages, and 0 without a score.
template <class Visit>
int CEMFDoc::ForEachPage(Visit visit) {
    if (!m_pScore) return 0;
    SetCurrentScore(m_pHeader);
    const ScoreData data = m_pScore->GetData();
    // The walk moves the scratch row, so its position is kept for the duration.
    CScorePos keep(m_pScore.get(), 3, 0);
    EmfResetCursor(data, kScratchRow);
    const int parts = EmfPartCount(data, kScratchRow);
    for (int part = 0; part < parts; ++part) {
        EmfResetCursor(data, kScratchRow);
        if (!EmfSeekPart(data, kScratchRow, part)) break;
        const int pages = EmfPageCount(data, kScratchRow);
        for (int page = 0; page < pages; ++page) {
            if (!EmfSeekPage(data, kScratchRow, page)) break;
            visit(part, page, EmfPageImagePath(data, kScratchRow), EmfGetPageFlags(data, kScratchRow));
        }
    }
    return parts;
}

bool CEMFDoc::CheckImageAssociations() {
    // Goes on after a failure, so that the remaining paths are still corrected. A page without a
    // path does not count as missing.
    bool all = true;
    ForEachPage([&](int, int, std::span<std::uint8_t> path, std::uint16_t) {
        if (!path.empty() && path[0] != 0 && !LocateImagePath(path)) all = false;
    });
    return all;
}

int CEMFDoc::CollectImageAssociations(std::vector<ImageAssociation>* list) {
    if (list == nullptr) return 0;
    return ForEachPage([&](int part, int page, std::span<std::uint8_t> path, std::uint16_t imagePage) {
        // This must come before the entry is built: it may rewrite the field, and the entry should
        // carry the corrected path.
        const bool found = !path.empty() && path[0] != 0 && LocateImagePath(path);
        ImageAssociation entry{FieldText(path), imagePage, 0, static_cast<std::uint16_t>(part),
                               static_cast<std::uint16_t>(page)};
        if (found) entry.filePages = static_cast<std::uint16_t>(PageImages().PageCount(entry.path));
        list->push_back(std::move(entry));
    });
}

QImage CEMFDoc::LoadPageImage(int row) {
    if (!m_pScore) return {};
    SetCurrentScore(m_pHeader);
    const ScoreData data = m_pScore->GetData();
    const auto frameInfo = EmfCurrentFrameInfo(data, row);
    if (frameInfo.size() < layout::frame::kSize || !HasPageImage(row)) return {};
    const std::string path = FindImage(FieldText(EmfPageImagePath(data, row)));
    const QImage page = PageImages().LoadPage(path, EmfGetPageFlags(data, row));
    if (page.isNull() || page.format() != QImage::Format_Mono) return {};
    const QRect pageRect(0, 0, fld::U16(frameInfo, layout::frame::kWidth), fld::U16(frameInfo, layout::frame::kHeight));
    // Covers both the score page and the scan: a 2480 x 3508 page with a 2500 x 3400 scan gives
    // 2500 x 3508.
    const QRect target = pageRect.united(page.rect());
    QImage out(target.size(), QImage::Format_Mono);
    if (out.isNull()) return {};
    out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    out.fill(0);
    // Both rectangles start at the page's origin, so the scan's rows go to
    // the start of the target's rows; the bits past its width stay white.
    if (page.rect().intersects(pageRect)) {
        // A scan 2500 pixels wide has 312 full bytes and 4 bits over, so the mask is 0xF0. It
        // keeps padding bits of the scan from showing as black dots.
        const int fullBytes = page.width() / 8;
        const int restBits = page.width() % 8;
        const auto restMask = static_cast<uchar>(0xFF << (8 - restBits));
        for (int y = 0; y < page.height(); ++y) {
            const uchar* from = page.constScanLine(y);
            uchar* to = out.scanLine(y);
            std::memcpy(to, from, static_cast<std::size_t>(fullBytes));
            if (restBits != 0) to[fullBytes] = static_cast<uchar>(from[fullBytes] & restMask);
        }
    }
    return out;
}

}  // namespace lyr
