#pragma once
// Opening a file by its extension: score files, MIDI files (also by their
// first bytes) and everything else (offered to the image document). A MIDI document is the only document
// open at a time, so opening one closes the others, and opening anything
// else closes the MIDI documents, each after a question.

#include <cstdint>
#include <string>
#include <string_view>

namespace lyr {

class CDocument;
class CWinApp;

inline constexpr std::uint32_t kMaskScore = 1;
inline constexpr std::uint32_t kMaskMidiOverview = 2;
inline constexpr std::uint32_t kMaskMidi = 30;
inline constexpr std::uint32_t kMaskImage = 32;
inline constexpr std::uint32_t kMaskAll = 63;

// Asks before closing documents (a question of the close-before-open
// steps, whose %1 is already filled in), with a do-not-show-again box:
// ticked, the question is not asked again until View > Reset Warnings and
// the documents are closed without it. True for OK.
bool AskCloseDocuments(const std::string& question);
inline constexpr std::uint32_t kAskCloseDocumentsWarning = 0x1000;
// The questions: a MIDI document is to be alone, or the MIDI windows go.
std::string OnlyDocumentQuestion(const std::string& kind);
std::string CloseWindowsQuestion(const std::string& kind);
// "Cannot open <path>: the file is neither a MIDI file nor a TIFF or BMP image."
std::string NeitherMidiNorImageText(const std::string& path);

// Saves (with prompts) and closes the documents of each template in the mask;
// false at the first refusal (documents closed by then stay closed).
bool SaveAndCloseDocuments(CWinApp& app, std::uint32_t mask);

// Equal without regard to case (paths, extensions).
bool EqualNoCase(std::string_view left, std::string_view right);

// 1 for ".vov", 2 for ".mid" and ".rmi" (any case), 32 for anything else;
// a dot that starts the file name is no extension.
std::uint32_t TemplateMaskOfPath(std::string_view path);
// The same, except that a file of any other name whose bytes start a MIDI
// file (a ".kar" file, say) is a MIDI file (2).
std::uint32_t TemplateMaskOfFile(const std::string& path);

// Opens the file through the template of its mask (TemplateMaskOfFile): a
// file that is neither a score, a MIDI file, an image nor a PDF file is
// refused with a message and answers no document. A document already open
// on it (same path, any case) is activated, or, when modified and the user
// answers Yes to reloading, closed and opened anew. Before opening, the
// documents that cannot stay are saved (with prompts) and closed; a Cancel or
// a refused save answers the active document without opening. A MIDI file
// that no MIDI window can show yet is refused first, with a message, and
// answers no document.
CDocument* OpenByExtension(CWinApp& app, const std::string& path);

}  // namespace lyr
