/*
 * Tests the binary archive: how primitives, strings and counts are laid out, and how objects are
 * tagged. Classes and objects share one running index, with a 32-bit escape for large indices. It
 * also tests schema checks, the error cause reported for each kind of malformed input, and size
 * checks made before memory is reserved. Further tests cover truncation at every byte, fixed-size
 * reads that fail exactly as field-by-field reads do, lookup among recent classes, and a storing
 * archive that streams to a sink in blocks. One registry holds CObArray and the three test
 * records, and LoadFails runs a read that must throw, returning the cause.
 */
#include "framework/Archive.h"

#include "ByteBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// A small record with two schemas: schema 1 holds a value, schema 2 adds a name.
class CTestRecord : public CObject {
    QZ_DECLARE_SERIAL(CTestRecord)
public:
    std::int32_t m_value = 0;
    std::string m_name = "none";
    std::uint16_t m_loadedSchema = 0;

    // Storing always writes both fields, which is schema 2. Loading reads the name only when the
    // stored schema is 2 or later, so a schema 1 record keeps "none".
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteInt(m_value);
            ar.WriteString(m_name);
        } else {
            // This is the schema that came with the record's class tag; it is kept so tests can
            // check what was loaded.
            m_loadedSchema = ar.GetObjectSchema();
            m_value = ar.ReadInt();
            if (m_loadedSchema >= 2)
                m_name = ar.ReadString();
        }
    }
};
QZ_IMPLEMENT_SERIAL(CTestRecord, 2)

class COtherRecord : public CObject {
    // COtherRecord has no fields, so in the test bytes its records are a class tag with no body.
    QZ_DECLARE_SERIAL(COtherRecord)
};
QZ_IMPLEMENT_SERIAL(COtherRecord, 1)

// A record of fixed fields, read through CArchive::ReadFixed or, for comparison, field by field.
class CFixedRecord : public CObject {
    QZ_DECLARE_SERIAL(CFixedRecord)
public:
    // A static switch that tests set before reading. The fixed-field test turns it back to false
    // at its end.
    static inline bool s_fieldByField = false;
    std::int32_t m_a = 0;
    std::uint32_t m_b = 0;
    float m_c = 0.0f;
    std::uint16_t m_d = 0;
    std::uint8_t m_e = 0;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteInt(m_a);
            ar.WriteDWord(m_b);
            ar.WriteFloat(m_c);
            ar.WriteWord(m_d);
            ar.WriteByte(m_e);
            return;
        }
        // The lambda is generic, so the same field reads run both on the archive and on whatever
        // ReadFixed passes in.
        const auto fields = [this](auto& in) {
            m_a = in.ReadInt();
            m_b = in.ReadDWord();
            m_c = in.ReadFloat();
            m_d = in.ReadWord();
            m_e = in.ReadByte();
        };
        if (s_fieldByField)
            fields(ar);
        else
            ar.ReadFixed(15, fields);
    }
};
QZ_IMPLEMENT_SERIAL(CFixedRecord, 1)

const CClassRegistry& Registry()
{
    // The registry is built once, on first use, and shared by every archive in these tests.
    static const CClassRegistry reg = [] {
        CClassRegistry r;
        r.Add(g_classCObArray);
        r.Add(CTestRecord::StaticClass());
        r.Add(COtherRecord::StaticClass());
        r.Add(CFixedRecord::StaticClass());
        return r;
    }();
    return reg;
}

// Builds expected archive bytes by hand.

template <class F>
CArchiveException::Cause LoadFails(const Bytes& bytes, F read)
{
    // The read must throw a CArchiveException with a message that is not empty. If nothing is
    // thrown, a test failure is recorded.
    CArchive ar(Registry(), bytes);
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        EXPECT_STRNE(e.what(), "");
        return e.GetCause();
    }
    ADD_FAILURE() << "no exception";
    return CArchiveException::badFormat;
}

}  // namespace

