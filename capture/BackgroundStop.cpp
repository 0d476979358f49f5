#include "capture/BackgroundStop.h"

#include <atomic>
#include <list>
#include <mutex>
#include <exception>
#include <thread>
#include <utility>

namespace capture {
namespace {

struct Stopping {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

std::mutex g_lock;
std::list<Stopping> g_stopping;  // under the lock

// The threads whose stream has stopped, joined, so that a long session of
// switching cameras keeps no thread handles; under the lock.
void JoinFinished() {
    for (auto it = g_stopping.begin(); it != g_stopping.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = g_stopping.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void StopInBackground(std::unique_ptr<CameraStream> stream) {
    if (!stream) {
        return;
    }
    // The stream moves into the thread only once the thread exists: when it
    // cannot be made, the stream is still here to be stopped.
    auto handed = std::make_shared<std::unique_ptr<CameraStream>>(std::move(stream));
    auto done = std::make_shared<std::atomic<bool>>(false);
    bool started = false;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        JoinFinished();
        try {
            Stopping& stopping = g_stopping.emplace_back();
            stopping.done = done;
            try {
                stopping.thread = std::thread([handed, done] {
                    handed->reset();
                    done->store(true);
                });
                started = true;
            } catch (const std::exception&) {
                g_stopping.pop_back();
            }
        } catch (const std::exception&) {
        }
    }
    if (!started) {
        handed->reset();
    }
}

void WaitForBackgroundStops() {
    std::list<Stopping> stopping;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        stopping.swap(g_stopping);
    }
    for (Stopping& each : stopping) {
        each.thread.join();
    }
}

}  // namespace capture
