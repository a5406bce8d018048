// The tests' helpers that stand on the standard library alone: temporary
// folders, whole files, hex, counting, and the C runtime's locales. Every
// layer's tests may use them, the platform's included; the fixtures with
// the simulated handheld are in tests/test_support.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace zov::test {

// A fresh, empty folder removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // The folder in the host's form, ending with a backslash, as the
    // settings' userFolder wants it.
    std::string hostFolder() const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Lower-case hexadecimal of the bytes, two digits each.
std::string Hex(const uint8_t* bytes, size_t size);
inline std::string Hex(const std::vector<uint8_t>& bytes) { return Hex(bytes.data(), bytes.size()); }

// The names of the files in `folder`, sorted.
std::vector<std::string> ListFiles(const std::filesystem::path& folder);

// How often `what` occurs in `text`, without overlaps.
size_t Count(const std::string& text, const std::string& what);

// The C runtime's locale set to the first of `names` that it knows, for the
// object's lifetime; the locale before comes back at the end.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::vector<const char*>& names);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool active() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

private:
    std::string previous_;
    std::string name_;
};

// A locale whose numbers have a decimal comma, by the names glibc and
// Windows know it under.
struct DecimalCommaLocale {
    const char* label;  // "German"
    std::vector<const char*> names;
};
const std::vector<DecimalCommaLocale>& DecimalCommaLocales();
inline void PrintTo(const DecimalCommaLocale& locale, std::ostream* out) { *out << locale.label; }

// In a test body: a locale that could not be set fails the test. The test
// command generates de_DE.UTF-8 and fr_FR.UTF-8 where they are missing, and
// every Windows installation has them.
#define ZOV_REQUIRE_LOCALE(locale, label) \
    if (!(locale).active())               \
    FAIL() << "no " << (label) << " locale here (scripts/test generates de_DE.UTF-8 and fr_FR.UTF-8)"

// The C runtime's own "%.2f" of 1.5: "1,50" once a decimal-comma locale is
// set, so that a test can show that the locale really took effect.
std::string RuntimeDecimal();

// The parameter's decimal-comma locale set for the rest of a test body of a
// TestWithParam<DecimalCommaLocale>, checked to make the runtime's own
// printf write a comma.
#define ZOV_SET_DECIMAL_COMMA_LOCALE(locale)               \
    ::zov::test::ScopedLocale locale(GetParam().names);    \
    ZOV_REQUIRE_LOCALE(locale, GetParam().label);          \
    ASSERT_EQ(::zov::test::RuntimeDecimal(), "1,50") << "in " << locale.name()

}  // namespace zov::test
