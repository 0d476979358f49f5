#include "pages/chroma/QuorvinDlg.h"

#include "res/resource.h"

CQuorvinDlg* g_pChromaPage = nullptr;

CQuorvinDlg::CQuorvinDlg() : CDialogEx(IDD_QUORVIN_DIALOG) {
    m_hIcon = ::LoadIconW(fw::ResourceInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    g_pChromaPage = this;
}

CQuorvinDlg::~CQuorvinDlg() {
    DestroyWindow();
    if (g_pChromaPage == this) {
        g_pChromaPage = nullptr;
    }
}

BEGIN_MESSAGE_MAP(CQuorvinDlg)
END_MESSAGE_MAP()

void CQuorvinDlg::DoDataExchange(fw::CDataExchange& /*dx*/) {}

BOOL CQuorvinDlg::OnInitDialog() {
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);
    return TRUE;
}
