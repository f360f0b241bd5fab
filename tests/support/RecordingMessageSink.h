#pragma once
// A message sink for tests: records every message and answers from a script.

#include <deque>
#include <vector>

#include "platform/core/MessageSink.h"

namespace lyr::test {

class RecordingMessageSink : public MessageSink {
public:
    RecordingMessageSink() : m_install(this) {}

    // Queues the answers for the next messages; when the queue is empty a
    // message gets its box's default answer.
    void Answer(MsgAnswer answer) { m_answers.push_back(answer); }

    MsgAnswer Show(const Message& message) override {
        m_messages.push_back(message);
        if (m_answers.empty()) return DefaultAnswer(message.buttons);
        const MsgAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    const std::vector<Message>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    ScopedMessageSink m_install;
    std::vector<Message> m_messages;
    std::deque<MsgAnswer> m_answers;
};

}  // namespace lyr::test
