#include "cli/CtlRun.h"

#include <array>
#include <string>
#include <vector>

#include "cli/ConsoleOutput.h"
#include "cli/CtlCameraRun.h"
#include "cli/CtlKeyRun.h"
#include "cli/CtlOutput.h"
#include "device/DeviceSession.h"
#include "device/DeviceSessions.h"
#include "device/SessionHost.h"
#include "device/SettingsTransfer.h"
#include "framework/FileRead.h"
#include "framework/FileReplace.h"
#include "settings/FirmwareGate.h"
#include "settings/SettingsBlocks.h"
#include "settings/SettingsProfile.h"
#include "settings/Utf8.h"

namespace cli {
namespace {

// The sessions' reports: the console has no boxes, and what a command found
// is said by the command itself. Only the firmware text is kept.
class ConsoleHost final : public device::SessionHost {
public:
    ConsoleHost() { device::SetSessionHost(this); }
    ~ConsoleHost() { device::SetSessionHost(nullptr); }
    ConsoleHost(const ConsoleHost&) = delete;
    ConsoleHost& operator=(const ConsoleHost&) = delete;

    void ReportResult(const std::wstring&) override {}
    void ShowFirmwareVersion(const std::wstring& text) override { firmwareText = settings::ToUtf8(text); }
    void ShowWarning(const std::wstring&, const std::wstring&) override {}

