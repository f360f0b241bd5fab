#pragma once
// Where the text-recognition dictionaries are read from: "share/lyrandelle/ocr"
// beside the program's prefix, else the installed data folder's "ocr".

#include <string>

namespace lyr {

std::string FindTextDictionaryFolder();

// Points text recognition at that folder for the program's run.
struct TextDictionaryFolderSetting {
    TextDictionaryFolderSetting();
};

}  // namespace lyr
