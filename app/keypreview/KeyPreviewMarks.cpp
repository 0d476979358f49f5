// The key preview's backdrop and subject: which kind a drag draws, clearing
// them, the shares of each that the range keys, and what a fit to them says.
#include "app/keypreview/KeyPreviewMarks.h"

#include <algorithm>

#include "app/keypreview/KeyPreviewDlg.h"
#include "app/keypreview/Sentence.h"
#include "res/resource.h"
#include "settings/key/KeyShare.h"

namespace app {
namespace {

// "16 128 128"
Sentence& Spaced(Sentence& text, const settings::YCbCr& value) {
    return text << value.y << L" " << value.cb << L" " << value.cr;
}

}  // namespace

settings::SampleMarks MarksOf(const KeyPictureControl& picture) {
    settings::SampleMarks marks;
    for (const KeyPictureControl::Mark& mark : picture.Marks()) {
        (mark.kind == KeyPictureControl::MarkKind::Backdrop ? marks.backdrop : marks.subject)
            .push_back(mark.rect);
    }
    return marks;
}

std::wstring FitNote(const settings::MarkedKeyFit& fit) {
    Sentence note;
    note << L"Fitted to " << fit.backdropPixels << L" pixels";
    if (fit.subjectPixels > 0) {
        note << L", keeping " << fit.subjectPixels << L" of the subject";
    }
    note << L": Bottom ";
    Spaced(note, fit.range.bottom) << L", Top ";
    Spaced(note, fit.range.top) << L".";
    if (fit.subjectPixels > 0) {
        note << (fit.separable ? L" Keys "
                               : L" No box keys the backdrop and leaves the subject; this one keys ")
             << settings::PercentText(fit.backdropKeyed, fit.backdropPixels) << L" of the backdrop and "
             << settings::PercentText(fit.subjectKeyed, fit.subjectPixels) << L" of the subject.";
    }
    note << L" The chroma key page's Set sends it.";
    return note.Text();
}

}  // namespace app

void KeyPreviewDlg::OnBnClickedDrawBackdrop() {
    m_picture.SetDrawKind(KeyPictureControl::MarkKind::Backdrop);
}

void KeyPreviewDlg::OnBnClickedDrawSubject() {
    m_picture.SetDrawKind(KeyPictureControl::MarkKind::Subject);
}

void KeyPreviewDlg::OnBnClickedClearMarks() {
    m_picture.ClearMarks();
}

bool KeyPreviewDlg::HasBackdrop() const {
    for (const KeyPictureControl::Mark& mark : m_picture.Marks()) {
        if (mark.kind == KeyPictureControl::MarkKind::Backdrop) {
            return true;
        }
    }
    return false;
}

// The last rectangle, as the keys move it, with its kind when there is a
// subject; how many there are when more than one (the shares' box says of
// which kind).
std::wstring KeyPreviewDlg::MarksText() const {
    const std::vector<KeyPictureControl::Mark>& marks = m_picture.Marks();
    const KeyPictureControl::Mark& last = marks.back();
    const bool subject = std::any_of(marks.begin(), marks.end(), [](const KeyPictureControl::Mark& mark) {
        return mark.kind == KeyPictureControl::MarkKind::Subject;
    });
    app::Sentence text;
    if (subject) {
        text << (last.kind == KeyPictureControl::MarkKind::Subject ? L"Subject " : L"Backdrop ");
    }
    text << last.rect.width << L" x " << last.rect.height << L" pixels from " << last.rect.x << L", "
         << last.rect.y;
    if (marks.size() > 1) {
        text << L" (" << marks.size() << L" rectangles)";
    }
    return text.Text();
}

// What the range keys of each kind marked: it follows the range and the marks.
void KeyPreviewDlg::ShowMarkShares() {
    const settings::SampleArea& area = m_picture.Area();
    if (ShownPicture() == nullptr || !m_keyed || (area.BackdropPixels() == 0 && area.SubjectPixels() == 0)) {
        SetItemText(IDC_KP_MARK_SHARES, L"Draw the backdrop and the subject on the picture.");
        return;
    }
    if (m_picture.Dragging()) {
        return;  // counted once the rectangle is let go
    }
    const settings::SampleShares shares = m_picture.CountKeyedMarks(*m_keyed);
    app::Sentence text;
    if (area.BackdropPixels() > 0) {
        text << L"Backdrop " << settings::PercentText(shares.backdropKeyed, area.BackdropPixels())
             << L" keyed; cyan stripes: not keyed";
    }
    if (area.SubjectPixels() > 0) {
        text << (area.BackdropPixels() > 0 ? L"\r\n" : L"") << L"Subject "
             << settings::PercentText(shares.subjectKeyed, area.SubjectPixels())
             << L" keyed; magenta stripes: the holes";
    }
    SetItemText(IDC_KP_MARK_SHARES, text.Text());
}
