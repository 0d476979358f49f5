// DirectShow loaded at run time, so that a PC without it (a Windows N
// edition without its media components) starts the program all the same and
// is told "no camera support on this PC" where a camera is asked for.
#pragma once

#include <windows.h>

#include <string>

#include "framework/Module.h"

namespace capture {

// What a camera list or stream says when DirectShow is missing, before why.
inline constexpr wchar_t kNoCameraSupport[] = L"no camera support on this PC";

class DirectShowModule {
public:
    // quartz.dll from System32, held for the holder's lifetime, so that the
    // graphs made meanwhile keep their code loaded.
    DirectShowModule();

    bool Loaded() const { return m_quartz.Get() != nullptr; }
    // Why it is not: kNoCameraSupport and the load's error, as a sentence.
    const std::wstring& Problem() const { return m_problem; }

    // DirectShow's own words for one of its HRESULTs (AMGetErrorTextW), or the
    // system's, without a full stop, and the code in hex.
    std::wstring ErrorText(HRESULT result) const;

private:
    fw::ModuleHandle m_quartz;
    std::wstring m_problem;
};

// The same sentence for a DirectShow class that COM does not know (a failed
// CoCreateInstance of it): `what` names the part, "the device enumerator".
std::wstring NoSupportText(const std::wstring& what, HRESULT result);

// True for the results of a CoCreateInstance whose class is not there.
bool IsMissingClass(HRESULT result);

// For the tests: the name of the module loaded in quartz.dll's place (one
// that does not exist stands for a PC without DirectShow); null puts
// quartz.dll back.
void UseDirectShowModuleForTesting(const wchar_t* name);

}  // namespace capture
