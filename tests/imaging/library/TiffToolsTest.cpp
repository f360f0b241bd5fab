// libtiff's own tools read the files the library writes.

#include <sys/wait.h>

#include <cstdlib>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/library/TiffMemory.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::MakeBilevel;
using test::MakeGray;
using test::ShellGuard;

class TiffToolsTest : public test::ImagingTest {
protected:
    struct Run {
        int status = -1;
        std::string output;
        std::string errors;
    };

    // tiffcmp compares no pixels of a directory whose DateTime texts differ,
    // as they do when two writes straddle a second: such a pair is written again.
    static constexpr int kWriteAttempts = 3;
    static bool DateTimesDiffer(const Run& run) { return run.output.find("DateTime:") != std::string::npos; }

    // Runs a tool on the arguments; its standard output and error are collected.
    Run Tool(const std::string& tool, const std::vector<std::filesystem::path>& files, const std::string& options = "") {
        std::string command = "'" + tool + "' " + options;
        for (const auto& file : files) command += " '" + file.string() + "'";
        command += " >'" + Path("out.txt").string() + "' 2>'" + Path("err.txt").string() + "'";
        Run run;
        const int status = std::system(command.c_str());
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const auto out = test::ReadBytes(Path("out.txt"));
        const auto err = test::ReadBytes(Path("err.txt"));
        run.output.assign(out.begin(), out.end());
        run.errors.assign(err.begin(), err.end());
        return run;
    }

    // A page list of the three kinds the writers meet: bilevel, gray, and a
    // bilevel page whose width is not a whole number of bytes.
    static ImageShell* Pages(bool grayPage) {
        ImageShell* shell = ShellNew();
        ImageObject a = MakeBilevel(test::NoiseRows(64, 12, 1));
        ImageObject b = grayPage ? MakeGray(9, 5, [](int x, int y) { return 25 * x + y; })
                                 : MakeBilevel(test::NoiseRows(9, 5, 2));
        ImageObject c = MakeBilevel(test::NoiseRows(13, 3, 3));
        ImgSetXDpi(&a, 300);
        ImgSetYDpi(&a, 300);
        for (ImageObject* image : {&a, &b, &c}) EXPECT_EQ(PutInShell(shell, image), kImgOk);
        return shell;
    }
};

TEST_F(TiffToolsTest, TiffinfoReadsEveryFileWithoutComplaint) {
    const std::string tiffinfo = LYR_TIFFINFO;
    if (tiffinfo.empty()) GTEST_SKIP() << "tiffinfo is not installed";
    ShellGuard mixed(Pages(true));
    ShellGuard bilevel(Pages(false));
    const struct {
        const char* name;
        int (*save)(const std::filesystem::path&, const ImageShell*);
        const ImageShell* shell;
    } files[] = {
        {"none.tif", ShellSaveTiffNone, mixed.shell},
        {"lzw.tif", ShellSaveTiffLzw, mixed.shell},
        {"packbits.tif", ShellSaveTiffPackBits, mixed.shell},
        {"g4.tif", ShellSaveTiffG4, bilevel.shell},
    };
    for (const auto& f : files) {
        ASSERT_EQ(f.save(Path(f.name), f.shell), kImgOk) << f.name;
        const Run run = Tool(tiffinfo, {Path(f.name)}, "-D");
        EXPECT_EQ(run.status, 0) << f.name;
        EXPECT_EQ(run.errors, "") << f.name;
        EXPECT_NE(run.output.find("TIFF Directory at offset"), std::string::npos) << f.name;
        EXPECT_EQ(ShellCount(f.shell), [&] {
            int count = 0;
            for (std::size_t at = 0; (at = run.output.find("TIFF Directory", at)) != std::string::npos; ++at) ++count;
            return count;
        }()) << f.name;
    }
}

TEST_F(TiffToolsTest, TiffcmpFindsFileAndMemoryWritersAgree) {
    // tiffcmp compares pixels only between files of the same compression (and
    // just notes differing DateTime texts), so each file is compared with the
    // memory writer's output of the same pages.
    const std::string tiffcmp = LYR_TIFFCMP;
    if (tiffcmp.empty()) GTEST_SKIP() << "tiffcmp is not installed";
    ShellGuard mixed(Pages(true));
    ShellGuard bilevel(Pages(false));
    for (std::uint16_t compression : {kTiffCompressionNone, kTiffCompressionLzw, kTiffCompressionPackBits,
                                      kTiffCompressionG4}) {
        const ImageShell* shell = compression == kTiffCompressionG4 ? bilevel.shell : mixed.shell;
        Run run;
        for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
            ASSERT_EQ(ShellSaveTiff(Path("file.tif"), shell, compression), kImgOk);
            std::size_t length = 0;
            const MemBlock block = ShellSaveTiffMemory(shell, compression, &length);
            ASSERT_TRUE(block);
            test::WriteBytes(Path("memory.tif"),
                             std::vector<std::uint8_t>(block.Bytes().begin(), block.Bytes().end()));
            TiffBufferFree(block);
            run = Tool(tiffcmp, {Path("file.tif"), Path("memory.tif")});
            if (!DateTimesDiffer(run)) break;
        }
        EXPECT_EQ(run.status, 0) << compression << ": " << run.output;
        EXPECT_EQ(run.output.find("Scanline"), std::string::npos) << compression << ": " << run.output;
        EXPECT_EQ(run.errors, "") << compression;
    }

    // It does see a difference of one pixel.
    Run changed;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        ASSERT_EQ(ShellSaveTiffG4(Path("plain.tif"), bilevel.shell), kImgOk);
        ImgGetRow(ShellGet(bilevel.shell, 2), 1)[0] ^= 0x80;
        ASSERT_EQ(ShellSaveTiffG4(Path("changed.tif"), bilevel.shell), kImgOk);
        ImgGetRow(ShellGet(bilevel.shell, 2), 1)[0] ^= 0x80;
        changed = Tool(tiffcmp, {Path("plain.tif"), Path("changed.tif")});
        if (!DateTimesDiffer(changed)) break;
    }
    EXPECT_NE(changed.status, 0);
    EXPECT_NE(changed.output.find("Scanline 1, pixel 0"), std::string::npos) << changed.output;
}

}  // namespace
}  // namespace lyr
