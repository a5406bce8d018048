#include "stores/text_buffer.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <utility>

#include "platform/c_locale_format.h"
#include "platform/code_page.h"
#include "platform/resources.h"

namespace zov {

namespace {
// The text of every buffer without a block.
char gEmptyText[1] = {'\0'};

constexpr int32_t kMinimumBlock = 256;
constexpr int32_t kGrowthSlack = 64;
// Resource strings are loaded in steps of this many characters.
constexpr int32_t kResourceStep = 256;
constexpr int32_t kMaxResourceText = 65536;

// The classic space class; a byte of 0x80 or above never counts.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int32_t Len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

// True when the character of `length` bytes at `p` is one of the characters
// of `set`.
bool CharInSet(CodePage* codePage, const char* p, int length, const char* set) {
    for (const char* q = set; *q; q = codePage->Next(q)) {
        if (codePage->CharLength(q) == length && std::memcmp(p, q, static_cast<size_t>(length)) == 0)
            return true;
    }
    return false;
}
}  // namespace

// ---- construction ----

TextBuffer::TextBuffer(const Platform& platform)
    : platform_(&platform), capacity(0), text(gEmptyText), block(nullptr), resourceModule(nullptr) {
    Reserve(kMinimumBlock);
}

TextBuffer::TextBuffer(const Platform& platform, const char* s)
    : platform_(&platform), capacity(0), text(gEmptyText), block(nullptr), resourceModule(nullptr) {
    SetText(s);
}

TextBuffer::TextBuffer(const TextBuffer& other)
    : platform_(other.platform_), capacity(0), text(gEmptyText), block(nullptr), resourceModule(nullptr) {
    SetTextFrom(other);
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : platform_(other.platform_),
      capacity(other.capacity),
      text(other.text),
      block(other.block),
      resourceModule(other.resourceModule) {
    other.ToNoBlock();
}

TextBuffer::TextBuffer(const Platform& platform, int bytes)
    : platform_(&platform), capacity(0), text(gEmptyText), block(nullptr), resourceModule(nullptr) {
    AllocateBlock(bytes);
}

TextBuffer& TextBuffer::operator=(const TextBuffer& other) { return AssignBuffer(other); }

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
    if (&other != this) {
        // A block goes back to the memory it came from: the platform
        // travels with it.
        std::swap(platform_, other.platform_);
        std::swap(capacity, other.capacity);
        std::swap(text, other.text);
        std::swap(block, other.block);
    }
    return *this;
}

TextBuffer::~TextBuffer() { Wipe(1); }

void TextBuffer::ToNoBlock() {
    capacity = 0;
    text = gEmptyText;
    block = nullptr;
}

bool TextBuffer::Owns(const char* p) const {
    return block && p >= text && p < text + capacity;
}

// ---- storage ----

int32_t TextBuffer::ResizeTo(int32_t n) {
    MemoryBlocks* memory = platform_->memory;
    memory->Unlock(block);
    MemoryHandle resized = memory->Resize(block, static_cast<size_t>(n));
    if (!resized) {
        // The old block is untouched; take it back.
        char* again = static_cast<char*>(memory->Lock(block));
        if (again) {
            text = again;
            return kMemErrAllocate;
        }
        memory->Free(block);
        ToNoBlock();
        return kMemErrLock;
    }
    char* address = static_cast<char*>(memory->Lock(resized));
    if (!address) {
        // A block whose address cannot be had is of no use: give it back
        // rather than keep a text pointer into memory that may have moved.
        memory->Free(resized);
        ToNoBlock();
        return kMemErrLock;
    }
    block = resized;
    text = address;
    capacity = n;
    return 0;
}

int32_t TextBuffer::Reserve(int32_t n) {
    if (capacity >= n) return 0;
    if (!block) return AllocateBlock(n);
    if (n > INT32_MAX - kGrowthSlack) return kMemErrAllocate;
    return ResizeTo(n + kGrowthSlack);
}

int32_t TextBuffer::AllocateBlock(int32_t n) {
    const int32_t size = n > kMinimumBlock ? n : kMinimumBlock;
    MemoryBlocks* memory = platform_->memory;
    MemoryHandle fresh = memory->Allocate(static_cast<size_t>(size));
    if (!fresh) return kMemErrAllocate;
    char* address = static_cast<char*>(memory->Lock(fresh));
    if (!address) {
        memory->Free(fresh);
        return kMemErrLock;
    }
    Wipe(1);
    block = fresh;
    text = address;
    capacity = size;
    return 0;
}

int32_t TextBuffer::SetText(const char* s) {
    if (!s || !*s) {
        if (block) text[0] = '\0';
        return 0;
    }
    const int32_t length = Len(s);
    if (capacity < length + 1) {
        // A text inside the block always fits it, so s cannot move here.
        const int32_t result = Reserve(length + 256);
        if (result != 0) return result;
    }
    std::memmove(text, s, static_cast<size_t>(length) + 1);
    return 0;
}

int32_t TextBuffer::SetTextFrom(const TextBuffer& other) { return SetText(other.text); }

int32_t TextBuffer::CopyFrom(const TextBuffer& other) { return SetTextFrom(other); }

int32_t TextBuffer::Wipe(int32_t release) {
    if (!block) return 0;
    if (release) {
        MemoryBlocks* memory = platform_->memory;
        memory->Unlock(block);
        memory->Free(block);
        ToNoBlock();
    } else {
        std::memset(text, 0, static_cast<size_t>(capacity));
    }
    return 0;
}

int32_t TextBuffer::ResizeBlock(int32_t n) {
    if (!block || n < 1) return kMemErrAllocate;
    const int32_t result = ResizeTo(n);
    if (result != 0) return result;
    // A block cut inside the text keeps it terminated.
    if (!std::memchr(text, '\0', static_cast<size_t>(n))) text[n - 1] = '\0';
    return n;
}

int32_t TextBuffer::AppendText(const char* s) {
    if (!s || !*s) return 0;
    // s may be part of this text; the growth may move the block.
    const bool own = Owns(s);
    const ptrdiff_t offset = own ? s - text : 0;
    const int32_t length = Len(s);
    const int32_t start = Length();
    const int32_t result = Reserve(start + length + 2);
    if (result != 0) return result;
    if (own) s = text + offset;
    std::memmove(text + start, s, static_cast<size_t>(length));
    text[start + length] = '\0';
    return 0;
}

int32_t TextBuffer::SetJoined(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    const int32_t lengthA = Len(a);
    const int32_t lengthB = Len(b);
    if (lengthA == 0 && lengthB == 0) return 0;
    // Join into a separate area first: either part may be this very text.
    char* joined = new (std::nothrow) char[static_cast<size_t>(lengthA) + static_cast<size_t>(lengthB) + 1];
    if (!joined) return kMemErrAllocate;
    std::memcpy(joined, a, static_cast<size_t>(lengthA));
    std::memcpy(joined + lengthA, b, static_cast<size_t>(lengthB) + 1);
    int32_t result = Reserve(lengthA + lengthB + 2);
    if (result == 0) std::memcpy(text, joined, static_cast<size_t>(lengthA + lengthB) + 1);
    delete[] joined;
    return result;
}

int32_t TextBuffer::EstimateFormat(const char* format, va_list args) const {
    if (!format) return 0;
    va_list walk;
    va_copy(walk, args);
    CodePage* codePage = platform_->codePage;
    int32_t estimate = 0;
    const char* p = format;
    bool known = true;
    while (*p && known) {
        if (*p != '%') {
            const int length = codePage->CharLength(p);
            estimate += length;
            p += length;
            continue;
        }
        if (p[1] == '%') {
            estimate += 1;
            p += 2;
            continue;
        }
        ++p;
        int32_t item = 0;
        int32_t width = 0;
        bool widthGiven = false;
        for (;; ++p) {
            if (*p == '#') estimate += 2;
            else if (*p == '*') {
                width = va_arg(walk, int);
                widthGiven = true;
            } else if (*p != '-' && *p != '+' && *p != '0' && *p != ' ') break;
        }
        if (!widthGiven) {
            for (; *p >= '0' && *p <= '9'; ++p)
                if (width < 100000) width = width * 10 + (*p - '0');
        } else {
            while (*p >= '0' && *p <= '9') ++p;
        }
        int32_t precision = 0;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = va_arg(walk, int);
                ++p;
            } else {
                for (; *p >= '0' && *p <= '9'; ++p)
                    if (precision < 100000) precision = precision * 10 + (*p - '0');
            }
        }
        int wide = 0;  // count of 'l'
        bool longDouble = false;
        for (;; ++p) {
            if (*p == 'h') wide = -1;
            else if (*p == 'l') ++wide;
            else if (*p == 'L') longDouble = true;
            else if (*p != 'F' && *p != 'N') break;
        }
        const char type = *p;
        if (type == '\0') break;
        ++p;
        switch (type) {
        case 'c':
        case 'C':
            (void)va_arg(walk, int);
            item += 2;
            break;
        case 's':
        case 'S':
            if (wide > 0) {
                const wchar_t* s = va_arg(walk, const wchar_t*);
                item += s ? static_cast<int32_t>(std::wcslen(s)) : 0;
            } else {
                const char* s = va_arg(walk, const char*);
                item += s ? Len(s) : 0;
            }
            if (item < 1) item = 1;
            break;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (wide >= 2) (void)va_arg(walk, long long);
            else if (wide == 1) (void)va_arg(walk, long);
            else (void)va_arg(walk, int);
            item = width + precision > 32 ? width + precision : 32;
            break;
        case 'p':
            (void)va_arg(walk, void*);
            item = width + precision > 32 ? width + precision : 32;
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'G':
            if (longDouble) (void)va_arg(walk, long double);
            else (void)va_arg(walk, double);
            item = width + precision > 128 ? width + precision : 128;
            break;
        case 'n':
            (void)va_arg(walk, void*);
            item = 0;
            break;
        default:
            // The arguments of the rest cannot be walked safely without
            // knowing this one's size.
            known = false;
            item = 0;
            break;
        }
        if (type == 'c' || type == 'C' || type == 's' || type == 'S') {
            if (item < width) item = width;
            if (precision != 0 && item > precision) item = precision;
        }
        estimate += item;
    }
    va_end(walk);
    return estimate;
}