TEST(Archive, PrimitivesAreLittleEndian)
{
    CArchive ar(Registry());
    ar.WriteByte(0x12);
    ar.WriteWord(0x3456);
    ar.WriteDWord(0x789ABCDEu);
    ar.WriteInt(-2);
    ar.WriteFloat(1.0f);
    // -2 is stored in two's complement as 0xFFFFFFFE, and 1.0f as its IEEE-754 bits 0x3F800000,
    // low byte first.
    const Bytes expected =
        ByteBuilder{}.U8(0x12).U16(0x3456).U32(0x789ABCDEu).U32(0xFFFFFFFEu).U32(0x3F800000u).b;
    EXPECT_EQ(ar.Buffer(), expected);

    CArchive in(Registry(), expected);
    EXPECT_EQ(in.ReadByte(), 0x12);
    EXPECT_EQ(in.ReadWord(), 0x3456);
    EXPECT_EQ(in.ReadDWord(), 0x789ABCDEu);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadFloat(), 1.0f);
    EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, StringLengthPrefixes)
{
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // Lengths below 255 take one byte. Otherwise 0xFF is followed by a 16-bit length, up to
    // 0xFFFD: 255 becomes FF FF 00. From 0xFFFE on, FF FF FF is followed by a 32-bit length.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string s(c.length, 'x');
        CArchive ar(Registry());
        ar.WriteString(s);
        ASSERT_EQ(ar.Buffer().size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), ar.Buffer().begin()));
        CArchive in(Registry(), ar.Buffer());
        EXPECT_EQ(in.ReadString(), s);
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(Archive, CountPrefixes)
{
    struct Case {
        std::size_t count;
        Bytes bytes;
    };
    // Counts up to 0xFFFE take two bytes. 0xFFFF escapes to a 32-bit count, so 0x12345 becomes FF
    // FF 45 23 01 00.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CArchive ar(Registry());
        ar.WriteCount(c.count);
        EXPECT_EQ(ar.Buffer(), c.bytes);
        CArchive in(Registry(), c.bytes);
        EXPECT_EQ(in.ReadCount(0), c.count);
    }
}

TEST(Archive, ObjectTagsShareOneRunningIndex)
{
    CTestRecord a;
    a.m_value = 7;
    a.m_name = "a";
    CTestRecord b;
    b.m_value = 8;
    b.m_name = "b";
    CArchive ar(Registry());
    std::vector<std::unique_ptr<CTestRecord>> list;
    list.push_back(std::make_unique<CTestRecord>(a));
    list.push_back(std::make_unique<CTestRecord>(b));
    list.push_back(nullptr);
    // The list holds copies of a and b, so writing a afterwards is a new object, not a reference
    // back to one in the list.
    ar.WriteObArray(list);
    ar.WriteObject(&a);

    // CObArray is class 1 and object 2; CTestRecord class 3, first record 4, second 5.
    const Bytes expected = ByteBuilder{}
                               .NewClass("CObArray", 0)
                               .U16(3)
                               .NewClass("CTestRecord", 2)
                               .U32(7)
                               .U8(1)
                               .Text("a")
                               .U16(0x8003)
                               .U32(8)
                               .U8(1)
                               .Text("b")
                               .U16(0)
                               .U16(0x8003)
                               .U32(7)
                               .U8(1)
                               .Text("a")
                               .b;
    EXPECT_EQ(ar.Buffer(), expected);

    // BeginReadObArray returns only the count; each element is then read as its own object, and
    // the null tag 0 reads back as nullptr.
    CArchive in(Registry(), expected);
    const std::size_t n = in.BeginReadObArray();
    ASSERT_EQ(n, 3u);
    auto r1 = in.ReadObject();
    auto r2 = in.ReadObject();
    auto r3 = in.ReadObject();
    auto r4 = in.ReadObjectOf<CTestRecord>();
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r3, nullptr);
    EXPECT_EQ(dynamic_cast<CTestRecord&>(*r2).m_value, 8);
    EXPECT_EQ(dynamic_cast<CTestRecord&>(*r2).m_loadedSchema, 2);
    EXPECT_EQ(r4->m_name, "a");
    EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, BigIndicesUseTheEscapeTag)
{
    // 0x7FFF objects push the running index into the 32-bit escape.
    std::vector<CTestRecord> list(0x7FFF);
    CArchive ar(Registry());
    ar.WriteObArray(list);
    COtherRecord other;
    ar.WriteObject(&other);  // new class: index 0x8003, still the plain new-class tag
    ar.WriteObject(&other);  // class reference: index 0x8003 needs the escape
    const Bytes& out = ar.Buffer();
    const Bytes tail =
        ByteBuilder{}.NewClass("COtherRecord", 1).U16(0x7FFF).U32(0x80000000u | 0x8003u).b;
    ASSERT_GE(out.size(), tail.size());
    EXPECT_TRUE(
        std::equal(tail.begin(), tail.end(), out.end() - static_cast<std::ptrdiff_t>(tail.size())));

    CArchive in(Registry(), out);
    std::vector<CTestRecord> back;
    in.ReadObArray(back);
    EXPECT_EQ(back.size(), list.size());
    EXPECT_NE(in.ReadObjectOf<COtherRecord>(), nullptr);
    EXPECT_NE(in.ReadObjectOf<COtherRecord>(), nullptr);
    EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, OlderSchemaIsReportedToTheRecord)
{
    // A schema 1 body holds only the value, so the name keeps its default.
    const Bytes bytes = ByteBuilder{}.NewClass("CTestRecord", 1).U32(5).b;
    CArchive in(Registry(), bytes);
    auto rec = in.ReadObjectOf<CTestRecord>();
    EXPECT_EQ(rec->m_loadedSchema, 1);
    EXPECT_EQ(rec->m_value, 5);
    EXPECT_EQ(rec->m_name, "none");
}

