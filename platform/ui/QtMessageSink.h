#pragma once
// Shows the engines' messages as modal Qt message boxes.

#include "platform/core/MessageSink.h"

class QWidget;

namespace lyr {

class QtMessageSink : public MessageSink {
public:
    // `parentProvider` answers the window the boxes are modal to (may answer nullptr).
    using ParentProvider = QWidget* (*)();
    explicit QtMessageSink(ParentProvider parentProvider = nullptr) : m_parentProvider(parentProvider) {}

    MsgAnswer Show(const Message& message) override;

private:
    ParentProvider m_parentProvider;
};

}  // namespace lyr
