#pragma once
// The rows of the Virtual Drum Kit Definition dialog: one (instrument, key)
// pair a row, the instrument's drum name and the key's name in two columns
// under the "Instrument" and "Key" headers. Each row's data holds the drum
// key code in bits 0-15 and the drum note in bits 16-23; the rows run by
// note, highest first.

#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace lyr {

class CDrumKitListBox : public QTreeWidget {
public:
    static constexpr std::uint16_t kKeepKey = 0xFFFF;
    static constexpr int kKeepNote = 255;

    explicit CDrumKitListBox(QWidget* parent = nullptr);

    static std::uint32_t ItemOf(std::uint16_t code, int note) { return std::uint32_t(note & 0xFF) << 16 | code; }
    static std::uint16_t CodeOf(std::uint32_t item) { return static_cast<std::uint16_t>(item); }
    static int NoteOf(std::uint32_t item) { return static_cast<int>(item >> 16 & 0xFF); }
    // The General MIDI drum name of a note, or "- n+1 -" for a note without one.
    static std::string InstrumentName(int note);
    // The key's name, then " + Shift" and " + Ctrl" for its modifiers.
    static std::string KeyName(std::uint16_t code);

    // The rows of the items, in their order.
    void Fill(const std::vector<std::uint32_t>& items);
    std::vector<std::uint32_t> Items() const;
    int Count() const { return topLevelItemCount(); }
    std::uint32_t ItemData(int row) const;
    // Inserted before the first row of a lower note (after those of the
    // same note); the new row's index.
    int InsertSorted(std::uint32_t item);
    // The row with a new key and/or note (the kept parts from the row): a
    // new note moves it to its sorted place, else it stays where it was.
    // The row's new index; -1 when there is no such row.
    int Replace(int row, std::uint16_t code, int note);
    void DeleteRow(int row);

    int CurrentRow() const;
    void SelectRow(int row);
    // The row's rectangle in the coordinates of `widget`.
    QRect RowRect(int row, const QWidget& widget) const;

private:
    QTreeWidgetItem* MakeRow(std::uint32_t item) const;
};

}  // namespace lyr
