#include "device/portable/DecoratedSignature.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace device {
namespace {

// MSVC keeps at most ten back references of each kind.
constexpr std::size_t kMaxBackReferences = 10;
// More parameters than any of the contract's functions takes: the rest of a
// longer list is not read.
constexpr std::size_t kMaxParameters = 32;

enum class Failure : std::uint8_t { None, Unreadable, TooDeep };

enum class TypeKind : std::uint8_t { Basic, Pointer, Reference, Class, Enum, Other };

// A type as far as the checks need it. A pointer or reference keeps what it
// points to one level deep.
struct Type {
    TypeKind kind = TypeKind::Other;
    // Basic: its code ("H", "_N", "X" for void). Class: its qualified name as
    // decorated, with back references resolved ("CPtrArray@@").
    std::string code;
    // Pointer and Reference:
    bool ptr64 = false;
    TypeKind pointee = TypeKind::Other;
    std::string pointeeCode;
};

Type Named(TypeKind kind, std::string code) {
    Type type;
    type.kind = kind;
    type.code = std::move(code);
    return type;
}

// Where a type stands, which decides what a digit there refers to.
enum class Position : std::uint8_t {
    Parameter,         // a function parameter: an earlier parameter's type
    TemplateArgument,  // an earlier argument of the same template
    Inner,             // within another type: no type back reference is written there
};

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {
        // The function's own name is the first name back reference.
        m_names.emplace_back("?@");
    }

    Failure Failed() const { return m_failure; }
    bool AtEnd() const { return m_text.empty(); }
    char Peek() const { return m_text.empty() ? '\0' : m_text.front(); }
    std::size_t Left() const { return m_text.size(); }

    bool Consume(std::string_view prefix) {
        if (m_text.substr(0, prefix.size()) != prefix) {
            return false;
        }
        m_text.remove_prefix(prefix.size());
        return true;
    }
    char Take() {
        const char c = Peek();
        if (!m_text.empty()) {
            m_text.remove_prefix(1);
        }
        return c;
    }

    // The parameters read so far, which a digit in a parameter's place
    // refers to.
    void SetParameterTypes(const std::vector<Type>* types) { m_parameterTypes = types; }

    std::optional<Type> ReadType(unsigned depth, Position position);

private:
    std::optional<Type> Fail(Failure failure) {
        if (m_failure == Failure::None) {
            m_failure = failure;
        }
        return std::nullopt;
    }
    std::optional<Type> ReadIndirection(unsigned depth, TypeKind kind);
    std::optional<std::string> ReadQualifiedName(unsigned depth);
    bool ReadTemplate(unsigned depth);
    bool ReadTemplateArgument(unsigned depth);
    bool ReadNumber();
    std::optional<std::string> ReadIdentifier();
    void Remember(std::string fragment) {
        for (const std::string& name : m_names) {
            if (name == fragment) {
                return;
            }
        }
        if (m_names.size() < kMaxBackReferences) {
            m_names.push_back(std::move(fragment));
        }
    }

