// The message table of a dialog: one line per message or control
// notification, each naming the handler. The macros unpack WPARAM and LPARAM
// in this one place, so handlers see typed arguments, never raw parameters.
//
//   BEGIN_MESSAGE_MAP(CQuorvinDlg)
//       ON_BN_CLICKED(IDC_BUTTON_READ, OnBnClickedRead)
//       ON_WM_PAINT()
//   END_MESSAGE_MAP()
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <span>

namespace fw {

class CDialogEx;

struct MessageEntry {
    UINT message;  // the window message
    UINT code;     // notification code, for WM_COMMAND and WM_NOTIFY
    UINT id;       // control id, for WM_COMMAND and WM_NOTIFY
    LRESULT (*invoke)(CDialogEx& self, WPARAM wParam, LPARAM lParam);
};

using MessageMap = std::span<const MessageEntry>;

}  // namespace fw

#define DECLARE_MESSAGE_MAP() fw::MessageMap GetMessageMap() const override;

// The table entries are laid out by hand, one per line.
// clang-format off
#define BEGIN_MESSAGE_MAP(theClass)                      \
    fw::MessageMap theClass::GetMessageMap() const {     \
        using ThisClass [[maybe_unused]] = theClass;     \
        static const fw::MessageEntry kEntries[] = {
// The closing entry keeps the table well-formed when it lists nothing else.
#define END_MESSAGE_MAP()                                        \
    {0, 0, 0, nullptr}                                           \
    }                                                            \
    ;                                                            \
    return fw::MessageMap(kEntries, std::size(kEntries) - 1);    \
    }

#define FW_HANDLER(body) [](fw::CDialogEx & self, WPARAM wParam, LPARAM lParam) -> LRESULT { \
    (void)wParam;                                                                             \
    (void)lParam;                                                                             \
    auto& target = static_cast<ThisClass&>(self);                                               \
    body                                                                                      \
}

// Control notifications
#define ON_BN_CLICKED(id, handler) {WM_COMMAND, BN_CLICKED, (id), FW_HANDLER(target.handler(); return 0;)},
#define ON_EN_KILLFOCUS(id, handler) {WM_COMMAND, EN_KILLFOCUS, (id), FW_HANDLER(target.handler(); return 0;)},
#define ON_EN_CHANGE(id, handler) {WM_COMMAND, EN_CHANGE, (id), FW_HANDLER(target.handler(); return 0;)},
// handler(NMHDR* header, LRESULT* result)
#define ON_NOTIFY(code, id, handler)                                                         \
    {WM_NOTIFY, static_cast<UINT>(code), (id), FW_HANDLER(LRESULT result = 0;                \
                                                           target.handler(reinterpret_cast<NMHDR*>(lParam), &result); \
                                                           return result;)},

// Window messages
#define ON_WM_PAINT() {WM_PAINT, 0, 0, FW_HANDLER(target.OnPaint(); return 0;)},
// OnHScroll(UINT code, UINT position, HWND scrollBar)
#define ON_WM_HSCROLL()                                                                          \
    {WM_HSCROLL, 0, 0, FW_HANDLER(target.OnHScroll(LOWORD(wParam), HIWORD(wParam),                  \
                                                  reinterpret_cast<HWND>(lParam));               \
                                   return 0;)},
// OnSysCommand(UINT command, LPARAM position)
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, FW_HANDLER(target.OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)},
// OnRawInput(UINT inputCode, HRAWINPUT input)
#define ON_WM_INPUT()                                                                      \
    {WM_INPUT, 0, 0, FW_HANDLER(target.OnRawInput(static_cast<UINT>(GET_RAWINPUT_CODE_WPARAM(wParam)), \
                                                 reinterpret_cast<HRAWINPUT>(lParam));     \
                                 return 0;)},
// BOOL OnDeviceChange(UINT event, DWORD_PTR data)
#define ON_WM_DEVICECHANGE()                                                                       \
    {WM_DEVICECHANGE, 0, 0,                                                                        \
     FW_HANDLER(return target.OnDeviceChange(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam));)},
// OnDestroy()
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, FW_HANDLER(target.OnDestroy(); return 0;)},
// OnDropFiles(HDROP drop)
#define ON_WM_DROPFILES() {WM_DROPFILES, 0, 0, FW_HANDLER(target.OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;)},
// HBRUSH OnCtlColorStatic(HDC dc, HWND control): the brush a static or read-only control paints its
// background with; a handler that leaves the colours to the system calls Default().
#define ON_WM_CTLCOLORSTATIC()                                                                        \
    {WM_CTLCOLORSTATIC, 0, 0, FW_HANDLER(return reinterpret_cast<LRESULT>(target.OnCtlColorStatic(    \
                                          reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));)},
// OnTimer(UINT_PTR id)
#define ON_WM_TIMER() {WM_TIMER, 0, 0, FW_HANDLER(target.OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)},
// A message of the program's own (WM_APP and up) that carries nothing: handler()
#define ON_APP_MESSAGE(message, handler) {(message), 0, 0, FW_HANDLER(target.handler(); return 0;)},
// clang-format on
