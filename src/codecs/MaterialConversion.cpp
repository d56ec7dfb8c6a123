/*
 * Converts between BMP and MAT bytes through one CBitmapImage per call: a BMP is read, its colours
 * reduced to the given palette and written as a material, and a material is read through the
 * palette and written out as a BMP.
 */
#include "codecs/MaterialConversion.h"

#include "framework/Exceptions.h"

#include <string>

std::vector<std::uint8_t> ConvertBmpToMat(std::span<const std::uint8_t> bmp,
                                          const CPalette& palette, std::string_view fileName)
{
    CBitmapImage image;
    // ReadBmp reports a file that is not a bitmap by returning false, which becomes a badFormat
    // exception naming the file.
    if (!image.ReadBmp(bmp, fileName))
        throw CArchiveException(CArchiveException::badFormat,
                                "The file \"" + std::string(fileName) + "\" is not a bitmap.");
    // A material holds palette indices only: after the reduction they index palette.
    image.ReducePalette(palette);
    return image.WriteMat();
}

std::vector<std::uint8_t> ConvertMatToBmp(std::span<const std::uint8_t> mat,
                                          const CPalette& palette, std::string_view fileName)
{
    CBitmapImage image;
    image.ReadMat(mat, palette, fileName);
    return image.WriteBmp();
}