    std::string_view m_text;
    Failure m_failure = Failure::None;
    std::vector<std::string> m_names;  // this scope's names, each as spelled with its '@'
    const std::vector<Type>* m_parameterTypes = nullptr;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<Type> Reader::ReadType(unsigned depth, Position position) {
    if (depth > kMaxTypeDepth) {
        return Fail(Failure::TooDeep);
    }
    const char c = Peek();
    if (IsDigit(c)) {
        Take();
        const std::size_t index = static_cast<std::size_t>(c - '0');
        if (position == Position::Parameter && m_parameterTypes != nullptr &&
            index < m_parameterTypes->size()) {
            return (*m_parameterTypes)[index];
        }
        if (position == Position::TemplateArgument) {
            return Type{};  // an earlier argument of the same template: nothing the checks look at
        }
        return Fail(Failure::Unreadable);
    }
    // void, the basic types ('C' signed char to 'O' long double), and the
    // extended ones ('_' and a letter: bool, __int64, wchar_t, ...).
    if (c == 'X' || (c >= 'C' && c <= 'O' && c != 'L')) {
        Take();
        return Named(TypeKind::Basic, std::string(1, c));
    }
    if (c == '_') {
        Take();
        const char extended = Take();
        if (extended < 'A' || extended > 'Z') {
            return Fail(Failure::Unreadable);
        }
        return Named(TypeKind::Basic, std::string{'_', extended});
    }
    switch (c) {
        case 'P':  // T *, T * const, T * volatile, T * const volatile
        case 'Q':
        case 'R':
        case 'S':
            Take();
            return ReadIndirection(depth, TypeKind::Pointer);
        case 'A':  // T &, T & volatile
        case 'B':
            Take();
            return ReadIndirection(depth, TypeKind::Reference);
        case '$':
            if (Consume("$$Q") || Consume("$$R")) {  // T &&
                return ReadIndirection(depth, TypeKind::Reference);
            }
            return Fail(Failure::Unreadable);
        case 'V':  // class, struct, union
        case 'U':
        case 'T': {
            Take();
            std::optional<std::string> name = ReadQualifiedName(depth);
            if (!name) {
                return std::nullopt;
            }
            return Named(TypeKind::Class, std::move(*name));
        }
        case 'W': {  // enum, with its underlying type's digit
            Take();
            if (!IsDigit(Take())) {
                return Fail(Failure::Unreadable);
            }
            std::optional<std::string> name = ReadQualifiedName(depth);
            if (!name) {
                return std::nullopt;
            }
            return Named(TypeKind::Enum, std::move(*name));
        }
        default:
            return Fail(Failure::Unreadable);
    }
}

// After 'P' (or 'A'): __ptr64 and the other pointer modifiers, the pointee's
// const and volatile, then the pointee. Pointers to functions and members
// are not read.
std::optional<Type> Reader::ReadIndirection(unsigned depth, TypeKind kind) {
    Type type;
    type.kind = kind;
    for (;;) {
        if (Consume("E")) {
            type.ptr64 = true;
        } else if (!Consume("F") && !Consume("I")) {  // __unaligned, __restrict
            break;
        }
    }
    const char cv = Take();
    if (cv < 'A' || cv > 'D') {
        return Fail(Failure::Unreadable);
    }
    std::optional<Type> pointee = ReadType(depth + 1, Position::Inner);
    if (!pointee) {
        return std::nullopt;
    }
    type.pointee = pointee->kind;
    type.pointeeCode = std::move(pointee->code);
    return type;
}

std::optional<std::string> Reader::ReadIdentifier() {
    const std::size_t end = m_text.find('@');
    if (end == 0 || end == std::string_view::npos) {
        Fail(Failure::Unreadable);
        return std::nullopt;
    }
    std::string identifier(m_text.substr(0, end + 1));
    m_text.remove_prefix(end + 1);
    return identifier;
}

// A name's fragments, innermost first, each ended by '@', then a closing
// '@'. A fragment is an identifier, a digit that repeats an earlier one, or a
// template with its arguments, which are `depth` + 1 types deep.
std::optional<std::string> Reader::ReadQualifiedName(unsigned depth) {
    std::string name;
    for (;;) {
        const char c = Peek();
        if (c == '@') {
            Take();
            return name + '@';
        }
        if (IsDigit(c)) {
            Take();
            const std::size_t index = static_cast<std::size_t>(c - '0');
            if (index >= m_names.size()) {
                Fail(Failure::Unreadable);
                return std::nullopt;
            }
            name += m_names[index];
            continue;
        }
        if (m_text.substr(0, 2) == "?$") {
            const std::string_view start = m_text;
            if (!ReadTemplate(depth)) {
                return std::nullopt;
            }
            std::string fragment(start.substr(0, start.size() - m_text.size()));
            name += fragment;
            Remember(std::move(fragment));
            continue;
        }
        if (c == '?') {  // an anonymous namespace, "?A0x...@"
            Take();
            std::optional<std::string> identifier = ReadIdentifier();
            if (!identifier) {
                return std::nullopt;
            }
            name += '?' + *identifier;
            continue;
        }
        std::optional<std::string> identifier = ReadIdentifier();
        if (!identifier) {
            return std::nullopt;
        }
        name += *identifier;
        Remember(std::move(*identifier));
    }
}

// "?$NAME@ARGUMENTS@": a template's name and its arguments, which have back
// references of their own.
bool Reader::ReadTemplate(unsigned depth) {
    Consume("?$");
    std::optional<std::string> templateName = ReadIdentifier();
    if (!templateName) {
        return false;
    }
    std::vector<std::string> outerNames = std::exchange(m_names, {std::move(*templateName)});
    const std::vector<Type>* outerTypes = std::exchange(m_parameterTypes, nullptr);
    bool read = true;
    while (!Consume("@")) {
        if (AtEnd()) {
            Fail(Failure::Unreadable);
        }
        if (AtEnd() || !ReadTemplateArgument(depth)) {
            read = false;
            break;
        }
    }
    m_names = std::move(outerNames);
    m_parameterTypes = outerTypes;
    return read;
}

bool Reader::ReadTemplateArgument(unsigned depth) {
    if (Consume("$0")) {  // an integer
        return ReadNumber();
    }
    if (Consume("$$V") || Consume("$$Z")) {  // an empty pack, a pack's end
        return true;
    }
    if (Peek() == '$') {
        Fail(Failure::Unreadable);
        return false;
    }
    return ReadType(depth + 1, Position::TemplateArgument).has_value();
}

// An encoded integer: '?' for a negative one, then a digit for 1 to 10, or
// hexadecimal digits written 'A' to 'P' and ended by '@'.
bool Reader::ReadNumber() {
    Consume("?");
    if (IsDigit(Peek())) {
        Take();
        return true;
    }
    bool any = false;
    while (Peek() >= 'A' && Peek() <= 'P') {
        Take();
        any = true;
    }
    if (!any || !Consume("@")) {
        Fail(Failure::Unreadable);
        return false;
    }
    return true;
}

// ---- The contract ----------------------------------------------------------

bool IsOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    for (const std::string_view candidate : codes) {
        if (code == candidate) {
            return true;
        }
    }
    return false;
}

