/*
 * Carries out a parsed command and returns its exit code. RunCommand selects the device by number,
 * then hands over to one function per action. The functions that talk to the device hold a
 * ConsoleHost while their sessions run and turn session outcomes into exit codes through
 * OutcomeCode. They stop at the first failure, except Detect, which goes on to the remaining
 * devices. Set, Save, Load and WriteDeviceRange pass the firmware gate before they go on; Status,
 * Detect and Get do without it. Results go to WriteOut and complaints to WriteErr.
 */
#include "cli/CtlRun.h"

#include <array>
#include <string>
#include <vector>

#include "cli/ConsoleOutput.h"
#include "cli/CtlCameraRun.h"
#include "cli/CtlKeyRun.h"
#include "cli/portable/CtlOutput.h"
#include "device/DeviceSession.h"
#include "device/DeviceSessions.h"
#include "device/SessionHost.h"
#include "device/SettingsTransfer.h"
#include "framework/FileRead.h"
#include "framework/FileReplace.h"
#include "settings/FirmwareGate.h"
#include "settings/SettingsBlocks.h"
#include "settings/SettingsProfile.h"
#include "settings/WideToUtf8.h"

namespace cli {
namespace {

// The sessions' reports: the console has no boxes, and what a command found
// is said by the command itself.
class ConsoleHost final : public device::SessionHost {
public:
    // The host is registered by address for exactly this object's lifetime, which is why it cannot
    // be copied and each command makes it a local. The destructor clears the registration instead
    // of restoring an earlier one, so two must not be nested: the end of the inner one would leave
    // the outer one unregistered. RunKey and RunFit make none for their range steps;
    // ReadDeviceRange and WriteDeviceRange each bring their own.
    ConsoleHost() { device::SetSessionHost(this); }
    ~ConsoleHost() { device::SetSessionHost(nullptr); }
    ConsoleHost(const ConsoleHost&) = delete;
    ConsoleHost& operator=(const ConsoleHost&) = delete;

