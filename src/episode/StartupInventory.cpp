/*
 * Reads and rewrites the SetInv and SetInvAvailable lines of a script text, one line per bin, and
 * holds the two tables of inventory rows. ReadInvSetting finds a bin's SetInv line and reads its
 * number unless a "//" stands before it on that line. WriteSetInv and WriteSetInvAvailable both go
 * through WriteLine, which edits the bin's line in place or inserts a new one beside the others of
 * its kind or after the SetGoalFlags line. The line helpers work on positions in the text and
 * accept LF, CR and CR LF line ends.
 */
#include "episode/StartupInventory.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The position after the line break nearest before pos, or 0 on the first line.
std::size_t LineStart(std::string_view text, std::size_t pos)
{
    while (pos > 0) {
        if (IsLineBreak(text[pos - 1]))
            return pos;
        --pos;
    }
    return 0;
}

// The position of the line break that ends the line holding pos, or the end of the text.
std::size_t LineEnd(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && !IsLineBreak(text[pos]))
        ++pos;
    return pos;
}

// The start of the line after the one holding pos; npos when no line break follows.
std::size_t NextLineStart(std::string_view text, std::size_t pos)
{
    const std::size_t end = LineEnd(text, pos);
    if (end == text.size())
        return std::string_view::npos;
    // CR LF counts as one line end, so the next line starts past both characters; a lone CR or LF
    // is skipped on its own.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at pos (blanks skipped), truncated toward zero and held to the int range; 0
// when no number stands there.
int NumberAt(std::string_view text, std::size_t pos)
{
    // Only spaces and tabs are skipped, so a number on the next line is not reached.
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    double value = 0;
    bool digits = false;
    // Digits build up in a double, so a long run of digits cannot overflow; "12.7" gives 12.7,
    // later truncated to 12, and "-3.9" gives -3.
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        digits = true;
    }
    if (pos < text.size() && text[pos] == '.') {
        double scale = 0.1;
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos, scale /= 10) {
            value += (text[pos] - '0') * scale;
            digits = true;
        }
    }
    // A sign or point without digits, such as "+" or ".", is no number and gives 0; an exponent is
    // only read after digits.
    if (!digits)
        return 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t at = pos + 1;
        bool expNegative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            expNegative = text[at] == '-';
            ++at;
        }
        int exponent = 0;
        bool expDigits = false;
        for (; at < text.size() && IsDigit(text[at]); ++at) {
            // The exponent stops growing once it reaches 1000, so it stays below 10000 and cannot
            // overflow an int; "2.5e1" gives 25.
            if (exponent < 1000)
                exponent = exponent * 10 + (text[at] - '0');
            expDigits = true;
        }
        // An "e" with no digits after it changes nothing.
        if (expDigits)
            value *= std::pow(10.0, expNegative ? -exponent : exponent);
    }
    if (negative)
        value = -value;
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    // Values at or past either int limit, infinities included, are clamped before the cast,
    // because converting an out-of-range double to int is undefined.
    if (!(value > kLow))
        return std::numeric_limits<int>::min();
    if (!(value < kHigh))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(value));
}

// The lines of one kind: "<name>(player, <bin>, <value>);".
struct CLineForm {
    std::string_view m_name;

    // What finds the bin's line.
    std::string Key(int bin) const
    {
        // For bin 4 this gives "SetInv(player, 4,"; the trailing comma keeps it from matching bin
        // 40's line, and the "(" right after the name keeps "SetInv" from matching inside
        // "SetInvAvailable(".
        return std::string(m_name) + "(player, " + std::to_string(bin) + ",";
    }
    // What finds the first line of the kind.
    std::string Word() const { return std::string(m_name) + "(player,"; }
    // The line from its start up to its ")".
    std::string Line(int bin, int value) const
    {
        // Begins with a tab and stops before ")", so WriteLine can keep whatever followed the old
        // ")": for bin 4 and value 30 it is "\tSetInv(player, 4, 30".
        return std::string("\t").append(Key(bin)).append(" ").append(std::to_string(value));
    }
};

constexpr CLineForm kSetInv{"SetInv"};
constexpr CLineForm kSetInvAvailable{"SetInvAvailable"};

// Rewrites or inserts the line of bin; true when the bin has a line afterwards.
bool WriteLine(std::string& text, const CLineForm& form, int bin, bool checked, int value)
{
    // Only the first line holding the key is edited.
    const std::size_t at = text.find(form.Key(bin));
    if (at != std::string::npos) {
        const std::size_t start = LineStart(text, at);
        const std::size_t end = LineEnd(text, at);
        // The whole line is rewritten from its start, so an old "//" or indentation goes away; an
        // unchecked bin keeps its line, commented out, e.g. "\tSetInv(player, 4, 10);" unchecked
        // with 30 becomes "//\tSetInv(player, 4, 30);".
        std::string line = (checked ? "" : "//") + form.Line(bin, value);
        const std::size_t close = text.find(')', at);
        // The ")" must lie on the same line; a ")" on a later line would make the replace swallow
        // every line in between.
        if (close != std::string::npos && close < end) {
            text.replace(start, close - start, line);
        } else {
            // A line without its ")": only this line is replaced, and it is closed.
            text.replace(start, end - start, line + ");");
        }
        return true;
    }
    std::size_t insertAt = std::string::npos;
    const std::size_t first = text.find(form.Word());
    // A new line goes before the first line of its kind, keeping the kind together; without one it
    // goes on the line after SetGoalFlags, or just before that word when it stands on the last
    // line.
    if (first != std::string::npos) {
        insertAt = LineStart(text, first);
    } else if (const std::size_t goals = text.find("SetGoalFlags"); goals != std::string::npos) {
        insertAt = NextLineStart(text, goals);
        if (insertAt == std::string::npos)
            insertAt = goals;
    }
    // An unchecked bin without a line needs none, and a text with neither anchor gets nothing;
    // both return false, which WriteSetInv reads as no line to pair with.
    if (insertAt == std::string::npos || !checked)
        return false;
    text.insert(insertAt, form.Line(bin, value) + ");\n");
    return true;
}

}  // namespace