bool IsBasic(const Type& type, std::initializer_list<std::string_view> codes) {
    return type.kind == TypeKind::Basic && IsOneOf(type.code, codes);
}

// Integer types of each size: the extended "__int8" ('_D') to "__int32"
// ('_I') forms beside the usual ones.
const std::initializer_list<std::string_view> kByteCodes = {"C", "D", "E", "_D", "_E"};
const std::initializer_list<std::string_view> k16BitCodes = {"F", "G", "_F", "_G"};
const std::initializer_list<std::string_view> k32BitCodes = {"H", "I", "J", "K", "_H", "_I"};
const std::initializer_list<std::string_view> k64BitCodes = {"_J", "_K"};

std::string PointerWidthMismatch(const Type& type, unsigned pointerWidth) {
    if (type.kind != TypeKind::Pointer && type.kind != TypeKind::Reference) {
        return {};
    }
    if (pointerWidth == 8 && !type.ptr64) {
        return "is a 32-bit pointer, where this build passes 64-bit ones";
    }
    if (pointerWidth == 4 && type.ptr64) {
        return "is a 64-bit pointer, where this build passes 32-bit ones";
    }
    return {};
}

// The class names a list parameter may name, as decorated for the pointer
// width: MFC's CPtrArray and std::vector<void *> with its allocator, each a
// class or a struct.
bool IsPtrArrayName(std::string_view name) {
    return name == "CPtrArray@@";
}

bool IsVectorName(std::string_view name, unsigned pointerWidth) {
    const std::string voidPointer = pointerWidth == 8 ? "PEAX" : "PAX";
    for (const char key : {'V', 'U'}) {
        if (name == "?$vector@" + voidPointer + key + "?$allocator@" + voidPointer + "@std@@@std@@") {
            return true;
        }
    }
    return false;
}

struct ParameterRule {
    const char* name;         // "the handle"
    const char* requirement;  // after "must be "
};

struct Verdict {
    bool fits = false;
    std::string why;  // when it does not
};

Verdict Fits() {
    return {true, {}};
}
Verdict DoesNotFit(std::string why) {
    return {false, std::move(why)};
}

Verdict CheckHandle(const Type& type, unsigned pointerWidth) {
    if (type.kind == TypeKind::Pointer) {
        return Fits();
    }
    return IsBasic(type, pointerWidth == 8 ? k64BitCodes : k32BitCodes) ? Fits() : DoesNotFit({});
}

Verdict CheckBuffer(const Type& type) {
    return type.kind == TypeKind::Pointer && type.pointee == TypeKind::Basic &&
                   (IsOneOf(type.pointeeCode, kByteCodes) || type.pointeeCode == "X")
               ? Fits()
               : DoesNotFit({});
}