int32_t TextBuffer::FormatArgs(const char* format, va_list args) {
    if (!format) return Length();
    va_list measure;
    va_copy(measure, args);
    const int needed = FormatCArgs(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0) return Length();
    // Formatted apart first: the arguments may point into this text, which
    // the growth may move.
    char* formatted = new (std::nothrow) char[static_cast<size_t>(needed) + 1];
    if (!formatted) return Length();
    va_list write;
    va_copy(write, args);
    FormatCArgs(formatted, static_cast<size_t>(needed) + 1, format, write);
    va_end(write);
    va_list estimateArgs;
    va_copy(estimateArgs, args);
    Reserve(EstimateFormat(format, estimateArgs));
    va_end(estimateArgs);
    if (capacity < needed + 1) Reserve(needed + 1);
    if (block) {
        const int32_t fits = needed < capacity ? needed : capacity - 1;
        std::memcpy(text, formatted, static_cast<size_t>(fits));
        text[fits] = '\0';
    }
    delete[] formatted;
    Compact(-1);
    return Length();
}

int32_t TextBuffer::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = FormatArgs(format, args);
    va_end(args);
    return result;
}

int32_t TextBuffer::Length() const { return text ? Len(text) : 0; }
int32_t TextBuffer::TextLength() const { return Length(); }

