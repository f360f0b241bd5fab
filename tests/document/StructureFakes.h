/*
 * Lets tests run structure commands without real dialogs, playback or a main window. Each class
 * implements one hook interface and puts itself into that interface's slot through its guard
 * member, so creating the object is enough to redirect the commands. A test sets the public answer
 * fields first, runs the command, then reads the lists of what was called or opened.
 */
#pragma once
// Recording stand-ins for the subsystems the structure commands call: the
// score-tool group passes, the transposition run and the main window's
// command queue; and score playback's renderer and synchronisation switch.

#include <string>
#include <vector>

#include "document/ScoreToolDialogs.h"
#include "model/setup/NewScoreSettings.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureDialogs.h"
#include "model/vov/DrumPlan.h"
#include "platform/core/HookSlot.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr::test {

// Notes most calls as text in one list, so a test can compare order and content together. Posted
// commands go to a list of their own and do not disturb that comparison.
class RecordingStructureHooks : public StructureCommandHooks {
public:
    void NormalizeGroupFlags(std::span<std::uint8_t>) override { calls.push_back("NormalizeGroupFlags"); }
    void RebuildGroups(CEMFScore&, int row) override { calls.push_back("RebuildGroups " + std::to_string(row)); }
    void JoinVoicesRun(CEMFScore&) override { calls.push_back("JoinVoicesRun"); }
    TransposeOutcome Transpose(CEMFScore& score, const TransposeRequest& request) override {
        calls.push_back("Transpose");
        last = request;
        // Lets a test change the score in the middle of the command, as a real transposition
        // would, before the prepared outcome is returned.
        if (transposeEdit) transposeEdit(score);
        return outcome;
    }
    void PostMainCommand(int id) override { posted.push_back(id); }
    void Beep() override { calls.push_back("Beep"); }
    int ResetVelocityController(CEMFScore&) override {
        calls.push_back("ResetVelocityController");
        return velocityChange;
    }
    int NormalizeVelocityController(CEMFScore&, double factor) override {
        // std::to_string writes a double with six decimals, so a factor of 1.5 is noted as
        // "NormalizeVelocityController 1.500000".
        calls.push_back("NormalizeVelocityController " + std::to_string(factor));
        return velocityChange;
    }
    bool DrumTrackDialog(DrumSegmentList& segments) override {
        // The count is noted before the list is replaced, so it tells what the command passed in.
        calls.push_back("DrumTrackDialog " + std::to_string(segments.GetCount()));
        // Cancel leaves the caller's segments as they were.
        if (!drumTrackOk) return false;
        segments.DeleteAll();
        segments.Insert("Rock", 0, 7);
        segments.InsertFrom("Swing", 8);
        return true;
    }
    int velocityChange = 0;
    bool drumTrackOk = true;

    std::vector<std::string> calls;
    std::vector<int> posted;
    TransposeRequest last;
    TransposeOutcome outcome;
    void (*transposeEdit)(CEMFScore&) = nullptr;
    // Declared last, so it takes the object into the slot after the lists above are built and lets
    // go before they are destroyed.
    ScopedHook<StructureCommandHooks> guard{StructureCommandSlot(), this};
};

class RecordingRenderer : public ScoreMidiHooks {
public:
    int EnableSync(int on) override {
        calls.push_back(on ? "sync on" : "sync off");
        return 1;
    }
    void Rebuild(ScoreData, int row, int scope) override {
        calls.push_back("Rebuild " + std::to_string(row) + " " + std::to_string(scope));
    }
    // Matches the whole text: "Rebuild 0 256" is not counted when asking for "Rebuild 1 256".
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    ScopedHook<ScoreMidiHooks> guard{ScoreMidiSlot(), this};
};

