#pragma once
// Commands that change the whole score or a whole score part: unifying key
// and time signatures and clefs (on demand and after a recognition),
// flowing the score onto pages again, the page frame and the tempo.

namespace lyr {

class CEMFDoc;

namespace cmd {
inline constexpr int kUnifySignatures = 32853;
inline constexpr int kUnifyAfterRecognition = 61473;
inline constexpr int kFormatScore = 32947;
inline constexpr int kPageSetup = 32818;
inline constexpr int kTempo = 32889;
}  // namespace cmd

// Bits of the persistent answers about unifying after a recognition.
inline constexpr unsigned kAskUnifyAfterRecognition = 0x100000;  // first word of the Application block
inline constexpr unsigned kUnifyAfterRecognitionBit = 0x400;     // document settings word at 42

void UnifySignatures(CEMFDoc& doc);
void UnifyAfterRecognition(CEMFDoc& doc);
// 1 when the work copy was committed.
int FormatScore(CEMFDoc& doc);
void PageSetup(CEMFDoc& doc);
void SetTempo(CEMFDoc& doc);

}  // namespace lyr
