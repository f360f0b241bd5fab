// A track's settings as events (programs, controllers, key, name, the
// instrument of a slot) and the channel keys its slots get when first used,
// one case a row, each on a new document.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/document/ChannelTableFixture.h"

namespace lyr::test {
namespace {

// Each row runs against a new document holding one track, with a query on the track or the text
// list from Events compared to fixed values. Notes usually come first, because the first note on a
// slot gives it its channel key in m_awRoutes, and the later calls that take a key read it from
// there. Settings are then inserted and read back by slot and tick. The rows share the fixture's
// doc and its channel entries, so the loop at the end rebuilds the document before every row.
class TrackSettingsTest : public ChannelTableFixture {
public:
    // The events of the track in order, each as "PC 5", "CC 7=100", "meta 4 text" or "meta 32".
    static std::vector<std::string> Events(const CMidiTrack& track) {
        std::vector<std::string> out;
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) {
            // Only program changes and meta events yield a string; other events are passed over,
            // so the notes a row adds never appear in its expected list.
            if (const auto* program = dynamic_cast<const CProgramChangeEvent*>(event)) {
                out.push_back("PC " + std::to_string(program->Program()));
            } else if (const auto* meta = dynamic_cast<const CMetaEvent*>(event)) {
                std::string text = "meta " + std::to_string(meta->m_byMetaType);
                // These two types carry readable text. It is built from the stored length, so the
                // data needs no terminating zero.
                if (meta->m_byMetaType == CMetaEvent::kInstrumentName || meta->m_byMetaType == CMetaEvent::kTrackName)
                    text += " " + std::string(reinterpret_cast<const char*>(meta->GetData()), meta->m_data.Length());
                // The first data byte is a signed count, negative for flats. Three flats are
                // stored as 0xFD, which would print as 253 without the cast and prints as -3 with
                // it.
                if (meta->m_byMetaType == CMetaEvent::kKeySignature) text += " " + std::to_string(static_cast<std::int8_t>(meta->GetData()[0]));
                out.push_back(text);
            }
        }
        return out;
    }
    // Inserts at tick 0, ahead of what is already there, so several calls leave their events in
    // reverse order: the one that must come first in the track has to be added last.
    static void AddMeta(CMidiTrack& track, std::uint8_t type, const std::string& data) {
        CMetaEvent meta(type, static_cast<std::uint32_t>(data.size()), reinterpret_cast<const std::uint8_t*>(data.data()));
        meta.SetAbsTime(0);
        meta.InsertIntoTrack(track, true, false, kEndNode, false, false);
    }
};

using Check = std::function<void(TrackSettingsTest&, CMidiTrack&)>;

TEST_F(TrackSettingsTest, SettingsAndChannelKeys) {
    const std::pair<const char*, Check> cases[] = {
        {"the first program at or after the tick",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             t.AddNote(track, 0);
             track.InsertProgramChange(0, 0, 5);
             track.InsertProgramChange(0, 960, 7);
             // The start value tells two kinds of failure apart: a search that finds nothing
             // writes kNoNode, while an unused channel leaves the node at kEndNode.
             MidiNode node = kEndNode;
             EXPECT_EQ(track.GetProgramAt(0, 0), 5);
             // The search runs forward: at 500 the program at tick 0 is already past, so the one
             // at 960 answers. From 1000 on nothing is left and the result is 0.
             EXPECT_EQ(track.GetProgramAt(0, 500), 7);
             EXPECT_EQ(track.GetProgramAt(0, 1000, &node), 0);
             EXPECT_EQ(node, kNoNode);
             node = kEndNode;
             EXPECT_EQ(track.GetProgramAt(4, 0, &node), 0);  // a channel the track does not use
             EXPECT_EQ(node, kEndNode);
         }},
        {"the last controller at or before the tick",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             t.AddNote(track, 1);
             track.InsertControlChange(1, 0, 7, 100);
             track.InsertControlChange(1, 960, 7, 80);
             track.InsertControlChange(1, 960, 10, 3);
             EXPECT_EQ(track.GetControllerAt(1, 7, 500), 100);
             EXPECT_EQ(track.GetControllerAt(1, 7, 960), 80);
             // Controller 10 is first set at 960, so at 500 no earlier value exists and the result
             // is 0, although controller 7 has one by then.
             EXPECT_EQ(track.GetControllerAt(1, 10, 500), 0);
         }},
        {"a setting twice at one tick is replaced",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             t.AddNote(track, 0);
             track.SetKeySignatureAt(2, false, 0);
             track.SetKeySignatureAt(-3, true, 0);
             track.InsertProgramChange(0, 0, 1);
             track.InsertProgramChange(0, 0, 2);
             track.SetTrackName("Strings", false);
             track.SetTrackName("Violins", false);
             std::vector<std::string> events = Events(track);
             // Sorting keeps the check independent of the order of events within one tick.
             // Capitals sort before small letters, so the program comes first.
             std::sort(events.begin(), events.end());
             EXPECT_EQ(events, (std::vector<std::string>{"PC 2", "meta 3 Violins", "meta 89 -3"}));
         }},
        {"an instrument name counts only after a channel prefix of its channel",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             // Each event at tick 0 goes before those there: the name ends up right before the program.
             t.AddNote(track, 2);
             track.InsertProgramChange(2, 0, 41);
             AddMeta(track, CMetaEvent::kInstrumentName, "Viola da gamba");
             std::string text;
             // The program is returned even though the name event is ignored for want of a prefix;
             // only the text falls back to another source.
             EXPECT_EQ(track.GetChannelInstrumentName(2, &text, 64), 41);
             EXPECT_EQ(text, "Viola");  // from the naming system
             CMidiTrack& other = t.AddTrack(2);
             t.AddNote(other, 2);
             other.InsertProgramChange(2, 0, 41);
             AddMeta(other, CMetaEvent::kInstrumentName, "Viola da gamba");
             // Added last so that it lands before the name. Its single data byte is the channel,
             // 2, matching the slot asked for.
             AddMeta(other, CMetaEvent::kChannelPrefix, std::string(1, '\2'));
             // The capacity counts the terminator: 6 leaves five characters, "Viola". The fallback
             // text would read the same, so the call with 64 below is what proves that the track's
             // own name is used.
             EXPECT_EQ(other.GetChannelInstrumentName(2, &text, 6), 41);
             EXPECT_EQ(text, "Viola");  // cut to the capacity
             EXPECT_EQ(other.GetChannelInstrumentName(2, &text, 64), 41);
             EXPECT_EQ(text, "Viola da gamba");
             // A slot without events gives program 0 and also empties the text left over from the
             // call before.
             EXPECT_EQ(other.GetChannelInstrumentName(3, &text, 64), 0);
             EXPECT_EQ(text, "");
         }},
        {"a controller past the end lengthens the song",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             t.AddNote(track, 0);
             const std::int32_t end = t.doc->GetSongLength();
             EXPECT_NE(track.InsertControlChange(0, end + 5000, 7, 64), kNoNode);
             EXPECT_GE(t.doc->GetSongLength(), end + 5000);
             // This call addresses a channel key, not a track and slot, so the key comes from the
             // slot's route; the value can then be read back through slot 0.
             EXPECT_EQ(t.doc->m_Song.SendControllerToKey(track.m_awRoutes[0], 0, 10, 20), 2);
             EXPECT_EQ(track.GetControllerAt(0, 10, 0), 20);
         }},
        {"lyrics",
         [](TrackSettingsTest&, CMidiTrack& track) {
             EXPECT_FALSE(track.HasLyrics());
             AddMeta(track, CMetaEvent::kLyric, "la");
             EXPECT_TRUE(track.HasLyrics());
         }},
        {"the second and third track move to channels 1 and 2",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             t.AddNote(track, 0);
             // All three tracks play on their own slot 0, yet the keys must differ, or their
             // programs and controllers would overwrite each other on one channel.
             CMidiTrack& second = t.AddTrack(2);
             t.AddNote(second, 0);
             CMidiTrack& third = t.AddTrack(3);
             t.AddNote(third, 0);
             EXPECT_EQ(track.m_awRoutes[0], 0);
             EXPECT_EQ(second.m_awRoutes[0], 1);
             EXPECT_EQ(third.m_awRoutes[0], 2);
             t.AddNote(track, 0, 96);  // a second note keeps the key
             EXPECT_EQ(track.m_awRoutes[0], 0);
         }},
        {"a full port keeps channel 15",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             // One note on each of the sixteen slots uses up the port's channels, so the second
             // track finds none free and its slot 4 shares channel 15.
             for (std::uint8_t slot = 0; slot < 16; ++slot) t.AddNote(track, slot);
             CMidiTrack& second = t.AddTrack(2);
             t.AddNote(second, 4);
             EXPECT_EQ(second.m_awRoutes[4], 15);
         }},
        {"a new slot takes the previous slot's program, volume and pan and sends them",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             t.AddNote(track, 0);
             t.Entry(0).program = 19;
             t.Entry(0).volume = 70;
             // Empties the words sent so far, so that the comparison below sees only what the
             // first note on slot 3 causes.
             t.doc->Take();
             t.AddNote(track, 3);
             EXPECT_EQ(t.Entry(3).program, 19);
             EXPECT_EQ(t.Entry(3).volume, 70);
             EXPECT_EQ(t.Entry(3).heldFlags, 3);
             // 0xC3 and 0xB3 are program change and controller on channel 3: program 19, then
             // volume 70 as controller 7, both taken from entry 0, then the flags.
             EXPECT_EQ(t.doc->Take(), (std::vector<std::uint32_t>{Word(0, 0xC3, 19), Word(0, 0xB3, 7, 70), FlagsWord(3, 3)}));
             // An entry with a program of its own is left alone.
             t.Entry(5).program = 1;
             t.AddNote(track, 5);
             EXPECT_EQ(t.Entry(5).program, 1);
             EXPECT_TRUE(t.doc->Take().empty());
         }},
        {"an instrument set twice leaves one prefix, one name and one program",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             t.AddNote(track, 1);
             const std::string first = "Cello";
             const std::string second = "Solo cello";
             EXPECT_TRUE(track.SetInstrument(1, &first, 42, true));
             EXPECT_TRUE(track.SetInstrument(1, &second, 43, true));
             // The order matters as much as the count: the name belongs to the channel only
             // because the prefix stands before it.
             EXPECT_EQ(Events(track), (std::vector<std::string>{"meta 32", "meta 4 Solo cello", "PC 43"}));
             std::string text;
             track.GetChannelInstrumentName(1, &text, 64);
             EXPECT_EQ(text, "Solo cello");
             // A null name leaves the prefix and the name as they are and replaces just the
             // program, 43 by 44.
             EXPECT_TRUE(track.SetInstrument(1, nullptr, 44, false));
             EXPECT_EQ(Events(track), (std::vector<std::string>{"meta 32", "meta 4 Solo cello", "PC 44"}));
             t.doc->m_Song.SetProgramForKey(track.m_awRoutes[1], 0, 50);
             EXPECT_EQ(track.GetProgramAt(1, 0), 50);
         }},
        {"a recording's slot",
         [](TrackSettingsTest& t, CMidiTrack& track) {
             t.AddNote(track, 0);
             // No key: the first channel without unflagged objects, never 10.
             EXPECT_EQ(t.doc->m_Song.AssignChannelSlot(1, 0), 2);
             // A free key given: the slot routes to it.
             EXPECT_EQ(t.doc->m_Song.AssignChannelSlot(1, 0x07), 2);
             EXPECT_EQ(track.m_awRoutes[1], 0x07);
             EXPECT_EQ(t.doc->m_Song.AssignChannelSlot(9, 0), 2);  // no such track
         }},
    };
    for (const auto& [name, check] : cases) {
        SCOPED_TRACE(name);
        // Destroys the old document before the next is built. Assigning alone would construct the
        // new one while the old still existed.
        doc.reset();
        doc = std::make_unique<WordKeepingMidDoc>();
        doc->MakeCurrent();
        check(*this, AddTrack(1));
    }
}

}  // namespace
}  // namespace lyr::test
