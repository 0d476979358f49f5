// The smallest Win32 dialog program: the baseline that the tool's start-up
// time and working set are measured against.
#include <windows.h>

#include "MinimalDialog.h"

namespace {

INT_PTR CALLBACK MinimalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    ::DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MINIMAL), nullptr, MinimalProc, 0);
    return 0;
}
