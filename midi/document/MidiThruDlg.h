#pragma once
// The MIDI thru monitor: the messages arriving at the thru inputs, at most
// 16 lines ("time: message"; more data joins the last line), the thru
// switch, and a button that closes the thru inputs. The lines come from the
// input threads through the thru's queue and are taken here, on the
// user-interface thread, when an input thread posts that there are some.

#include <functional>

#include "platform/midi/MidiThru.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace lyr {

class CMidiThruDlg : public CDialog {
public:
    // `setThru` switches thru on or off (the application keeps the flag).
    CMidiThruDlg(MidiThru& thru, std::function<void(bool)> setThru, QWidget* parent = nullptr);
    ~CMidiThruDlg() override;

    // The lines waiting in the thru's queue into the list.
    void TakeLines();

    QListWidget* m_pList;
    QCheckBox* m_pThru;
    QComboBox* m_pOutput;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The monitor stops and its list empties before the dialog closes.
    void StopMonitor();

    MidiThru& m_thru;
    std::function<void(bool)> m_setThru;
    MonitorLines m_lines;
    bool m_bMonitoring = false;
};

}  // namespace lyr
