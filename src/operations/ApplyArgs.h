#pragma once
// The words given to an editing operation, checked against its word list: every value reads as
// its type.

#include "operations/ApplyWord.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

class CApplyArgs {
public:
    bool Has(std::string_view key) const;
    // The value of key; without the word, its start value in the operation's word list (0, empty
    // or no where the operation works the start value out itself).
    int Int(std::string_view key) const;
    float Float(std::string_view key) const;
    std::string Name(std::string_view key) const;
    bool YesNo(std::string_view key) const;
    // The value of key; otherwise without the word.
    int Int(std::string_view key, int otherwise) const;
    float Float(std::string_view key, float otherwise) const;
    std::string Name(std::string_view key, std::string_view otherwise) const;
    bool YesNo(std::string_view key, bool otherwise) const;

    std::map<std::string, std::string, std::less<>> m_values;
    // The operation's word list (ParseApplyArgs sets it).
    std::span<const CApplyWord> m_words;

private:
    // The text of key: the word's value, else its start value ("" for none).
    std::string_view Given(std::string_view key) const;
};
