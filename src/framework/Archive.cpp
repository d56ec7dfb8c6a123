/*
 * Binary archive that stores and loads numbers, strings, counted lists and class-tagged objects. A
 * storing archive gathers bytes in m_out and, when it has a sink, hands them on in blocks. A
 * loading archive reads from a byte span and throws CArchiveException, naming the byte offset, on
 * short or malformed input. An object is written as a class tag followed by its own Serialize
 * output. A class is introduced once by name and schema, and later tags refer back to it by index;
 * both directions take map slots through MapNewObject in the same order, so the indices written
 * and read agree.
 */
#include "framework/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// Tag word for no object; ReadObject returns null for it.
constexpr std::uint16_t kNullTag = 0;
// Tag word that introduces a class by its schema and name.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
// High bit of a word tag that refers to a class introduced earlier; the low 15 bits hold its map
// index.
constexpr std::uint16_t kClassTag = 0x8000;
// The same flag in the 32-bit form of a tag, used when the index does not fit the word form.
constexpr std::uint32_t kBigClassTag = 0x80000000u;

// The file format is little-endian and the host byte order is relied on without swapping.
static_assert(std::endian::native == std::endian::little,
              "the archive assumes a little-endian host");

}  // namespace

// Stores into memory only: with no sink, Flush does nothing and every byte stays in the buffer.
CArchive::CArchive(const CClassRegistry& registry) : m_registry(registry), m_storing(true) {}

// Stores to a sink: the buffer is handed on whenever it would grow past one block.
CArchive::CArchive(const CClassRegistry& registry, CFileSink& sink)
    : m_registry(registry), m_storing(true), m_sink(&sink), m_flushAt(kBlockBytes)
{
    m_out.reserve(kBlockBytes);
}

// The span does not own data, so data must outlive the archive.
CArchive::CArchive(const CClassRegistry& registry, std::span<const std::uint8_t> data)
    : m_registry(registry), m_storing(false), m_in(data)
{}

// ---------------------------------------------------------------- primitives

void CArchive::ThrowEndOfFile() const
{
    throw CArchiveException(CArchiveException::endOfFile,
                            "Unexpected end of file at byte " + std::to_string(m_pos) + ".");
}

// Reads check the remaining bytes first, so a short file ends in an endOfFile exception rather
// than a read past the data.
void CArchive::Need(std::size_t size) const
{
    if (size > Remaining())
        ThrowEndOfFile();
}

void CArchive::Write(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    // The buffer is flushed before it would pass the block size, so earlier bytes reach the sink
    // first and the byte order of the stream is kept.
    if (m_out.size() + size > m_flushAt) {
        Flush();
        // A run larger than a block goes to the sink as it is.
        if (size > m_flushAt) {
            m_sink->Write({p, size});
            return;
        }
    }
    m_out.insert(m_out.end(), p, p + size);
}

void CArchive::Flush()
{
    if (m_sink == nullptr || m_out.empty())
        return;
    m_sink->Write(m_out);
    m_out.clear();
}

void CArchive::Read(void* data, std::size_t size)
{
    Need(size);
    // With size 0, data may be null, so memcpy is skipped.
    if (size)
        std::memcpy(data, m_in.data() + m_pos, size);
    m_pos += size;
}

// ---------------------------------------------------------------- strings and counts

void CArchive::WriteString(std::string_view s)
{
    const std::size_t n = s.size();
    if (n > std::numeric_limits<std::uint32_t>::max())
        throw CArchiveException(CArchiveException::badFormat, "A text is too long to be stored.");
    // Length prefix: under 255, one byte; under 0xFFFE, the byte 0xFF and a word; otherwise 0xFF,
    // the word 0xFFFF and a dword. For 300 characters the prefix is FF 2C 01, then the text.
    if (n < 255) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<std::uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<std::uint32_t>(n));
    }
    Write(s.data(), n);
}

std::string CArchive::ReadString()
{
    std::size_t n = ReadByte();
    // The word 0xFFFE after the 0xFF byte marks wide-character text, which WriteString never
    // produces because its word lengths stay below 0xFFFE.
    if (n == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFE)
            throw CArchiveException(CArchiveException::badFormat, "Wide-character text at byte " +
                                                                      std::to_string(m_pos) +
                                                                      " is not supported.");
        if (n == 0xFFFF)
            n = ReadDWord();
    }
    Need(n);
    std::string s(reinterpret_cast<const char*>(m_in.data() + m_pos), n);
    m_pos += n;
    return s;
}

// Counts below 0xFFFF take one word; larger ones take the word 0xFFFF and then a dword, so 70000
// is written as FF FF followed by the dword 70000.
void CArchive::WriteCount(std::size_t count)
{
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw CArchiveException(CArchiveException::badFormat, "A list is too long to be stored.");
    if (count < 0xFFFF) {
        WriteWord(static_cast<std::uint16_t>(count));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(static_cast<std::uint32_t>(count));
    }
}

