// Fuzz target: a text level file, read for each product. A text the reader takes whole is a level
// the editor can open and save, and so is what was read of a text cut short (the editor offers it
// as a new level).

#include "LevelRoundTrip.h"

#include "framework/Exceptions.h"
#include "level/QzlCutShort.h"
#include "level/QzlReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> text(data, size);
    for (const int product : {0, 1}) {
        CQzlSections level;
        try {
            level = ReadWholeQzl(text, product);
        } catch (const CQzlCutShort& cut) {
            CheckLevelStoresAndReadsBack(cut.WhatWasRead(), {});
            continue;
        } catch (const CArchiveException&) {
            continue;
        }
        CheckLevelStoresAndReadsBack(level, {});
    }
    return 0;
}
