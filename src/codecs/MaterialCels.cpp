/*
 * Edits the cels of a material image by copying its pixel buffer, changing the copy and handing it
 * back through ReplaceCels, which drops the file's mip levels. Decodes a BMP or MAT file chosen to
 * be added. Encodes a material as MAT bytes and passes them to AddLevelFile under an entry of the
 * level's file tree.
 */
#include "codecs/MaterialCels.h"

#include "framework/Exceptions.h"
#include "framework/StringUtil.h"
#include "level/LevelFiles.h"
#include "resources/Tree.h"
#include "resources/TreeObject.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>
#include <vector>

namespace {

bool SameShape(const CBitmapImage& a, const CBitmapImage& b)
{
    // Empty images never match, so AppendCels refuses to append to or from an empty image.
    return !a.IsEmpty() && !b.IsEmpty() && a.GetWidth() == b.GetWidth() &&
           a.GetHeight() == b.GetHeight() && a.GetBitsPerPixel() == b.GetBitsPerPixel();
}

std::vector<std::uint8_t> EncodeForLevel(const CBitmapImage& image)
{
    std::vector<std::uint8_t> bytes = image.WriteMat();
    // Encodings longer than INT32_MAX bytes are refused with badFormat before anything reaches the
    // tree.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        throw CArchiveException(CArchiveException::badFormat,
                                "The material is too large to be kept in the level.");
    return bytes;
}

}  // namespace

bool AppendCels(CBitmapImage& image, const CBitmapImage& added)
{
    if (!SameShape(image, added))
        return false;
    // The copy grows by exactly added's bytes, and equal shape means equal cel size, so
    // ReplaceCels's length check holds. For example, 2 cels plus 3 cels gives 5 x GetCelBytes().
    std::vector<std::uint8_t> bits = image.GetBits();
    bits.insert(bits.end(), added.GetBits().begin(), added.GetBits().end());
    return image.ReplaceCels(std::move(bits), image.GetCelCount() + added.GetCelCount());
}

bool DeleteCel(CBitmapImage& image, int cel)
{
    if (image.IsEmpty() || image.GetCelCount() <= 1 || cel < 0 || cel >= image.GetCelCount())
        return false;
    const auto celBytes = static_cast<std::ptrdiff_t>(image.GetCelBytes());
    std::vector<std::uint8_t> bits = image.GetBits();
    // With 64 x 64 8-bit cels of 4096 bytes each, deleting cel 2 erases bytes 8192 to 12287.
    const auto first = bits.begin() + cel * celBytes;
    bits.erase(first, first + celBytes);
    return image.ReplaceCels(std::move(bits), image.GetCelCount() - 1);
}

bool SwapCels(CBitmapImage& image, int a, int b)
{
    const int count = image.IsEmpty() ? 0 : image.GetCelCount();
    if (a < 0 || b < 0 || a >= count || b >= count)
        return false;
    const auto celBytes = static_cast<std::ptrdiff_t>(image.GetCelBytes());
    std::vector<std::uint8_t> bits = image.GetBits();
    std::swap_ranges(bits.begin() + a * celBytes, bits.begin() + (a + 1) * celBytes,
                     bits.begin() + b * celBytes);
    // The count is unchanged, yet ReplaceCels still drops the file's mip levels of every cel.
    return image.ReplaceCels(std::move(bits), count);
}

CAddedCels ReadAddedCels(std::span<const std::uint8_t> file, std::string_view path,
                         const CPalette& palette)
{
    // The whole path is lower-cased, so ".BMP" anywhere in it, even in a folder name, selects the
    // BMP branch.
    const std::string lower = ToLowerAscii(path);
    const std::size_t slash = lower.find_last_of("\\/");
    const std::string fileName = slash == std::string::npos ? lower : lower.substr(slash + 1);
    CAddedCels added;
    if (lower.find(".bmp") != std::string::npos) {
        if (!added.m_image.ReadBmp(file, fileName))
            throw CArchiveException(CArchiveException::badFormat,
                                    fileName + ": the file is not a BMP picture");
        // Only the pixels are remapped to palette; the image keeps its own palette entries.
        added.m_image.ReducePalette(palette);
        added.m_name = MaterialNameForBitmap(fileName);
    } else {
        added.m_image.ReadMat(file, palette, fileName);
        // A MAT keeps its lower-cased file name as the level file name.
        added.m_name = fileName;
    }
    return added;
}

CTreeObject* FindLevelFile(CTree& files, std::string_view name)
{
    int position = 0;
    // Find reports the matching entry's index in m_entries through position.
    if (!files.Find(name, position))
        return nullptr;
    return files.m_entries[static_cast<std::size_t>(position)].get();
}

bool StoreMaterialFile(CTree& files, std::string_view name, const CBitmapImage& image)
{
    const CTreeObject* file = FindLevelFile(files, name);
    if (file == nullptr)
        return false;
    // Replaced in place of the entry of its path, with the size check of every level file.
    AddLevelFile(files, file->m_name, file->m_path, EncodeForLevel(image));
    return true;
}

void AddMaterialFile(CTree& files, const std::string& name, const CBitmapImage& image)
{
    const std::string path = "mat\\" + name;
    AddLevelFile(files, name, path, EncodeForLevel(image));
    // A file of that name in another folder goes: a level keeps one file of a name.
    const std::size_t before = files.m_entries.size();
    // Removes entries whose name matches in any letter case but whose path differs, so only the
    // entry under "mat\\" remains.
    std::erase_if(files.m_entries, [&](const std::unique_ptr<CTreeObject>& entry) {
        return EqualsNoCase(entry->m_name, name) && !EqualsNoCase(entry->m_path, path);
    });
    // Offsets are recomputed here only when the erase removed an entry.
    if (files.m_entries.size() != before)
        RecomputeLevelFileOffsets(files);
}
