/*
 * Builds the messages of number fields: each check returns its message when the value fails and
 * nothing when it passes, and FirstRefusal keeps the first message in the order given.
 */
#include "framework/FieldRange.h"

#include "framework/FieldText.h"

#include <cmath>

std::string NumberRangeText(double low, double high)
{
    return "Please enter a number between " + FloatFieldText(low) + " and " + FloatFieldText(high) +
           ".";
}

std::string NumberRangeText(const CFloatRange& range)
{
    return NumberRangeText(range.m_low, range.m_high);
}

std::string IntegerRangeText(const CIntRange& range)
{
    return "Please enter an integer between " + std::to_string(range.m_low) + " and " +
           std::to_string(range.m_high) + ".";
}

std::optional<std::string> RangeRefusal(float value, const CFloatRange& range)
{
    // Holds is false for NaN, so a NaN float gets this range message, not kEnterNumberText;
    // FiniteRefusal is the check that gives that one.
    if (range.Holds(value))
        return std::nullopt;
    return NumberRangeText(range);
}

std::optional<std::string> RangeRefusal(int value, const CIntRange& range)
{
    if (range.Holds(value))
        return std::nullopt;
    return IntegerRangeText(range);
}

std::optional<std::string> FiniteRefusal(float value)
{
    if (std::isfinite(value))
        return std::nullopt;
    return std::string(kEnterNumberText);
}

std::optional<std::string> FirstRefusal(std::initializer_list<std::optional<std::string>> refusals)
{
    for (const std::optional<std::string>& refusal : refusals)
        if (refusal)
            return refusal;
    return std::nullopt;
}