TEST(Archive, BadInputGivesTheRightError)
{
    using C = CArchiveException;
    struct Case {
        const char* what;
        Bytes bytes;
        C::Cause cause;
    };
    // Each case is read as two CTestRecords. The cases are: a plain index such as 1 names an
    // object, which is refused; 0x8005 and the escaped 9 name nothing yet introduced; 0x8002 names
    // the first record, not a class; a class name claims 40 bytes but has 5; CObArray cannot be a
    // record; and one class may be introduced only once.
    const Case cases[] = {
        {"unknown class", ByteBuilder{}.NewClass("CFoo", 1).U32(1).b, C::badClass},
        {"newer schema", ByteBuilder{}.NewClass("CTestRecord", 3).U32(1).b, C::badSchema},
        {"wrong class", ByteBuilder{}.NewClass("COtherRecord", 1).b, C::badClass},
        {"null where a record must be", ByteBuilder{}.U16(0).b, C::badFormat},
        {"shared object reference", ByteBuilder{}.U16(0x0001).b, C::badIndex},
        {"class reference to nothing", ByteBuilder{}.U16(0x8005).b, C::badIndex},
        {"class reference to an object",
         ByteBuilder{}.NewClass("CTestRecord", 2).U32(1).U8(0).U16(0x8002).b, C::badIndex},
        {"escaped reference to nothing", ByteBuilder{}.U16(0x7FFF).U32(0x80000009u).b, C::badIndex},
        {"class name cut short", ByteBuilder{}.U16(0xFFFF).U16(1).U16(40).Text("CTest").b,
         C::endOfFile},
        {"pseudo-class as a record", ByteBuilder{}.NewClass("CObArray", 0).b, C::badClass},
        {"class introduced twice",
         ByteBuilder{}
             .NewClass("CTestRecord", 2)
             .U32(1)
             .U8(0)
             .NewClass("CTestRecord", 2)
             .U32(2)
             .U8(0)
             .b,
         C::badFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFails(c.bytes,
                            [](CArchive& ar) {
                                ar.ReadObjectOf<CTestRecord>();
                                ar.ReadObjectOf<CTestRecord>();
                            }),
                  c.cause);
    }
}

TEST(Archive, SizesAreCheckedBeforeAllocation)
{
    using C = CArchiveException;
    // A string claiming 4 GB, a count claiming 65536 elements, a list claiming 0xFFFE records.
    EXPECT_EQ(LoadFails(ByteBuilder{}.U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0u).Text("abc").b,
                        [](CArchive& ar) { ar.ReadString(); }),
              C::endOfFile);
    // The count escapes to 0x10000 elements, but only four bytes follow.
    EXPECT_EQ(LoadFails(ByteBuilder{}.U16(0xFFFF).U32(0x10000).U32(1).b,
                        [](CArchive& ar) {
                            std::vector<std::int32_t> v;
                            ar.ReadIntList(v);
                        }),
              C::endOfFile);
    // The list claims 0xFFFE records, and no bytes follow.
    EXPECT_EQ(LoadFails(ByteBuilder{}.NewClass("CObArray", 0).U16(0xFFFE).b,
                        [](CArchive& ar) {
                            std::vector<std::unique_ptr<CTestRecord>> v;
                            ar.ReadObArray(v);
                        }),
              C::endOfFile);
    // After 0xFF, the word 0xFFFE is not a valid length, so this is a format error, not a short
    // file.
    EXPECT_EQ(
        LoadFails(ByteBuilder{}.U8(0xFF).U16(0xFFFE).b, [](CArchive& ar) { ar.ReadString(); }),
        C::badFormat);
}

