#pragma once
// File > New asks for the new score's layout in the New Score dialog. In
// this test program that dialog is confirmed with what it opens with (the
// new-document defaults, as File > New built them unasked before), so that
// tests that only need a new score need not answer it; a test that answers
// the dialog itself keeps it open for as long as it holds this guard.

namespace lyr::test {

class AnswerNewScoreDialog {
public:
    AnswerNewScoreDialog();
    ~AnswerNewScoreDialog();
    AnswerNewScoreDialog(const AnswerNewScoreDialog&) = delete;
    AnswerNewScoreDialog& operator=(const AnswerNewScoreDialog&) = delete;
};

// How many New Score dialogs were confirmed so far.
int NewScoreDialogsConfirmed();

}  // namespace lyr::test