    std::string firmwareText;
};

constexpr char kNoDevice[] =
    "qrt48ctl: no QRT48-LMX7 found over SCSI or UVC. Check that it is plugged in, and that "
    "P2pdSCSICommon.dll and P2pdUVCCommon.dll lie beside qrt48ctl.exe.\n";

ExitCode Fail(ExitCode code, const std::string& message) {
    WriteErr("qrt48ctl: " + message + "\n");
    return code;
}

// A session's outcome as an exit code; Done when it transferred.
ExitCode OutcomeCode(device::SessionOutcome outcome, const std::string& what) {
    switch (outcome) {
        case device::SessionOutcome::Transferred:
            return ExitCode::Done;
        case device::SessionOutcome::NotFound:
            WriteErr(kNoDevice);
            return ExitCode::NoDevice;
        case device::SessionOutcome::TransferFailed:
            break;
    }
    return Fail(ExitCode::TransferFailed,
                "the device did not take the " + what + " transfer; try again, or unplug and replug it");
}

const char* TransportName(device::Transport transport) {
    switch (transport) {
        case device::Transport::Scsi:
            return "SCSI";
        case device::Transport::Uvc:
            return "UVC";
        case device::Transport::None:
            break;
    }
    return "none";
}

// The firmware read that opens set, save and load: the tool enables its
// controls and its Save and Load items only from firmware 0x0a on, and so does
// this. `refused` says what did not happen ("nothing was sent").
ExitCode PassFirmwareGate(const char* refused, int& version) {
    const device::ReadResult<device::FirmwareBytes> read = device::ReadFirmwareRegisters();
    if (const ExitCode code = OutcomeCode(read.outcome, "firmware read"); code != ExitCode::Done) {
        return code;
    }
    version = read.bytes[device::kFirmwareVersionByte];
    if (!settings::FirmwareTakesSettings(version)) {
        return Fail(ExitCode::NoDevice, settings::ToUtf8(settings::kFirmwareWrongText) + " (the device has " +
                                            std::to_string(version) + ", settings need " +
                                            std::to_string(settings::kMinimumFirmware) +
                                            " or later): " + refused);
    }
    return ExitCode::Done;
}

ExitCode PassFirmwareGate() {
    int version = 0;
    return PassFirmwareGate("nothing was sent", version);
}

ExitCode Status() {
    ConsoleHost host;
    const device::SessionResult read = device::ReadFirmwareRegisters();
    if (const ExitCode code = OutcomeCode(read.outcome, "firmware read"); code != ExitCode::Done) {
        return code;
    }
    WriteOut(std::string("device: found\ntransport: ") + TransportName(read.transport) +
             "\nfirmware: " + host.firmwareText + "\n");
    return ExitCode::Done;
}

// The blocks `get` names (all when it names none), read one session after
// the other into `registers`.
ExitCode ReadBlocks(std::optional<device::SettingsBlock> block, device::SettingsRegisters& registers) {
    const std::span<const device::SettingsBlock> blocks =
        block ? std::span<const device::SettingsBlock>(&*block, 1)
              : std::span<const device::SettingsBlock>(device::kAllSettingsBlocks);
    const device::BlocksOutcome read = device::ReadSettingsBlocks(registers, blocks);
    return OutcomeCode(read.outcome, std::string(settings::BlockKey(read.failed)) + " read");
}

ExitCode Get(const Command& command) {
    ConsoleHost host;
    device::SettingsRegisters registers;
    if (const ExitCode code = ReadBlocks(command.block, registers); code != ExitCode::Done) {
        return code;
    }
    const settings::SettingsProfile read = settings::ProfileFromRegisters(0, registers);
    SettingsShown shown;
    const auto wanted = [&](device::SettingsBlock block) {
        return !command.block || *command.block == block;
    };
    if (wanted(device::SettingsBlock::ChromaKey)) {
        shown.chromaKey = read.chromaKey;
    }
    if (wanted(device::SettingsBlock::ButtonMode)) {
        shown.buttonMode = read.buttonMode;
    }
    if (wanted(device::SettingsBlock::Background)) {
        shown.background = read.background;
    }
    WriteOut(FormatSettings(shown, command.json));
    return ExitCode::Done;
}

ExitCode Set(const Command& command) {
    ConsoleHost host;
    if (const ExitCode code = PassFirmwareGate(); code != ExitCode::Done) {
        return code;
    }
    SettingsShown shown;
    std::string text;
    device::SessionResult written;
    switch (command.action) {
        case Action::SetChroma:
            written = device::WriteChromaKeyRegisters(settings::ChromaKeyRegister(command.chromaKey));
            shown.chromaKey = command.chromaKey;
            text = FormatSettings(shown, false);
            break;
        case Action::SetButton:
            written = device::WriteButtonModeRegister(settings::ButtonModeRegister(command.buttonMode));
            shown.buttonMode = command.buttonMode;
            text = FormatSettings(shown, false);
            break;
        default:
            written = device::WriteBackgroundRegisters(settings::BackgroundRegister(
                settings::BackgroundFromTypedRgb(command.backgroundMode, command.backgroundRgb)));
            text = FormatBackgroundSet(command.backgroundMode, command.backgroundRgb);
            break;
    }
    if (const ExitCode code = OutcomeCode(written.outcome, "write"); code != ExitCode::Done) {
        return code;
    }
    WriteOut(text);
    return ExitCode::Done;
}

ExitCode Save(const Command& command) {
    ConsoleHost host;
    int firmware = 0;
    if (const ExitCode code = PassFirmwareGate("no file was written", firmware); code != ExitCode::Done) {
        return code;
    }
    device::SettingsRegisters registers;
    if (const ExitCode code = ReadBlocks(std::nullopt, registers); code != ExitCode::Done) {
        return Fail(code, "nothing was saved");
    }
    const settings::SettingsProfile profile =
        settings::ProfileFromRegisters(static_cast<std::uint8_t>(firmware), registers);
    const fw::FileReplaceFailure failure =
        fw::WriteFileReplacing(command.file, settings::ProfileText(profile));
    if (failure.Failed()) {
        return Fail(ExitCode::UsageOrBadFile,
                    settings::PrintableUtf8(command.file) + ": " + settings::ToUtf8(failure.Description()));
    }
    WriteOut("saved: " + settings::PrintableUtf8(command.file) + "\n");
    return ExitCode::Done;
}

ExitCode Load(const Command& command) {
    // Read whole and checked before anything of it is sent.
    const fw::WholeFile file = fw::ReadWholeFile(command.file, settings::kMaxProfileBytes);
    settings::ProfileReadResult read;
    if (file.failure.Failed()) {
        read.error.message = settings::ToUtf8(file.failure.Description());
    } else {
        read = settings::ReadProfile(file.bytes);
    }
    if (!read.profile) {
        return Fail(ExitCode::UsageOrBadFile,
                    settings::PrintableUtf8(command.file) + ": " + read.error.message + "; nothing was sent");
    }
    const settings::SettingsProfile& profile = *read.profile;
    if (command.dryRun) {
        WriteOut(FormatSettings(ShownFromProfile(profile), false) + "dry run: nothing was sent\n");
        return ExitCode::Done;
    }

    ConsoleHost host;
    if (const ExitCode code = PassFirmwareGate(); code != ExitCode::Done) {
        return code;
    }
    const device::BlocksOutcome written = device::WriteSettingsBlocks(settings::RegistersOf(profile));
    for (const device::SettingsBlock block : written.done) {
        WriteOut(std::string(settings::BlockKey(block)) + ": written\n");
    }
    if (!written.AllTransferred()) {
        const std::string name(settings::BlockKey(written.failed));
        const std::string before = settings::BlockList(written.done, settings::BlockKey);
        return Fail(OutcomeCode(written.outcome, name + " write"),
                    "the " + name + " block was not written; " +
                        (before.empty() ? "none was written before it" : "written before it: " + before));
    }
    return ExitCode::Done;
}

}  // namespace

ExitCode ReadDeviceRange(settings::ChromaKeyBounds& range) {
    ConsoleHost host;
    const device::ReadResult<device::ChromaKeyRange> read = device::ReadChromaKeyRegisters();
    if (const ExitCode code = OutcomeCode(read.outcome, "chroma key read"); code != ExitCode::Done) {
        return code;
    }
    range = settings::ChromaKeyFromRegister(read.bytes);
    return ExitCode::Done;
}

ExitCode WriteDeviceRange(const settings::ChromaKeyBounds& range) {
    ConsoleHost host;
    if (const ExitCode code = PassFirmwareGate(); code != ExitCode::Done) {
        return code;
    }
    return OutcomeCode(device::WriteChromaKeyRegisters(settings::ChromaKeyRegister(range)).outcome, "write");
}

ExitCode RunCommand(const Command& command) {
    switch (command.action) {
        case Action::Status:
            return Status();
        case Action::Get:
            return Get(command);
        case Action::SetChroma:
        case Action::SetButton:
        case Action::SetBackground:
            return Set(command);
        case Action::Save:
            return Save(command);
        case Action::Load:
            return Load(command);
        case Action::Key:
            return RunKey(command);
        case Action::Fit:
            return RunFit(command);
        case Action::Cameras:
            return RunCameras(command);
        case Action::Help:
            WriteOut(HelpText());
            return ExitCode::Done;
        case Action::Version:
            WriteOut(VersionText());
            return ExitCode::Done;
    }
    return ExitCode::UsageOrBadFile;
}

}  // namespace cli
