#include "app/SettingsFileDialog.h"

#include <commdlg.h>

#include <utility>

#include "framework/Module.h"

namespace app {
namespace {

SettingsFileChooser g_chooser = nullptr;

using FileDialogFn = BOOL(WINAPI*)(LPOPENFILENAMEW);

// comdlg32 is loaded the first time a file dialog is wanted: linked, it would
// be loaded, with the shell libraries it pulls in, at every start of the tool.
FileDialogFn CommonDialog(const char* name) {
    static const fw::ModuleHandle module = fw::LoadSystemLibrary(L"comdlg32.dll");
    return fw::ProcAddress<FileDialogFn>(module.Get(), name);
}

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
    const bool save = dialog == SettingsFileDialog::Save;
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
