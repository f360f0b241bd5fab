#pragma once
// What a program test answers at a recognition's end: the question about
// unifying the signatures of the parts, and the System Report.

namespace lyr::test {

// The unify question's answer: keep each part's own signatures.
int KeepSignatures(int);

// Closes the System Report a recognition ends in, once it is the modal
// dialog (the progress pumps events while Begin Recognition is still
// closing), and sets `reported`.
void CloseSystemReport(bool& reported);

}  // namespace lyr::test
