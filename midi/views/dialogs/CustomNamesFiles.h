#pragma once
// Saving and loading the custom instrument and drum names as ".CIF" files
// through the file dialog, in the user's folder; a failure is told with the
// file's path, and a failed load keeps the names as they were.

class QWidget;

namespace lyr {

// False when the user cancelled or the file could not be written.
bool SaveCustomNamesAs(QWidget* parent);
// False when the user cancelled or the file could not be read.
bool LoadCustomNamesFrom(QWidget* parent);

}  // namespace lyr
