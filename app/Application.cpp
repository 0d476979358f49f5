#include "app/Application.h"

#include <commctrl.h>

#include "app/MainPage.h"

CQuorvinApp theApp;

namespace {
// Restart after a crash, hang or update; no recovery of data (there is none to recover).
constexpr DWORD kRestartManagerSupportRestart = 0;
}  // namespace

CQuorvinApp::CQuorvinApp() : m_dwRestartManagerSupportFlags(kRestartManagerSupportRestart) {}

BOOL CQuorvinApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    ::RegisterApplicationRestart(nullptr, m_dwRestartManagerSupportFlags);

    Main_page dialog;
    dialog.DoModal();  // its result is not examined: the program has no error exit
    return FALSE;
}