char TextBuffer::CharAt(int32_t i) const {
    if (i >= Length()) return '\0';
    CodePage* codePage = platform_->codePage;
    const char* p = text;
    for (int32_t k = 0; k < i && *p; ++k) p = codePage->Next(p);
    return *p;
}

char TextBuffer::CharAtIndex(int32_t i) const { return CharAt(i); }

int32_t TextBuffer::SetCharAt(int32_t i, char ch) {
    if (i >= Length() || !block) return 0;
    CodePage* codePage = platform_->codePage;
    char* p = text;
    for (int32_t k = 0; k < i && *p; ++k) p = const_cast<char*>(codePage->Next(p));
    if (*p) *p = ch;
    return 0;
}

int32_t TextBuffer::WholeChars(int32_t start, int32_t count) const {
    CodePage* codePage = platform_->codePage;
    int32_t taken = 0;
    const char* p = text + start;
    while (taken < count && p[taken] != '\0') {
        const int32_t step = codePage->CharLength(p + taken);
        if (taken + step > count) break;
        taken += step;
    }
    return taken;
}

TextBuffer TextBuffer::FromBytes(const char* bytes, int32_t count) const {
    TextBuffer result(*platform_, static_cast<const char*>(nullptr));
    if (count > 0 && result.Reserve(count + 1) == 0) {
        std::memcpy(result.text, bytes, static_cast<size_t>(count));
        result.text[count] = '\0';
    }
    return result;
}