CInvSetting ReadInvSetting(std::string_view text, int bin)
{
    const std::string key = kSetInv.Key(bin);
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = LineStart(text, at);
    // A "//" anywhere before the key on its line makes the bin read as not set, the same as a
    // missing line.
    if (text.substr(start, at - start).find("//") != std::string_view::npos)
        return {};
    // The number is read right after the key's comma: "SetInv(player, 4, 30);" reads as {true,
    // 30}.
    return {true, NumberAt(text, at + key.size())};
}

void WriteSetInv(std::string& text, int bin, bool checked, int value, bool alsoAvailable)
{
    // The SetInvAvailable line follows only when a SetInv line exists afterwards; unchecking a bin
    // that has one also comments out its SetInvAvailable line.
    if (WriteLine(text, kSetInv, bin, checked, value) && alsoAvailable)
        WriteSetInvAvailable(text, bin, checked);
}

void WriteSetInvAvailable(std::string& text, int bin, bool checked)
{
    // The value written is always 1; unchecking only comments the line out.
    WriteLine(text, kSetInvAvailable, bin, checked, 1);
}

namespace {

// Box rows carry false as their third member and {1, 1} in both pairs; Value rows carry true and
// max in both pairs. base and exp are the row's two bins, kNoBin where it has none.
constexpr CInvRow Box(int base, int exp)
{
    return {{base, exp}, false, {1, 1}, {1, 1}, false};
}
constexpr CInvRow Value(int base, int exp, int max, bool alsoAvailable = false)
{
    return {{base, exp}, true, {max, max}, {max, max}, alsoAvailable};
}

constexpr CInvRow LockedInBase(CInvRow row)
{
    row.m_boxLockedInBase = true;
    return row;
}

// Rows are kept in the order listed; the {18, 18} row is spelled out because its pairs hold two
// different numbers, and LockedInBase sets m_boxLockedInBase on the {19, 19} row.
constexpr std::array kWeaponsAmmunition{
    Box(1, 121),
    Box(2, 122),
    Box(3, 123),
    Value(4, 124, 30),
    Box(5, kNoBin),
    Box(6, 126),
    Box(7, 127),
    Value(8, 128, 30),
    Box(9, 129),
    Box(10, 131),
    Value(kNoBin, 130, 32000),
    Box(kNoBin, 132),
    Box(kNoBin, 133),
    Value(kNoBin, 134, 30),
    Box(kNoBin, 135),
    Box(kNoBin, 137),
    Value(kNoBin, 138, 30),
    Box(kNoBin, 140),
    Value(11, 11, 500),
    Value(12, 12, 500),
    Value(13, 13, 200),
    Value(14, 14, 400),
    Value(15, 15, 30),
    Value(kNoBin, 90, 20),
    Value(kNoBin, 91, 30),
    Value(kNoBin, 92, 800),
    Value(16, 16, 32),
    Value(17, 17, 32),
    CInvRow{{18, 18}, true, {2, 32}, {2, 32}, false},
    LockedInBase(Value(19, 19, 4)),
};

// Both uses one bin for base and exp; Expansion leaves base as kNoBin.
constexpr CInvRow Both(int bin, int max, bool alsoAvailable = false)
{
    return Value(bin, bin, max, alsoAvailable);
}
constexpr CInvRow Expansion(int bin, int max, bool alsoAvailable = false)
{
    return Value(kNoBin, bin, max, alsoAvailable);
}

constexpr std::array kPowersArmors{
    Both(20, 8),
    Both(21, 4, true),
    Both(22, 4, true),
    Both(23, 4, true),
    Both(24, 4, true),
    Both(25, 4, true),
    Both(26, 4, true),
    Both(27, 4, true),
    Both(28, 4, true),
    Both(29, 4, true),
    Both(30, 4, true),
    Both(31, 4, true),
    Both(32, 4, true),
    Both(33, 4, true),
    Both(34, 4, true),
    Expansion(35, 4, true),
    Expansion(36, 4, true),
    Expansion(37, 4, true),
    Expansion(38, 4, true),
    Expansion(39, 4, true),
    Both(60, 200),
    Both(61, 200),
    Both(62, 1),
    Both(63, 2),
    Both(64, 1),
    Both(65, 1),
    Both(66, 1),
    Expansion(67, 1),
    Expansion(68, 1),
    Expansion(69, 400),
    Both(80, 2),
    Both(81, 1),
    Both(82, 1),
    Both(83, 1),
    Both(84, 1),
    Expansion(89, 1),
    Expansion(93, 1000),
};

}  // namespace

std::span<const CInvRow> WeaponsAmmunitionRows()
{
    return kWeaponsAmmunition;
}

std::span<const CInvRow> PowersArmorsRows()
{
    return kPowersArmors;
}

int InvRowClickValue(const CInvRow& row, int product, bool checked)
{
    const int bin = row.Bin(product);
    // Bin 62 always gives 1 and bin 63 gives 2 when checked and 1 when not, so neither ever gives
    // 0; any other bin gives its Default for product when checked and 0 when unchecked.
    if (bin == 62)
        return 1;
    if (bin == 63)
        return checked ? 2 : 1;
    return checked ? row.Default(product) : 0;
}
