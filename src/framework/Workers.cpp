#include "framework/Workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A group's work and how many of its workers are waiting in the pool's queue (guarded by the
// pool's mutex) or running.
struct CWorkerGroupState {
    std::function<void()> work;
    std::size_t queued = 0;
    // Raised under the pool's mutex, lowered by each worker as it ends, without it.
    std::atomic<std::size_t> running{0};
    // Set under the pool's mutex by a caller about to sleep until the last worker ends: that
    // worker then wakes it.
    std::atomic<bool> callerSleeps{false};
    std::condition_variable finished;
};

namespace {

// Set on the pool's threads: a pass that one of them runs does not ask the pool again (its
// workers could all be waiting for each other).
thread_local bool t_poolThread = false;

// How long a worker that has just run a group's work, and a caller whose workers are still
// running, look again and again before they sleep. An edit on a large level runs its passes a
// fraction of a millisecond apart; waking a sleeping thread costs the waker tens of microseconds a
// thread on a virtual machine (and the thread as long again to start), while a look costs nothing
// that the next pass waits for.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(500);

// Looks at ready() until it says true or kSpinBeforeSleep has gone by; whether it said true.
template <typename Ready>
bool SpinUntil(Ready&& ready)
{
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    for (unsigned looks = 1;; ++looks) {
        if (ready())
            return true;
#if defined(__SSE2__)
        _mm_pause();
#endif
        if (looks % 64 == 0) {
            // Another thread waiting for this core (the pass's caller among them) gets it.
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() >= until)
                return ready();
        }
    }
}

// Takes lock's mutex, trying a while before blocking: the pool's threads hold it for a few
// instructions at a time, and a thread that blocks on it must be woken as a sleeping one is.
void Acquire(std::unique_lock<std::mutex>& lock)
{
    for (int tries = 0; tries < 4096; ++tries) {
        if (lock.try_lock())
            return;
#if defined(__SSE2__)
        _mm_pause();
#endif
    }
    lock.lock();
}

class CWorkerPool {
public:
    static CWorkerPool& Get()
    {
        static CWorkerPool pool;
        return pool;
    }

    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    ~CWorkerPool()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    CWorkerGroup Start(std::size_t count, std::function<void()> work)
    {
        std::unique_lock lock(m_mutex, std::defer_lock);
        Acquire(lock);
        StartThreads();
        count = std::min(count, m_threads.size());
        if (count == 0)
            return {};
        auto state = std::make_shared<CWorkerGroupState>();
        state->work = std::move(work);
        state->queued = count;
        for (std::size_t i = 0; i < count; ++i)
            m_queue.push_back(state);
        m_queued.store(m_queue.size());
        // The threads looking for work take what they can; only the rest wakes sleeping threads.
        const std::size_t toWake = count > m_looking ? std::min(count - m_looking, m_sleeping) : 0;
        for (std::size_t i = 0; i < toWake; ++i)
            m_wake.notify_one();
        return CWorkerGroup(std::move(state), count);
    }

    void Wait(CWorkerGroupState& state)
    {
        std::unique_lock lock(m_mutex, std::defer_lock);
        Acquire(lock);
        if (state.queued > 0) {
            std::erase_if(m_queue, [&state](const auto& entry) { return entry.get() == &state; });
            m_queued.store(m_queue.size());
            state.queued = 0;
        }
        lock.unlock();
        if (SpinUntil([&state] { return state.running.load() == 0; }))
            return;
        Acquire(lock);
        // A worker that ends after this sees the flag and wakes this thread; one that ended
        // before it is seen by the test of the wait.
        state.callerSleeps = true;
        state.finished.wait(lock, [&state] { return state.running.load() == 0; });
    }

private:
    CWorkerPool() = default;

    // Starts the threads the first time they are asked for: one per core. Guarded by m_mutex.
    void StartThreads()
    {
        if (m_started)
            return;
        m_started = true;
        const std::size_t cores = CoreCount();
        try {
            for (std::size_t i = 0; i < cores; ++i)
                m_threads.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            // No further thread to be had: those started are all there are.
        }
    }

