#pragma once
// A real headless MIDI document linked through the link table: the
// program's document factory installed, a score header and data linked (a
// made-up pair of blocks, or the caller's own score), and on exit the link
// closed, the blocks freed, the lock and the factory put back.

#include <gtest/gtest.h>

#include "midi/document/MidDoc.h"
#include "midi/document/MidDocFactory.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "platform/core/HookSlot.h"

namespace lyr::test {

// Installs the program's factory for its lifetime.
class ScopedMidDocFactory {
public:
    ScopedMidDocFactory() : m_install(LinkedDocFactorySlot(), &ProgramMidDocFactory()) {}

private:
    ScopedHook<LinkedDocFactory> m_install;
};

class LinkedDocFixture {
public:
    // Links a made-up header and data pair of its own.
    LinkedDocFixture() : m_ownBlocks(true) {
        header = ScoreHeader{MemBlock::Alloc(16)};
        data = ScoreData{MemBlock::Alloc(16)};
        Link();
    }
    // Links the caller's score (freed by the caller, after this fixture).
    LinkedDocFixture(ScoreHeader scoreHeader, ScoreData scoreData) : header(scoreHeader), data(scoreData) { Link(); }
    ~LinkedDocFixture() {
        MidiLink_SetLock(false);
        MidiLink_CloseScore(header);
        if (m_ownBlocks) {
            header.block.Free();
            data.block.Free();
        }
    }
    LinkedDocFixture(const LinkedDocFixture&) = delete;
    LinkedDocFixture& operator=(const LinkedDocFixture&) = delete;

    // The linked document, as score playback and as the MIDI document.
    LinkedMidiDoc& Linked() const { return *m_linked; }
    CMidDoc& Doc() const { return *CMidDoc::FromLinked(m_linked); }

    ScoreHeader header;
    ScoreData data;

private:
    void Link() {
        EXPECT_EQ(MidiLink_Create(header, data), 1);
        m_linked = MidiLink_Find(header, data);
        EXPECT_NE(m_linked, nullptr);
    }

    ScopedMidDocFactory m_factory;
    bool m_ownBlocks = false;
    LinkedMidiDoc* m_linked = nullptr;
};

}  // namespace lyr::test