Verdict CheckList(const Type& type, unsigned pointerWidth, ListLayouts& layouts) {
    if (type.kind != TypeKind::Pointer && type.kind != TypeKind::Reference) {
        return DoesNotFit({});
    }
    if (type.pointee == TypeKind::Class && IsPtrArrayName(type.pointeeCode)) {
        layouts = ListLayouts::Only(ListLayout::PtrArray);
        return Fits();
    }
    if (type.pointee == TypeKind::Class && IsVectorName(type.pointeeCode, pointerWidth)) {
        layouts = ListLayouts::Only(ListLayout::Vector).With(ListLayout::DebugVector);
        return Fits();
    }
    if (type.kind == TypeKind::Pointer && type.pointee == TypeKind::Basic && type.pointeeCode == "X") {
        layouts = ListLayouts::All();  // void *: the bytes decide
        return Fits();
    }
    if (type.pointee == TypeKind::Class) {
        return DoesNotFit("a list of another type: the tool reads only a CPtrArray or a std::vector<void *>");
    }
    return DoesNotFit({});
}

Verdict CheckIdText(const Type& type, IdTexts& texts) {
    const bool classType = type.kind == TypeKind::Class ||
                           ((type.kind == TypeKind::Pointer || type.kind == TypeKind::Reference) &&
                            type.pointee == TypeKind::Class);
    if (classType) {
        return DoesNotFit(
            "a class (such as CString or std::string), which the tool cannot make for the library's runtime");
    }
    if (type.kind == TypeKind::Pointer && type.pointee == TypeKind::Basic) {
        if (IsOneOf(type.pointeeCode, {"C", "D", "E"})) {
            texts = IdTexts::Narrow;
            return Fits();
        }
        if (IsOneOf(type.pointeeCode, {"_W", "G"})) {  // wchar_t, or unsigned short from older compilers
            texts = IdTexts::Wide;
            return Fits();
        }
    }
    return DoesNotFit({});
}

const ParameterRule kTransferRules[] = {
    {"the handle", nullptr},  // by the pointer width
    {"the slave address", "unsigned char, char or signed char"},
    {"the third argument", "unsigned char, char or signed char"},
    {"the register index", "unsigned int, int, unsigned long or long"},
    {"the length", "unsigned short or short"},
    {"the buffer", "unsigned char *, char * or void *"},
};
constexpr ParameterRule kListRule{
    "the handle list", "a reference or pointer to a CPtrArray or a std::vector<void *>, or a void *"};
constexpr ParameterRule kVendorIdRule{"the vendor ID", "a char or wchar_t text pointer"};
constexpr ParameterRule kProductIdRule{"the product ID", "a char or wchar_t text pointer"};

std::string HandleRequirement(unsigned pointerWidth) {
    return pointerWidth == 8 ? "a data pointer or a 64-bit integer" : "a data pointer or a 32-bit integer";
}

// Checks each parameter in turn; the first that does not fit gives the reason.
std::string CheckParameters(const std::vector<Type>& parameters, Role role, unsigned pointerWidth,
                            CallShape& call) {
    IdTexts texts[2] = {IdTexts::Narrow, IdTexts::Narrow};
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Type& type = parameters[i];
        ParameterRule rule{};
        std::string requirement;
        Verdict verdict;
        if (role == Role::Transfer) {
            rule = kTransferRules[i];
            requirement = rule.requirement != nullptr ? rule.requirement : HandleRequirement(pointerWidth);
            switch (i) {
                case 0:
                    verdict = CheckHandle(type, pointerWidth);
                    break;
                case 1:
                case 2:
                    verdict = IsBasic(type, kByteCodes) ? Fits() : DoesNotFit({});
                    break;
                case 3:
                    verdict = IsBasic(type, k32BitCodes) ? Fits() : DoesNotFit({});
                    break;
                case 4:
                    verdict = IsBasic(type, k16BitCodes) ? Fits() : DoesNotFit({});
                    break;
                default:
                    verdict = CheckBuffer(type);
                    break;
            }
        } else if (i == 0) {
            rule = kListRule;
            requirement = rule.requirement;
            verdict = CheckList(type, pointerWidth, call.listLayouts);
        } else {
            rule = i == 1 ? kVendorIdRule : kProductIdRule;
            requirement = rule.requirement;
            verdict = CheckIdText(type, texts[i - 1]);
        }
        const std::string prefix = "parameter " + std::to_string(i + 1) + ", " + rule.name + ", ";
        if (!verdict.fits) {
            return prefix + (verdict.why.empty() ? "must be " + requirement : "is " + verdict.why);
        }
        if (const std::string width = PointerWidthMismatch(type, pointerWidth); !width.empty()) {
            return prefix + width;
        }
    }
    if (role == Role::UvcSearch) {
        if (texts[0] != texts[1]) {
            return "its vendor and product IDs are texts of different kinds (char and wchar_t)";
        }
        call.idTexts = texts[0];
    }
    return {};
}

