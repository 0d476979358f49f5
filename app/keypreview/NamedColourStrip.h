// The key preview's row of named colours: the 100 % and 75 % colour bars,
// white, grey and black, each a swatch whose lower half shows the
// checkerboard when the range keys it. The window's text box beside it says
// the same in words.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/CustomControl.h"
#include "settings/key/NamedColours.h"

class NamedColourStrip : public fw::CustomControl {
public:
    static constexpr wchar_t kClassName[] = L"Qrt48NamedColours";

    void Show(std::vector<settings::NamedColourKey> colours);

    // The rectangle of swatch `index`, for a look at its pixels.
    RECT SwatchRect(std::size_t index) const;

private:
    void Paint(HDC dc, const RECT& client) override;
    UINT DialogCode() const override { return 0; }  // shown only: the text box beside it says it in words

    std::vector<settings::NamedColourKey> m_colours;
};
