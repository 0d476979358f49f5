// The device-dependent control set: the controls of the pages that may be used
// only while a device with acceptable firmware is attached. Kept as data, in
// the order they are enabled and disabled.
#pragma once

#include <span>

#include "res/resource.h"

enum class PageIndex { Chroma = 0, Button = 1, Background = 2 };

struct DeviceControl {
    PageIndex page;
    int id;
};

// clang-format off
inline constexpr DeviceControl kDeviceControls[] = {
    {PageIndex::Chroma, IDC_BUTTON_PEN},
    {PageIndex::Chroma, IDC_BUTTON_READ},
    {PageIndex::Chroma, IDC_BUTTON_SET},
    {PageIndex::Button, IDC_BUTTON_READ},
    {PageIndex::Button, IDC_BUTTON_SET},
    {PageIndex::Button, IDC_RADIO_NORMAL},
    {PageIndex::Button, IDC_RADIO_LOOPBACK},
    {PageIndex::Chroma, IDC_SLIDER_BOTTOM_Y},
    {PageIndex::Chroma, IDC_SLIDER_BOTTOM_CB},
    {PageIndex::Chroma, IDC_SLIDER_BOTTOM_CR},
    {PageIndex::Chroma, IDC_SLIDER_TOP_Y},
    {PageIndex::Chroma, IDC_SLIDER_TOP_CB},
    {PageIndex::Chroma, IDC_SLIDER_TOP_CR},
    {PageIndex::Chroma, IDC_EDIT_TOP_Y},
    {PageIndex::Chroma, IDC_EDIT_TOP_CB},
    {PageIndex::Chroma, IDC_EDIT_TOP_CR},
    {PageIndex::Chroma, IDC_EDIT_BOTTOM_Y},
    {PageIndex::Chroma, IDC_EDIT_BOTTOM_CB},
    {PageIndex::Chroma, IDC_EDIT_BOTTOM_CR},
    {PageIndex::Background, IDC_RADIO_FOLLOW},
    {PageIndex::Background, IDC_RADIO_ALWAYS_ON},
    {PageIndex::Background, IDC_EDIT_R},
    {PageIndex::Background, IDC_EDIT_G},
    {PageIndex::Background, IDC_EDIT_B},
    {PageIndex::Background, IDC_BUTTON_READ},
    {PageIndex::Background, IDC_BUTTON_SET},
};
// clang-format on
