#pragma once
// Helpers of the imaging library tests: a recorder of the library's reports,
// a fixture that checks no pixel block is left behind and gives a scratch
// folder, and small images written as text.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageShell.h"
#include "platform/core/MemBlock.h"
#include "platform/core/TempFiles.h"

namespace lyr::test {

struct Report {
    std::string function;
    int level = 0;  // 0 for the error callback
    std::string text;
};

// Records every error report and every trace up to level 3 while it lives.
class ReportRecorder {
public:
    ReportRecorder()
        : m_previousError(ImgSetErrorHandler(&Error)),
          m_previousTrace(ImgSetTraceHandler(&Trace)),
          m_previousLevel(ImgSetTraceLevel(kTraceDetail)) {
        Reports().clear();
    }
    ~ReportRecorder() {
        ImgSetErrorHandler(m_previousError);
        ImgSetTraceHandler(m_previousTrace);
        ImgSetTraceLevel(m_previousLevel);
    }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    static std::vector<Report>& Reports() {
        static std::vector<Report> reports;
        return reports;
    }
    // Reports of a level (0: error callback; 1: traced errors...).
    static std::vector<Report> AtLevel(int level) {
        std::vector<Report> found;
        for (const Report& r : Reports()) {
            if (r.level == level) found.push_back(r);
        }
        return found;
    }
    static bool Has(const std::string& function, const std::string& textPart) {
        for (const Report& r : Reports()) {
            if (r.function == function && r.text.find(textPart) != std::string::npos) return true;
        }
        return false;
    }

private:
    static std::string Format(const char* format, std::va_list args) {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        return text;
    }
    static int Error(const char* function, const char* format, std::va_list args) {
        Reports().push_back({function ? function : "", 0, Format(format, args)});
        return 0;
    }
    static void Trace(const char* function, int level, const char* format, std::va_list args) {
        Reports().push_back({function ? function : "", level, Format(format, args)});
    }

    ImgErrorHandler m_previousError;
    ImgTraceHandler m_previousTrace;
    int m_previousLevel;
};

// Every test gets a recorder (so nothing reaches standard error), a scratch
// folder, and a check that it freed every block it allocated.
class ImagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_liveBefore = MemLiveBlockCount();
        const auto file = CreateUniqueFile(SystemTempFolder(), "lyr-imaging-", "");
        ASSERT_TRUE(file);
        std::filesystem::remove(*file);
        std::filesystem::create_directory(*file);
        m_folder = *file;
    }
    void TearDown() override {
        MemFailNextAllocations(0);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
        EXPECT_EQ(MemLiveBlockCount(), m_liveBefore) << "a block was left behind";
    }

    std::filesystem::path Path(const std::string& name) const { return m_folder / name; }
    std::vector<std::filesystem::path> FolderEntries() const {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) entries.push_back(entry.path());
        return entries;
    }

    ReportRecorder m_reports;
    std::filesystem::path m_folder;
    std::size_t m_liveBefore = 0;
};

// Frees an image's block at the end of a scope.
struct ImageGuard {
    ImageObject image;
    ~ImageGuard() { ImgFreeData(&image); }
    ImageObject* operator->() { return &image; }
    ImageObject* get() { return &image; }
};

struct ShellGuard {
    ImageShell* shell = nullptr;
    explicit ShellGuard(ImageShell* s) : shell(s) {}
    ~ShellGuard() { ShellDelete(shell); }
    ShellGuard(const ShellGuard&) = delete;
    ShellGuard& operator=(const ShellGuard&) = delete;
};

// A bilevel image from rows of '#' (black) and '.' (white), top row first.
inline ImageObject MakeBilevel(const std::vector<std::string>& rows) {
    ImageObject image;
    const int width = static_cast<int>(rows.at(0).size());
    EXPECT_EQ(ImgAlloc(&image, static_cast<int>(rows.size()), width, kImgBilevel), 0);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        std::uint8_t* row = ImgGetRow(&image, y);
        std::fill(row, row + image.m_nBytesPerLine, 0);
        for (int x = 0; x < width; ++x) {
            if (rows[y][x] == '#') row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | 0x80 >> (x % 8));
        }
    }
    return image;
}

inline bool BlackAt(const ImageObject& image, int x, int y) {
    return (ImgGetRow(&image, y)[x / 8] >> (7 - x % 8) & 1) != 0;
}

inline std::vector<std::string> BilevelRows(const ImageObject& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < ImgGetHeight(&image); ++y) {
        std::string row;
        for (int x = 0; x < ImgGetWidth(&image); ++x) row += BlackAt(image, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A pseudo-random bilevel picture, the same for the same seed.
inline std::vector<std::string> NoiseRows(int width, int height, unsigned seed) {
    std::vector<std::string> rows;
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            row += (state >> 16) % 3 == 0 ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

inline ImageObject MakeGray(int width, int height, const std::function<int(int, int)>& value) {
    ImageObject image;
    EXPECT_EQ(ImgAlloc(&image, height, width, kImgGray), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) ImgGetRow(&image, y)[x] = static_cast<std::uint8_t>(value(x, y));
    }
    return image;
}

// Pixel values row by row from the top (one per pixel, 8-bit images).
inline std::vector<int> GrayPixels(const ImageObject& image) {
    std::vector<int> values;
    for (int y = 0; y < ImgGetHeight(&image); ++y) {
        for (int x = 0; x < ImgGetWidth(&image); ++x) values.push_back(ImgGetRow(&image, y)[x]);
    }
    return values;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lyr::test
