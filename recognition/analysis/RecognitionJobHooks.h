#pragma once
// The recognition job of several image files (RecognizeImageFiles) and the
// two dialogs that prepare it, as the score document calls them. The job
// and its dialogs install themselves; until they do, both dialogs are
// cancelled and the job recognises nothing.

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class RecognitionPageList;
class RecognitionPageSource;

class RecognitionJobHooks {
public:
    virtual ~RecognitionJobHooks() = default;
    // Recognises every page the source gives into score parts of the score:
    // the pages recognised; 0 without active score data; negative when
    // cancelled, stopped or nothing was recognised.
    virtual int RecognizeImageFiles(ScoreHeader /*header*/, RecognitionPageSource& /*source*/) { return -1; }
    // Begin Recognition: the user lists and groups the image files into `list`; true for OK.
    virtual bool BeginRecognition(RecognitionPageList& /*list*/) { return false; }
    // Recognition Options for a list the document made; true for OK.
    virtual bool RecognitionOptions() { return false; }
};

HookSlot<RecognitionJobHooks>& RecognitionJobSlot();
inline RecognitionJobHooks& RecognitionJobCalls() { return *RecognitionJobSlot().Get(); }

}  // namespace lyr
