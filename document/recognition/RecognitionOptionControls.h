#pragma once
// The recognition option controls: Text with its language, Lyrics Under
// Last Staff, Triplets and Implied, Endings, Pedals, Bowings, Hymnal Fonts,
// Heavy beams, and the Join Offset Voices, Part Linking and Fretboard
// Strings lists. The Recognition Options dialog shows them, and the Options
// tab of Begin Recognition.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace lyr {

struct VovDocumentSettings;

class RecognitionOptionControls : public QWidget {
public:
    // `beginCaptions`: the captions the Begin Recognition dialog gives
    // Implied, Pedals and Bowings.
    explicit RecognitionOptionControls(bool beginCaptions, QWidget* parent = nullptr);

    // Shows the stored options; Hymnal Fonts and Heavy beams open
    // unchecked, and a stored string count of 0 hides Fretboard Strings.
    void OptionsToDialog(const VovDocumentSettings& settings);
    // Stores the controls into the settings.
    void OptionsFromDialog(VovDocumentSettings& settings) const;
    // Implied follows Triplets; Lyrics Under Last Staff and the language follow Text.
    void UpdateOptionEnables();
    // Shows or hides the controls; Fretboard Strings only with a string count.
    void ShowOptionControls(bool show);

    QCheckBox* Text() const { return m_pText; }
    QCheckBox* Lyrics() const { return m_pLyrics; }
    QCheckBox* Triplets() const { return m_pTriplets; }
    QCheckBox* Implied() const { return m_pImplied; }
    QCheckBox* Endings() const { return m_pEndings; }
    QCheckBox* Pedals() const { return m_pPedals; }
    QCheckBox* Bowings() const { return m_pBowings; }
    QCheckBox* Hymnal() const { return m_pHymnal; }
    QCheckBox* HeavyBeams() const { return m_pHeavyBeams; }
    QComboBox* Language() const { return m_pLanguage; }
    QComboBox* JoinVoices() const { return m_pJoinVoices; }
    QComboBox* PartLinking() const { return m_pPartLinking; }
    QComboBox* Strings() const { return m_pStrings; }
    QLabel* StringsLabel() const { return m_pStringsLabel; }

private:
    QCheckBox* m_pText;
    QCheckBox* m_pLyrics;
    QCheckBox* m_pTriplets;
    QCheckBox* m_pImplied;
    QCheckBox* m_pEndings;
    QCheckBox* m_pPedals;
    QCheckBox* m_pBowings;
    QCheckBox* m_pHymnal;
    QCheckBox* m_pHeavyBeams;
    QComboBox* m_pLanguage;
    QComboBox* m_pJoinVoices;
    QComboBox* m_pPartLinking;
    QComboBox* m_pStrings;
    QLabel* m_pJoinLabel;
    QLabel* m_pLinkingLabel;
    QLabel* m_pStringsLabel;
    int m_nStoredStrings = 0;
};

}  // namespace lyr
