#include "engine/VisibilitySignatures.h"

#include "level/ListHeadroom.h"

#include <algorithm>
#include <bit>

void CVisibilitySignatures::Clear()
{
    m_words.clear();
    m_start.clear();
}

void CVisibilitySignatures::Reserve(std::size_t sectors, std::size_t portals, std::size_t values)
{
    // With room to spare: the records are refilled after each edit, a little longer each time
    // the edit adds sectors.
    ReserveWithHeadroom(m_start, sectors);
    ReserveWithHeadroom(m_words, sectors * 2 + portals * (2 + values));
}

namespace {

template <typename T>
void MakeWrittenRoom(std::vector<T>& list, std::size_t size)
{
    list.clear();
    ReserveWithHeadroom(list, size);
    list.resize(list.capacity());
    list.clear();
}

}  // namespace

void CVisibilitySignatures::MakeRoomFor(const CVisibilitySignatures& records)
{
    MakeWrittenRoom(m_words, records.m_words.size());
    MakeWrittenRoom(m_start, records.m_start.size());
}

void CVisibilitySignatures::BeginSector(bool holdsDoor)
{
    m_start.push_back(m_words.size());
    m_words.push_back(holdsDoor ? 1u : 0u);
    m_words.push_back(0u);
}

void CVisibilitySignatures::AddPortal(std::int32_t behind, std::span<const float> values)
{
    ++m_words[m_start.back() + 1];
    m_words.push_back(static_cast<std::uint32_t>(behind));
    m_words.push_back(static_cast<std::uint32_t>(values.size()));
    for (const float value : values)
        m_words.push_back(std::bit_cast<std::uint32_t>(value));
}

std::span<const std::uint32_t> CVisibilitySignatures::Record(std::size_t sector) const
{
    const std::size_t end = sector + 1 < m_start.size() ? m_start[sector + 1] : m_words.size();
    return {m_words.data() + m_start[sector], end - m_start[sector]};
}

bool CVisibilitySignatures::Same(std::size_t sector, const CVisibilitySignatures& other,
                                 std::size_t otherSector,
                                 std::span<const std::int32_t> toOther) const
{
    const std::span<const std::uint32_t> a = Record(sector);
    const std::span<const std::uint32_t> b = other.Record(otherSector);
    if (a.size() != b.size() || a[0] != b[0] || a[1] != b[1])
        return false;
    std::size_t at = 2;
    for (std::uint32_t portal = 0; portal < a[1]; ++portal) {
        // Walks never take a portal to a sector out of range: a record holds only valid ones.
        const auto behind = static_cast<std::size_t>(a[at]);
        if (behind >= toOther.size() || toOther[behind] != static_cast<std::int32_t>(b[at]))
            return false;
        const std::size_t count = a[at + 1];
        if (b[at + 1] != count || at + 2 + count > a.size())
            return false;
        if (!std::equal(a.begin() + static_cast<std::ptrdiff_t>(at + 2),
                        a.begin() + static_cast<std::ptrdiff_t>(at + 2 + count),
                        b.begin() + static_cast<std::ptrdiff_t>(at + 2)))
            return false;
        at += 2 + count;
    }
    return true;
}
