/*
 * Keeps one record per sector in a single word list, with each record's start offset kept beside
 * it, and compares records between two such sets. A layout is built in order: BeginLayout gives a
 * size slot per sector, the caller fills the sizes, EndLayout turns them into offsets and sizes
 * the word list, and then each sector's slice is written with WriteHead followed by WritePortal.
 * Because the slices never overlap, threads can write different sectors at the same time. The
 * records are compared in three ways: exactly with sector numbers translated (Same), with some
 * portals dropped (LosesPortalsOnly), or with sector numbers ignored (ShapeHash, SameShape).
 */
#include "engine/VisibilitySignatures.h"

#include "level/ListHeadroom.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

template <typename T>
void MakeWrittenRoom(std::vector<T>& list, std::size_t size)
{
    list.clear();
    ReserveWithHeadroom(list, size);
    // Resizing to the full capacity value-initialises every element, so every byte of the block is
    // written once; the clear that follows keeps the capacity.
    list.resize(list.capacity());
    list.clear();
}

}  // namespace

void CVisibilitySignatures::MakeRoomFor(const CVisibilitySignatures& records)
{
    MakeWrittenRoom(m_words, records.m_words.size());
    MakeWrittenRoom(m_start, records.m_start.size());
}

std::span<std::size_t> CVisibilitySignatures::BeginLayout(std::size_t sectors)
{
    ReserveWithHeadroom(m_start, sectors);
    m_start.assign(sectors, 0);
    return m_start;
}

void CVisibilitySignatures::EndLayout()
{
    std::size_t words = 0;
    for (std::size_t& start : m_start)
        words += std::exchange(start, words);
    ReserveWithHeadroom(m_words, words);
    m_words.resize(words);
}

std::size_t CVisibilitySignatures::WriteHead(std::size_t sector, bool holdsDoor,
                                             std::size_t portals)
{
    const std::size_t at = m_start[sector];
    m_words[at] = holdsDoor ? 1u : 0u;
    m_words[at + 1] = static_cast<std::uint32_t>(portals);
    // The head takes two words, so the first portal starts right after it; a sector with one
    // normal-only portal uses 2 + 2 + 3 = 7 words.
    return at + 2;
}

std::size_t CVisibilitySignatures::WritePortal(std::size_t at, std::int32_t behind,
                                               std::span<const float> values)
{
    m_words[at++] = static_cast<std::uint32_t>(behind);
    m_words[at++] = static_cast<std::uint32_t>(values.size());
    for (const float value : values)
        m_words[at++] = std::bit_cast<std::uint32_t>(value);
    return at;
}

std::span<const std::uint32_t> CVisibilitySignatures::Record(std::size_t sector) const
{
    // A record ends where the next one starts; the last record ends at the end of the word list.
    const std::size_t end = sector + 1 < m_start.size() ? m_start[sector + 1] : m_words.size();
    return {m_words.data() + m_start[sector], end - m_start[sector]};
}

bool CVisibilitySignatures::Same(std::size_t sector, const CVisibilitySignatures& other,
                                 std::size_t otherSector,
                                 std::span<const std::int32_t> toOther) const
{
    const std::span<const std::uint32_t> a = Record(sector);
    const std::span<const std::uint32_t> b = other.Record(otherSector);
    // The size, the door flag and the portal count must all match before any portal is compared.
    if (a.size() != b.size() || a[0] != b[0] || a[1] != b[1])
        return false;
    std::size_t at = 2;
    for (std::uint32_t portal = 0; portal < a[1]; ++portal) {
        // Walks never take a portal to a sector out of range: a record holds only valid ones.
        const auto behind = static_cast<std::size_t>(a[at]);
        // The sector behind this portal, renumbered through toOther, must be the word that the
        // other record holds for it.
        if (behind >= toOther.size() || toOther[behind] != static_cast<std::int32_t>(b[at]))
            return false;
        const std::size_t count = a[at + 1];
        // This bounds check keeps the std::equal below inside a.
        if (b[at + 1] != count || at + 2 + count > a.size())
            return false;
        // Values are compared as their stored bits, so 0.0 and -0.0 differ, and a NaN matches the
        // same NaN.
        if (!std::equal(a.begin() + static_cast<std::ptrdiff_t>(at + 2),
                        a.begin() + static_cast<std::ptrdiff_t>(at + 2 + count),
                        b.begin() + static_cast<std::ptrdiff_t>(at + 2)))
            return false;
        at += 2 + count;
    }
    return true;
}

