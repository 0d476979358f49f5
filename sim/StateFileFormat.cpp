/*
 * Turns the device's State into text and back. Writing puts the settings first, then the register
 * blocks of each device, then the log. Reading cuts the text into trimmed lines, splits each at
 * its first colon and lets ApplyLine choose the field by the key. A line that fails changes
 * nothing, so its field keeps the default or the value of an earlier line. ParseSettings takes the
 * same path but sets the log lines aside unparsed.
 */
#include "sim/StateFileFormat.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/HexNumbers.h"

namespace sim {
namespace {

// The 65th byte makes ParseLogEntry refuse the whole entry; it is not cut short.
constexpr std::size_t kMaxLoggedBytes = 64;

// '\r' counts as blank, so a file saved with CRLF line ends reads the same as one with LF.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A run of blanks separates like a single one, so "00  0a " gives two words. The words are views
// into `text` and live only as long as it does.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at])) {
            ++at;
        }
        // Trailing blanks leave `at` and `start` both at the end, which must not add an empty
        // word.
        if (at > start) {
            words.push_back(text.substr(start, at - start));
        }
    }
    return words;
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

std::optional<bool> ParseYesNo(std::string_view text) {
    if (text == "yes" || text == "1") {
        return true;
    }
    if (text == "no" || text == "0") {
        return false;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ParseU32(std::string_view text) {
    const auto value = settings::ParseWholeNumber(text, 0xFFFFFFFFu);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

// A number with an optional '-', whose magnitude is at most `largest`; the
// magnitude of the most negative value, one more, too.
std::optional<std::int64_t> ParseSigned(std::string_view text, std::uint64_t largest) {
    // The sign is taken off first because the limit depends on it. With `largest` 0x7FFFFFFF,
    // "2147483648" is refused but "-2147483648" is accepted.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const auto magnitude = settings::ParseWholeNumber(text, negative ? largest + 1 : largest);
    if (!magnitude) {
        return std::nullopt;
    }
    // Negating before the cast means the most negative value never has to exist as a positive
    // int64_t, where it would not fit.
    return static_cast<std::int64_t>(negative ? 0 - *magnitude : *magnitude);
}

// The limit keeps the value within a 32-bit int, so the cast loses nothing.
std::optional<int> ParseInt(std::string_view text) {
    const auto value = ParseSigned(text, 0x7FFFFFFFu);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

const char* TransportName(Transport transport) {
    return transport == Transport::Scsi ? "scsi" : "uvc";
}

// These words are also what ParseOperation compares with, so changing one makes log lines already
// in a file unreadable.
const char* OperationName(Operation operation) {
    switch (operation) {
        case Operation::Enumerate:
            return "enumerate";
        case Operation::Read:
            return "read";
        case Operation::Write:
            return "write";
        case Operation::Close:
            return "close";
    }
    return "?";
}

std::optional<Transport> ParseTransport(std::string_view text) {
    if (text == "scsi") {
        return Transport::Scsi;
    }
    if (text == "uvc") {
        return Transport::Uvc;
    }
    return std::nullopt;
}

// An operation left out of this list would still be written by FormatLogEntry but could not be
// read back.
std::optional<Operation> ParseOperation(std::string_view text) {
    for (const Operation operation :
         {Operation::Enumerate, Operation::Read, Operation::Write, Operation::Close}) {
        if (text == OperationName(operation)) {
            return operation;
        }
    }
    return std::nullopt;
}

bool IsTransfer(Operation operation) {
    return operation == Operation::Read || operation == Operation::Write;
}

// One "key=value" word of a log line into the entry; false if unreadable.
bool ApplyLogField(LogEntry& entry, std::string_view key, std::string_view value) {
    // Devices are numbered 0 and 1, and -1 stands for "unknown". Here and below, a value that
    // cannot be read still puts a fallback into the entry; that does no harm because ParseLogEntry
    // drops the entry on false.
    if (key == "device") {
        if (value == "unknown") {
            entry.device = -1;
            return true;
        }
        const auto device = settings::ParseWholeNumber(value, 1);
        entry.device = device ? static_cast<int>(*device) : -1;
        return device.has_value();
    }
    if (key == "slave" || key == "third") {
        const auto byte = settings::ParseWholeNumber(value, 0xFF);
        (key == "slave" ? entry.slave : entry.third) = static_cast<std::uint8_t>(byte.value_or(0));
        return byte.has_value();
    }
    if (key == "index") {
        const auto index = ParseU32(value);
        entry.index = index.value_or(0);
        return index.has_value();
    }
    if (key == "length") {
        const auto length = settings::ParseWholeNumber(value, 0xFFFF);
        entry.length = static_cast<std::uint16_t>(length.value_or(0));
        return length.has_value();
    }
    if (key == "result") {
        const auto result = ParseInt(value);
        entry.result = result.value_or(0);
        return result.has_value();
    }
    return false;
}

// For "device0 0x06: 00 00 0a" the key is "device0 0x06" and the value "00 00 0a". The index must
// be the read index of a known block, and the value must hold exactly as many bytes as that block.
bool ApplyRegisterLine(State& state, std::string_view key, std::string_view value) {
    const std::vector<std::string_view> keyWords = Words(key);
    if (keyWords.size() != 2 || (keyWords[0] != "device0" && keyWords[0] != "device1")) {
        return false;
    }
    const auto index = ParseU32(keyWords[1]);
    const BlockInfo* info = index ? FindBlockByReadIndex(*index) : nullptr;
    if (info == nullptr) {
        return false;
    }
    const std::vector<std::string_view> byteWords = Words(value);
    if (byteWords.size() != info->length) {
        return false;
    }
    // The bytes are gathered here first and copied only once all of them are read, so a bad one in
    // the middle leaves the block as it was, not half changed.
    std::vector<std::uint8_t> bytes;
    for (const std::string_view word : byteWords) {
        const auto byte = ParseHexByte(word);
        if (!byte) {
            return false;
        }
        bytes.push_back(*byte);
    }
    DeviceRegisters& device = state.devices[keyWords[0] == "device0" ? 0 : 1];
    std::copy(bytes.begin(), bytes.end(), device.Bytes(info->block).begin());
    return true;
}

// One "key: value" line into the state; false if it could not be read.
bool ApplyLine(State& state, std::string_view key, std::string_view value) {
    if (key == "scsi" || key == "uvc" || key == "second" || key == "vanish") {
        const auto flag = ParseYesNo(value);
        if (flag) {
            (key == "scsi"     ? state.scsi
             : key == "uvc"    ? state.uvc
             : key == "second" ? state.second
                               : state.vanish) = *flag;
        }
        return flag.has_value();
    }
    if (key == "fail_next" || key == "fail_after" || key == "open_uvc_handles") {
        const auto number = ParseU32(value);
        if (number) {
            (key == "fail_next"    ? state.failNext
             : key == "fail_after" ? state.failAfter
                                   : state.openUvcHandles) = *number;
        }
        return number.has_value();
    }
    // Takes the whole int64_t range, negative values included, unlike the unsigned 32-bit counters
    // above.
    if (key == "success_result") {
        const auto number = ParseSigned(value, 0x7FFFFFFFFFFFFFFFu);
        if (number) {
            state.successResult = *number;
        }
        return number.has_value();
    }
    if (key == "list") {
        const auto fill = ParseListFill(value);
        if (fill) {
            state.list = *fill;
        }
        return fill.has_value();
    }
    if (key == "log") {
        auto entry = ParseLogEntry(value);
        if (entry) {
            AppendLog(state, std::move(*entry));
        }
        return entry.has_value();
    }
    // Any other key is tried as a register line, which refuses whatever does not name device0 or
    // device1 and a block.
    return ApplyRegisterLine(state, key, value);
}

// A line of the text, trimmed, with its number (the first line is 1).
struct Line {
    std::size_t number;
    std::string_view text;
};

// Calls `each` for every line that is neither blank nor a comment.
template <class Each>
void ForEachLine(std::string_view text, Each each) {
    // Skipped lines are counted too: in "a\n\nb" the second call gets number 3, the line number an
    // editor shows.
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a '\n'. Then `end` is npos and `end + 1` would wrap to 0,
        // removing nothing and looping for ever, so the rest is removed by its size.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.front() != '#') {
            each(Line{number, line});
        }
    }
}

// A line's key and value, or nothing for a line without a colon.
std::optional<std::pair<std::string_view, std::string_view>> KeyAndValue(std::string_view line) {
    // Only the first colon splits; later ones stay in the value.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    return std::make_pair(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
}

}  // namespace

// The transfer fields are left out for enumerate and close. The bytes must come last in their own
// run, since they are separated by the same blanks as the fields.
std::string FormatLogEntry(const LogEntry& entry) {
    std::string line = std::string(TransportName(entry.transport)) + ' ' + OperationName(entry.operation);
    if (IsTransfer(entry.operation)) {
        line += entry.device < 0 ? std::string(" device=unknown") : " device=" + std::to_string(entry.device);
        line += " slave=" + HexNumber(entry.slave);
        line += " third=" + std::to_string(entry.third);
        line += " index=" + HexNumber(entry.index);
        line += " length=" + std::to_string(entry.length);
    }
    line += " result=" + std::to_string(entry.result);
    if (!entry.bytes.empty()) {
        line += " bytes=" + HexBytes(entry.bytes);
    }
    return line;
}

// Fields may come in any order after the first two words, and a missing one keeps LogEntry's
// default. One unreadable word rejects the whole entry.
std::optional<LogEntry> ParseLogEntry(std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    if (words.size() < 2) {
        return std::nullopt;
    }
    const auto transport = ParseTransport(words[0]);
    const auto operation = ParseOperation(words[1]);
    if (!transport || !operation) {
        return std::nullopt;
    }
    LogEntry entry;
    entry.transport = *transport;
    entry.operation = *operation;
    bool inBytes = false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::size_t equals = word.find('=');
        std::string_view byteWord = word;
        if (equals != std::string_view::npos) {
            const std::string_view key = word.substr(0, equals);
            const std::string_view value = word.substr(equals + 1);
            // "bytes=00 00 0a" arrives as three words. The first sets `inBytes` and gives 00; the
            // other two have no '=' and are taken as bytes because the flag is still set. A later
            // key=value word ends the run.
            inBytes = key == "bytes";
            if (!inBytes) {
                if (!ApplyLogField(entry, key, value)) {
                    return std::nullopt;
                }
                continue;
            }
            byteWord = value;
            // In "bytes= 00 0a" the key stands alone, and the bytes follow as words of their own.
            if (byteWord.empty()) {
                continue;
            }
        } else if (!inBytes) {
            return std::nullopt;
        }
        const auto byte = ParseHexByte(byteWord);
        if (!byte || entry.bytes.size() >= kMaxLoggedBytes) {
            return std::nullopt;
        }
        entry.bytes.push_back(*byte);
    }
    return entry;
}

