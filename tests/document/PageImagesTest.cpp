#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

#include "document/PageImageSource.h"
#include "platform/ui/WinApp.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffFiles.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "tests/document/ScoreDocFixture.h"

namespace lyr {
namespace {

namespace fs = std::filesystem;

// Every image file has three pages; a page is a 40 x 30 image.
class FakePages : public PageImageSource {
public:
    int PageCount(const fs::path&) override { return 3; }
    QImage LoadPage(const fs::path& path, int page) override {
        // Logs each load, so a test can check which file was read and how often.
        loaded.emplace_back(path.string(), page);
        QImage image(40, 30, QImage::Format_Mono);
        // Sets each pixel to index 1, so the scan can be told from the area around it, which is 0.
        image.fill(1);
        return image;
    }
    std::vector<std::pair<std::string, int>> loaded;
};

class PageImagesTest : public test::ScoreDocFixture {
protected:
    // The document ends up with two pages, 0 and 1, and a cleared modified flag, so a later
    // IsModified shows what the image functions did and not what AddPage did.
    void SetUp() override {
        ScoreDocFixture::SetUp();
        doc = &NewScoreDoc();
        AddPage(*doc);
        doc->SetModifiedFlag(false);
    }
    // The image path field of a page of the first score part, on row 1.
    std::span<std::uint8_t> PathField(int page) {
        // The span returned points into the score's own data, so writing to it changes the
        // document. Each call also moves row 1 to the requested page. EXPECT is used because
        // ASSERT works only in functions that return void.
        const ScoreData data = doc->GetScore()->GetData();
        EmfResetCursor(data, 1);
        EXPECT_TRUE(EmfSeekPart(data, 1, 0));
        EXPECT_TRUE(EmfSeekPage(data, 1, page));
        return EmfPageImagePath(data, 1);
    }
    void Store(int page, const std::string& path) {
        auto field = PathField(page);
        // The whole field is zeroed first, so nothing of a longer earlier path remains. The new
        // path must be shorter than the field, since Stored reads up to the first zero byte.
        std::fill(field.begin(), field.end(), std::uint8_t{0});
        std::copy(path.begin(), path.end(), field.begin());
    }
    std::string Stored(int page) {
        auto field = PathField(page);
        return std::string(reinterpret_cast<const char*>(field.data()));
    }
    static void Touch(const fs::path& path) {
        // Opening an ofstream does not create directories, so the parent has to exist first.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "image";
    }

