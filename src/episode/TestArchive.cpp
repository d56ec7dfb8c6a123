/*
 * Assembles the test archive in memory and, in SaveTestArchive, writes it to disk only when the
 * cog-values question was not declined. StoredEpisode supplies both the episode bytes and the
 * level file name that BuildTestArchive uses for the level's entry. Items that cannot be stored
 * are not errors: each adds one sentence to m_skipped, and the build goes on with the next.
 */
#include "episode/TestArchive.h"

#include "episode/EpisodeArchive.h"
#include "episode/EpisodeFile.h"
#include "episode/StartGoalsCogs.h"
#include "framework/CFormat.h"
#include "framework/Exceptions.h"
#include "geometry/SectorBounds.h"
#include "level/QzlSections.h"
#include "level/QzlWriter.h"
#include "resources/TreeObject.h"

#include <span>
#include <string_view>
#include <utility>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    // One byte per char, with no conversion of the text.
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// True when path can be the name of an entry of the archive.
bool StorablePath(std::string_view path)
{
    // An empty path is refused before CheckEntryPath; any CArchiveException from the check means
    // the path cannot be stored.
    if (path.empty())
        return false;
    try {
        CGobArchive::CheckEntryPath(path);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

// The path of a file of the level's own: its path, and a bare file name (a file added without
// one) in its resource folder, as the stored level gives it when it is read back.
std::string EntryPath(const CTreeObject& file)
{
    // A file without a path is named by m_name; a name with no backslash gets the folder
    // FolderForFile gives for it put in front.
    std::string path = file.m_path.empty() ? file.m_name : file.m_path;
    if (path.find('\\') == std::string::npos)
        path.insert(0, CTreeObject::FolderForFile(path));
    return path;
}

}  // namespace

std::string StoredEpisode(CDocumentFields& fields, std::string& levelFileName)
{
    if (fields.m_levelFileName.empty()) {
        // The document keeps its empty name; the stored episode names the default file.
        CDocumentFields defaulted = fields;
        defaulted.m_levelFileName = kDefaultLevelFileName;
        return StoredEpisode(defaulted, levelFileName);
    }
    std::string episode = WriteEpisode(fields);
    // Taken after WriteEpisode has run on fields, so it is the name as the episode was written
    // from.
    levelFileName = fields.m_levelFileName;
    return episode;
}

CTestArchive BuildTestArchive(CQzlSections& level, CDocumentFields& fields,
                              const CTestArchiveCogs& cogs, const CGameResources& game, int product,
                              const CogValuesQuestion& ask)
{
    CTestArchive result;
    CGobArchive& archive = result.m_archive;

    std::string levelName;
    archive.Add(kEpisodeFileName, Bytes(StoredEpisode(fields, levelName)));

    const std::string levelEntry = "qzl\\" + levelName;
    if (IsSafeLevelFileName(levelName) && StorablePath(levelEntry)) {
        // Asked only when the level will be stored; a declined answer returns at once with only
        // the episode entry added.
        const std::optional<EUnknownCogValues> unknown = AskAboutUnknownCogValues(level, game, ask);
        if (!unknown) {
            result.m_cancelled = true;
            return result;
        }
        // Bounds are updated before WriteQzl so the written level carries them.
        UpdateSectorBounds(level, true);
        archive.Add(levelEntry, Bytes(WriteQzl(level, game, product, &result.m_status, *unknown)));
    } else {
        result.m_skipped.push_back(FormatC(
            "The level file name \"%s\" is not a plain file name: the level is not in the archive.",
            levelName.c_str()));
    }

    archive.Add("misc\\cogstrings.uni", Bytes(fields.m_messageText));

    // A switch that is on without a script read leaves the entry out with no sentence in
    // m_skipped, unlike the level's files below.
    if (fields.m_startCogOn != 0 && cogs.m_start)
        archive.Add(std::string("cog\\") + kStartCogScript, *cogs.m_start);
    if (fields.m_goalsCogOn != 0 && cogs.m_goals)
        archive.Add(std::string("cog\\") + kGoalsCogScript, *cogs.m_goals);

    for (const auto& file : level.m_levelFiles.m_entries) {
        // Empty slots in the file list are skipped without a message.
        if (!file)
            continue;
        const std::string path = EntryPath(*file);
        if (!file->m_data || !StorablePath(path)) {
            result.m_skipped.push_back(FormatC(
                "The file \"%s\" of the level cannot be stored in the archive.", path.c_str()));
            continue;
        }
        archive.Add(path, *file->m_data);
    }
    return result;
}

CTestArchive SaveTestArchive(const std::filesystem::path& path, CQzlSections& level,
                             CDocumentFields& fields, const CTestArchiveCogs& cogs,
                             const CGameResources& game, int product, const CogValuesQuestion& ask)
{
    CTestArchive built = BuildTestArchive(level, fields, cogs, game, product, ask);
    // The built result is returned even when cancelled, so the caller still sees m_skipped and
    // m_status.
    if (!built.m_cancelled)
        built.m_archive.Save(path);
    return built;
}