TextBuffer TextBuffer::Slice(int32_t start, int32_t count) const {
    const int32_t length = TextLength();
    if (start < 0) start = 0;
    if (start > length) start = length;
    if (count == -1 || count > length - start) count = length - start;
    if (count < 0) count = 0;
    return FromBytes(text + start, WholeChars(start, count));
}

void* TextBuffer::ResourceModule() const { return resourceModule; }
void TextBuffer::SetResourceModule(void* module) { resourceModule = module; }
int32_t TextBuffer::CountBytes() const { return Length(); }

char* TextBuffer::WritableBuffer(int32_t n) {
    if (n > 0) Reserve(n);
    return text;
}

void TextBuffer::Compact(int32_t n) {
    const int32_t length = Length();
    if (block && length + kGrowthSlack < capacity) ResizeBlock(length + kGrowthSlack);
    if (n != -1 && n < Length()) SetCharAt(n, '\0');
}

char* TextBuffer::SetByteLength(int32_t n) {
    if (Length() == 0) {
        Reserve(n);
    } else if (n == -1) {
        if (Length() + kGrowthSlack < capacity) ResizeBlock(Length() + kGrowthSlack);
    } else if (n >= capacity) {
        Reserve(n);
    } else if (n >= 0) {
        if (n + kGrowthSlack < capacity) ResizeBlock(n + kGrowthSlack);
        text[n] = '\0';
    }
    return text;
}

void TextBuffer::NoOperation() {}

TextBuffer TextBuffer::LeftPart(int32_t count) const {
    if (Length() == 0 || count <= 0) return FromBytes(text, 0);
    const int32_t length = Length();
    return FromBytes(text, WholeChars(0, count < length ? count : length));
}

TextBuffer TextBuffer::RightPart(int32_t count) const {
    const int32_t length = Length();
    if (length == 0 || count <= 0) return FromBytes(text, 0);
    const int32_t taken = count < length ? count : length;
    return FromBytes(text + length - taken, taken);
}

TextBuffer& TextBuffer::AssignChar(char ch) {
    const char one[2] = {ch, '\0'};
    SetText(one);
    return *this;
}

TextBuffer& TextBuffer::AssignBuffer(const TextBuffer& other) {
    if (other.text != text) SetTextFrom(other);
    return *this;
}

TextBuffer& TextBuffer::AssignText(const char* s) {
    if (!s || !*s) Wipe(0);
    else if (s != text) SetText(s);
    return *this;
}

