#pragma once
// Reader of the game's text level file (.qzl).

#include "level/QzlSections.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// The fixed lower-case text that ends the "COPYRIGHT" block: a notice line holding it is the last
// one. The game-tag section of every file we write names the publisher with it.
inline constexpr std::string_view kNoticeMarker = "halvern software";

// The refusal of a text that is no level: one without the game's level section, or without any
// section the reader knows.
inline constexpr const char* kNotALevelText = "The file is not a Korvath/Varnok level file.";

// CQzlSections::Read: parses text into level, appending to its lists. product 1 (Varnok) reads four
// intensities per corner and the extra column of the thing lines. The result is checked with
// LevelRefusal (damaged indices of the kind a level opens with are kept as stored); a fault throws
// CArchiveException with a message for the user, and level may then hold part of the file (read
// into a fresh container to keep an open level safe).
// A text cut short still gives what was read (the entry on a line cut in its middle is left out),
// and the result says where the text ends, on which line, and in which section:
// - inside a section ("The file ends at line 812, inside the SECTORS section: it is cut short (6
//   of 20 sectors).");
// - in the middle of a line of data, which may have been cut anywhere ("The file ends at line 96,
//   in the middle of a line of the GEORESOURCE section: it is cut short.");
// - after whole sections but before the "end" line of the things, the last line the writer writes
//   ("The file ends at line 790, after the SECTORS section: it is cut short (a level ends with
//   the "end" line of its THINGS section).");
// - after the things, with no sector read ("..., and holds no sector: it is cut short.");
// or a list without an "end" line (vertices, texture vertices, adjoins, surfaces, normals, sectors)
// met a section line before its count ("The file is cut short at line 790: its SECTORS section
// ends early (6 of 20 sectors).").
// Empty for a whole level: the things read to their "end" line (or their count) and a sector
// read; after the last line of data only comments, blank lines or an "end" line may go without a
// line end, and sections that a file holds beyond the writer's (in any order) are read as well.
// With onlyText, *onlyText says after a read that returns whether every byte of text is one that
// text may hold (HoldsOnlyText).
std::string ReadQzl(CQzlSections& level, std::span<const std::uint8_t> text, int product,
                    bool* onlyText = nullptr);

// ReadQzl into a fresh level that is returned only when the text was whole, so that no part of a
// level is taken for all of it (and saved over it). A text cut short throws CQzlCutShort with what
// ReadQzl says is missing (fileName, when given, named in it) and what was read; a text that began
// no section CArchiveException with kNotALevelText.
CQzlSections ReadWholeQzl(std::span<const std::uint8_t> text, int product, bool* onlyText = nullptr,
                          std::string_view fileName = {});

// CQzlSections::Load: ReadWholeQzl of the whole file, named by path in the messages. Throws
// CFileException when the file cannot be read and CArchiveException (CQzlCutShort) for its
// content.
CQzlSections LoadQzlFile(const std::filesystem::path& path, int product);