// Shared by FormatState and RecordCall, so a line added to the log looks the same as one written
// with the whole state.
std::string FormatLogLine(const LogEntry& entry) {
    return "log: " + FormatLogEntry(entry) + '\n';
}

// The text is built from the state alone, so comments and unreadable settings lines in a
// hand-edited file are gone after the next save. The log must stay last: RecordCall formats
// settings with an empty log and appends the log lines to the result.
std::string FormatState(const State& state) {
    std::string text = "# Emulated QRT48-LMX7, changed by devsim and the stand-in I2C libraries.\n";
    text += std::string("scsi: ") + YesNo(state.scsi) + '\n';
    text += std::string("uvc: ") + YesNo(state.uvc) + '\n';
    text += std::string("second: ") + YesNo(state.second) + '\n';
    text += "fail_next: " + std::to_string(state.failNext) + '\n';
    text += "fail_after: " + std::to_string(state.failAfter) + '\n';
    text += "success_result: " + std::to_string(state.successResult) + '\n';
    text += std::string("vanish: ") + YesNo(state.vanish) + '\n';
    text += "open_uvc_handles: " + std::to_string(state.openUvcHandles) + '\n';
    text += std::string("list: ") + ListFillName(state.list) + '\n';
    for (std::size_t device = 0; device < state.devices.size(); ++device) {
        // Blocks are written under their read index, which is what ApplyRegisterLine looks them up
        // by.
        for (const BlockInfo& info : kBlocks) {
            text += "device" + std::to_string(device) + ' ' + HexNumber(info.readIndex) + ": " +
                    HexBytes(state.devices[device].Bytes(info.block)) + '\n';
        }
    }
    for (const LogEntry& entry : state.log) {
        text += FormatLogLine(entry);
    }
    return text;
}

