#include "sim/DevsimCommand.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim/CameraIdentity.h"
#include "sim/CameraRegistration.h"
#include "sim/HexNumbers.h"
#include "sim/SimState.h"
#include "sim/StateFile.h"
#include "sim/StateFileFormat.h"

namespace sim {

const wchar_t kDevsimUsageLine[] =
    L"usage: devsim status | plug [--scsi|--uvc|--both] [--fw N] [--second]"
    L" [--list plain|cptrarray|vector|vector-debug|garbage|inside] [--camera] | unplug"
    L" | set [--second] INDEX BYTE... | get [--second] INDEX | fail N [--after M] | vanish | log [--clear] | "
    L"reset";

namespace {

using Args = std::span<const std::wstring>;

struct Context {
    std::wostream& out;
    std::wostream& err;
    const DeviceChangeHook& onDeviceChange;
};

// Returns the exit code as well as printing, so a command can reject its arguments with a single
// return statement.
int Usage(Context& context, const std::wstring& reason) {
    context.err << L"devsim: " << reason << L'\n' << kDevsimUsageLine << L'\n';
    return kDevsimBadArguments;
}

int CameraFailed(Context& context, const std::wstring& what, const std::wstring& why) {
    context.err << L"devsim: the camera could not be " << what << L": " << why << L'\n';
    return kDevsimCannotSave;
}

// The reason is looked up after the failure. When StateFileProblem finds none, the write itself is
// named as what failed, so the parentheses are not left empty.
int SaveFailed(Context& context) {
    const std::wstring path = StatePath();
    const std::wstring problem = StateFileProblem(path);
    context.err << L"devsim: cannot write " << path << L" ("
                << (problem.empty() ? L"writing it failed" : problem) << L")\n";
    return kDevsimCannotSave;
}

// Copies character by character without decoding, so it is right for ASCII only, such as the
// digits from HexNumber and the words from ListFillName.
std::wstring Widen(std::string_view text) {
    return std::wstring(text.begin(), text.end());
}

const wchar_t* YesNo(bool value) {
    return value ? L"yes" : L"no";
}

// The narrowing cast relies on ParseWholeNumber keeping the value within max, which is itself 32
// bits wide.
std::optional<std::uint32_t> Number(const std::wstring& text, std::uint32_t max) {
    const auto value = settings::ParseWholeNumber(std::wstring_view(text), max);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::uint8_t> Byte(const std::wstring& text) {
    const auto value = Number(text, 0xFF);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

// The layout a word names; nothing for any other word, also one that only
// narrows to a layout's name.
std::optional<ListFill> ListFillOf(const std::wstring& word) {
    std::string ascii;
    for (const wchar_t c : word) {
        // Checked before the cast to char: U+0170 would otherwise lose its high byte and become
        // 'p' (0x70), and a word starting with it could pass for "plain".
        if (c <= 0 || c >= 0x80) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    return ParseListFill(ascii);
}

// The device a set or get addresses: the second one after a leading --second.
struct DeviceArgs {
    int device;
    Args rest;
};

// The result is 0 or 1, so it can index State::devices without a further check. Only a leading
// --second counts; after the index it is taken for a byte and rejected.
DeviceArgs TakeDevice(Args args) {
    if (!args.empty() && args.front() == L"--second") {
        return {1, args.subspan(1)};
    }
    return {0, args};
}

// The block at INDEX (its read or its write index); null after printing the usage.
const BlockInfo* BlockAt(const std::wstring& text, Context& context, int& exitCode) {
    // The full 32-bit range is let through here and FindBlock decides. 0xFFFFFFFF marks a block
    // without a write index, and FindBlock finds nothing for it. exitCode is written only when the
    // result is null, so callers read it only then.
    const auto index = Number(text, 0xFFFFFFFFu);
    const BlockInfo* block = index ? FindBlock(*index) : nullptr;
    if (block == nullptr) {
        exitCode = Usage(context, L"not a register index: " + text);
    }
    return block;
}

int Status(Args args, Context& context) {
    if (!args.empty()) {
        return Usage(context, L"status takes no arguments");
    }
    StateFileReport report;
    const State state = Load(&report);
    context.out << L"scsi: " << YesNo(state.scsi) << L'\n' << L"uvc: " << YesNo(state.uvc) << L'\n'
                << L"second: " << YesNo(state.second) << L'\n' << L"firmware: "
                << Widen(HexNumber(state.Firmware())) << L'\n' << L"fail_next: " << state.failNext << L'\n'
                << L"fail_after: " << state.failAfter << L'\n' << L"vanish: " << YesNo(state.vanish) << L'\n'
                << L"open_uvc_handles: " << state.openUvcHandles << L'\n' << L"list: "
                << Widen(ListFillName(state.list)) << L'\n' << L"camera: " << YesNo(CameraRegistered())
                << L'\n' << L"log_entries: " << state.log.size() << L'\n' << L"state_file: " << StatePath()
                << L'\n';
    // What the file could not give is shown as the defaults: say so, rather
    // than let the defaults pass for what the file holds.
    for (const std::size_t line : report.unreadLines) {
        context.err << L"devsim: warning: line " << line
                    << L" of the state file could not be read and was skipped\n";
    }
    if (!report.problem.empty()) {
        context.err << L"devsim: cannot use the state file " << StatePath() << L": " << report.problem
                    << L"; the emulated device fails every call until it can\n";
        return kDevsimCannotSave;
    }
    return kDevsimOk;
}

int Plug(Args args, Context& context) {
    std::optional<std::wstring> transport;
    std::optional<std::uint8_t> firmware;
    std::optional<ListFill> list;
    bool second = false;
    bool camera = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& option = args[i];
        if (option == L"--scsi" || option == L"--uvc" || option == L"--both") {
            if (transport) {
                return Usage(context, L"plug takes one of --scsi, --uvc, --both");
            }
            transport = option;
        } else if (option == L"--fw") {
            if (firmware) {
                return Usage(context, L"--fw given twice");
            }
            if (i + 1 >= args.size()) {
                return Usage(context, L"--fw needs a version");
            }
            firmware = Byte(args[++i]);
            if (!firmware) {
                return Usage(context, L"not a firmware version (0..255): " + args[i]);
            }
        } else if (option == L"--list") {
            if (list) {
                return Usage(context, L"--list given twice");
            }
            if (i + 1 >= args.size()) {
                return Usage(context, L"--list needs a layout");
            }
            const std::wstring& name = args[++i];
            list = ListFillOf(name);
            if (!list) {
                return Usage(context, L"not a list layout: " + name);
            }
        } else if (option == L"--second" && !second) {
            second = true;
        } else if (option == L"--camera" && !camera) {
            camera = true;
        } else {
            return Usage(context, L"unexpected plug argument: " + option);
        }
    }
    const bool scsi = transport.value_or(L"--scsi") != L"--uvc";
    const bool uvc = transport.value_or(L"--scsi") != L"--scsi";
    const bool saved = Update([&](State& state) {
        state.scsi = scsi;
        state.uvc = uvc;
        state.second = second;
        if (firmware) {
            state.devices[0].firmware[2] = *firmware;
        }
        if (list) {
            state.list = *list;
        }
    });
    if (!saved) {
        return SaveFailed(context);
    }
    // The camera is the device's video interface: it comes with the device.
    if (camera) {
        if (const std::wstring failure = RegisterCamera(); !failure.empty()) {
            return CameraFailed(context, L"registered", failure);
        }
    }
    context.onDeviceChange(DeviceChange::Arrived);
    return kDevsimOk;
}

int Unplug(Args args, Context& context) {
    if (!args.empty()) {
        return Usage(context, L"unplug takes no arguments");
    }
    const bool saved = Update([](State& state) {
        state.scsi = false;
        state.uvc = false;
        state.second = false;
    });
    if (!saved) {
        return SaveFailed(context);
    }
    const std::wstring failure = CameraRegistered() ? UnregisterCamera() : std::wstring();
    context.onDeviceChange(DeviceChange::Removed);
    return failure.empty() ? kDevsimOk : CameraFailed(context, L"unregistered", failure);
}

int Set(Args args, Context& context) {
    const auto [device, rest] = TakeDevice(args);
    if (rest.empty()) {
        return Usage(context, L"set needs an index and its bytes");
    }
    int exitCode = kDevsimOk;
    // Either index of a block will do: 0x10 and 0x11 both select the chroma key. The firmware
    // block, which has no write index, can be set here through its read index 0x06.
    const BlockInfo* block = BlockAt(rest.front(), context, exitCode);
    if (block == nullptr) {
        return exitCode;
    }
    const Args byteArgs = rest.subspan(1);
    // Blocks are written whole: index 0x10 needs exactly 6 bytes. The exact match also keeps the
    // copy below inside the register array, whose size equals the block's length.
    if (byteArgs.size() != block->length) {
        return Usage(context,
                     L"index " + rest.front() + L" takes " + std::to_wstring(block->length) + L" bytes");
    }
    std::vector<std::uint8_t> bytes;
    for (const std::wstring& text : byteArgs) {
        const auto byte = Byte(text);
        if (!byte) {
            return Usage(context, L"not a byte (0..255): " + text);
        }
        bytes.push_back(*byte);
    }
    const Block target = block->block;
    // All bytes are parsed by now, so a bad last byte cannot leave a half-written block. The
    // init-capture makes an ordinary variable of the structured binding, which not every compiler
    // lets a lambda capture directly.
    const bool saved = Update([&, device = device](State& state) {
        std::copy(bytes.begin(), bytes.end(), state.devices[device].Bytes(target).begin());
    });
    return saved ? kDevsimOk : SaveFailed(context);
}

int Get(Args args, Context& context) {
    const auto [device, rest] = TakeDevice(args);
    if (rest.size() != 1) {
        return Usage(context, L"get needs exactly one index");
    }
    int exitCode = kDevsimOk;
    const BlockInfo* block = BlockAt(rest.front(), context, exitCode);
    if (block == nullptr) {
        return exitCode;
    }
    const State state = Load();
    context.out << Widen(HexBytes(state.devices[device].Bytes(block->block))) << L'\n';
    return kDevsimOk;
}

// fail N [--after M]: the next N transfers fail, once M more have worked.
int Fail(Args args, Context& context) {
    // Only two shapes pass, so args[2] exists whenever the size is 3. "fail 2 --after 3" stores
    // failNext 2 and failAfter 3.
    if (args.size() != 1 && !(args.size() == 3 && args[1] == L"--after")) {
        return Usage(context, L"fail needs one count, and --after another if any");
    }
    const auto count = Number(args.front(), 0xFFFFFFFFu);
    if (!count) {
        return Usage(context, L"not a count: " + args.front());
    }
    // Without --after the value is 0, which replaces a delay left by an earlier fail command.
    const auto after = args.size() == 3 ? Number(args[2], 0xFFFFFFFFu) : std::optional<std::uint32_t>(0);
    if (!after) {
        return Usage(context, L"not a count: " + args[2]);
    }
    const bool saved = Update([&](State& state) {
        state.failNext = *count;
        state.failAfter = *after;
    });
    return saved ? kDevsimOk : SaveFailed(context);
}

// Only arms the flag: the attachment flags stay as they are, and the device-change hook is not
// called.
int Vanish(Args args, Context& context) {
    if (!args.empty()) {
        return Usage(context, L"vanish takes no arguments");
    }
    const bool saved = Update([](State& state) { state.vanish = true; });
    return saved ? kDevsimOk : SaveFailed(context);
}

int Log(Args args, Context& context) {
    const bool clear = args.size() == 1 && args.front() == L"--clear";
    if (!args.empty() && !clear) {
        return Usage(context, L"log takes only --clear");
    }
    // Printing comes first, so --clear shows the entries before removing them. The range loop
    // keeps the temporary State alive until it ends, because it binds to a member of it.
    for (const LogEntry& entry : Load().log) {
        context.out << Widen(FormatLogEntry(entry)) << L'\n';
    }
    if (clear && !ClearLog()) {
        return SaveFailed(context);
    }
    return kDevsimOk;
}

int ResetCommand(Args args, Context& context) {
    if (!args.empty()) {
        return Usage(context, L"reset takes no arguments");
    }
    return Reset() ? kDevsimOk : SaveFailed(context);
}

int Help(Args /*args*/, Context& context) {
    context.out
        << kDevsimUsageLine << L'\n'
        << L"The libraries under other export names, prefixes and shapes: the folders names\\NAMING\\, "
           L"prefixes\\PREFIX\\NAMING\\ and shapes\\SHAPE\\ beside devsim; copy the libraries of one "
           L"next to the tool (docs/emulated-device.md).\n"
        << L"plug --camera also registers the device's camera, " << kCameraDll
        << L" beside devsim, with regsvr32 (on Windows, from an administrator's prompt); unplug removes "
           L"it.\n";
    return kDevsimOk;
}

struct Command {
    const wchar_t* name;
    int (*run)(Args, Context&);
};

// Names are compared whole and case-sensitively, with no abbreviations. A new command needs its
// row here and its word in kDevsimUsageLine.
constexpr Command kCommands[] = {
    {L"status", Status}, {L"plug", Plug},   {L"unplug", Unplug},
    {L"set", Set},       {L"get", Get},     {L"fail", Fail},
    {L"vanish", Vanish}, {L"log", Log},     {L"reset", ResetCommand},
    {L"help", Help},     {L"--help", Help},
};

}  // namespace

int RunDevsim(const std::vector<std::wstring>& args, std::wostream& out, std::wostream& err,
              const DeviceChangeHook& onDeviceChange) {
    Context context{out, err, onDeviceChange};
    if (args.empty()) {
        return Usage(context, L"no command");
    }
    for (const Command& command : kCommands) {
        if (args.front() == command.name) {
            // The span does not own the strings; it points into the caller's vector, which
            // outlives the command.
            return command.run(Args(args).subspan(1), context);
        }
    }
    return Usage(context, L"unknown command: " + args.front());
}

}  // namespace sim