TEST(Archive, TruncationAtEveryOffsetIsAnError)
{
    CArchive ar(Registry());
    std::vector<std::unique_ptr<CTestRecord>> list;
    for (int i = 0; i < 3; ++i) {
        list.push_back(std::make_unique<CTestRecord>());
        list.back()->m_value = i;
        // Names of 0, 100 and 200 characters use one-byte prefixes, while the 300-character string
        // below uses the longer one.
        list.back()->m_name = std::string(static_cast<std::size_t>(i) * 100, 'q');
    }
    ar.WriteObArray(list);
    ar.WriteStringList({"x", std::string(300, 'y')});
    const Bytes full = ar.Buffer();
    // Every proper prefix, the empty one included, must fail with endOfFile and never read
    // garbage.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(LoadFails(part,
                            [](CArchive& in) {
                                std::vector<std::unique_ptr<CTestRecord>> v;
                                in.ReadObArray(v);
                                std::vector<std::string> s;
                                in.ReadStringList(s);
                            }),
                  CArchiveException::endOfFile)
            << "cut at " << cut;
    }
}

// Fixed fields read at once give the values and, in a file cut short anywhere, the very error
// (cause and message) that reading them field by field gives.
TEST(Archive, FixedFieldsReadAtOnceAsFieldByField)
{
    std::vector<CFixedRecord> list(3);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto n = static_cast<std::int32_t>(i);
        list[i].m_a = -7 - n;
        list[i].m_b = 0x89ABCDEFu + static_cast<std::uint32_t>(n);
        list[i].m_c = 1.5f * static_cast<float>(n);
        list[i].m_d = static_cast<std::uint16_t>(0xBEEF + n);
        list[i].m_e = static_cast<std::uint8_t>(0xA0 + n);
    }
    CArchive ar(Registry());
    ar.WriteObArray(list);
    const Bytes full = ar.Buffer();

    // Cause and message are joined into one string, so comparing results compares both.
    const auto read = [](const Bytes& bytes, bool fieldByField, std::vector<CFixedRecord>& back) {
        CFixedRecord::s_fieldByField = fieldByField;
        CArchive in(Registry(), bytes);
        try {
            in.ReadObArray(back);
        } catch (const CArchiveException& e) {
            return std::to_string(static_cast<int>(e.GetCause())) + " " + e.what();
        }
        return std::string("read");
    };
    std::vector<CFixedRecord> back;
    EXPECT_EQ(read(full, false, back), "read");
    ASSERT_EQ(back.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(back[i].m_a, list[i].m_a);
        EXPECT_EQ(back[i].m_b, list[i].m_b);
        EXPECT_EQ(back[i].m_c, list[i].m_c);
        EXPECT_EQ(back[i].m_d, list[i].m_d);
        EXPECT_EQ(back[i].m_e, list[i].m_e);
    }
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        std::vector<CFixedRecord> a;
        std::vector<CFixedRecord> b;
        // Each cut must fail, and must give the same cause and message whether the fields are read
        // at once or one by one.
        const std::string atOnce = read(part, false, a);
        EXPECT_NE(atOnce, "read") << "cut at " << cut;
        EXPECT_EQ(atOnce, read(part, true, b)) << "cut at " << cut;
    }
    // The switch is reset so that later tests read the fixed fields at once.
    CFixedRecord::s_fieldByField = false;
}

