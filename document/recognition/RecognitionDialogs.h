#pragma once
// The two dialogs that prepare a recognition job, as the score document
// calls them: Begin Recognition, where the user lists and groups the image
// files (the files of the open image documents offered in it), and
// Recognition Options, for a list the document made itself. They are a slot
// so that tests can answer them; the program installs its dialogs
// (ProgramRecognitionDialogs), and until it does both are cancelled.

#include "platform/core/HookSlot.h"

namespace lyr {

class RecognitionPageList;

class RecognitionDialogs {
public:
    virtual ~RecognitionDialogs() = default;
    // Begin Recognition: the user lists and groups the image files into `list`; true for OK.
    virtual bool BeginRecognition(RecognitionPageList& /*list*/) { return false; }
    // Recognition Options for a list the document made; true for OK.
    virtual bool RecognitionOptions() { return false; }
};

HookSlot<RecognitionDialogs>& RecognitionDialogsSlot();
inline RecognitionDialogs& RecognitionDialogCalls() { return *RecognitionDialogsSlot().Get(); }

// The program's dialogs (CBeginRecognitionDlg, CRecognitionOptionsDlg).
RecognitionDialogs& ProgramRecognitionDialogs();

}  // namespace lyr
