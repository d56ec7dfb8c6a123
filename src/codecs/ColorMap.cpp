/*
 * Loads a colour map's fixed-size block from a file and hands out the palette inside it, falling
 * back to a grey ramp until a Read has succeeded.
 */
#include "codecs/ColorMap.h"

#include "framework/CFormat.h"
#include "framework/Exceptions.h"

#include <algorithm>
#include <string>

void CColorMap::Read(std::span<const std::uint8_t> file, std::string_view fileName)
{
    // The size check runs before anything is assigned, so a short file throws and leaves m_bytes
    // as it was; an empty fileName is reported as "colour map".
    if (file.size() < kSize)
        throw CArchiveException(
            CArchiveException::endOfFile,
            (fileName.empty() ? std::string("colour map") : std::string(fileName)) +
                FormatC(": %zu bytes are too few for a colour map of %zu bytes", file.size(),
                        kSize));
    // Bytes past kSize are dropped, so a successful Read leaves exactly 17216 bytes.
    m_bytes.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kSize));
}

CPalette CColorMap::GetPalette() const
{
    // Empty only until a Read succeeds, since Read either throws or assigns kSize bytes.
    if (m_bytes.empty())
        return GreyRamp();
    CPalette palette{};
    std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(kPaletteOffset), palette.size(),
                palette.begin());
    return palette;
}

CPalette CColorMap::GreyRamp()
{
    CPalette palette{};
    for (std::size_t i = 0; i < 256; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i);
    return palette;
}
