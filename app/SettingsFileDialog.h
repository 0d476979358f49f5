// Where the user picks a settings file, or a picture for the key preview:
// the system's Save As and Open dialogs. Save suggests a file name; the
// settings dialogs open in the folder of the settings file chosen last in
// this run, the picture dialog in that of the last picture.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace app {

enum class SettingsFileDialog { Save, Open, OpenPicture };

// The file the user picked, or nothing when they cancelled.
std::optional<std::wstring> ChooseSettingsFile(HWND owner, SettingsFileDialog dialog);

// Tests only: answers the choice instead of the system's dialogs (null
// restores them). Returns the previous chooser.
using SettingsFileChooser = std::optional<std::wstring> (*)(HWND owner, SettingsFileDialog dialog);
SettingsFileChooser SetSettingsFileChooserForTests(SettingsFileChooser chooser);

}  // namespace app
