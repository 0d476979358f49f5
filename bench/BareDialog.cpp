/*
 * Creates a modeless dialog from a template built in memory, whose size is zero, so the caller
 * must size it.
 */
#include "BareDialog.h"

namespace bench {
namespace {

INT_PTR CALLBACK BareDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

}  // namespace

HWND CreateBareDialog(HWND parent, DWORD style) {
    struct {
        DLGTEMPLATE header;
        // Zero words: no menu, default dialog class, empty title.
        WORD menu;
        WORD windowClass;
        WORD title;
    } blank{};
    blank.header.style = style;
    return ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), &blank.header, parent, BareDialogProc,
                                        0);
}

}  // namespace bench
