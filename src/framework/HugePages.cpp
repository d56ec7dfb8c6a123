#include "framework/HugePages.h"

#include <mutex>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

std::mutex g_mutex;
int g_scopes = 0;
// Whether the switch is off (small pages): the process starts so the first time it is asked.
bool g_started = false;
bool g_smallPages = false;

// Sets the process's switch; false when the system has none.
bool SetSmallPages(bool small)
{
#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
    return ::prctl(PR_SET_THP_DISABLE, small ? 1 : 0, 0, 0, 0) == 0;
#else
    (void)small;
    return false;
#endif
}

// Under g_mutex: the process takes small pages unless a scope lives.
void Settle()
{
    const bool small = g_scopes == 0;
    if (g_started && small == g_smallPages)
        return;
    g_started = true;
    g_smallPages = SetSmallPages(small) && small;
}

// The program starts on small pages: its first fresh memory after start-up is an edit's.
const bool g_settledAtStart = [] {
    const std::lock_guard lock(g_mutex);
    Settle();
    return true;
}();

}  // namespace

CHugePagesScope::CHugePagesScope()
{
    const std::lock_guard lock(g_mutex);
    ++g_scopes;
    Settle();
}

CHugePagesScope::~CHugePagesScope()
{
    const std::lock_guard lock(g_mutex);
    --g_scopes;
    Settle();
}

bool HugePagesAllowed()
{
    const std::lock_guard lock(g_mutex);
    Settle();
    return !g_smallPages;
}
