#include "settings/JsonWithLines.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "settings/MessageForm.h"

namespace settings {
namespace {

// A character iterator that tells how far the JSON reader has read: the reader
// takes one character at a time and reports a key as soon as it has read the
// key's closing quote, so the count at that moment places the key.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, const char* start, std::size_t* read)
        : m_at(at), m_start(start), m_read(read) {}

    reference operator*() const { return *m_at; }
    CountingIterator& operator++() {
        ++m_at;
        *m_read = std::max(*m_read, static_cast<std::size_t>(m_at - m_start));
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }
    bool operator!=(const CountingIterator& other) const { return m_at != other.m_at; }

private:
    const char* m_at;
    const char* m_start;
    std::size_t* m_read;
};

// Whether the byte at `at` ends a line. Editors end lines with CR LF, LF, or
// (old Mac ones) a CR alone; each counts once.
bool EndsLine(std::string_view text, std::size_t at) {
    return text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
}

// Lines of ever later offsets of one text, counted once.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : m_text(text) {}

    std::size_t LineAt(std::size_t offset) {
        offset = std::min(offset, m_text.size());
        for (; m_offset < offset; ++m_offset) {
            if (EndsLine(m_text, m_offset)) {
                ++m_line;
            }
        }
        return m_line;
    }

private:
    std::string_view m_text;
    std::size_t m_offset = 0;
    std::size_t m_line = 1;
};

// One open object or array while the text is read.
struct Container {
    bool isObject = false;
    std::optional<JsonPath> path;  // for objects whose keys are recorded
    std::string lastKey;
    std::map<std::string, std::size_t> keyLines;  // this object's keys so far
    std::size_t elements = 0;                     // an array's elements so far
    std::string shownAs;  // how a message names it in its parent: "zz", "[0]" ("" at the top)
};

// A named path is cut short beyond this many steps: a text nested thousands
// deep must not make a message of its size.
constexpr std::size_t kMaxShownSteps = 16;

// Watches the reader's events: records the keys' lines and finds a key given
// twice. Keeps only the first such finding; the reading goes on to the end.
class KeyWatcher {
public:
    KeyWatcher(std::string_view text, const std::size_t* read) : m_lines(text), m_read(read) {}

    bool OnEvent(nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
                Open(true);
                break;
            case Event::array_start:
                Open(false);
                break;
            case Event::object_end:
            case Event::array_end:
                if (!m_open.empty()) {
                    m_open.pop_back();
                }
                break;
            case Event::key:
                if (!m_open.empty() && parsed.is_string()) {
                    Key(parsed.get_ref<const std::string&>());
                }
                break;
            case Event::value:
                CountElement();
                break;
        }
        return true;
    }

    std::map<JsonPath, std::size_t> TakeKeyLines() { return std::move(m_keyLines); }
    bool FoundTwice() const { return m_twice.has_value(); }
    JsonReadResult TakeTwice() { return std::move(*m_twice); }

private:
    // A value that starts in an array is its next element.
    void CountElement() {
        if (!m_open.empty() && !m_open.back().isObject) {
            ++m_open.back().elements;
        }
    }

    // The path of a key of the innermost object, through lists too, as a
    // message names it: "zz[0].a".
    std::string ShownPath(const std::string& key) const {
        std::string shown;
        const std::size_t steps = m_open.size() - 1;
        for (std::size_t i = 1; i < m_open.size() && i <= kMaxShownSteps; ++i) {
            const std::string& step = m_open[i].shownAs;
            shown += shown.empty() || step.front() == '[' ? step : "." + step;
        }
        const std::string last = DottedPath({key});
        if (steps > kMaxShownSteps) {
            return shown + " ... " + last;
        }
        return shown.empty() ? last : shown + "." + last;
    }

    void Open(bool isObject) {
        Container container;
        container.isObject = isObject;
        if (!m_open.empty()) {
            Container& parent = m_open.back();
            container.shownAs =
                parent.isObject ? DottedPath({parent.lastKey}) : "[" + std::to_string(parent.elements) + "]";
            CountElement();
        }
        if (isObject && m_open.empty()) {
            container.path = JsonPath{};
            m_keyLines.emplace(JsonPath{}, Line());
        } else if (isObject && m_open.back().isObject && m_open.back().path &&
                   m_open.back().path->size() < kMaxLinedDepth) {
            container.path = *m_open.back().path;
            container.path->push_back(m_open.back().lastKey);
        }
        m_open.push_back(std::move(container));
    }

    void Key(const std::string& key) {
        Container& object = m_open.back();
        object.lastKey = key;
        const std::size_t line = Line();
        const auto [earlier, first] = object.keyLines.emplace(key, line);
        JsonPath path = object.path.value_or(JsonPath{});
        path.push_back(key);
        if (object.path && path.size() <= kMaxLinedDepth) {
            m_keyLines.emplace(path, line);
        }
        if (!first && !m_twice) {
            m_twice = JsonReadResult{};
            m_twice->line = line;
            m_twice->field = ShownPath(key);
            m_twice->message = m_twice->field + " is given twice (" +
                               (earlier->second == line ? "both on line " + std::to_string(line)
                                                        : "lines " + std::to_string(earlier->second) +
                                                              " and " + std::to_string(line)) +
                               "); give each setting once";
        }
    }

    std::size_t Line() { return m_lines.LineAt(*m_read); }

    LineCounter m_lines;
    const std::size_t* m_read;
    std::vector<Container> m_open;
    std::map<JsonPath, std::size_t> m_keyLines;
    std::optional<JsonReadResult> m_twice;
};