    void ReportResult(const std::wstring&) override {}
    void ShowFirmwareVersion(const std::wstring&) override {}
    void ShowWarning(const std::wstring&, const std::wstring&) override {}
};

constexpr char kNoDevice[] =
    "qrt48ctl: no QRT48-LMX7 found over SCSI or UVC. Check that it is plugged in, and that "
    "P2pdSCSICommon.dll and P2pdUVCCommon.dll lie beside qrt48ctl.exe.\n";

ExitCode Fail(ExitCode code, const std::string& message) {
    WriteErr("qrt48ctl: " + message + "\n");
    return code;
}

// Without a device, or without the one --device asked for.
void SayNotFound() {
    // Index 0 is missing only when there is no device at all, so the general message fits. A
    // higher index can be missing while other devices are present, so its number is named, counted
    // from 1: index 2 is reported as device 3.
    if (device::UsedDevice() == 0) {
        WriteErr(kNoDevice);
    } else {
        WriteErr("qrt48ctl: no device " + std::to_string(device::UsedDevice() + 1) +
                 " found; qrt48ctl detect lists the QRT48-LMX7s found, by their numbers\n");
    }
}

// A firmware version as the tool's FW Version box shows it: "0x0a".
std::string FirmwareText(int version) {
    // Only the low 8 bits are shown, one digit for each 4 bits. Version 28 is 0x1c: the shift
    // gives 1, the mask gives 12, and the text is "0x1c". Small versions keep their leading zero,
    // so 10 gives "0x0a".
    constexpr char kDigits[] = "0123456789abcdef";
    return std::string("0x") + kDigits[(version >> 4) & 0x0F] + kDigits[version & 0x0F];
}

// Meaningful only when the read's outcome is Transferred; the callers check that first.
int FirmwareVersion(const device::ReadResult<device::FirmwareBytes>& read) {
    return read.bytes[device::kFirmwareVersionByte];
}

// A session's outcome as an exit code; Done when it transferred.
ExitCode OutcomeCode(device::SessionOutcome outcome, const std::string& what) {
    // Each failure has its message written before the code is returned, so a caller need only pass
    // the code on. Save and Load add a second line that says what was left undone.
    switch (outcome) {
        case device::SessionOutcome::Transferred:
            return ExitCode::Done;
        case device::SessionOutcome::NotFound:
            SayNotFound();
            return ExitCode::NoDevice;
        case device::SessionOutcome::TransferFailed:
            break;
    }
    // `what` lands in the middle of the sentence, so callers pass a phrase: "firmware read" gives
    // "the device did not take the firmware read transfer".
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
    // The gate costs one firmware session. `version` is left alone when that read fails, and is
    // set before the check, so it is also filled when the firmware is refused. A refusal returns
    // NoDevice, the same code as a missing device; only the message tells them apart.
    const device::ReadResult<device::FirmwareBytes> read = device::ReadFirmwareRegisters();
    if (const ExitCode code = OutcomeCode(read.outcome, "firmware read"); code != ExitCode::Done) {
        return code;
    }
    version = FirmwareVersion(read);
    if (!settings::FirmwareTakesSettings(version)) {
        return Fail(ExitCode::NoDevice, settings::ToUtf8(settings::kFirmwareWrongText) + " (the device has " +
                                            FirmwareText(version) + ", settings need " +
                                            FirmwareText(settings::kMinimumFirmware) +
                                            " or later): " + refused);
    }
    return ExitCode::Done;
}

// For callers that send to the device and have no use for the version. Save takes the other
// overload, because it puts the version into the profile and has a file, not a transfer, to speak
// of when refused.
ExitCode PassFirmwareGate() {
    int version = 0;
    return PassFirmwareGate("nothing was sent", version);
}

ExitCode Status() {
    ConsoleHost host;
    const device::ReadResult<device::FirmwareBytes> read = device::ReadFirmwareRegisters();
    const std::string devices = "devices: " + std::to_string(read.devices) + "\n";
    // Not found is printed as a result and then reported as an error by OutcomeCode below, which
    // supplies the exit code. A failed transfer prints no result, only the error.
    if (read.outcome == device::SessionOutcome::NotFound) {
        // Said where a script reads, not only by the exit code.
        WriteOut("device: not found\n" + devices);
    }
    if (const ExitCode code = OutcomeCode(read.outcome, "firmware read"); code != ExitCode::Done) {
        return code;
    }
    WriteOut(std::string("device: found\ntransport: ") + TransportName(read.transport) +
             "\nfirmware: " + FirmwareText(FirmwareVersion(read)) + "\n" + devices);
    return ExitCode::Done;
}

// Every device the sessions' search finds, each by its firmware read: one
// line as each is read, so that a wait of a second a device shows progress.
ExitCode Detect() {
    ConsoleHost host;
    // Overrides the device RunCommand selected, since the search starts at the first one. This
    // first read serves twice: it gives the count, and the loop uses it again as the result for
    // index 0, so that device is not read a second time.
    device::UseDevice(0);
    const device::ReadResult<device::FirmwareBytes> first = device::ReadFirmwareRegisters();
    const std::uint32_t count = first.devices;
    WriteOut("devices: " + std::to_string(count) + "\n");
    if (count == 0) {
        return OutcomeCode(first.outcome, "firmware read");
    }
    ExitCode code = ExitCode::Done;
    for (std::uint32_t index = 0; index < count; ++index) {
        // Reads go to the device selected last, so the selection has to come before the read.
        // Indexes run from 0 and the printed names from 1.
        device::UseDevice(index);
        const device::ReadResult<device::FirmwareBytes> read =
            index == 0 ? first : device::ReadFirmwareRegisters();
        const std::string name = "device " + std::to_string(index + 1);
        ExitCode failed = ExitCode::Done;
        switch (read.outcome) {
            case device::SessionOutcome::Transferred:
                WriteOut(name + ": " + TransportName(read.transport) + ", firmware " +
                         FirmwareText(FirmwareVersion(read)) + "\n");
                break;
            case device::SessionOutcome::TransferFailed:
                WriteOut(name + ": " + TransportName(read.transport) + ", firmware not read\n");
                failed = Fail(ExitCode::TransferFailed, name + " did not take the firmware read; try again");
                break;
            // The count dates from the first read, so a device unplugged since then ends up here.
            // The loop still goes on to the ones after it.
            case device::SessionOutcome::NotFound:
                WriteOut(name + ": gone\n");
                failed = Fail(ExitCode::NoDevice, name + " was gone before its firmware was read");
                break;
        }
        // Keeps the first failure. If device 2 fails its transfer and device 3 is gone, the
        // command returns TransferFailed, and both still get their lines.
        code = code == ExitCode::Done ? failed : code;
    }
    return code;
}

// The blocks `get` names (all when it names none), read one session after
// the other into `registers`.
ExitCode ReadBlocks(std::optional<device::SettingsBlock> block, device::SettingsRegisters& registers) {
    // A named block becomes a span of one element over `block` itself. The parameter is this
    // function's own copy and lives until it returns, so the span stays valid through the read.
    const std::span<const device::SettingsBlock> blocks =
        block ? std::span<const device::SettingsBlock>(&*block, 1)
              : std::span<const device::SettingsBlock>(device::kAllSettingsBlocks);
    const device::BlocksOutcome read = device::ReadSettingsBlocks(registers, blocks);
    // The text is built before the outcome is looked at, so BlockKey is called on read.failed
    // after a full success too; OutcomeCode then ignores the text.
    return OutcomeCode(read.outcome, std::string(settings::BlockKey(read.failed)) + " read");
}

ExitCode Get(const Command& command) {
    ConsoleHost host;
    device::SettingsRegisters registers;
    if (const ExitCode code = ReadBlocks(command.block, registers); code != ExitCode::Done) {
        return code;
    }
    // The 0 stands where Save passes the firmware version: get reads no firmware, and only the
    // settings are taken from this profile.
    const settings::SettingsProfile read = settings::ProfileFromRegisters(0, registers);
    SettingsShown shown;
    // When the command names one block, the registers of the others were not read. This test keeps
    // them out of the output.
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
    // What is printed comes from the command's values, not from reading the device back. The text
    // is held until the write has succeeded, so a failed write does not print settings as if they
    // were set.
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
        // SetBackground, the one other action RunCommand sends here. FormatBackgroundSet applies
        // the same conversion to the typed colour as this write does, so its text and note
        // describe the value that was sent.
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
    // Every block has to be read before the file is touched, so a failed read leaves an existing
    // file of that name as it was. OutcomeCode has written the cause by now; Fail adds the
    // consequence and returns the same code.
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
    const settings::ProfileReadResult read = settings::ReadProfileFile(command.file, fw::ReadWholeFile);
    if (!read.profile) {
        return Fail(ExitCode::UsageOrBadFile,
                    settings::PrintableUtf8(command.file) + ": " + read.error.message + "; nothing was sent");
    }
    const settings::SettingsProfile& profile = *read.profile;
    // A dry run ends before the host and the firmware gate, so it works with no device connected
    // and does not tell whether the device's firmware would accept the settings.
    if (command.dryRun) {
        WriteOut(FormatSettings(ShownFromProfile(profile), false) + "dry run: nothing was sent\n");
        return ExitCode::Done;
    }

    ConsoleHost host;
    if (const ExitCode code = PassFirmwareGate(); code != ExitCode::Done) {
        return code;
    }
    // The blocks are not written as one unit. When a later one fails, those in `done` stay written
    // and nothing here puts the old values back, so the device can be left with part of the
    // profile. The lines printed below tell which part.
    const device::BlocksOutcome written = device::WriteSettingsBlocks(settings::RegistersOf(profile));
    for (const device::SettingsBlock block : written.done) {
        WriteOut(std::string(settings::BlockKey(block)) + ": written\n");
    }
    if (!written.AllTransferred()) {
        const std::string name(settings::BlockKey(written.failed));
        const std::string before = settings::BlockList(written.done, settings::BlockKey);
        // OutcomeCode runs while Fail's arguments are evaluated, so the cause is written first and
        // the list of blocks after it.
        return Fail(OutcomeCode(written.outcome, name + " write"),
                    "the " + name + " block was not written; " +
                        (before.empty() ? "none was written before it" : "written before it: " + before));
    }
    return ExitCode::Done;
}

}  // namespace

ExitCode ReadDeviceRange(settings::ChromaKeyBounds& range) {
    // RunKey holds no host of its own around this call, so the one for this session is made here.
    ConsoleHost host;
    const device::ReadResult<device::ChromaKeyRange> read = device::ReadChromaKeyRegisters();
    if (const ExitCode code = OutcomeCode(read.outcome, "chroma key read"); code != ExitCode::Done) {
        return code;
    }
    // Assigned only after a successful read; on failure the caller's range stays as it was.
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
    // Commands number devices from 1 and the sessions from 0, so device 3 selects index 2. The
    // number must be at least 1: 0 would become -1 and wrap to the largest 32-bit index. The
    // selection holds for the sessions that follow, including those RunKey and RunFit open through
    // ReadDeviceRange and WriteDeviceRange.
    device::UseDevice(static_cast<std::uint32_t>(command.device - 1));
    switch (command.action) {
        case Action::Status:
            return Status();
        case Action::Detect:
            return Detect();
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
            WriteOut(command.helpTopic.empty() ? HelpText() : CommandHelpText(command.helpTopic));
            return ExitCode::Done;
        case Action::Version:
            WriteOut(VersionText());
            return ExitCode::Done;
    }
    // Reached only by a value that none of the cases names. Without a default in the switch, a
    // compiler can warn about an action added to the enum but not handled here.
    return ExitCode::UsageOrBadFile;
}

}  // namespace cli
