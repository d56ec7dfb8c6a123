#pragma once
// One key=value word an editing operation takes: what it is called, the type of its value,
// whether it must be given, the values it takes and the value the operation takes without it.

#include "framework/FieldRange.h"

#include <cfloat>
#include <cstdint>

enum class EApplyWord : std::uint8_t {
    Int,    // a whole number
    Float,  // a finite number
    Name,   // any text
    YesNo,  // yes or no
};

// The values a number word takes, both ends included. A word with a dialog field takes the
// field's range, which the operation checks with the field's message; a word without one any
// number of its type.
struct CWordRange {
    double m_low;
    double m_high;
};

[[nodiscard]] constexpr CWordRange WordRange(const CFloatRange& range)
{
    return {range.m_low, range.m_high};
}
[[nodiscard]] constexpr CWordRange WordRange(const CIntRange& range)
{
    return {static_cast<double>(range.m_low), static_cast<double>(range.m_high)};
}

// Any finite number; any whole number that fits 32 bits; no number (names and yes or no).
inline constexpr CWordRange kAnyFloat{-FLT_MAX, FLT_MAX};
inline constexpr CWordRange kAnyInt{INT32_MIN, INT32_MAX};
inline constexpr CWordRange kNoNumber{0.0, 0.0};

struct CApplyWord {
    const char* m_key;
    EApplyWord m_type;
    bool m_required;
    // Number words: the values it takes (kNoNumber for names and yes or no).
    CWordRange m_range;
    // The value the operation takes when the word is not given, as the word would be written;
    // the start value of its dialog field. Where the operation works it out from the selection,
    // how it does, in parentheses. Null for a required word.
    const char* m_start;
};