// The reader's own words without its exception's name and position:
// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax
// error ..." becomes "syntax error ...".
std::string ReaderWords(std::string_view what) {
    if (!what.empty() && what.front() == '[') {
        const std::size_t end = what.find("] ");
        if (end != std::string_view::npos) {
            what.remove_prefix(end + 2);
        }
    }
    if (what.starts_with("parse error")) {
        const std::size_t colon = what.find(": ");
        if (colon != std::string_view::npos) {
            what.remove_prefix(colon + 2);
        }
    }
    // The words quote what was last read, which may be a broken UTF-8
    // sequence; the message must stay valid text.
    std::string words(what);
    for (char& c : words) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            c = '?';
        }
    }
    return words;
}

// Line and column (from 1) of the character at an offset.
std::pair<std::size_t, std::size_t> Position(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < offset; ++at) {
        if (EndsLine(text, at)) {
            ++line;
            lineStart = at + 1;
        }
    }
    return {line, offset - lineStart + 1};
}

// UTF-16 text, which Windows editors save as "Unicode": a byte order mark, or
// zero bytes at every other place where ASCII text would stand.
bool LooksLikeUtf16(std::string_view text) {
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        return true;
    }
    const std::size_t pairs = std::min<std::size_t>(text.size() / 2, 32);
    if (pairs == 0) {
        return false;
    }
    std::size_t evenZeros = 0;
    std::size_t oddZeros = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        evenZeros += text[2 * i] == '\0' && text[2 * i + 1] != '\0';
        oddZeros += text[2 * i + 1] == '\0' && text[2 * i] != '\0';
    }
    return evenZeros == pairs || oddZeros == pairs;
}

// What the reader must not be given: UTF-16 text, which it would misread, and
// a zero byte, at which it stops as at the end of the text, so that anything
// after one would go unchecked.
std::optional<JsonReadResult> RefusedBeforeReading(std::string_view text) {
    JsonReadResult result;
    if (LooksLikeUtf16(text)) {
        result.line = 1;
        result.column = 1;
        result.message = "it is UTF-16 (\"Unicode\") text, not UTF-8; save it again as UTF-8";
        return result;
    }
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) {
        std::tie(result.line, result.column) = Position(text, zero);
        result.message =
            "it holds a zero byte (NUL), which no text file holds: it is damaged, or not a "
            "settings file";
        return result;
    }
    return std::nullopt;
}

}  // namespace

std::string DottedPath(const JsonPath& path) {
    std::string dotted;
    for (const std::string& key : path) {
        if (!dotted.empty()) {
            dotted += '.';
        }
        bool plain = !key.empty() && key.size() <= 40;
        for (const char c : key) {
            plain = plain &&
                    ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
        }
        dotted += plain ? key : QuotedForMessage(key);
    }
    return dotted;
}

std::size_t JsonWithLines::LineOf(JsonPath path) const {
    for (;;) {
        const auto found = keyLines.find(path);
        if (found != keyLines.end()) {
            return found->second;
        }
        if (path.empty()) {
            return 0;
        }
        path.pop_back();
    }
}

JsonReadResult ReadJsonWithLines(std::string_view text) {
    if (std::optional<JsonReadResult> refused = RefusedBeforeReading(text)) {
        return std::move(*refused);
    }
    std::size_t read = 0;
    KeyWatcher watcher(text, &read);
    const CountingIterator first(text.data(), text.data(), &read);
    const CountingIterator last(text.data() + text.size(), text.data(), &read);

    JsonReadResult result;
    try {
        nlohmann::json value = nlohmann::json::parse(
            first, last,
            [&watcher](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
                return watcher.OnEvent(event, parsed);
            },
            true, false);
        if (watcher.FoundTwice()) {
            return watcher.TakeTwice();
        }
        result.json = JsonWithLines{std::move(value), watcher.TakeKeyLines()};
    } catch (const nlohmann::json::parse_error& error) {
        // The reader counts from 1 the characters it has read, the wrong one last.
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        std::tie(result.line, result.column) = Position(text, offset);
        result.message = ReaderWords(error.what());
    } catch (const nlohmann::json::exception& error) {
        // A number too large for a double: placed by how far the reader got.
        std::tie(result.line, result.column) = Position(text, read > 0 ? read - 1 : 0);
        result.message = ReaderWords(error.what());
    }
    return result;
}

}  // namespace settings