TextBuffer& TextBuffer::AppendChar(char ch) {
    const char one[2] = {ch, '\0'};
    AppendText(one);
    return *this;
}

TextBuffer& TextBuffer::AppendString(const char* s) {
    if (s && *s) AppendText(s);
    return *this;
}

TextBuffer& TextBuffer::AppendBuffer(const TextBuffer& other) {
    AppendText(other.text);
    return *this;
}

int32_t TextBuffer::CompareBuffer(const TextBuffer& other) const {
    return platform_->codePage->Compare(text, other.text);
}

int32_t TextBuffer::CompareText(const char* s) const { return platform_->codePage->Compare(text, s); }

int32_t TextBuffer::CompareTextNoCase(const char* s) const {
    return platform_->codePage->CompareNoCase(text, s);
}

int32_t TextBuffer::LeadingRun(const char* set, bool inSet) const {
    if (!set) set = "";
    CodePage* codePage = platform_->codePage;
    const char* p = text;
    while (*p) {
        const int length = codePage->CharLength(p);
        if (CharInSet(codePage, p, length, set) != inSet) break;
        p += length;
    }
    return static_cast<int32_t>(p - text);
}

TextBuffer TextBuffer::LeadingRunOf(const char* set) const { return LeftPart(LeadingRun(set, true)); }

TextBuffer TextBuffer::LeadingRunNotOf(const char* set) const { return LeftPart(LeadingRun(set, false)); }

void TextBuffer::ToUpper() {
    if (block) platform_->codePage->ToUpper(text);
}

void TextBuffer::ToLower() {
    if (block) platform_->codePage->ToLower(text);
}

void TextBuffer::Reverse() {
    if (!block) return;
    // Swap the bytes of each double-byte character first, so that reversing
    // every byte leaves them in their order again.
    CodePage* codePage = platform_->codePage;
    for (char* p = text; *p;) {
        const int length = codePage->CharLength(p);
        if (length == 2) std::swap(p[0], p[1]);
        p += length;
    }
    for (int32_t i = 0, j = Length() - 1; i < j; ++i, --j) std::swap(text[i], text[j]);
}

namespace {
// Writes a NUL at the start of the trailing run of characters that `inRun`
// accepts (by their first byte).
template <typename Accepts>
void CutTrailingRun(CodePage* codePage, char* text, Accepts inRun) {
    char* runStart = nullptr;
    for (char* p = text; *p;) {
        if (inRun(*p)) {
            if (!runStart) runStart = p;
        } else {
            runStart = nullptr;
        }
        p += codePage->CharLength(p);
    }
    if (runStart) *runStart = '\0';
}

// Moves the text after its leading run of characters that `inRun` accepts
// to the start.
template <typename Accepts>
void CutLeadingRun(CodePage* codePage, char* text, Accepts inRun) {
    char* p = text;
    while (*p && inRun(*p)) p += codePage->CharLength(p);
    if (p != text) std::memmove(text, p, std::strlen(p) + 1);
}
}  // namespace

void TextBuffer::TrimTrailingSpace() {
    if (block) CutTrailingRun(platform_->codePage, text, IsSpace);
}

void TextBuffer::TrimTrailingChar(char ch) {
    if (block && ch) CutTrailingRun(platform_->codePage, text, [ch](char c) { return c == ch; });
}

void TextBuffer::TrimTrailingSet(const char* set) {
    if (block && set && *set) CutTrailingRun(platform_->codePage, text, [set](char c) { return std::strchr(set, c) != nullptr; });
}

void TextBuffer::TrimLeadingSet(const char* set) {
    if (block && set && *set) CutLeadingRun(platform_->codePage, text, [set](char c) { return std::strchr(set, c) != nullptr; });
}

