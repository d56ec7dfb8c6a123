#pragma once
// The ranges of the dialogs' number fields, both ends included, and the framework's messages for
// a value outside one. Every editing operation checks its values against the ranges its dialog
// takes, so that a caller without the dialog (a script, qzbench apply) meets the same refusals
// with the same words. A value that is no finite number lies in no range.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

struct CFloatRange {
    float m_low;
    float m_high;
    // False for NaN and the infinities: every range is finite.
    [[nodiscard]] constexpr bool Holds(float value) const
    {
        return value >= m_low && value <= m_high;
    }
};

struct CIntRange {
    int m_low;
    int m_high;
    [[nodiscard]] constexpr bool Holds(int value) const
    {
        return value >= m_low && value <= m_high;
    }
};

// "Please enter a number between 0.01 and 100.", each end with six significant digits.
[[nodiscard]] std::string NumberRangeText(double low, double high);
[[nodiscard]] std::string NumberRangeText(const CFloatRange& range);
// "Please enter an integer between 1 and 100.".
[[nodiscard]] std::string IntegerRangeText(const CIntRange& range);
// The message of a field that holds no number; also for a value that is no finite number.
inline constexpr std::string_view kEnterNumberText = "Please enter a number.";

// The range's message when value lies outside it; nothing when it lies inside.
[[nodiscard]] std::optional<std::string> RangeRefusal(float value, const CFloatRange& range);
[[nodiscard]] std::optional<std::string> RangeRefusal(int value, const CIntRange& range);
// kEnterNumberText when value is NaN or infinite; nothing otherwise.
[[nodiscard]] std::optional<std::string> FiniteRefusal(float value);
// The first of refusals that refuses, in their order (a dialog's fields in its exchange order);
// nothing when none does.
[[nodiscard]] std::optional<std::string>
FirstRefusal(std::initializer_list<std::optional<std::string>> refusals);
