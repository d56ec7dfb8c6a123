#pragma once
// Binary archive in the framework's object format (little-endian primitives, length-prefixed
// strings, escaped counts, tagged objects). A storing archive writes into its own buffer, or
// through a buffer of one block that it hands to a file sink whenever it is full; a loading
// archive reads from a byte span and checks every size, count and reference against the bytes that
// are really there, throwing CArchiveException on any fault.

#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "framework/Object.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class CArchive {
public:
    // Storing archive: writes into Buffer().
    explicit CArchive(const CClassRegistry& registry);
    // Storing archive that hands its bytes to sink in blocks of kBlockBytes (the last one at
    // Flush), reusing one buffer: a large store takes no fresh memory for an image of itself.
    CArchive(const CClassRegistry& registry, CFileSink& sink);
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    // Loading archive over data, which must outlive the archive.
    CArchive(const CClassRegistry& registry, std::span<const std::uint8_t> data);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    const std::vector<std::uint8_t>& Buffer() const { return m_out; }
    // Storing: makes room for bytes more, so that a large store grows its buffer once, not by
    // many reallocations and copies of everything written so far. Storing through a sink, whose
    // buffer holds one block, it does nothing.
    void Reserve(std::size_t bytes)
    {
        if (m_sink == nullptr)
            m_out.reserve(m_out.size() + bytes);
    }
    // Storing through a sink: its bytes go out in blocks, and Reserve has nothing to do.
    bool StoresInBlocks() const { return m_sink != nullptr; }
    std::vector<std::uint8_t> TakeBuffer() { return std::move(m_out); }
    // Storing through a sink: hands the bytes not yet handed over to it.
    void Flush();

    std::size_t Position() const { return m_pos; }  // loading: bytes consumed
    std::size_t Remaining() const { return m_in.size() - m_pos; }
    bool AtEnd() const { return Remaining() == 0; }

    // ---- primitives (little-endian) ----
    // The fixed-size primitives are inline: records are read and written field by field.
    void WriteByte(std::uint8_t v) { WriteValue(v); }
    void WriteWord(std::uint16_t v) { WriteValue(v); }
    void WriteDWord(std::uint32_t v) { WriteValue(v); }
    void WriteInt(std::int32_t v) { WriteValue(v); }
    void WriteFloat(float v) { WriteValue(v); }
    void Write(const void* data, std::size_t size);

    std::uint8_t ReadByte() { return ReadValue<std::uint8_t>(); }
    std::uint16_t ReadWord() { return ReadValue<std::uint16_t>(); }
    std::uint32_t ReadDWord() { return ReadValue<std::uint32_t>(); }
    std::int32_t ReadInt() { return ReadValue<std::int32_t>(); }
    float ReadFloat() { return ReadValue<float>(); }
    void Read(void* data, std::size_t size);

    // Unchecked reads of the fixed-size primitives from bytes already checked to be there.
    class CByteRun {
    public:
        explicit CByteRun(const std::uint8_t* bytes) : m_at(bytes) {}
        std::uint8_t ReadByte() { return Next<std::uint8_t>(); }
        std::uint16_t ReadWord() { return Next<std::uint16_t>(); }
        std::uint32_t ReadDWord() { return Next<std::uint32_t>(); }
        std::int32_t ReadInt() { return Next<std::int32_t>(); }
        float ReadFloat() { return Next<float>(); }
        const std::uint8_t* At() const { return m_at; }

    private:
        template <class T>
        T Next()
        {
            T v;
            std::memcpy(&v, m_at, sizeof(T));
            m_at += sizeof(T);
            return v;
        }
        const std::uint8_t* m_at;
    };
    // Loading: fields(source) reads the next size bytes of fixed-size primitives. When the
    // archive holds them all, source is a CByteRun over them, checked once; else it is the
    // archive itself, field by field, so that a file cut short fails where its fields do.
    template <class Fields>
    void ReadFixed(std::size_t size, Fields&& fields)
    {
        if (size > Remaining()) {
            fields(*this);
            return;
        }
        const std::uint8_t* start = m_in.data() + m_pos;
        CByteRun run(start);
        fields(run);
        assert(run.At() == start + size);
        m_pos += size;
    }

    // Unchecked writes of the fixed-size primitives into room already made.
    class CByteSpan {
    public:
        explicit CByteSpan(std::uint8_t* bytes) : m_at(bytes) {}
        void WriteByte(std::uint8_t v) { Next(v); }
        void WriteWord(std::uint16_t v) { Next(v); }
        void WriteDWord(std::uint32_t v) { Next(v); }
        void WriteInt(std::int32_t v) { Next(v); }
        void WriteFloat(float v) { Next(v); }
        const std::uint8_t* At() const { return m_at; }

    private:
        template <class T>
        void Next(T v)
        {
            std::memcpy(m_at, &v, sizeof(T));
            m_at += sizeof(T);
        }
        std::uint8_t* m_at;
    };
    // Storing: fields(target) writes the next size bytes of fixed-size primitives through a
    // CByteSpan over room made for all of them at once: the bytes the same writes give one by one.
    template <class Fields>
    void WriteFixed(std::size_t size, Fields&& fields)
    {
        if (m_out.size() + size > m_flushAt)
            Flush();
        const std::size_t at = m_out.size();
        m_out.resize(at + size);
        CByteSpan run(m_out.data() + at);
        fields(run);
        assert(run.At() == m_out.data() + at + size);
    }

    // ---- strings: length 1 byte (<255), else 0xFF + word (<0xFFFE), else 0xFF 0xFFFF + dword ----
    void WriteString(std::string_view s);
    std::string ReadString();

    // ---- element counts: word (<0xFFFF), else 0xFFFF + dword ----
    void WriteCount(std::size_t count);
    // Reads a count and checks that count * minElementBytes bytes are still left.
    std::size_t ReadCount(std::size_t minElementBytes);

    // ---- string lists and plain arrays ----
    void WriteStringList(const std::vector<std::string>& list);
    void ReadStringList(std::vector<std::string>& list);
    void WriteIntList(const std::vector<std::int32_t>& list);
    void ReadIntList(std::vector<std::int32_t>& list);

    // Array of trivially copyable records stored as raw bytes (count, then sizeof(T) bytes each).
    template <class T>
    void WriteRawArray(std::span<const T> list)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        WriteCount(list.size());
        if (!list.empty())
            Write(list.data(), list.size() * sizeof(T));
    }
    template <class T>
    void WriteRawArray(const std::vector<T>& list)
    {
        WriteRawArray(std::span<const T>(list));
    }
    template <class T>
    void ReadRawArray(std::vector<T>& list)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::size_t n = ReadCount(sizeof(T));
        std::vector<T> tmp(n);
        if (n)
            Read(tmp.data(), n * sizeof(T));
        list = std::move(tmp);
    }

    // ---- objects ----
    // Writes the object form: null tag, or class tag (new class or reference) then the data.
    void WriteObject(const CObject* obj);
    // Reads one object of any registered class (null for the null tag).
    std::unique_ptr<CObject> ReadObject();
    // Reads one object that must be exactly of class T (never null).
    template <class T>
    std::unique_ptr<T> ReadObjectOf()
    {
        auto obj = std::make_unique<T>();
        ReadExactObjectInto(*obj);
        return obj;
    }
    // Reads one object that must be of obj's class into obj (never null).
    void ReadObjectInto(CObject& obj);
    // The same for an object that is exactly of class T: its Serialize is called directly.
    template <class T>
    void ReadExactObjectInto(T& obj)
    {
        BeginObjectOf(T::StaticClass());
        obj.T::Serialize(*this);
    }

    // Schema of the object whose Serialize is running (the stored schema while loading).
    std::uint16_t GetObjectSchema() const { return m_objectSchema; }

    // ---- object lists (the CObArray pseudo-class: count, then one object per element) ----
    template <class T>
    void WriteObArray(const std::vector<std::unique_ptr<T>>& list)
    {
        BeginWriteObArray(list.size());
        for (const auto& p : list)
            WriteObject(p.get());
    }
    template <class T>
    void WriteObArray(const std::vector<T>& list)
    {
        BeginWriteObArray(list.size());
        for (const auto& v : list)
            WriteObject(&v);
    }
    // Every element must be a non-null object of class T.
    template <class T>
    void ReadObArray(std::vector<std::unique_ptr<T>>& list)
    {
        ReadObArray(list, [](const T&) {});
    }
    // The same, handing each element to each(element) as soon as it is read, while it is at hand.
    template <class T, class Each>
    void ReadObArray(std::vector<std::unique_ptr<T>>& list, Each&& each)
    {
        const std::size_t n = BeginReadObArray();
        std::vector<std::unique_ptr<T>> tmp;
        tmp.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            tmp.push_back(ReadObjectOf<T>());
            each(static_cast<const T&>(*tmp.back()));
        }
        list = std::move(tmp);
    }
    template <class T>
    void ReadObArray(std::vector<T>& list)
    {
        const std::size_t n = BeginReadObArray();
        std::vector<T> tmp(n);
        for (std::size_t i = 0; i < n; ++i)
            ReadExactObjectInto(tmp[i]);
        list = std::move(tmp);
    }

    // Writes the CObArray class tag, takes its object index and writes the count.
    void BeginWriteObArray(std::size_t count);
    // Reads the CObArray class tag and the count (each element needs at least 2 bytes).
    std::size_t BeginReadObArray();

