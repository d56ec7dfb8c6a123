#pragma once
// A re-entry or state flag of the split operations, false at rest: set to a value for the lifetime
// of a scope and false again when it ends, however it ends.

class CFlagScope {
public:
    explicit CFlagScope(bool& flag, bool value = true) : m_flag(flag) { m_flag = value; }
    ~CFlagScope() { m_flag = false; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
};
