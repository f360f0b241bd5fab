#pragma once
// A message sink for fuzz targets: every message box answers its default
// button without showing anything.

#include "platform/core/MessageSink.h"

namespace lyr::fuzz {

class QuietSink : public MessageSink {
public:
    MsgAnswer Show(const Message& message) override { return DefaultAnswer(message.buttons); }
};

}  // namespace lyr::fuzz
