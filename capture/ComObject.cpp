#include "capture/ComObject.h"

namespace capture {
namespace {

std::atomic<long> g_live{0};

}  // namespace

long LiveComObjects() {
    return g_live.load();
}

LiveCount::LiveCount() {
    ++g_live;
}

LiveCount::~LiveCount() {
    --g_live;
}

}  // namespace capture