std::optional<ReturnType> TransferReturn(const Type& type) {
    return type.kind == TypeKind::Basic ? TransferReturnType(type.code) : std::nullopt;
}

// A list function's result is not used, but a class returned by value
// adds a hidden first argument, and a floating-point one is left on the x87
// stack: either changes the call.
bool ListFunctionReturnFits(const Type& type, bool classByValue) {
    if (classByValue || type.kind == TypeKind::Class || type.kind == TypeKind::Other) {
        return false;
    }
    return type.kind != TypeKind::Basic || !IsOneOf(type.code, {"M", "N", "O"});
}

const char* ConventionName(char code) {
    switch (code) {
        case 'C':
        case 'D':
            return "__pascal";
        case 'E':
        case 'F':
            return "__thiscall";
        case 'I':
        case 'J':
            return "__fastcall";
        case 'M':
        case 'N':
            return "__clrcall";
        case 'Q':
            return "__vectorcall";
        default:
            return "of a calling convention the tool does not know";
    }
}

constexpr char kUnreadable[] = "the tool cannot read its decorated name";

SignatureCheck Refused(std::string why) {
    return {std::nullopt, std::move(why)};
}

}  // namespace

unsigned ParameterCount(Role role) {
    switch (role) {
        case Role::ScsiSearch:
        case Role::UvcClose:
            return 1;
        case Role::UvcSearch:
            return 3;
        case Role::Transfer:
            return 6;
    }
    return 0;
}

SignatureCheck CheckSignature(std::string_view signature, Role role, unsigned pointerWidth) {
    Reader reader(signature);
    if (!reader.Consume("Y")) {
        return Refused("it is not a function outside any class or namespace");
    }
    const char convention = reader.Take();
    if (convention != 'A' && convention != 'B' && convention != 'G' && convention != 'H') {
        return Refused(std::string("it is ") + ConventionName(convention) +
                       ": the tool calls only __cdecl and __stdcall functions");
    }

    // The return type; a class returned by value is marked "?A" (or with
    // its const and volatile, "?B" to "?D").
    const bool classByValue = reader.Consume("?");
    if (classByValue) {
        const char cv = reader.Take();
        if (cv < 'A' || cv > 'D') {
            return Refused(kUnreadable);
        }
    }
    const std::optional<Type> returned = reader.ReadType(1, Position::Inner);

    std::vector<Type> parameters;
    // The parameters written in more than one character, which a later one
    // may repeat by its digit.
    std::vector<Type> repeatable;
    bool variadic = false;
    if (returned && !reader.Consume("X")) {
        reader.SetParameterTypes(&repeatable);
        while (parameters.size() <= kMaxParameters) {
            if (reader.Consume("@")) {
                break;
            }
            if (reader.Consume("Z")) {  // "...": the list ends with it
                variadic = true;
                break;
            }
            const std::size_t before = reader.Left();
            std::optional<Type> type = reader.ReadType(1, Position::Parameter);
            if (!type) {
                break;
            }
            if (before - reader.Left() > 1 && repeatable.size() < kMaxBackReferences) {
                repeatable.push_back(*type);
            }
            parameters.push_back(std::move(*type));
        }
        reader.SetParameterTypes(nullptr);
    }
    if (reader.Failed() == Failure::TooDeep) {
        return Refused("its decorated name nests types deeper than the tool reads (" +
                       std::to_string(kMaxTypeDepth) + " levels)");
    }
    if (!returned || reader.Failed() != Failure::None || !reader.Consume("Z") || !reader.AtEnd()) {
        return Refused(kUnreadable);
    }

    if (variadic) {
        return Refused("it takes a variable argument list");
    }
    const unsigned expected = ParameterCount(role);
    if (parameters.size() != expected) {
        return Refused("it takes " + std::to_string(parameters.size()) + " parameters; the tool passes " +
                       std::to_string(expected));
    }
    CallShape call;
    if (std::string why = CheckParameters(parameters, role, pointerWidth, call); !why.empty()) {
        return Refused(std::move(why));
    }
    if (role == Role::Transfer) {
        const std::optional<ReturnType> type = classByValue ? std::nullopt : TransferReturn(*returned);
        if (!type) {
            return Refused("its return type must be an integer type, bool or void");
        }
        call.returns = *type;
    } else if (!ListFunctionReturnFits(*returned, classByValue)) {
        return Refused("its return type must be void, an integer, bool, an enum or a pointer");
    }
    return {call, {}};
}

}  // namespace device
