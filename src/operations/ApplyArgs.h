#pragma once
// The words given to an editing operation, checked against its word list: every value reads as
// its type.

#include <functional>
#include <map>
#include <string>
#include <string_view>

class CApplyArgs {
public:
    bool Has(std::string_view key) const;
    // The value of key (the default when the word was not given).
    int Int(std::string_view key, int otherwise = 0) const;
    float Float(std::string_view key, float otherwise = 0.0f) const;
    std::string Name(std::string_view key, std::string_view otherwise = {}) const;
    bool YesNo(std::string_view key, bool otherwise = false) const;

    std::map<std::string, std::string, std::less<>> m_values;
};
