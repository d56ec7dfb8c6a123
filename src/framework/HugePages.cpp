#include "framework/HugePages.h"

#include <mutex>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

std::mutex g_mutex;
int g_scopes = 0;  // guarded by g_mutex

// Under g_mutex: the process's switch set to small pages unless a scope lives. A system without
// the switch is left as it is.
void Settle()
{
#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
    (void)::prctl(PR_SET_THP_DISABLE, g_scopes == 0 ? 1 : 0, 0, 0, 0);
#endif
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
    if (g_scopes++ == 0)
        Settle();
}

CHugePagesScope::~CHugePagesScope()
{
    const std::lock_guard lock(g_mutex);
    if (--g_scopes == 0)
        Settle();
}
