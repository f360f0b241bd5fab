#pragma once
// The recognition job and its two dialogs as the score document calls them
// (RecognitionJobHooks): Begin Recognition for a list of image files made
// with the user (the files of the open image documents offered in it),
// Recognition Options for a list the document made, and the job over the
// document's page source. The program installs it.

#include "recognition/analysis/RecognitionJobHooks.h"

class QWidget;

namespace lyr {

class RecognitionJobDialogs : public RecognitionJobHooks {
public:
    int RecognizeImageFiles(ScoreHeader header, RecognitionPageSource& source) override;
    bool BeginRecognition(RecognitionPageList& list) override;
    bool RecognitionOptions() override;
};

// The program's instance.
RecognitionJobDialogs& ProgramRecognitionJob();

}  // namespace lyr
