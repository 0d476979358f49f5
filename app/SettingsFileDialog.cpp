#include "app/SettingsFileDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "framework/Module.h"

namespace app {
namespace {

SettingsFileChooser g_chooser = nullptr;

// What Save suggests: the settings are the device's, whatever folder they go to.
constexpr wchar_t kSuggestedName[] = L"QRT48-LMX7 settings.json";

// The folder of the file last chosen, for this run: one for settings files,
// which Save and Load share, one for pictures. The system's own memory of a
// folder is one for all of a program's file dialogs.
std::wstring g_settingsFolder;
std::wstring g_pictureFolder;

using FileDialogFn = BOOL(WINAPI*)(LPOPENFILENAMEW);

// comdlg32 is loaded the first time a file dialog is wanted: linked, it would
// be loaded, with the shell libraries it pulls in, at every start of the tool.
FileDialogFn CommonDialog(const char* name) {
    static const fw::ModuleHandle module = fw::LoadSystemLibrary(L"comdlg32.dll");
    return fw::ProcAddress<FileDialogFn>(module.Get(), name);
}

std::optional<std::wstring> SystemDialog(HWND owner, SettingsFileDialog dialog) {
    const bool save = dialog == SettingsFileDialog::Save;
    std::wstring& folder = dialog == SettingsFileDialog::OpenPicture ? g_pictureFolder : g_settingsFolder;
    wchar_t path[MAX_PATH * 4] = {};
    if (save) {
        std::copy(std::begin(kSuggestedName), std::end(kSuggestedName), path);
    }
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
    file.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();  // none yet: the system's choice
    file.lpstrTitle = save ? L"Save settings" : L"Load settings";
    if (dialog == SettingsFileDialog::OpenPicture) {
        file.lpstrFilter =
            L"Pictures (*.png, *.jpg, *.bmp, *.gif, "
            L"*.tif)\0*.png;*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff\0"
            L"All files (*.*)\0*.*\0";
        file.lpstrDefExt = nullptr;
        file.lpstrTitle = L"Open picture";
    }
    file.Flags |= save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    const FileDialogFn show = CommonDialog(save ? "GetSaveFileNameW" : "GetOpenFileNameW");
    if (show == nullptr || !show(&file)) {
        return std::nullopt;
    }
    const std::wstring chosen(path);
    if (file.nFileOffset > 0 && file.nFileOffset <= chosen.size()) {
        folder = chosen.substr(0, file.nFileOffset);
    }
    return chosen;
}

}  // namespace

std::optional<std::wstring> ChooseSettingsFile(HWND owner, SettingsFileDialog dialog) {
    return g_chooser != nullptr ? g_chooser(owner, dialog) : SystemDialog(owner, dialog);
}

SettingsFileChooser SetSettingsFileChooserForTests(SettingsFileChooser chooser) {
    return std::exchange(g_chooser, chooser);
}

}  // namespace app
