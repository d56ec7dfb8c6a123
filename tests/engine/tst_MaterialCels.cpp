// Editing the cels of an animated material and keeping it among the level's own files.

#include "codecs/MaterialCels.h"
#include "framework/Exceptions.h"
#include "resources/Tree.h"
#include "resources/TreeObject.h"

#include "ImageBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using imagebytes::Mat;
using imagebytes::MatLayout;
using imagebytes::Palette;

// An 8-bit image of cels whose every pixel of cel c holds marks[c]; the width (6) is not a
// multiple of 4, so the cels carry row padding.
CBitmapImage Cels(const std::vector<std::uint8_t>& marks, int width = 6, int height = 3)
{
    // The cels are built as material bytes and decoded by ReadMat, so each test image goes through
    // the same reading path as a file; the pixel lambda ignores x and y and returns marks[c], and
    // marks must have one entry per cel.
    MatLayout layout;
    layout.width = width;
    layout.height = height;
    layout.cels = static_cast<int>(marks.size());
    layout.pixel = [&marks](int, int, int c) { return marks[static_cast<std::size_t>(c)]; };
    CBitmapImage image;
    image.ReadMat(Mat(layout), Palette(0), "cels.mat");
    return image;
}

// The mark of every cel (its first pixel), checking that each cel is uniform.
std::vector<std::uint8_t> Marks(const CBitmapImage& image)
{
    // GetCelPixels returns each cel without row padding: a 6 x 3 cel gives 18 pixels although each
    // stored row takes 8 bytes, which is why the size is checked against width times height.
    std::vector<std::uint8_t> marks;
    for (int c = 0; c < image.GetCelCount(); ++c) {
        const std::vector<std::uint8_t> pixels = image.GetCelPixels(c);
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(image.GetWidth() * image.GetHeight()));
        for (const std::uint8_t p : pixels)
            EXPECT_EQ(p, pixels.front()) << "cel " << c;
        marks.push_back(pixels.front());
    }
    return marks;
}

// Each entry is filled with 0x11 bytes of the given size and starts at offset 0; the later offset
// checks show whether the store functions lay the entries end to end.
std::unique_ptr<CTreeObject> File(const std::string& name, std::size_t size)
{
    auto file = std::make_unique<CTreeObject>(name, std::vector<std::uint8_t>(size, 0x11), 0);
    file->m_path = "mat\\" + name;
    return file;
}

// AppendCels puts the new cels after the existing ones in their own order, so {10, 20, 30} plus
// {40, 50} gives five cels ending 40, 50.
TEST(MaterialCels, AppendDeleteAndSwap)
{
    CBitmapImage image = Cels({10, 20, 30});
    ASSERT_TRUE(AppendCels(image, Cels({40, 50})));
    EXPECT_EQ(Marks(image), (std::vector<std::uint8_t>{10, 20, 30, 40, 50}));

    // Deleting the second of three leaves the first and the third.
    CBitmapImage three = Cels({1, 2, 3});
    ASSERT_TRUE(DeleteCel(three, 1));
    EXPECT_EQ(Marks(three), (std::vector<std::uint8_t>{1, 3}));
    ASSERT_TRUE(DeleteCel(three, 1));
    EXPECT_EQ(Marks(three), (std::vector<std::uint8_t>{1}));

    CBitmapImage swapped = Cels({1, 2, 3});
    // Traced: {1, 2, 3} becomes {2, 1, 3} after swapping 0 and 1, then {2, 3, 1} after swapping 1
    // and 2.
    ASSERT_TRUE(SwapCels(swapped, 0, 1));
    ASSERT_TRUE(SwapCels(swapped, 1, 2));
    EXPECT_EQ(Marks(swapped), (std::vector<std::uint8_t>{2, 3, 1}));
}