    CEMFDoc* doc = nullptr;
    FakePages pages;
    // Declared after pages and so destroyed before it, while the object it points to still exists.
    ScopedHook<PageImageSource> pagesGuard{PageImageSourceSlot(), &pages};
};

TEST_F(PageImagesTest, ImagesMovedWithTheScoreAreFoundInItsFolderAndTheirPathsCorrected) {
    Store(0, "/no/such/place/p1.tif");
    // A path with backslashes must also be cut down to its last part, p2.tif, before it is looked
    // for in the folder.
    Store(1, "C:\\scans\\p2.tif");
    Touch(folder / "moved" / "p1.tif");
    Touch(folder / "moved" / "p2.tif");
    doc->m_strFolder = (folder / "moved").string() + "/";
    EXPECT_TRUE(doc->CheckImageAssociations());
    EXPECT_EQ(Stored(0), (folder / "moved" / "p1.tif").string());
    EXPECT_EQ(Stored(1), (folder / "moved" / "p2.tif").string());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(PageImagesTest, OpeningFindsImagesMovedWithTheScoreAndReportsMissingOnesOnce) {
    Store(0, "/gone/p1.tif");
    Store(1, "/gone/p2.tif");
    const fs::path saved = folder / "moved" / "score.vov";
    fs::create_directories(saved.parent_path());
    ASSERT_TRUE(doc->OnSaveDocument(saved.string()));

    CEMFDoc& missing = NewDoc();
    ASSERT_TRUE(missing.OnOpenDocument(saved.string())) << "the score opens anyway";
    EXPECT_TRUE(missing.m_bHasPageImages);
    ASSERT_EQ(sink.Messages().size(), 1u) << "one warning for all pages";
    EXPECT_EQ(sink.Messages()[0].text, "Invalid image associations.\nChoose \"Associate Image Files\" from \"View\" menu.");
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Exclamation);
    // A search that finds nothing leaves the paths as they were, so there is nothing to save.
    EXPECT_FALSE(missing.IsModified());

    // A conversion for the CD-writing module does not look.
    sink.Clear();
    {
        // The application object lives only in this block, so its flag does not reach the opening
        // further down.
        CWinApp app;
        app.m_nAppFlags = appflag::kCdConversion;
        ASSERT_TRUE(NewDoc().OnOpenDocument(saved.string()));
    }
    EXPECT_TRUE(sink.Messages().empty());

    Touch(folder / "moved" / "p1.tif");
    Touch(folder / "moved" / "p2.tif");
    CEMFDoc& found = NewDoc();
    ASSERT_TRUE(found.OnOpenDocument(saved.string()));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(found.IsModified()) << "the corrected paths are to be saved";
    std::vector<ImageAssociation> list;
    found.CollectImageAssociations(&list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].path, (folder / "moved" / "p2.tif").string());
}

TEST_F(PageImagesTest, ImagesBesideTheDocumentsPathAreFoundThereAndSetTheFolder) {
    Store(0, "/elsewhere/p1.tif");
    Touch(folder / "saved" / "p1.tif");
    doc->SetPathName((folder / "saved" / "score.vov").string());
    EXPECT_TRUE(doc->HasPageImage(1));
    EXPECT_FALSE(doc->IsModified()) << "looking changes nothing";
    EXPECT_TRUE(doc->LocatePageImage(1));
    EXPECT_EQ(Stored(0), (folder / "saved" / "p1.tif").string());
    EXPECT_EQ(doc->m_strFolder, (folder / "saved").string() + "/");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(PageImagesTest, PagesWithoutImagesAreListedAndNotMissed) {
    Touch(folder / "p1.tif");
    Store(0, (folder / "p1.tif").string());
    EXPECT_TRUE(doc->CheckImageAssociations());
    std::vector<ImageAssociation> list;
    // The result is not the length of the list: it is 1 here for two entries, and 0 below when no
    // list is passed.
    EXPECT_EQ(doc->CollectImageAssociations(&list), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, (folder / "p1.tif").string());
    EXPECT_EQ(list[0].filePages, 3);
    EXPECT_EQ(list[1].path, "");
    EXPECT_EQ(list[1].filePages, 0);
    EXPECT_EQ(list[1].page, 1);
    EXPECT_EQ(doc->CollectImageAssociations(nullptr), 0);
    EXPECT_FALSE(doc->IsModified());

    // A page with a path but no file fails the check, while the same page with an empty path
    // passed it above.
    Store(1, "/missing/p2.tif");
    EXPECT_FALSE(doc->CheckImageAssociations());
}

TEST_F(PageImagesTest, AFoundPathTooLongForTheFieldIsNotWrittenAndCountsAsMissing) {
    // Two directory names of 150 characters push the path past 300, while each name stays below
    // the usual limit of 255 for one file name.
    const fs::path deep = folder / std::string(150, 'a') / std::string(150, 'b');
    Touch(deep / "p1.tif");
    Store(0, "/gone/p1.tif");
    doc->m_strFolder = deep.string() + "/";
    EXPECT_FALSE(doc->CheckImageAssociations());
    EXPECT_EQ(Stored(0), "/gone/p1.tif");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(PageImagesTest, PathsAreComparedExactly) {
    // Needs a file system that tells P1.tif from p1.tif.
    Touch(folder / "P1.tif");
    Store(0, (folder / "p1.tif").string());
    doc->m_strFolder = folder.string() + "/";
    EXPECT_FALSE(doc->LocatePageImage(1)) << "another file on Linux";
}

TEST_F(PageImagesTest, ThePageImageCoversThePageAndTheScan) {
    Touch(folder / "p1.tif");
    Store(0, (folder / "p1.tif").string());
    // Without a frame at any level (page, score part, score) there is no page.
    const ScoreData data = doc->GetScore()->GetData();
    // EmfCurrentFrameInfo gives the frame in force. Clearing its set flag makes the next call fall
    // back to the next level, and the loop ends when no level has a frame left.
    for (auto f = EmfCurrentFrameInfo(data, 1); !f.empty(); f = EmfCurrentFrameInfo(data, 1))
        fld::SetU16(f, layout::frame::kSet, 0);
    EXPECT_TRUE(doc->LoadPageImage(1).isNull()) << "no frame, no page";
    // Writes the frame in the score's own data block, the last level of the fallback, so it
    // applies to the page.
    auto frameBytes = data.Bytes().subspan(layout::data::kFrame, layout::frame::kSize);
    // A page frame of 100 x 20 under a scan of 40 x 30.
    fld::SetU16(frameBytes, layout::frame::kSet, 1);
    fld::SetU16(frameBytes, layout::frame::kWidth, 100);
    fld::SetU16(frameBytes, layout::frame::kHeight, 20);
    const QImage image = doc->LoadPageImage(1);
    ASSERT_FALSE(image.isNull());
    // Each side is the larger of page and scan: max(100, 40) by max(20, 30).
    EXPECT_EQ(image.size(), QSize(100, 30));
    EXPECT_EQ(image.format(), QImage::Format_Mono);
    EXPECT_EQ(image.pixelIndex(0, 0), 1);
    EXPECT_EQ(image.pixelIndex(60, 5), 0) << "the page beyond the scan stays white";
    // The call without a frame above returned before it loaded anything, so only one load is
    // logged.
    ASSERT_EQ(pages.loaded.size(), 1u);
    EXPECT_EQ(pages.loaded[0].first, (folder / "p1.tif").string());

    Store(0, "");
    EXPECT_TRUE(doc->LoadPageImage(1).isNull());
}

TEST_F(PageImagesTest, TheLibraryReadsATiffPageAsABlackAndWhiteImage) {
    const fs::path path = folder / "scan.tif";
    ImageObject page{};
    // The height comes before the width here: 20 rows of 33 pixels, read back below as QSize(33,
    // 20).
    ASSERT_EQ(ImgAlloc(&page, 20, 33, kImgBilevel), 0);
    std::memset(page.m_pBits, 0, static_cast<std::size_t>(ImgGetBytesPerLine(&page)) * 20);
    // The highest bit of a byte is its leftmost pixel.
    page.m_pTopRow[0] = 0x80;  // the top-left pixel black
    ASSERT_EQ(ImgSaveTiffG4(path, &page), 0);
    ImgFreeData(&page);

    PageImageSource library;
    EXPECT_EQ(library.PageCount(path), 1);
    const QImage image = library.LoadPage(path, 1);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(33, 20));
    EXPECT_EQ(image.pixelIndex(0, 0), 1);
    EXPECT_EQ(image.pixelIndex(1, 0), 0);
    // Pages count from 1, so page 2 of a file with one page gives a null image.
    EXPECT_TRUE(library.LoadPage(path, 2).isNull());
    EXPECT_EQ(library.PageCount(path.string() + ".none"), 0);
}

}  // namespace
}  // namespace lyr
