/*
 * Formats and parses in the C locale whatever locale the process runs in: formatting and scanning
 * switch the calling thread to one shared C locale for the call, the strtod and strtof wrappers
 * pass that locale to the _l functions, and AtoiC reads its digits itself.
 */
#include "framework/CFormat.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches this thread to the C locale for the lifetime of the object.
class CScopedCLocale {
public:
    // uselocale returns the thread's previous locale, which the destructor puts back on every way
    // out of the scope.
    CScopedCLocale() : m_old(uselocale(CLocale())) {}
    ~CScopedCLocale() { uselocale(m_old); }
    CScopedCLocale(const CScopedCLocale&) = delete;
    CScopedCLocale& operator=(const CScopedCLocale&) = delete;

private:
    locale_t m_old;
};

}  // namespace

std::string FormatCV(const char* format, va_list args)
{
    CScopedCLocale c;
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given, so the sizing pass takes a copy and args stays
    // intact for the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    // n leaves out the terminator: a 300-character result overflows the 256-byte buffer and is
    // formatted again into 301 bytes.
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string FormatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = FormatCV(format, args);
    va_end(args);
    return s;
}

int ScanC(const char* text, const char* format, ...)
{
    CScopedCLocale c;
    va_list args;
    va_start(args, format);
    const int r = std::vsscanf(text, format, args);
    va_end(args);
    return r;
}

double AtofC(const char* text)
{
    return strtod_l(text, nullptr, CLocale());
}

double StrtodC(const char* text, char** end)
{
    return strtod_l(text, end, CLocale());
}

float StrtofC(const char* text, char** end)
{
    return strtof_l(text, end, CLocale());
}

int AtoiC(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Capped at 2147483648 so that long digit runs cannot overflow and "-2147483648" still
        // gives INT_MIN; positive values are cut to 2147483647 below.
        if (v > 2147483648LL)
            v = 2147483648LL;
    }
    if (neg)
        v = -v;
    if (v > 2147483647LL)
        v = 2147483647LL;
    return static_cast<int>(v);
}