TEST(MaterialCels, RefusedEditsLeaveTheImage)
{
    const CBitmapImage original = Cels({1, 2});
    struct Case {
        const char* what;
        std::function<bool(CBitmapImage&)> edit;
    };
    // Each refused edit must return false; a fresh copy of the original is edited each time, so
    // one case cannot affect the next.
    const Case cases[] = {
        {"append of another width", [](CBitmapImage& i) { return AppendCels(i, Cels({9}, 8, 3)); }},
        {"append of another height",
         [](CBitmapImage& i) { return AppendCels(i, Cels({9}, 6, 4)); }},
        {"append of an empty image", [](CBitmapImage& i) { return AppendCels(i, CBitmapImage{}); }},
        {"delete out of range", [](CBitmapImage& i) { return DeleteCel(i, 2); }},
        {"delete below 0", [](CBitmapImage& i) { return DeleteCel(i, -1); }},
        {"swap out of range", [](CBitmapImage& i) { return SwapCels(i, 1, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBitmapImage image = original;
        EXPECT_FALSE(c.edit(image));
        EXPECT_EQ(image, original);
    }
    // The last cel stays.
    CBitmapImage one = Cels({7});
    // A material must keep at least one cel, so deleting the only cel is refused.
    EXPECT_FALSE(DeleteCel(one, 0));
    EXPECT_EQ(Marks(one), (std::vector<std::uint8_t>{7}));
}

TEST(MaterialCels, EditedCelsSurviveTheMaterialFile)
{
    CBitmapImage image = Cels({10, 20, 30});
    ASSERT_TRUE(AppendCels(image, Cels({40})));
    // Traced: {10, 20, 30} plus 40 gives {10, 20, 30, 40}, swapping 0 and 3 gives {40, 20, 30,
    // 10}, and deleting index 1 leaves {40, 30, 10}.
    ASSERT_TRUE(SwapCels(image, 0, 3));
    ASSERT_TRUE(DeleteCel(image, 1));
    const std::vector<std::uint8_t> bytes = image.WriteMat();
    CBitmapImage back;
    back.ReadMat(bytes, Palette(0), "back.mat");
    EXPECT_EQ(back.GetCelCount(), 3);
    EXPECT_EQ(Marks(back), (std::vector<std::uint8_t>{40, 30, 10}));
    EXPECT_EQ(back.GetBits(), image.GetBits());
    // Writing the read-back image reproduces the same bytes, so the edits leave no state that the
    // file cannot hold.
    EXPECT_EQ(back.WriteMat(), bytes);

    // Every cut of the file short of its end is refused with the file's name.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{75}, std::size_t{76 + 40}, bytes.size() - 1}) {
        // The cuts are: nothing, one byte short of the 76-byte header, the header and one 40-byte
        // record with no texture header, and the last pixel byte missing.
        SCOPED_TRACE(size);
        CBitmapImage kept = image;
        try {
            kept.ReadMat(std::span(bytes).first(size), Palette(0), "short.mat");
            ADD_FAILURE() << "a truncated material was read";
        } catch (const CArchiveException& e) {
            EXPECT_NE(std::string(e.what()).find("short.mat"), std::string::npos) << e.what();
        }
        EXPECT_EQ(kept, image);
    }
}

TEST(MaterialCels, AddedFilesAreNamedAndDecoded)
{
    const CPalette palette = Palette(0);
    // A BMP whose name holds two dots is cut before the first; its pixels keep their colours.
    CBitmapImage picture;
    const std::vector<std::uint8_t> pixels = {5, 6, 7, 8, 9, 10, 11, 12};
    picture.CreateFromBits(palette, pixels, 4, 2, 8);
    // The name loses its directory, is cut before its first dot, is lowercased and gets ".mat":
    // "Wall.Old.BMP" becomes "wall.mat", and backslash paths are handled the same way.
    const CAddedCels bmp = ReadAddedCels(picture.WriteBmp(), "/home/u/Art/Wall.Old.BMP", palette);
    EXPECT_EQ(bmp.m_name, "wall.mat");
    EXPECT_EQ(bmp.m_image.GetCelPixels(0), picture.GetCelPixels(0));

    const CBitmapImage two = Cels({3, 4});
    const CAddedCels mat = ReadAddedCels(two.WriteMat(), "C:\\Games\\Anim\\Fire.MAT", palette);
    EXPECT_EQ(mat.m_name, "fire.mat");
    EXPECT_EQ(Marks(mat.m_image), (std::vector<std::uint8_t>{3, 4}));

    // 100 bytes of 0x42 are no bitmap, and 10 bytes are shorter than a material header; both must
    // throw rather than yield an empty image.
    const std::vector<std::uint8_t> junk(100, 0x42);
    EXPECT_THROW(ReadAddedCels(junk, "junk.bmp", palette), CArchiveException);
    EXPECT_THROW(ReadAddedCels(std::span(junk).first(10), "junk.mat", palette), CArchiveException);
}

TEST(MaterialCels, LevelFilesTakeTheMaterial)
{
    // The entries are contiguous: a.cog has 100 bytes, fire.mat 7 and z.wav 50.
    CTree files;
    files.m_entries.push_back(File("a.cog", 100));
    files.m_entries.push_back(File("fire.mat", 7));
    files.m_entries.push_back(File("z.wav", 50));

    const CBitmapImage image = Cels({1, 2});
    const std::vector<std::uint8_t> bytes = image.WriteMat();
    // The name is matched without regard to case, and an unknown name returns false without adding
    // an entry, so the count stays 3.
    ASSERT_TRUE(StoreMaterialFile(files, "FIRE.MAT", image));
    EXPECT_FALSE(StoreMaterialFile(files, "none.mat", image));
    ASSERT_EQ(files.m_entries.size(), 3U);
    EXPECT_EQ(*files.m_entries[1]->m_data, bytes);
    EXPECT_EQ(files.m_entries[1]->m_size, static_cast<std::int32_t>(bytes.size()));
    // After fire.mat grows from 7 bytes to the written size, z.wav's offset moves to 100 plus that
    // size.
    EXPECT_EQ(files.m_entries[2]->m_offset, 100 + static_cast<std::int32_t>(bytes.size()));

    // A new file goes to its sorted place under "mat\"; one of the same name is replaced.
    AddMaterialFile(files, "b.mat", image);
    // The second call replaces the entry that has the same name rather than adding one, so there
    // are four entries, not five.
    AddMaterialFile(files, "fire.mat", Cels({9}));
    ASSERT_EQ(files.m_entries.size(), 4U);
    const char* names[] = {"a.cog", "b.mat", "fire.mat", "z.wav"};
    // Each offset must equal the sum of the sizes of the entries before it, which also covers the
    // inserted b.mat.
    std::int32_t offset = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(files.m_entries[i]->m_name, names[i]);
        EXPECT_EQ(files.m_entries[i]->m_offset, offset);
        offset += files.m_entries[i]->m_size;
    }
    EXPECT_EQ(files.m_entries[1]->m_path, "mat\\b.mat");
    EXPECT_EQ(*files.m_entries[2]->m_data, Cels({9}).WriteMat());
}

}  // namespace
