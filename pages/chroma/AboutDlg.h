// CAboutDlg, the About box, opened from the chroma key page's system menu. Its
// OK button closes it through the dialog's default handling.
#pragma once

#include "framework/Dialog.h"
#include "res/resource.h"

class CAboutDlg : public fw::CDialogEx {
public:
    CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}
};