bool CVisibilitySignatures::LosesPortalsOnly(std::size_t sector, const CVisibilitySignatures& other,
                                             std::size_t otherSector,
                                             std::span<const std::int32_t> toOther,
                                             std::vector<std::int32_t>& lost) const
{
    const std::span<const std::uint32_t> a = Record(sector);
    const std::span<const std::uint32_t> b = other.Record(otherSector);
    if (a.size() < 2 || b.size() < 2 || a[0] != b[0])
        return false;
    // The values of the portal at of record r (its value count and values), and where the next
    // portal starts; false when the record is cut short.
    const auto values = [](std::span<const std::uint32_t> r, std::size_t at,
                           std::span<const std::uint32_t>& out) {
        if (at + 2 > r.size() || at + 2 + r[at + 1] > r.size())
            return false;
        out = r.subspan(at + 1, 1 + r[at + 1]);
        return true;
    };
    // A failure cuts lost back to this size, which drops only what this call added.
    const std::size_t from = lost.size();
    std::size_t at = 2;
    std::uint32_t portal = 0;
    std::size_t otherAt = 2;
    // Each portal of other is matched to the next portal of this record, in order, that has the
    // same count and values. Every portal skipped along the way goes to lost. For example, this
    // record has P, Q, R and other has P, R: Q is lost.
    for (std::uint32_t otherPortal = 0; otherPortal < b[1]; ++otherPortal) {
        std::span<const std::uint32_t> wanted;
        if (!values(b, otherAt, wanted))
            break;
        bool found = false;
        for (; portal < a[1] && !found; ++portal) {
            std::span<const std::uint32_t> have;
            if (!values(a, at, have))
                break;
            const std::uint32_t behind = a[at];
            at += 1 + have.size();
            found = std::equal(have.begin(), have.end(), wanted.begin(), wanted.end());
            // Taken out, or leading elsewhere now.
            if (!found || behind >= toOther.size() ||
                toOther[behind] != static_cast<std::int32_t>(b[otherAt]))
                lost.push_back(static_cast<std::int32_t>(behind));
        }
        if (!found) {
            lost.resize(from);
            return false;
        }
        otherAt += 1 + wanted.size();
    }
    // Other's record has to be used up exactly, with no words left over after its last portal.
    if (otherAt != b.size()) {
        lost.resize(from);
        return false;
    }
    // The portals that remain after other's last match are all lost.
    for (; portal < a[1]; ++portal) {
        std::span<const std::uint32_t> have;
        if (!values(a, at, have)) {
            lost.resize(from);
            return false;
        }
        lost.push_back(static_cast<std::int32_t>(a[at]));
        at += 1 + have.size();
    }
    return true;
}

namespace {

// Calls take(word) for each word of the record that is not the number of a sector behind a
// portal; false when the record is cut short.
template <typename Take>
bool ShapeWords(std::span<const std::uint32_t> r, Take&& take)
{
    if (r.size() < 2)
        return false;
    take(r[0]);
    take(r[1]);
    std::size_t at = 2;
    for (std::uint32_t portal = 0; portal < r[1]; ++portal) {
        if (at + 2 > r.size() || at + 2 + r[at + 1] > r.size())
            return false;
        // The word at `at` is the sector behind, and it is skipped; only the value count and the
        // values are taken.
        for (std::size_t k = at + 1; k < at + 2 + r[at + 1]; ++k)
            take(r[k]);
        at += 2 + r[at + 1];
    }
    return at == r.size();
}

}  // namespace

std::uint64_t CVisibilitySignatures::ShapeHash(std::size_t sector) const
{
    // These are the FNV-1a 64-bit offset basis and prime, applied here to whole 32-bit words
    // rather than to bytes.
    std::uint64_t hash = 14695981039346656037ull;
    ShapeWords(Record(sector),
               [&](std::uint32_t word) { hash = (hash ^ word) * 1099511628211ull; });
    return hash;
}

bool CVisibilitySignatures::SameShape(std::size_t sector, const CVisibilitySignatures& other,
                                      std::size_t otherSector) const
{
    std::vector<std::uint32_t> words;
    std::size_t next = 0;
    bool same = true;
    if (!ShapeWords(Record(sector), [&](std::uint32_t word) { words.push_back(word); }))
        return false;
    if (!ShapeWords(other.Record(otherSector), [&](std::uint32_t word) {
            // A word past the end of this record's words, or one that differs, makes same false.
            // The check of next after the walk catches a record from other that is shorter.
            same = same && next < words.size() && words[next] == word;
            ++next;
        }))
        return false;
    return same && next == words.size();
}
