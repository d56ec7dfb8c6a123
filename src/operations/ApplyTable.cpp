// The README's table of the editing operations, written from the table of operations.

#include "framework/CFormat.h"
#include "operations/ApplyOperations.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Text in a Markdown table cell: a bar would end the cell.
std::string Cell(std::string_view text)
{
    std::string cell;
    for (const char c : text) {
        // A backslash goes before each bar, so "yes|no" becomes "yes\|no"; every other character
        // is copied as it is.
        if (c == '|')
            cell += '\\';
        cell += c;
    }
    return cell;
}

bool NarrowerThanItsType(const CApplyWord& word)
{
    // any is chosen before the type is tested; for names and yes-or-no words the test below fails
    // first, so kNoNumber is never listed as a range.
    const CWordRange any = word.m_type == EApplyWord::Int ? kAnyInt : kAnyFloat;
    return (word.m_type == EApplyWord::Int || word.m_type == EApplyWord::Float) &&
           (word.m_range.m_low != any.m_low || word.m_range.m_high != any.m_high);
}

}  // namespace

// Appended piece by piece: GCC's optimiser warns about chains of string sums.
std::string ApplyStartsAndRanges(const CApplyOperation& operation)
{
    std::string text;
    for (const CApplyWord& word : operation.m_words) {
        const bool narrow = NarrowerThanItsType(word);
        // A word with no start value and the full range of its type, such as a required name, adds
        // nothing.
        if (word.m_start == nullptr && !narrow)
            continue;
        if (!text.empty())
            text += "; ";
        const std::string_view start = word.m_start == nullptr ? "" : word.m_start;
        text += '`';
        text += word.m_key;
        // A plain start is written as `depth=1`; a parenthesised one follows the backquoted key,
        // as in `sides` (4 for the prism, 8 for the globe).
        if (!start.empty() && start.front() != '(') {
            text += '=';
            text += start;
        }
        text += '`';
        if (!start.empty() && start.front() == '(') {
            text += ' ';
            text += start;
        }
        if (narrow)
            text += FormatC(" (%g to %g)", word.m_range.m_low, word.m_range.m_high);
    }
    return text;
}

std::string ApplyTableMarkdown()
{
    std::string table = "| operation | its own words | start values (ranges) | what it does |\n"
                        "|---|---|---|---|\n";
    for (const CApplyOperation& operation : ApplyOperations()) {
        const std::string usage = ApplyUsage(operation);
        // The usage begins with the name and a space, so skipping size + 1 characters leaves the
        // words. For an operation without words the usage is only the name, and min keeps the
        // offset at its end, giving an empty cell.
        const std::string_view words = std::string_view(usage).substr(
            std::min(usage.size(), std::string_view(operation.m_name).size() + 1));
        table += "| `";
        table += operation.m_name;
        table += "` | ";
        if (!words.empty()) {
            table += '`';
            table += Cell(words);
            table += '`';
        }
        table += " | ";
        table += Cell(ApplyStartsAndRanges(operation));
        table += " | ";
        table += Cell(operation.m_help);
        table += " |\n";
    }
    return table;
}

std::optional<std::string> WithApplyTable(std::string_view readme)
{
    const std::size_t begin = readme.find(kApplyTableBegin);
    if (begin == std::string_view::npos)
        return std::nullopt;
    // The begin line is kept through its newline.
    const std::size_t from = readme.find('\n', begin);
    const std::size_t end = readme.find(kApplyTableEnd, begin);
    // An end marker that starts before that newline is refused, so the end marker must stand on a
    // later line.
    if (from == std::string_view::npos || end == std::string_view::npos || end < from)
        return std::nullopt;
    // Everything between the two lines is replaced; the end marker and the text after it are kept.
    return std::string(readme.substr(0, from + 1)) + ApplyTableMarkdown() +
           std::string(readme.substr(end));
}
