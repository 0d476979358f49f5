// A studio shot made up for the key's benchmarks: a green backdrop with
// noise, and a subject of any colour over the middle third below its top
// quarter, so that the keyed share and the colours vary as in a picture.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/key/KeyFit.h"

namespace bench {

// 32-bit BGRA, rows from the top without gaps.
std::vector<std::uint8_t> StudioShot(int width, int height);

// Where the backdrop shows on either side of the subject, and the subject.
inline settings::SampleRect LeftOfSubject(int width, int height) {
    return settings::SampleRect{0, 0, width / 3, height};
}
inline settings::SampleRect RightOfSubject(int width, int height) {
    return settings::SampleRect{2 * width / 3 + 1, 0, width - 2 * width / 3 - 1, height};
}
inline settings::SampleRect Subject(int width, int height) {
    return settings::SampleRect{width / 3 + 1, height / 4 + 1, width / 3 - 1, height - height / 4 - 1};
}

}  // namespace bench
