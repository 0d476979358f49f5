/*
 * Draws a row of colour swatches with a short label under each, and a checkerboard over the lower
 * half of those that are keyed. Show stores the list and asks for a repaint only when the list
 * differs from the one held. Paint later works from m_colours alone, taking each swatch's place
 * from SwatchRect and its text from LabelOf.
 */
#include "app/keypreview/NamedColourStrip.h"

#include <algorithm>
#include <string>

#include "framework/Gdi.h"
#include "settings/key/KeyPlaneImage.h"

namespace {

// Under each swatch: the colour, as a vectorscope names it, and its level.
std::wstring LabelOf(std::string_view name) {
    struct Short {
        std::string_view start;
        const wchar_t* label;
    };
    constexpr Short kShort[] = {{"Yellow", L"Yl"},  {"Cyan", L"Cy"}, {"Green", L"G"},
                                {"Magenta", L"Mg"}, {"Red", L"R"},   {"Blue", L"B"},
                                {"White", L"W"},    {"Grey", L"Gy"}, {"Black", L"Bk"}};
    std::wstring label;
    // No start in the table begins another, so at most one entry matches; a name that matches none
    // keeps an empty first line.
    for (const Short& entry : kShort) {
        if (name.starts_with(entry.start)) {
            label = entry.label;
        }
    }
    const std::size_t space = name.find(' ');
    if (space != std::string_view::npos) {
        const std::string_view level = name.substr(space + 1);  // "100 %", "75 %"
        // "Yellow 75 %" becomes "Yl" over "75 %". Widening char by char holds for ASCII names
        // only.
        label += L"\n" + std::wstring(level.begin(), level.end());
    }
    return label;
}

}  // namespace

void NamedColourStrip::Show(std::vector<settings::NamedColourKey> colours) {
    const auto same = [](const settings::NamedColourKey& a, const settings::NamedColourKey& b) {
        return a.colour.name == b.colour.name && a.colour.rgb == b.colour.rgb && a.keyed == b.keyed;
    };
    // Given both ends, std::equal also finds lists of different lengths unequal, so the first list
    // shown is drawn.
    if (std::equal(colours.begin(), colours.end(), m_colours.begin(), m_colours.end(), same)) {
        return;  // most changes of the range key the same named colours: nothing to draw again
    }
    m_colours = std::move(colours);
    Invalidate(false);
}

RECT NamedColourStrip::SwatchRect(std::size_t index) const {
    const RECT client = GetClientRect();
    // At least 1, so that an empty strip does not divide by zero.
    const int count = static_cast<int>(m_colours.empty() ? 1 : m_colours.size());
    const int i = static_cast<int>(index);
    const int gap = Scaled(3);
    // The upper part holds the swatches, the lower two lines of text their labels.
    const int swatchHeight = client.bottom * 2 / 5;
    // Multiplying before dividing spreads the rounding over the row: with 8 colours in 100 pixels,
    // swatch 1 runs from 12 to 25 less the gap, and swatch 2 starts at 25.
    return RECT{i * client.right / count, 0, (i + 1) * client.right / count - gap, swatchHeight};
}

void NamedColourStrip::Paint(HDC dc, const RECT& client) {
    fw::FillSolidRect(dc, 0, 0, client.right, client.bottom, ::GetSysColor(COLOR_BTNFACE));
    const fw::SelectGuard font(dc, DialogFont());
    const int previousMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF previousText = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    const fw::GdiObject<HPEN> frame(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT)));
    const int square = Scaled(4);
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        const settings::NamedColourKey& colour = m_colours[i];
        const RECT swatch = SwatchRect(i);
        const settings::Rgb& rgb = colour.colour.rgb;
        fw::FillSolidRect(dc, swatch.left, swatch.top, swatch.right - swatch.left, swatch.bottom - swatch.top,
                          RGB(rgb.r, rgb.g, rgb.b));
        if (colour.keyed) {
            const int middle = (swatch.top + swatch.bottom) / 2;
            for (int y = middle; y < swatch.bottom; y += square) {
                for (int x = swatch.left; x < swatch.right; x += square) {
                    // Counted from the swatch's own corner, so the pattern starts alike in each.
                    const std::uint32_t grey = settings::CheckerColour(x - swatch.left, y - middle, square);
                    // Squares at the edge are cut to fit: 10 pixels with a square of 4 give 4, 4
                    // and 2.
                    fw::FillSolidRect(dc, x, y, std::min(square, static_cast<int>(swatch.right - x)),
                                      std::min(square, static_cast<int>(swatch.bottom - y)),
                                      RGB(grey >> 16, (grey >> 8) & 0xFF, grey & 0xFF));
                }
            }
        }
        {
            const fw::SelectGuard pen(dc, frame.Get());
            // Rectangle fills with the selected brush, which would cover the swatch and its
            // checkerboard.
            const fw::SelectGuard noFill(dc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
        }
        RECT label{swatch.left, swatch.bottom + Scaled(1), swatch.right, client.bottom};
        const std::wstring text = LabelOf(colour.colour.name);
        ::DrawTextW(dc, text.c_str(), -1, &label, DT_CENTER | DT_NOPREFIX);
    }
    ::SetTextColor(dc, previousText);
    ::SetBkMode(dc, previousMode);
}
