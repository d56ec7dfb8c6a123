#pragma once
// While a CFileSizeLimit lives, the process may write files of at most the given size: a write
// past it fails (the signal it would raise is ignored), as on a disk that is full. Both are given
// back when it goes.

#include <csignal>
#include <cstddef>
#include <sys/resource.h>

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(std::size_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_limit) == 0;
        struct rlimit capped = m_limit;
        capped.rlim_cur = bytes;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~CFileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool IsSet() const { return m_set; }

private:
    struct rlimit m_limit {};
    void (*m_signal)(int);
    bool m_set = false;
};