private:
    template <class T>
    void WriteValue(T v)
    {
        if (m_out.size() + sizeof(T) > m_flushAt)
            Flush();
        const std::size_t at = m_out.size();
        m_out.resize(at + sizeof(T));
        std::memcpy(m_out.data() + at, &v, sizeof(T));
    }
    template <class T>
    T ReadValue()
    {
        if (sizeof(T) > Remaining())
            ThrowEndOfFile();
        T v;
        std::memcpy(&v, m_in.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return v;
    }
    [[noreturn]] void ThrowEndOfFile() const;

    struct LoadedClass {
        const CRuntimeClass* cls;
        std::uint16_t schema;
    };

    void Need(std::size_t size) const;
    // Reads the class tag of an object that must be of class cls (never null), takes the object's
    // index and makes its stored schema the current one.
    void BeginObjectOf(const CRuntimeClass& cls)
    {
        const std::size_t at = m_pos;
        const LoadedClass* lc = ReadClassTag(&cls);
        if (lc == nullptr)
            ThrowMissingObject(cls, at);
        MapNewObject();
        m_objectSchema = lc->schema;
    }
    [[noreturn]] static void ThrowMissingObject(const CRuntimeClass& cls, std::size_t at);
    void WriteClassTag(const CRuntimeClass& cls);
    // Reads a class tag; returns null for the null tag. A reference to a class that a recent
    // record named the same way (every record of a list names its class alike) is looked up
    // among a few recent ones, inline; everything else, errors included, in ReadNamedClassTag.
    const LoadedClass* ReadClassTag(const CRuntimeClass* expected)
    {
        if (Remaining() < sizeof(std::uint16_t))
            return ReadNamedClassTag(expected);
        std::uint16_t tag;
        std::memcpy(&tag, m_in.data() + m_pos, sizeof tag);
        std::uint32_t key = tag;
        std::size_t width = sizeof tag;
        if (tag == kBigObjectTag) {
            if (Remaining() < sizeof tag + sizeof key)
                return ReadNamedClassTag(expected);
            std::memcpy(&key, m_in.data() + m_pos + sizeof tag, sizeof key);
            width += sizeof key;
        }
        const RecentClass& recent = m_recentClasses[key % kRecentClasses];
        if (recent.loaded == nullptr || recent.key != key ||
            (expected != nullptr && recent.loaded->cls != expected))
            return ReadNamedClassTag(expected);
        m_pos += width;
        return recent.loaded;
    }
    const LoadedClass* ReadNamedClassTag(const CRuntimeClass* expected);
    void MapNewObject()
    {
        if (m_mapCount >= kMaxMapCount)
            ThrowTooManyObjects();
        ++m_mapCount;
    }
    [[noreturn]] static void ThrowTooManyObjects();
    static constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFEu;

    const CClassRegistry& m_registry;
    bool m_storing;

    std::vector<std::uint8_t> m_out;
    CFileSink* m_sink = nullptr;
    // Storing through a sink, the buffer is handed over before it grows past this.
    std::size_t m_flushAt = static_cast<std::size_t>(-1);
    std::span<const std::uint8_t> m_in;
    std::size_t m_pos = 0;

    // One running index for classes and objects, starting at 1.
    std::uint32_t m_mapCount = 1;
    // Classes seen so far with their running index; an archive holds only a handful, so a
    // short list searched from the start is the fastest map.
    std::vector<std::pair<const CRuntimeClass*, std::uint32_t>> m_storeClasses;
    std::vector<std::pair<std::uint32_t, LoadedClass>> m_loadClasses;
    // Class references read recently: the short tag, or the long form's second word, and the
    // class (null: none). They point into m_loadClasses, so they are dropped whenever it grows.
    struct RecentClass {
        std::uint32_t key = 0;
        const LoadedClass* loaded = nullptr;
    };
    // The tag of a reference whose index follows as a second word (an index of 0x7FFF or more).
    static constexpr std::uint16_t kBigObjectTag = 0x7FFF;
    static constexpr std::size_t kRecentClasses = 8;
    RecentClass m_recentClasses[kRecentClasses] = {};
    std::uint16_t m_objectSchema = 0xFFFF;
};

// The stored schema of the record whose Serialize is loading. Must be called before any nested
// object is read. A schema this program does not know (0, or newer than cls writes) is refused.
inline std::uint16_t LoadedSchema(const CArchive& ar, const CRuntimeClass& cls)
{
    const std::uint16_t schema = ar.GetObjectSchema();
    if (schema == 0 || schema > cls.m_wSchema)
        throw CArchiveException(CArchiveException::badSchema, std::string(cls.m_lpszClassName) +
                                                                  ": unknown schema " +
                                                                  std::to_string(schema));
    return schema;
}
