// CQuorvinApp, the application object: prepares the window services and runs
// the main window; the program ends when that window closes.
#pragma once

#include <windows.h>

class CQuorvinApp {
public:
    CQuorvinApp();
    // Runs the whole program. Always returns FALSE: there is no message loop of
    // the application's own after the main window's run.
    BOOL InitInstance();

private:
    DWORD m_dwRestartManagerSupportFlags;
};

extern CQuorvinApp theApp;
