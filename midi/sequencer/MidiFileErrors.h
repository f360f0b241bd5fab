#pragma once
// The message box of the Standard MIDI File reader and writer: the error
// icon and no caption.

#include <string_view>

#include "platform/core/MessageSink.h"

namespace lyr {

inline void ReportMidiFileError(std::string_view text) { EngineMessageBox(text, "", MsgIcon::Stop); }

}  // namespace lyr
