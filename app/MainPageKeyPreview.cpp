// The main window's "Key preview...": a window of its own, beside Save and
// Load settings in the system menu. It needs no device, so the item is never
// greyed.
#include "app/keypreview/KeyPreviewDlg.h"
#include "app/MainPage.h"
#include "app/SettingsFileDialog.h"
#include "res/resource.h"

void Main_page::AddKeyPreviewItem() {
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::AppendMenuW(menu, MF_STRING, IDM_KEY_PREVIEW, L"Key preview...");
    }
}

void Main_page::OnKeyPreview() {
    if (!m_pKeyPreview) {
        m_pKeyPreview = std::make_unique<KeyPreviewDlg>(m_pageChroma, [](HWND owner) {
            return app::ChooseSettingsFile(owner, app::SettingsFileDialog::OpenPicture);
        });
    }
    m_pKeyPreview->Open(m_hWnd);
}