std::size_t CArchive::ReadCount(std::size_t minElementBytes)
{
    const std::size_t at = m_pos;
    std::size_t n = ReadWord();
    if (n == 0xFFFF)
        n = ReadDWord();
    // minElementBytes is the least size one element takes in the file, so a count the remaining
    // bytes could not hold is refused before any memory is reserved. With 10 bytes left and 4
    // bytes per element, at most 2 elements pass. Zero skips the check.
    if (minElementBytes && n > Remaining() / minElementBytes)
        throw CArchiveException(CArchiveException::endOfFile,
                                "The list at byte " + std::to_string(at) + " claims " +
                                    std::to_string(n) + " elements, more than the file holds.");
    return n;
}

void CArchive::WriteStringList(const std::vector<std::string>& list)
{
    WriteCount(list.size());
    for (const auto& s : list)
        WriteString(s);
}

void CArchive::ReadStringList(std::vector<std::string>& list)
{
    // Each string takes at least its one-byte length. Reading into tmp leaves list untouched when
    // an exception stops the read.
    const std::size_t n = ReadCount(1);
    std::vector<std::string> tmp;
    tmp.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        tmp.push_back(ReadString());
    list = std::move(tmp);
}

void CArchive::WriteIntList(const std::vector<std::int32_t>& list)
{
    WriteCount(list.size());
    for (std::int32_t v : list)
        WriteInt(v);
}

void CArchive::ReadIntList(std::vector<std::int32_t>& list)
{
    // Each int takes four bytes.
    const std::size_t n = ReadCount(4);
    std::vector<std::int32_t> tmp(n);
    for (std::size_t i = 0; i < n; ++i)
        tmp[i] = ReadInt();
    list = std::move(tmp);
}

// ---------------------------------------------------------------- objects

void CArchive::ThrowTooManyObjects()
{
    throw CArchiveException(CArchiveException::badFormat, "Too many objects in one file.");
}

void CArchive::ThrowMissingObject(const CRuntimeClass& cls, std::size_t at)
{
    throw CArchiveException(CArchiveException::badFormat,
                            std::string("A \"") + cls.m_lpszClassName +
                                "\" record is missing at byte " + std::to_string(at) + ".");
}

void CArchive::WriteClassTag(const CRuntimeClass& cls)
{
    // A class written before is found by a linear search and referred to by its map index.
    const auto it = std::find_if(m_storeClasses.begin(), m_storeClasses.end(),
                                 [&cls](const auto& entry) { return entry.first == &cls; });
    if (it != m_storeClasses.end()) {
        const std::uint32_t index = it->second;
        // Indices below kBigObjectTag fit the word form with the kClassTag bit, so index 3 is
        // written as 0x8003. Other indices take the escape word and then a dword with kBigClassTag
        // set.
        if (index < kBigObjectTag) {
            WriteWord(static_cast<std::uint16_t>(kClassTag | index));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | index);
        }
        return;
    }
    const std::size_t nameLen = std::strlen(cls.m_lpszClassName);
    WriteWord(kNewClassTag);
    WriteWord(cls.m_wSchema);
    WriteWord(static_cast<std::uint16_t>(nameLen));
    Write(cls.m_lpszClassName, nameLen);
    // The class takes the current map index and a slot of its own, as ReadNamedClassTag does when
    // loading.
    m_storeClasses.emplace_back(&cls, m_mapCount);
    MapNewObject();
}

void CArchive::WriteObject(const CObject* obj)
{
    if (!obj) {
        WriteWord(kNullTag);
        return;
    }
    WriteClassTag(obj->GetRuntimeClass());
    MapNewObject();  // every object is stored once, so only its index is taken
    // Serialize serves both directions; a storing archive only reads the object.
    const_cast<CObject*>(obj)->Serialize(*this);
}

