// Runs a script taken from the input over run strings and the in-place text
// block: the run operations, opening the block on arbitrary bytes, keys,
// typing, pasting, connector changes, undo and redo. Any crash, any caret
// outside the text, any marker byte that typing or pasting let in, or a run
// operation that does not keep what it promised aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "notation/layout/TextBlock.h"
#include "notation/layout/TextBlockHost.h"

namespace {

using lyr::CStringItem;
using lyr::CTextBlock;

void Fail(int line) {
    std::fprintf(stderr, "check failed at line %d\n", line);
    __builtin_trap();
}
#define Check(condition) ((condition) ? void() : Fail(__LINE__))

class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_pos < m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // A length byte, then that many bytes.
    std::string Bytes() {
        std::string text;
        for (std::size_t n = Byte() % 24; n > 0 && More(); --n) text += static_cast<char>(Byte());
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class ScriptHost : public lyr::TextBlockHost {
public:
    bool ShiftHeld() override { return shift; }
    bool ControlHeld() override { return control; }
    bool ClipboardHasText() override { return true; }
    std::optional<std::string> ClipboardText() override { return clipboard; }
    bool SetClipboardText(std::string_view text) override {
        clipboard = std::string(text);
        return true;
    }
    bool shift = false;
    bool control = false;
    std::string clipboard;
};

std::size_t Markers(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) count += c == lyr::kRunMarker ? 1 : 0;
    return count;
}

// A line's text as a C string can carry it: no marker and no NUL.
std::string WithoutMarkers(std::string text) {
    std::erase(text, lyr::kRunMarker);
    std::erase(text, '\0');
    return text;
}

void RunOperation(CStringItem& item, Script& script) {
    const int n = script.Byte() % 10;
    // Code bytes are never the marker byte.
    char code = static_cast<char>(script.Byte());
    if (code == lyr::kRunMarker) code = CTextBlock::DefaultCode();
    switch (script.Byte() % 8) {
        case 0: CTextBlock::SetText(item, script.Byte() & 1 ? nullptr : script.Bytes().c_str()); break;
        case 1: {
            const std::string text = WithoutMarkers(script.Bytes());
            // A string shorter than a marker and its code has no room for run 1.
            const bool wellFormed = item.m_text.size() >= 2 || item.m_text.empty();
            if (CTextBlock::ReplaceLine(item, n, text.c_str(), &code)) {
                std::string line;
                Check(!wellFormed || *CTextBlock::GetLine(item, &line, n) == text);
            } else {
                Check(n > 7);
            }
            break;
        }
        case 2: CTextBlock::AppendLine(item, WithoutMarkers(script.Bytes()).c_str(), &code); break;
        case 3: CTextBlock::DeleteLine(item, n); break;
        case 4: CTextBlock::InsertLine(item, n, script.Byte() & 1, &code); break;
        case 5: CTextBlock::TrimEmptyRuns(item); break;
        case 6: {
            // A final marker without a code is an empty run.
            const int runs = CTextBlock::GetRunCount(item);
            if (runs > 0 && item.m_text.size() > 2 && item.m_text.back() == lyr::kRunMarker) {
                std::string line = "?";
                Check(CTextBlock::GetLine(item, &line, runs - 1)->empty());
            }
            break;
        }
        default: {
            char out = 0;
            try {
                CTextBlock::GetCharAt(item, &out, n);
                CTextBlock::SetRunCode(item, n, &code);
            } catch (const std::invalid_argument&) {
            }
            break;
        }
    }
    std::string display;
    CTextBlock::GetDisplayText(item, &display);
    Check(CTextBlock::GetLineCount(item) <= CTextBlock::GetRunCount(item));
}

void BlockOperation(CTextBlock& block, ScriptHost& host, Script& script) {
    const std::uint8_t op = script.Byte();
    host.shift = (op & 0x40) != 0;
    host.control = (op & 0x80) != 0;
    const std::size_t markers = Markers(block.Text());
    switch (op % 8) {
        case 0:
            block.SetVerseMode(script.Byte() & 1);
            block.SetCurrentRun(script.Byte() % 8);
            block.SetColumn(script.Byte() % 40);
            block.Open(1, 2, script.Bytes().c_str());
            break;
        case 1: block.OnKey(script.Byte()); break;
        case 2:
            // Typing may delete a selection with markers, never add one.
            block.InsertChar(script.Byte() | (script.Byte() & 1) << 8);
            Check(Markers(block.Text()) <= markers);
            break;
        case 3:
            host.clipboard = script.Bytes();
            block.Paste();
            Check(Markers(block.Text()) <= markers);
            break;
        case 4: block.SetRunConnector(static_cast<char>(script.Byte() % 17), script.Byte() & 1, script.Byte() & 2); break;
        case 5: block.Cut(); break;
        case 6:
            block.Undo();
            block.Redo();
            break;
        default: block.DeleteSelection(); break;
    }
    Check(block.Caret() >= 0 && block.Caret() <= static_cast<int>(block.Text().size()));
    Check(block.UndoCount() <= CTextBlock::kUndoSteps && block.RedoCount() <= CTextBlock::kUndoSteps);
    std::string scratch;
    block.GetSelectedText(&scratch);
    block.GetSampleText(&scratch, -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script script(data, size);
    CStringItem item(script.Bytes());
    ScriptHost host;
    CTextBlock block;
    block.SetHost(&host);
    while (script.More()) {
        if (script.Byte() & 1) {
            RunOperation(item, script);
        } else {
            BlockOperation(block, host, script);
        }
    }
    return 0;
}