// When a setting occurs twice the later line wins, while log lines add up in file order. Blank
// lines and comments are never reported as unread.
State ParseState(std::string_view text, std::vector<std::size_t>* unreadLines) {
    State state;
    ForEachLine(text, [&](const Line& line) {
        const auto keyAndValue = KeyAndValue(line.text);
        // A line without a colon counts as unread too; the test before && also guards the two
        // dereferences.
        const bool read = keyAndValue && ApplyLine(state, keyAndValue->first, keyAndValue->second);
        if (!read && unreadLines != nullptr) {
            unreadLines->push_back(line.number);
        }
    });
    return state;
}

// The log lines are views into `text`, which must outlive the result. Each is kept whole, with its
// "log:" but without its line end, and is not checked, so an unreadable one is carried along as it
// is.
SettingsAndLog ParseSettings(std::string_view text) {
    SettingsAndLog parsed;
    ForEachLine(text, [&](const Line& line) {
        const auto keyAndValue = KeyAndValue(line.text);
        if (!keyAndValue) {
            return;
        }
        if (keyAndValue->first == "log") {
            parsed.logLines.push_back(line.text);
        } else {
            ApplyLine(parsed.settings, keyAndValue->first, keyAndValue->second);
        }
    });
    return parsed;
}

}  // namespace sim
