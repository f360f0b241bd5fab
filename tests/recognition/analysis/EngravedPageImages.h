#pragma once
// The page images a test makes of the engraved pages (tests/data/recognition):
// loaded, turned, resampled. They stay where they are while more are kept,
// and are freed by Free (before a fixture counts its live blocks).

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffFiles.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {

class EngravedPageImages {
public:
    ImageObject& Keep(const ImageObject& image) {
        m_images.push_back(image);
        return m_images.back();
    }
    // The page <name>.tif of the test data.
    ImageObject& Load(const std::string& name) {
        ImageObject page;
        const std::filesystem::path path = SourcePath("tests/data/recognition") / (name + ".tif");
        EXPECT_EQ(ImgLoadTiffFile(path, &page), 0) << path;
        return Keep(page);
    }
    void Free() {
        for (ImageObject& image : m_images) ImgFreeData(&image);
        m_images.clear();
    }

private:
    std::deque<ImageObject> m_images;
};

}  // namespace lyr::test
