// The floor of the tool's start-up: the tool's own four dialog templates
// (the main window 132 and the pages 103, 133 and 150 inside its tab control),
// created as the tool creates them and from the same resources, but with
// dialog procedures that do nothing and no initialisation of any control. What
// the tool takes beyond this program is what its own code costs.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "res/resource.h"

namespace {

INT_PTR CALLBACK BarePageProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

INT_PTR CALLBACK BareMainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            const HINSTANCE instance = ::GetModuleHandleW(nullptr);
            HWND tab = ::GetDlgItem(dialog, IDC_TAB_PAGES);
            for (const int page : {IDD_QUORVIN_DIALOG, IDD_BUTTON_PAGE, IDD_BACKGROUND_PAGE}) {
                ::CreateDialogParamW(instance, MAKEINTRESOURCEW(page), tab, BarePageProc, 0);
            }
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                ::DestroyWindow(dialog);
                ::PostQuitMessage(0);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The tool's own start: the common control classes, then its main window.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    HWND main = ::CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_MAIN_PAGE), nullptr, BareMainProc, 0);
    if (main == nullptr) {
        return 1;
    }
    ::ShowWindow(main, SW_SHOWNORMAL);
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!::IsDialogMessageW(main, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return 0;
}