    void Serve()
    {
        t_poolThread = true;
        std::unique_lock lock(m_mutex, std::defer_lock);
        Acquire(lock);
        bool worked = false;
        for (;;) {
            if (worked && !m_stop && m_queue.empty()) {
                // The next pass may come at once: look for it a while before sleeping.
                ++m_looking;
                lock.unlock();
                SpinUntil([this] { return m_queued.load() > 0; });
                Acquire(lock);
                --m_looking;
            }
            ++m_sleeping;
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            --m_sleeping;
            if (m_queue.empty())
                return;  // stopping
            const std::shared_ptr<CWorkerGroupState> state = std::move(m_queue.front());
            m_queue.pop_front();
            m_queued.store(m_queue.size());
            --state->queued;
            ++state->running;
            lock.unlock();
            state->work();
            worked = true;
            const bool last = --state->running == 0;
            Acquire(lock);
            if (last && state->callerSleeps.load())
                state->finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<CWorkerGroupState>> m_queue;  // one entry per worker asked for
    std::atomic<std::size_t> m_queued{0};  // m_queue's size, written under m_mutex
    std::size_t m_looking = 0;   // threads looking for work before they sleep; guarded by m_mutex
    std::size_t m_sleeping = 0;  // threads waiting on m_wake (or about to); guarded by m_mutex
    std::vector<std::thread> m_threads;
    bool m_started = false;
    bool m_stop = false;
};

}  // namespace

CWorkerGroup::CWorkerGroup(std::shared_ptr<CWorkerGroupState> state, std::size_t size)
    : m_state(std::move(state)), m_size(size)
{}

CWorkerGroup::CWorkerGroup(CWorkerGroup&& other) noexcept
    : m_state(std::move(other.m_state)), m_size(std::exchange(other.m_size, 0))
{}

CWorkerGroup& CWorkerGroup::operator=(CWorkerGroup&& other) noexcept
{
    if (this != &other) {
        Wait();
        m_state = std::move(other.m_state);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

CWorkerGroup::~CWorkerGroup()
{
    Wait();
}

void CWorkerGroup::Wait()
{
    if (m_state)
        CWorkerPool::Get().Wait(*m_state);
    m_state.reset();
    m_size = 0;
}

std::size_t CoreCount()
{
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
}

CWorkerGroup StartWorkers(std::size_t count, std::function<void()> work)
{
    if (count == 0 || t_poolThread)
        return {};
    return CWorkerPool::Get().Start(count, std::move(work));
}

void SpreadRuns(std::size_t count, std::size_t runLength, std::size_t maxThreads,
                const std::function<void(std::size_t, std::size_t)>& run)
{
    if (count == 0)
        return;
    runLength = std::max<std::size_t>(1, runLength);
    const std::size_t runs = (count + runLength - 1) / runLength;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::exception_ptr failure;
    const auto work = [&] {
        for (;;) {
            const std::size_t first = next.fetch_add(runLength);
            if (first >= count || failed.load())
                return;
            try {
                run(first, std::min(count, first + runLength));
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
        }
    };
    const std::size_t cores = CoreCount();
    const std::size_t threads = std::min({runs, cores, std::max<std::size_t>(1, maxThreads)});
    {
        CWorkerGroup workers = StartWorkers(threads - 1, work);
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
}

std::size_t SearchRuns(std::size_t count, std::size_t runLength, std::size_t maxThreads,
                       const std::function<bool(std::size_t, std::size_t, std::size_t)>& search)
{
    runLength = std::max<std::size_t>(1, runLength);
    const std::size_t runs = (count + runLength - 1) / runLength;
    std::atomic<std::size_t> firstFound{runs};
    SpreadRuns(count, runLength, maxThreads, [&](std::size_t first, std::size_t end) {
        const std::size_t run = first / runLength;
        if (run > firstFound.load() || !search(run, first, end))
            return;
        std::size_t before = firstFound.load();
        while (run < before && !firstFound.compare_exchange_weak(before, run)) {
        }
    });
    return firstFound.load();
}

namespace {

struct CForegroundGate {
    std::mutex mutex;
    std::condition_variable over;
    int working = 0;  // CForegroundWork objects alive; guarded by mutex
};

CForegroundGate& ForegroundGate()
{
    static CForegroundGate gate;
    return gate;
}

}  // namespace

CForegroundWork::CForegroundWork()
{
    CForegroundGate& gate = ForegroundGate();
    const std::lock_guard lock(gate.mutex);
    ++gate.working;
}

CForegroundWork::~CForegroundWork()
{
    CForegroundGate& gate = ForegroundGate();
    {
        const std::lock_guard lock(gate.mutex);
        --gate.working;
    }
    gate.over.notify_all();
}

void WaitForForegroundWork(const std::function<bool()>& stop)
{
    CForegroundGate& gate = ForegroundGate();
    std::unique_lock lock(gate.mutex);
    while (gate.working > 0 && !stop())
        gate.over.wait_for(lock, std::chrono::milliseconds(5));
}
