/*
 * Builds the recognition option widgets and carries their values between the document settings and
 * the screen. OptionsToDialog fills the widgets and keeps the stored string count, which
 * ShowOptionControls needs later, so loading comes first. OptionsFromDialog reads the widgets back
 * into a fresh set of values and stores them. Three of the lists use the item index as the stored
 * value, while the fretboard list uses the number in its text.
 */
#include "document/recognition/RecognitionOptionControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/RecognitionOptions.h"

namespace lyr {

// With `beginCaptions` Implied, Pedals and Bowings get a keyboard mnemonic; otherwise their
// captions are plain.
RecognitionOptionControls::RecognitionOptionControls(bool beginCaptions, QWidget* parent)
    : QWidget(parent),
      m_pText(new QCheckBox(QStringLiteral("&Text"), this)),
      m_pLyrics(new QCheckBox(QStringLiteral("Lyrics Under Last Staff of Systems"), this)),
      m_pTriplets(new QCheckBox(QStringLiteral("Tri&plets"), this)),
      m_pImplied(new QCheckBox(beginCaptions ? QStringLiteral("&Implied") : QStringLiteral("Implied"), this)),
      m_pEndings(new QCheckBox(QStringLiteral("&Endings"), this)),
      m_pPedals(new QCheckBox(beginCaptions ? QStringLiteral("&Pedals") : QStringLiteral("Pedals"), this)),
      m_pBowings(new QCheckBox(beginCaptions ? QStringLiteral("&Bowings") : QStringLiteral("Bowings"), this)),
      m_pHymnal(new QCheckBox(QStringLiteral("&Hymnal Fonts"), this)),
      m_pHeavyBeams(new QCheckBox(QStringLiteral("Heavy &beams"), this)),
      m_pLanguage(new QComboBox(this)),
      m_pJoinVoices(new QComboBox(this)),
      m_pPartLinking(new QComboBox(this)),
      m_pStrings(new QComboBox(this)),
      m_pJoinLabel(new QLabel(QStringLiteral("Join Offset Voices"), this)),
      m_pLinkingLabel(new QLabel(QStringLiteral("Part Linking"), this)),
      m_pStringsLabel(new QLabel(QStringLiteral("Fretboard Strings"), this)) {
    // The index of an item is what gets stored, here and in the next two lists: English is 1,
    // French 2. Reordering items, or inserting one before the end, would change the meaning of
    // settings already stored.
    m_pLanguage->addItems({QStringLiteral("Any language"), QStringLiteral("English"), QStringLiteral("French"),
                           QStringLiteral("Dutch")});
    m_pJoinVoices->addItems({QStringLiteral("Never"), QStringLiteral("Within 1/8 of a notehead"),
                             QStringLiteral("Within 1/4 of a notehead"), QStringLiteral("Within 1/2 of a notehead"),
                             QStringLiteral("Within 3/4 of a notehead")});
    m_pPartLinking->addItems({QStringLiteral("Add new parts to top"), QStringLiteral("Add new parts to bottom")});
    // Here the number in the text is the value, not the index, so the order is free but each text
    // must start with its number.
    m_pStrings->addItems({QStringLiteral("10 "), QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("5"),
                          QStringLiteral("4")});
    m_pJoinLabel->setBuddy(m_pJoinVoices);
    m_pLinkingLabel->setBuddy(m_pPartLinking);
    m_pStringsLabel->setBuddy(m_pStrings);
    // clicked comes from the user's clicks, not from setChecked, so whoever loads the options must
    // call UpdateOptionEnables afterwards.
    QObject::connect(m_pText, &QCheckBox::clicked, this, [this] { UpdateOptionEnables(); });
    QObject::connect(m_pTriplets, &QCheckBox::clicked, this, [this] { UpdateOptionEnables(); });

    auto* group = new QGroupBox(QStringLiteral("Options"), this);
    // Adding a control to this grid makes the group box its parent in place of this widget.
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_pText, 0, 0);
    grid->addWidget(m_pLanguage, 0, 1);
    grid->addWidget(m_pLyrics, 1, 0, 1, 2);
    grid->addWidget(m_pTriplets, 2, 0);
    grid->addWidget(m_pImplied, 2, 1);
    grid->addWidget(m_pEndings, 3, 0);
    grid->addWidget(m_pPedals, 3, 1);
    grid->addWidget(m_pBowings, 4, 0);
    grid->addWidget(m_pHymnal, 4, 1);
    grid->addWidget(m_pHeavyBeams, 5, 0);
    grid->addWidget(m_pJoinLabel, 6, 0);
    grid->addWidget(m_pJoinVoices, 6, 1);
    grid->addWidget(m_pLinkingLabel, 7, 0);
    grid->addWidget(m_pPartLinking, 7, 1);
    grid->addWidget(m_pStringsLabel, 8, 0);
    grid->addWidget(m_pStrings, 8, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
}

void RecognitionOptionControls::OptionsToDialog(const VovDocumentSettings& settings) {
    const RecognitionOptionValues v = LoadRecognitionOptions(settings);
    m_pEndings->setChecked(v.endings);
    m_pText->setChecked(v.text);
    m_pTriplets->setChecked(v.triplets);
    m_pPedals->setChecked(v.pedals);
    m_pBowings->setChecked(v.bowings);
    m_pImplied->setChecked(v.implied);
    m_pLyrics->setChecked(v.lyrics);
    // Stored values of these two are not shown, so storing later writes false unless the user
    // ticks them again.
    m_pHymnal->setChecked(false);
    m_pHeavyBeams->setChecked(false);
    // An index past the end of a list selects nothing instead of a wrong item. With five items
    // here, a stored 7 gives -1, which OptionsFromDialog turns into 0.
    m_pJoinVoices->setCurrentIndex(v.joinVoices < m_pJoinVoices->count() ? v.joinVoices : -1);
    m_pLanguage->setCurrentIndex(v.language < m_pLanguage->count() ? v.language : -1);
    m_pPartLinking->setCurrentIndex(v.partLinking < m_pPartLinking->count() ? v.partLinking : -1);
    // Kept because ShowOptionControls gets no settings and must still know whether the fretboard
    // list applies.
    m_nStoredStrings = v.strings;
    if (v.strings != 0) {
        // The prefix match lets 10 find the item "10 " despite its trailing space; 6 finds index
        // 2. A count that is not listed gives -1 and leaves the list without a selection.
        m_pStrings->setCurrentIndex(m_pStrings->findText(QString::number(v.strings), Qt::MatchStartsWith));
    }
    m_pStrings->setVisible(v.strings != 0);
    m_pStringsLabel->setVisible(v.strings != 0);
}

void RecognitionOptionControls::OptionsFromDialog(VovDocumentSettings& settings) const {
    RecognitionOptionValues v;
    v.endings = m_pEndings->isChecked();
    v.text = m_pText->isChecked();
    v.lyrics = m_pLyrics->isChecked();
    v.triplets = m_pTriplets->isChecked();
    v.implied = m_pImplied->isChecked();
    v.hymnal = m_pHymnal->isChecked();
    v.pedals = m_pPedals->isChecked();
    v.bowings = m_pBowings->isChecked();
    v.heavyBeams = m_pHeavyBeams->isChecked();
    // currentIndex is -1 when nothing is selected; the first choice, 0, is stored then.
    v.joinVoices = std::max(m_pJoinVoices->currentIndex(), 0);
    v.language = std::max(m_pLanguage->currentIndex(), 0);
    v.partLinking = std::max(m_pPartLinking->currentIndex(), 0);
    // Trimming removes the trailing space of "10 " before the conversion; a text without a number
    // would give 0.
    v.strings = m_pStrings->currentText().trimmed().toInt();
    StoreRecognitionOptions(settings, v);
}

// Disabling a control leaves its tick or choice as it was, and OptionsFromDialog stores it all the
// same: Implied can be stored as true while Triplets is off.
void RecognitionOptionControls::UpdateOptionEnables() {
    m_pImplied->setEnabled(m_pTriplets->isChecked());
    m_pLyrics->setEnabled(m_pText->isChecked());
    m_pLanguage->setEnabled(m_pText->isChecked());
}

// The fretboard list and its label carry their own visibility, so showing the whole widget must
// not bring them back when the stored count is 0. Before OptionsToDialog has run the count is 0
// and they stay hidden.
void RecognitionOptionControls::ShowOptionControls(bool show) {
    setVisible(show);
    m_pStrings->setVisible(show && m_nStoredStrings != 0);
    m_pStringsLabel->setVisible(show && m_nStoredStrings != 0);
}

}  // namespace lyr
