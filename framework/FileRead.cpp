#include "framework/FileRead.h"

#include "framework/SystemMessage.h"

namespace fw {

std::wstring FileReadFailure::Description() const {
    switch (step) {
        case Step::None:
            break;
        case Step::Open:
            return L"cannot be opened: " + SystemMessage(error);
        case Step::Size:
        case Step::Read:
            return L"cannot be read: " + SystemMessage(error);
        case Step::TooLarge:
            return L"is " + std::to_wstring(size) +
                   L" bytes long, far beyond any file of its kind (at most " + std::to_wstring(limit) +
                   L"); it was not read";
    }
    return {};
}

OpenedFile OpenFileForReading(const std::wstring& path) {
    using Step = FileReadFailure::Step;
    OpenedFile file;
    file.handle =
        FileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.handle.IsOpen()) {
        file.failure = {Step::Open, ::GetLastError()};
        return file;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.handle.Get(), &size)) {
        file.failure = {Step::Size, ::GetLastError()};
        file.handle.Close();
        return file;
    }
    file.size = static_cast<std::uint64_t>(size.QuadPart);
    return file;
}

std::size_t ReadFileAt(HANDLE file, std::uint64_t offset, std::span<std::uint8_t> out) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const DWORD wanted = out.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(out.size());
    return ::ReadFile(file, out.data(), wanted, &read, &at) ? read : 0;
}

WholeFile ReadWholeFile(const std::wstring& path, std::size_t limit) {
    using Step = FileReadFailure::Step;
    WholeFile whole;
    OpenedFile file = OpenFileForReading(path);
    if (file.failure.Failed()) {
        whole.failure = file.failure;
        return whole;
    }
    if (file.size > limit) {
        whole.failure = {Step::TooLarge, 0, file.size, limit};
        return whole;
    }
    if (limit >= MAXDWORD) {
        limit = MAXDWORD - 1;
    }
    whole.bytes.resize(limit + 1);
    DWORD read = 0;
    if (!::ReadFile(file.handle.Get(), whole.bytes.data(), static_cast<DWORD>(whole.bytes.size()), &read,
                    nullptr)) {
        whole.failure = {Step::Read, ::GetLastError()};
        whole.bytes.clear();
        return whole;
    }
    whole.bytes.resize(read);
    return whole;
}

}  // namespace fw