// Score-tool dialogs answering with the choices set beforehand (OK when
// `ok`); each notes what it opened with.
class ScriptedToolDialogs : public ScoreToolDialogs {
public:
    bool NewScore(NewScoreMode mode, const CEMFScore* /*score*/, NewScoreSettings& settings) override {
        newScoreModes.push_back(mode);
        opened.push_back("NewScore");
        // The name is written even when the answer is Cancel, and an empty one leaves the caller's
        // setting alone.
        if (!newPartName.empty()) settings.partName = newPartName;
        return ok;
    }
    bool UnifyScore(UnifyChoices& choices) override { return Answer("UnifyScore", unify, choices); }
    bool PageSetup(CEMFScore& /*score*/, PageSetupChoices& choices) override {
        // Copied before Answer overwrites the choices, so a test can see what the command offered.
        // The other opened fields are filled the same way.
        openedPageSetup = choices;
        return Answer("PageSetup", pageSetup, choices);
    }
    bool Tempo(TempoChoices& choices) override {
        openedTempo = choices;
        return Answer("Tempo", tempo, choices);
    }
    int ArrangeSystems(ArrangeChoices& choices) override {
        openedArrange = choices;
        opened.push_back("ArrangeSystems");
        // 0 stands for Cancel here, and OK returns the scripted mode, so a script with mode 0
        // looks like Cancel to the command.
        if (!ok) return 0;
        choices = arrange;
        return arrange.mode;
    }
    bool Titles(TitlesChoices& choices) override {
        openedTitles = choices;
        return Answer("Titles", titles, choices);
    }
    bool Transpose(CEMFScore&, TransposeChoices& choices) override {
        openedTranspose = choices;
        return Answer("Transpose", transpose, choices);
    }

    bool Bracketing(std::vector<std::uint8_t>& partTable, std::span<std::uint8_t> instruments,
                    bool* breakBarlines) override {
        opened.push_back("Bracketing");
        bracketInstruments = instruments.size();
        // The edit and the barline choice are passed out whatever the answer, so the command
        // itself has to ignore them on Cancel.
        if (bracketEdit) bracketEdit(partTable);
        *breakBarlines = breakBarlinesChosen;
        return ok;
    }
    bool DrumSet() override {
        opened.push_back("DrumSet");
        return ok;
    }

    bool ok = true;
    void (*bracketEdit)(std::vector<std::uint8_t>&) = nullptr;
    bool breakBarlinesChosen = false;
    std::size_t bracketInstruments = 0;  // the size of the instrument table the dialog was given
    std::string newPartName;
    UnifyChoices unify;
    PageSetupChoices pageSetup, openedPageSetup;
    std::vector<NewScoreMode> newScoreModes;
    TempoChoices tempo, openedTempo;
    ArrangeChoices arrange, openedArrange;
    TitlesChoices titles, openedTitles;
    TransposeChoices transpose, openedTranspose;
    std::vector<std::string> opened;
    ScopedHook<ScoreToolDialogs> guard{ScoreToolDialogsSlot(), this};

private:
    // Shared by the dialogs that only exchange a set of choices. The scripted set replaces the
    // caller's on OK, and on Cancel the caller's stays untouched.
    template <class Choices>
    bool Answer(const char* name, const Choices& scripted, Choices& choices) {
        opened.push_back(name);
        if (ok) choices = scripted;
        return ok;
    }
};

// Structure-editing dialogs with scripted answers; each notes its opening.
class ScriptedStructureDialogs : public StructureDialogs {
public:
    bool InstrumentTemplates(CEMFDoc&, std::vector<std::uint8_t>& instruments, int) override {
        opened.push_back("InstrumentTemplates");
        // Runs before the answer is given, so the table comes back edited even when `ok` is false.
        if (instrumentEdit) instrumentEdit(instruments);
        return ok;
    }
    bool StaveTemplates(std::vector<std::uint8_t>&) override {
        opened.push_back("StaveTemplates");
        return ok;
    }
    int SystemManager(CEMFDoc&, SystemManagerChoices& choices) override {
        opened.push_back("SystemManager");
        // The choices are overwritten for every result. This dialog ignores `ok` and answers with
        // systemManagerResult, since it has more outcomes than OK and Cancel.
        choices = systemManager;
        return systemManagerResult;
    }

    bool ok = true;
    void (*instrumentEdit)(std::vector<std::uint8_t>&) = nullptr;
    SystemManagerChoices systemManager;
    int systemManagerResult = 1;
    std::vector<std::string> opened;
    ScopedHook<StructureDialogs> guard{StructureDialogsSlot(), this};
};

}  // namespace lyr::test
