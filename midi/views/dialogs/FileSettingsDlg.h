#pragma once
// File Settings: the settings of a whole MIDI document (tempo, time base,
// time and key signature at its start, the instruments' naming system). The
// dialog only exchanges its members; the document's command fills them and
// applies what changed.

#include <string>

#include "platform/ui/Dialog.h"

class QButtonGroup;
class QComboBox;

namespace lyr {

class NumericScrollField;

// The naming list shows "General Midi", "MT - 32", "Numeric" and a blank
// item that stands for every other system (Roland GS, Yamaha XG, custom).
int NamingItemOfSystem(int system);
// The system an item stands for; the blank item keeps `current`.
int NamingSystemOfItem(int item, int current);

class CFileSettingsDlg : public CDialog {
public:
    explicit CFileSettingsDlg(QWidget* parent = nullptr);

    int keyIndex = -1;  // sharps or flats + 7
    int namingIndex = 0;
    std::string timeBase;  // ticks per quarter note, as typed or chosen
    int denominatorIndex = -1;  // the denominator as a power of two
    int numeratorIndex = -1;    // numerator - 1
    int tempo = 0;              // beats of the denominator per minute
    int mode = -1;              // 0 major, 1 minor

    NumericScrollField* Tempo() const { return m_tempo; }
    QComboBox* TimeBase() const { return m_timeBase; }
    QComboBox* Numerator() const { return m_numerator; }
    QComboBox* Denominator() const { return m_denominator; }
    QComboBox* Key() const { return m_key; }
    QComboBox* Naming() const { return m_naming; }
    QButtonGroup* Mode() const { return m_mode; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    NumericScrollField* m_tempo;
    QComboBox* m_timeBase;
    QComboBox* m_numerator;
    QComboBox* m_denominator;
    QComboBox* m_key;
    QComboBox* m_naming;
    QButtonGroup* m_mode;
};

}  // namespace lyr