// Returns null for the null tag. When expected is given, any other class is refused.
const CArchive::LoadedClass* CArchive::ReadNamedClassTag(const CRuntimeClass* expected)
{
    const std::size_t at = m_pos;
    const std::uint16_t tag = ReadWord();
    if (tag == kNullTag)
        return nullptr;

    if (tag == kNewClassTag) {
        const std::uint16_t schema = ReadWord();
        const std::uint16_t nameLen = ReadWord();
        Need(nameLen);
        std::string name(reinterpret_cast<const char*>(m_in.data() + m_pos), nameLen);
        m_pos += nameLen;
        // CObArray is matched by name before the registry is asked.
        const CRuntimeClass* cls =
            name == g_classCObArray.m_lpszClassName ? &g_classCObArray : m_registry.Find(name);
        if (!cls)
            throw CArchiveException(CArchiveException::badClass, "Unknown record class \"" + name +
                                                                     "\" at byte " +
                                                                     std::to_string(at) + ".");
        // An older schema is accepted and kept with the class; only a schema newer than the
        // program's is refused.
        if (schema > cls->m_wSchema)
            throw CArchiveException(CArchiveException::badSchema,
                                    "Record class \"" + name + "\" has version " +
                                        std::to_string(schema) + ", newer than this program (" +
                                        std::to_string(cls->m_wSchema) + ").");
        // The index and slot are taken in the same order as in WriteClassTag, so later references
        // match.
        const std::uint32_t index = m_mapCount;
        MapNewObject();
        // Each class is introduced once; this also keeps the class list as short as the registry.
        for (const auto& entry : m_loadClasses)
            if (entry.second.cls == cls)
                throw CArchiveException(CArchiveException::badFormat,
                                        "Record class \"" + name + "\" is introduced twice (byte " +
                                            std::to_string(at) + ").");
        m_loadClasses.emplace_back(index, LoadedClass{cls, schema});
        // The recent-class cache is emptied whenever a class is added, so no entry outlives a
        // change to the class list.
        for (RecentClass& recent : m_recentClasses)
            recent = {};
        const LoadedClass* loaded = &m_loadClasses.back().second;
        if (expected && cls != expected)
            throw CArchiveException(CArchiveException::badClass,
                                    "Found a \"" + name + "\" record at byte " +
                                        std::to_string(at) + " where a \"" +
                                        expected->m_lpszClassName + "\" was expected.");
        return loaded;
    }

    std::uint32_t obTag;
    // The word form moves the kClassTag bit up to kBigClassTag and keeps the low 15 bits: 0x8003
    // becomes 0x80000003, index 3.
    if (tag == kBigObjectTag)
        obTag = ReadDWord();
    else
        obTag = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag & 0xFFFFu);

    // A tag without the class bit would name an earlier object, and references to objects are
    // refused in these files.
    if (!(obTag & kBigClassTag))
        throw CArchiveException(CArchiveException::badIndex, "A shared object reference at byte " +
                                                                 std::to_string(at) +
                                                                 " is not allowed in this file.");
    const std::uint32_t index = obTag & ~kBigClassTag;
    const auto it = std::find_if(m_loadClasses.begin(), m_loadClasses.end(),
                                 [index](const auto& entry) { return entry.first == index; });
    if (it == m_loadClasses.end())
        throw CArchiveException(CArchiveException::badIndex, "A class reference at byte " +
                                                                 std::to_string(at) +
                                                                 " names no class read before.");
    if (expected && it->second.cls != expected)
        throw CArchiveException(CArchiveException::badClass,
                                std::string("Found a \"") + it->second.cls->m_lpszClassName +
                                    "\" record at byte " + std::to_string(at) + " where a \"" +
                                    expected->m_lpszClassName + "\" was expected.");
    // The cache is keyed by the tag as read: the word for short tags, the dword after the escape
    // word. The slot is the key modulo kRecentClasses.
    const std::uint32_t key = tag == kBigObjectTag ? obTag : tag;
    m_recentClasses[key % kRecentClasses] = {key, &it->second};
    return &it->second;
}

std::unique_ptr<CObject> CArchive::ReadObject()
{
    const LoadedClass* lc = ReadClassTag(nullptr);
    if (!lc)
        return nullptr;
    // A class with no creator function cannot be built from a tag alone.
    if (!lc->cls->m_pfnCreateObject)
        throw CArchiveException(CArchiveException::badClass, std::string("A \"") +
                                                                 lc->cls->m_lpszClassName +
                                                                 "\" cannot stand here.");
    std::unique_ptr<CObject> obj = lc->cls->m_pfnCreateObject();
    // Takes the object's slot, as WriteObject does, so later class indices agree.
    MapNewObject();
    // Set before Serialize so the object can read the schema it was written with.
    m_objectSchema = lc->schema;
    obj->Serialize(*this);
    return obj;
}

void CArchive::ReadObjectInto(CObject& obj)
{
    // Fills an object the caller already holds, so BeginObjectOf is given its class instead of a
    // new object being created.
    BeginObjectOf(obj.GetRuntimeClass());
    obj.Serialize(*this);
}

void CArchive::BeginWriteObArray(std::size_t count)
{
    // An object array is a CObArray class tag, one map slot for the array and then the element
    // count, matching BeginReadObArray.
    WriteClassTag(g_classCObArray);
    MapNewObject();
    WriteCount(count);
}

std::size_t CArchive::BeginReadObArray()
{
    const std::size_t at = m_pos;
    // Here a null tag is an error rather than an empty list.
    const LoadedClass* lc = ReadClassTag(&g_classCObArray);
    if (!lc)
        throw CArchiveException(CArchiveException::badFormat,
                                "A record list is missing at byte " + std::to_string(at) + ".");
    MapNewObject();
    // Each element takes at least a two-byte tag.
    return ReadCount(2);
}
