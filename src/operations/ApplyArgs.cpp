/*
 * Checks the key=value words given to an editing operation against its word list and reads their
 * values back. ParseApplyArgs takes each word apart at its first '=' and refuses an unknown key, a
 * value that does not read as the word's type, a key given twice, or a missing required word. It
 * keeps the accepted text in m_values and points m_words at the operation's list, so it must run
 * before any getter. Getters with one argument fall back to the word's start value unless that is
 * a parenthesised description. Getters with two arguments fall back to the caller's value.
 */
#include "operations/ApplyArgs.h"

#include "framework/CFormat.h"
#include "operations/ApplyOperations.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The type as written in error messages and usage lines; "?" is reached only for a value outside
// the enum.
const char* TypeWord(EApplyWord type)
{
    switch (type) {
    case EApplyWord::Int:
        return "INT";
    case EApplyWord::Float:
        return "FLOAT";
    case EApplyWord::Name:
        return "NAME";
    case EApplyWord::YesNo:
        return "yes|no";
    }
    return "?";
}

bool ReadsAs(EApplyWord type, const std::string& value)
{
    // An empty value is a valid name only: "depth=" is refused, while "template=" gives an empty
    // name.
    if (value.empty())
        return type == EApplyWord::Name;
    char* end = nullptr;
    // Reset so that an ERANGE left by an earlier call is not taken as this value's overflow.
    errno = 0;
    switch (type) {
    case EApplyWord::Int: {
        const long number = std::strtol(value.c_str(), &end, 10);
        // The whole text must be read, so "5x" is refused; the bounds also refuse a number that
        // fits a long but not 32 bits, such as 3000000000 where long is 64 bits.
        return *end == '\0' && errno == 0 && number >= INT32_MIN && number <= INT32_MAX;
    }
    case EApplyWord::Float: {
        const float number = StrtofC(value.c_str(), &end);
        return *end == '\0' && errno == 0 && std::isfinite(number);
    }
    case EApplyWord::Name:
        return true;
    case EApplyWord::YesNo:
        return value == "yes" || value == "no";
    }
    return false;
}

}  // namespace

bool CApplyArgs::Has(std::string_view key) const
{
    return m_values.find(key) != m_values.end();
}

// The view points into m_values or into the table's static start text, so it stays valid only
// while args is unchanged. A start like "(the clock)" gives "".
std::string_view CApplyArgs::Given(std::string_view key) const
{
    if (const auto it = m_values.find(key); it != m_values.end())
        return it->second;
    for (const CApplyWord& word : m_words)
        if (key == word.m_key && word.m_start != nullptr && word.m_start[0] != '(')
            return word.m_start;
    return {};
}

int CApplyArgs::Int(std::string_view key) const
{
    // The empty text of a parenthesised or missing start reads as 0.
    return static_cast<int>(std::strtol(std::string(Given(key)).c_str(), nullptr, 10));
}

float CApplyArgs::Float(std::string_view key) const
{
    return StrtofC(std::string(Given(key)).c_str(), nullptr);
}

std::string CApplyArgs::Name(std::string_view key) const
{
    return std::string(Given(key));
}

bool CApplyArgs::YesNo(std::string_view key) const
{
    // Only the exact text "yes" is true; an empty start reads as false.
    return Given(key) == "yes";
}

int CApplyArgs::Int(std::string_view key, int otherwise) const
{
    const auto it = m_values.find(key);
    // Looks only at given words, never at start values.
    return it == m_values.end() ? otherwise
                                : static_cast<int>(std::strtol(it->second.c_str(), nullptr, 10));
}

float CApplyArgs::Float(std::string_view key, float otherwise) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? otherwise : StrtofC(it->second.c_str(), nullptr);
}

std::string CApplyArgs::Name(std::string_view key, std::string_view otherwise) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::string(otherwise) : it->second;
}

bool CApplyArgs::YesNo(std::string_view key, bool otherwise) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? otherwise : it->second == "yes";
}

bool ParseApplyArgs(const CApplyOperation& operation, std::span<const std::string> words,
                    CApplyArgs& args, std::string& error)
{
    args.m_values.clear();
    // Set before the loop, so on a failure args still has this operation's list. The span refers
    // to the operation's table, which must outlive args.
    args.m_words = operation.m_words;
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        const auto declared = std::find_if(operation.m_words.begin(), operation.m_words.end(),
                                           [&key](const CApplyWord& w) { return key == w.m_key; });
        // A word without '=' takes the whole word as key, and is refused here even if that key is
        // declared.
        if (equals == std::string::npos || declared == operation.m_words.end()) {
            error = "\"" + word + "\" is no word of " + operation.m_name;
            return false;
        }
        const std::string value = word.substr(equals + 1);
        if (!ReadsAs(declared->m_type, value)) {
            error = "\"" + word + "\": " + key + " takes " + TypeWord(declared->m_type);
            return false;
        }
        // A repeat such as "depth=1 depth=2" fails here. Entries stored before a failure stay in
        // m_values.
        if (!args.m_values.emplace(key, value).second) {
            error = key + " is given twice";
            return false;
        }
    }
    for (const CApplyWord& w : operation.m_words) {
        if (w.m_required && !args.Has(w.m_key)) {
            error = std::string(operation.m_name) + " needs " + w.m_key + "=" + TypeWord(w.m_type);
            return false;
        }
    }
    return true;
}

std::string ApplyUsage(const CApplyOperation& operation)
{
    std::string usage = operation.m_name;
    for (const CApplyWord& w : operation.m_words) {
        const std::string word = std::string(w.m_key) + "=" + TypeWord(w.m_type);
        // Optional words in brackets, for example "rename-group old=NAME new=NAME" for two
        // required names.
        usage += w.m_required ? " " + word : " [" + word + "]";
    }
    return usage;
}
