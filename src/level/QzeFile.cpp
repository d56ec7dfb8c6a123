#include "level/QzeFile.h"

#include "framework/Archive.h"
#include "framework/FileIO.h"
#include "level/LevelArchive.h"
#include "level/LevelClassRegistry.h"
#include "level/LevelValidator.h"

namespace {

// Refuses only a level without geometry to show; damaged indices of other kinds stay as stored,
// for Check to report and Clean Up to repair.
void CheckLevel(const CQzlSections& level, bool cornersValid)
{
    const std::string refusal = LevelRefusal(level, cornersValid);
    if (!refusal.empty())
        throw CArchiveException(CArchiveException::badIndex, refusal);
}

void LoadLevelPart(CQzlSections& level, CArchive& ar, int& version)
{
    // The read counts the corners' uses of the world vertices; the check then need not go over
    // the corners again when each named one.
    const bool cornersValid = SerializeLevel(level, ar, version);
    CheckLevel(level, cornersValid);
}

}  // namespace

std::vector<std::uint8_t> WriteLevelBytes(CQzlSections& level)
{
    CArchive ar(LevelClassRegistry());
    int version = 0;
    SerializeLevel(level, ar, version);
    return ar.TakeBuffer();
}

CQzlSections ReadLevelBytes(std::span<const std::uint8_t> data, int& version)
{
    CArchive ar(LevelClassRegistry(), data);
    CQzlSections level;
    LoadLevelPart(level, ar, version);
    return level;
}

namespace {

// The level part and the document's fields.
void StoreQze(CArchive& ar, CQzlSections& level, const CDocumentFields& document)
{
    int version = 0;
    SerializeLevel(level, ar, version);
    ar.WriteString(document.m_episodeTitle);
    ar.WriteString(document.m_levelFileName);
    ar.WriteString(document.m_messageText);
    ar.WriteInt(document.m_episodeType);
    ar.WriteInt(document.m_levelKind);
    ar.WriteInt(document.m_lightPower);
    ar.WriteInt(document.m_darkPower);
    ar.WriteInt(document.m_startCogOn);
    ar.WriteInt(document.m_goalsCogOn);
}

}  // namespace

std::vector<std::uint8_t> WriteQzeBytes(CQzlSections& level, const CDocumentFields& document)
{
    CArchive ar(LevelClassRegistry());
    StoreQze(ar, level, document);
    return ar.TakeBuffer();
}

CQzeContents ReadQzeBytes(std::span<const std::uint8_t> data)
{
    CArchive ar(LevelClassRegistry(), data);
    CQzeContents result;
    LoadLevelPart(result.m_level, ar, result.m_version);
    // Files from version 3 on carry the document's fields; a file that ends right after the level
    // part (as sector library pieces may) keeps the defaults.
    if (result.m_version >= 3 && !ar.AtEnd()) {
        CDocumentFields& d = result.m_document;
        d.m_episodeTitle = ar.ReadString();
        d.m_levelFileName = ar.ReadString();
        d.m_messageText = ar.ReadString();
        d.m_episodeType = ar.ReadInt();
        d.m_levelKind = ar.ReadInt();
        d.m_lightPower = ar.ReadInt();
        d.m_darkPower = ar.ReadInt();
        d.m_startCogOn = ar.ReadInt();
        d.m_goalsCogOn = ar.ReadInt();
    }
    return result;
}

CQzeContents LoadQzeFile(const std::filesystem::path& path)
{
    return ReadMappedQze(CMappedFile(path));
}

CQzeContents ReadMappedQze(const CMappedFile& file)
{
    file.MapEveryPage();
    try {
        CQzeContents contents = ReadQzeBytes(file.Bytes());
        file.ThrowIfChanged();
        return contents;
    } catch (...) {
        file.ThrowIfChanged();
        throw;
    }
}

void SaveQzeFile(const std::filesystem::path& path, CQzlSections& level,
                 const CDocumentFields& document)
{
    // Stored straight into the file, a block at a time.
    WriteFileStreamed(path, [&level, &document](CFileSink& sink) {
        CArchive ar(LevelClassRegistry(), sink);
        StoreQze(ar, level, document);
        ar.Flush();
    });
}