void TextBuffer::TrimLeadingChar(char ch) {
    if (!block || !ch) return;
    // Bytes, not characters: a run of ch is a run of single bytes.
    char* p = text;
    while (*p == ch) ++p;
    if (p != text) std::memmove(text, p, std::strlen(p) + 1);
}

void TextBuffer::TrimLeadingSpace() {
    if (block) CutLeadingRun(platform_->codePage, text, IsSpace);
}

TextBuffer TextBuffer::SplitFirstWord() {
    if (Length() == 0 || IsSpace(text[0])) return FromBytes(text, 0);
    CodePage* codePage = platform_->codePage;
    const char* p = text;
    while (*p && !IsSpace(*p)) p += codePage->CharLength(p);
    if (!*p) return FromBytes(text, 0);
    const int32_t cut = static_cast<int32_t>(p - text);
    TextBuffer rest = FromBytes(p, Length() - cut);
    rest.TrimLeadingSpace();
    SetByteLength(cut);
    return rest;
}

int32_t TextBuffer::FindText(const char* s) const {
    if (!s || !*s || Length() == 0) return -1;
    CodePage* codePage = platform_->codePage;
    const size_t length = std::strlen(s);
    // Only at character boundaries: a trail byte starts no match.
    for (const char* p = text; *p; p = codePage->Next(p))
        if (std::strncmp(p, s, length) == 0) return static_cast<int32_t>(p - text);
    return -1;
}

int32_t TextBuffer::FindChar(char ch) const {
    if (Length() == 0 || !ch) return -1;
    CodePage* codePage = platform_->codePage;
    for (const char* p = text; *p; p = codePage->Next(p))
        if (*p == ch) return static_cast<int32_t>(p - text);
    return -1;
}

int32_t TextBuffer::FindBuffer(const TextBuffer& other) const {
    if (other.Length() == 0) return -1;
    return FindText(other.text);
}

int32_t TextBuffer::IndexOfChar(char ch) const { return FindChar(ch); }
int32_t TextBuffer::IndexOfBuffer(const TextBuffer& other) const { return FindBuffer(other); }

int32_t TextBuffer::FindLastChar(char ch) const {
    if (!ch) return -1;
    CodePage* codePage = platform_->codePage;
    int32_t found = -1;
    for (const char* p = text; *p; p = codePage->Next(p))
        if (*p == ch) found = static_cast<int32_t>(p - text);
    return found;
}

int32_t TextBuffer::FindAnyOf(const char* set) const {
    if (!set || !*set) return -1;
    CodePage* codePage = platform_->codePage;
    for (const char* p = text; *p;) {
        const int length = codePage->CharLength(p);
        if (CharInSet(codePage, p, length, set)) return static_cast<int32_t>(p - text);
        p += length;
    }
    return -1;
}

int32_t TextBuffer::LoadResourceText(uint32_t id) {
    if (!resourceModule) resourceModule = platform_->moduleInstance;
    if (!resourceModule) return 0;
    Resources* resources = platform_->resources;
    char local[kResourceStep];
    local[0] = '\0';
    int loaded = resources->LoadString(id, local, kResourceStep);
    if (loaded < 0) loaded = 0;
    if (kResourceStep - loaded > 1) {
        AssignText(local);
        return loaded > 0 ? 1 : 0;
    }
    // The string may have been cut: load it into ever larger room.
    for (int32_t size = 2 * kResourceStep; size <= kMaxResourceText + kResourceStep; size += kResourceStep) {
        char* area = WritableBuffer(size - 1);
        const int32_t room = capacity < size ? capacity : size;
        if (room < size - 1) break;  // the block could not grow
        loaded = resources->LoadString(id, area, room);
        if (size - loaded > 1) break;
    }
    Compact(-1);
    return Length() > 0 ? 1 : 0;
}

int32_t TextBuffer::IsBlank() const { return !text || !*text ? 1 : 0; }

void TextBuffer::Erase() { Wipe(0); }

}  // namespace zov
