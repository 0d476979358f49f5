#include "app/SettingsFileDialog.h"

#include <commdlg.h>

#include <utility>

namespace app {
namespace {

SettingsFileChooser g_chooser = nullptr;

std::optional<std::wstring> SystemDialog(HWND owner, SettingsFileDialog dialog) {
    wchar_t path[MAX_PATH * 4] = {};
    OPENFILENAMEW file{};
    file.lStructSize = sizeof(file);
    file.hwndOwner = owner;
    file.lpstrFilter = L"Settings files (*.json)\0*.json\0All files (*.*)\0*.*\0";
    file.lpstrFile = path;
    file.nMaxFile = static_cast<DWORD>(std::size(path));
    file.lpstrDefExt = L"json";
    // The current directory stays where it is: the picking cursor is found
    // relative to it.
    file.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    BOOL chosen = FALSE;
    if (dialog == SettingsFileDialog::Save) {
        file.lpstrTitle = L"Save settings";
        file.Flags |= OFN_OVERWRITEPROMPT;
        chosen = ::GetSaveFileNameW(&file);
    } else {
        file.lpstrTitle = L"Load settings";
        file.Flags |= OFN_FILEMUSTEXIST;
        chosen = ::GetOpenFileNameW(&file);
    }
    if (!chosen) {
        return std::nullopt;
    }
    return std::wstring(path);
}

}  // namespace

std::optional<std::wstring> ChooseSettingsFile(HWND owner, SettingsFileDialog dialog) {
    return g_chooser != nullptr ? g_chooser(owner, dialog) : SystemDialog(owner, dialog);
}

SettingsFileChooser SetSettingsFileChooserForTests(SettingsFileChooser chooser) {
    return std::exchange(g_chooser, chooser);
}

}  // namespace app