// Class references are looked up among the recent ones, which must still give the errors of a
// reference to the wrong class, and stay right when a class read later makes the list of classes
// grow (the sanitizers see a stale entry).
TEST(Archive, RecentClassReferences)
{
    // The running index is shared with objects, so each new class and record moves it, as the
    // inline notes count.
    const Bytes bytes = ByteBuilder{}
                            .NewClass("CTestRecord", 2)  // class 1, object 2
                            .U32(1)
                            .U8(0)
                            .U16(0x8001)  // object 3
                            .U32(2)
                            .U8(0)
                            .U16(0x8001)  // object 4
                            .U32(3)
                            .U8(0)
                            .NewClass("COtherRecord", 1)  // class 5, object 6
                            .NewClass("CFixedRecord", 1)  // class 7, object 8
                            .Zeros(15)
                            .U16(0x8001)  // object 9
                            .U32(4)
                            .U8(0)
                            .U16(0x8005)  // object 10
                            .U16(0x8001)  // a CTestRecord where a COtherRecord must be
                            .b;
    CArchive in(Registry(), bytes);
    for (std::int32_t value = 1; value <= 3; ++value)
        EXPECT_EQ(in.ReadObjectOf<CTestRecord>()->m_value, value);
    EXPECT_NE(in.ReadObjectOf<COtherRecord>(), nullptr);
    EXPECT_NE(in.ReadObjectOf<CFixedRecord>(), nullptr);
    // An untyped read through class reference 0x8001 still gives a CTestRecord with value 4.
    const std::unique_ptr<CObject> any = in.ReadObject();
    ASSERT_NE(dynamic_cast<CTestRecord*>(any.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CTestRecord&>(*any).m_value, 4);
    // 0x8005 must still resolve after CFixedRecord was added to the class list.
    EXPECT_NE(in.ReadObjectOf<COtherRecord>(), nullptr);
    // The position before the bad read is the byte offset that the error message must name.
    const std::size_t at = in.Position();
    try {
        in.ReadObjectOf<COtherRecord>();
        ADD_FAILURE() << "a CTestRecord was read as a COtherRecord";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::badClass);
        EXPECT_EQ(std::string(e.what()), "Found a \"CTestRecord\" record at byte " +
                                             std::to_string(at) +
                                             " where a \"COtherRecord\" was expected.");
    }
}

// A storing archive with a sink hands it the bytes the buffered form holds, in blocks of at most
// one block's size, and never keeps more than a block: primitives, short and long texts, object
// lists, and raw runs smaller and larger than a block.
TEST(Archive, ASinkTakesTheBytesOfTheBufferedStoreInBlocks)
{
    // Records the size of each block the archive hands over and gathers all the bytes, so they can
    // be compared with the buffered store.
    class CBlocks : public CFileSink {
    public:
        void Write(std::span<const std::uint8_t> bytes) override
        {
            m_sizes.push_back(bytes.size());
            m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        }
        std::vector<std::size_t> m_sizes;
        Bytes m_bytes;
    };
    const std::vector<std::uint32_t> smallRun(1000, 0x01020304u);
    const std::vector<std::uint32_t> largeRun(700000, 0xA5A5A5A5u);  // 2.8 MB
    std::vector<CTestRecord> records(40000);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].m_value = static_cast<std::int32_t>(i);
    const auto store = [&](CArchive& ar) {
        // Both archives reserve 64 MiB, yet the streamed one must still keep no more than one
        // block.
        ar.Reserve(1u << 26);
        for (int i = 0; i < 300000; ++i)
            ar.WriteInt(i);
        ar.WriteString(std::string(70000, 'x'));
        ar.WriteObArray(records);
        ar.WriteRawArray(smallRun);
        ar.WriteByte(7);
        ar.WriteRawArray(largeRun);
        ar.WriteFloat(1.5f);
    };
    CArchive buffered(Registry());
    store(buffered);
    CBlocks sink;
    CArchive streamed(Registry(), sink);
    store(streamed);
    // Flush hands over whatever is still held.
    streamed.Flush();
    EXPECT_TRUE(sink.m_bytes == buffered.Buffer());
    EXPECT_LE(streamed.Buffer().capacity(), CArchive::kBlockBytes);
    ASSERT_GT(sink.m_sizes.size(), 3u);
    std::size_t larger = 0;
    // Only one handed block is larger than kBlockBytes: the large raw run, passed through as it
    // is.
    for (const std::size_t size : sink.m_sizes)
        larger += size > CArchive::kBlockBytes ? 1 : 0;
    EXPECT_EQ(larger, 1u);  // the large run, handed over as it is
    // A second Flush hands over nothing more.
    streamed.Flush();
    EXPECT_EQ(sink.m_bytes.size(), buffered.Buffer().size());
}
