/*
 * Takes a level out of a game archive, and reads or writes a project folder. SortArchiveEntries
 * files each archive directory entry under the first kind whose text its lower-cased path
 * contains, in per-kind trees sorted by name. ImportArchiveLevel reads the chosen ".qzl" entry,
 * drops the cog scripts no cog of the level names, and copies the remaining kinds into the level's
 * files in copy order. ReadProject walks the rows of kRows: the episode, level and message rows go
 * to their readers, and every other file joins the level's files with offsets laid end to end.
 * WriteProject writes the same rows back from the level and the document fields.
 */
#include "episode/LevelImport.h"

#include "episode/EpisodeArchive.h"
#include "episode/EpisodeFile.h"
#include "episode/StartGoalsCogs.h"
#include "episode/TestArchive.h"
#include "framework/DataFolders.h"
#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "framework/StringUtil.h"
#include "geometry/SectorBounds.h"
#include "level/CogSymbols.h"
#include "level/QzlCog.h"
#include "level/QzlReader.h"
#include "level/QzlWriter.h"
#include "resources/EntryHostPath.h"
#include "resources/GameArchive.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

namespace {

// Order matters twice here. ArchiveEntryKindOf returns the first entry whose text occurs anywhere
// in the path. kArchiveLevelKind (2) and kArchiveCogKind (3) are positions in this table. The
// second number is the copy order: ".3do" 1, ".key" 2, ".mat" 3, ".cog" 4 and so on, with 0 for
// ".qzl", which is never copied.
constexpr CArchiveEntryKind kKinds[kArchiveKindCount] = {
    {".mat", 3}, {".3do", 1}, {".qzl", 0}, {".cog", 4},  {".wav", 5},  {".ai", 6},
    {".cmp", 7}, {".par", 8}, {".per", 9}, {".pup", 10}, {".snd", 11}, {".key", 2},
};

// A row of the project layout: a folder inside the project folder (backslashes, "\" for the
// project folder itself) and the mask of its files.
struct CProjectRow {
    const char* m_folder;
    const char* m_mask;
};
// Must equal the number of rows in kRows. The three row constants below are positions in it: "\"
// with "*.qz", "qzl\" with "*.qzl", and "misc\" with "*.uni".
constexpr int kProjectRowCount = 16;
constexpr int kProjectEpisodeRow = 0;
constexpr int kProjectLevelRow = 5;
constexpr int kProjectMessageRow = 7;

constexpr CProjectRow kRows[kProjectRowCount] = {
    {"\\", "*.qz"},           {"3do\\", "*.3do"},       {"3do\\key\\", "*.key"},
    {"3do\\mat\\", "*.mat"},  {"cog\\", "*.cog"},       {"qzl\\", "*.qzl"},
    {"mat\\", "*.mat"},       {"misc\\", "*.uni"},      {"misc\\ai\\", "*.ai"},
    {"misc\\cmp\\", "*.cmp"}, {"misc\\par\\", "*.par"}, {"misc\\per\\", "*.per"},
    {"misc\\pup\\", "*.pup"}, {"misc\\snd\\", "*.snd"}, {"misc\\spr\\", "*.spr"},
    {"sound\\", "*.wav"},
};

// Inserts entry at the place CTree::Find gives for its name.
void InsertSorted(CTree& tree, std::unique_ptr<CTreeObject> entry)
{
    int position = 0;
    // Find fills position with the place for the name; its return value is not needed here.
    tree.Find(entry->m_name, position);
    tree.m_entries.insert(tree.m_entries.begin() + position, std::move(entry));
}

// Lays the files end to end from offset 0: sizes 10, 20 and 5 give offsets 0, 10 and 30. Null
// entries are passed over and take no room.
void RecomputeOffsets(CTree& files)
{
    std::int32_t offset = 0;
    for (const auto& file : files.m_entries)
        if (file) {
            file->m_offset = offset;
            offset += file->m_size;
        }
}

// The host folder of a row: its folder text with "/" for "\" inside folder.
std::filesystem::path RowFolder(const std::filesystem::path& folder, const CProjectRow& row)
{
    std::string relative = row.m_folder;
    // The project folder row is the folder itself. Any other row is converted, so "misc\ai\"
    // becomes folder / "misc/ai/".
    if (relative == "\\")
        return folder;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return folder / relative;
}

}  // namespace

std::span<const CArchiveEntryKind, kArchiveKindCount> ArchiveEntryKinds()
{
    return kKinds;
}

int ArchiveEntryKindOf(std::string_view path)
{
    // The match is by substring, not by extension: "3do\key\walk.key" holds no ".3do", so it falls
    // to ".key" (kind 11).
    const std::string lower = ToLowerAscii(path);
    for (int kind = 0; kind < kArchiveKindCount; ++kind)
        if (lower.find(kKinds[kind].m_text) != std::string::npos)
            return kind;
    return -1;
}

CArchiveKindLists SortArchiveEntries(const std::vector<CGameArchiveEntry>& entries)
{
    CArchiveKindLists lists;
    for (const CGameArchiveEntry& entry : entries) {
        const int kind = ArchiveEntryKindOf(entry.m_path);
        // Entries of no kind, such as "episode.qz", are left out of every list.
        if (kind < 0)
            continue;
        // The level's files keep 32-bit signed offsets and sizes; the archive reader has checked
        // that the data lie inside the file, CopyArchiveEntries refuses what does not fit.
        auto object = std::make_unique<CTreeObject>(ToLowerAscii(entry.m_path),
                                                    static_cast<std::int32_t>(entry.m_offset),
                                                    static_cast<std::int32_t>(entry.m_size));
        InsertSorted(lists[static_cast<std::size_t>(kind)], std::move(object));
    }
    return lists;
}

std::optional<CImportedLevel> ImportArchiveLevel(const GameArchive& archive, int product,
                                                 const LevelChooser& choose)
{
    CArchiveKindLists lists = SortArchiveEntries(archive.GetEntries());
    const CTree& levels = lists[kArchiveLevelKind];
    const std::optional<int> chosen = choose(levels);
    if (!chosen)
        return std::nullopt;
    // choose may return any int, so its position is checked before it indexes the list.
    if (*chosen < 0 || static_cast<std::size_t>(*chosen) >= levels.m_entries.size())
        throw CArchiveException(CArchiveException::badFormat, "The archive holds no such level.");
    const CTreeObject& entry = *levels.m_entries[static_cast<std::size_t>(*chosen)];
    // The sizes were narrowed to 32 bits when the lists were made; a value that came out negative
    // cannot be read.
    if (entry.m_offset < 0 || entry.m_size < 0)
        throw CArchiveException(CArchiveException::badFormat,
                                "The level \"" + entry.m_path + "\" does not lie in the archive.");

    CImportedLevel result{ReadWholeQzl(archive.ReadBytes(static_cast<std::uint32_t>(entry.m_offset),
                                                         static_cast<std::uint32_t>(entry.m_size)),
                                       product, nullptr, entry.m_path),
                          entry.m_name};
    CQzlSections& level = result.m_level;

    // Only the cog scripts that the level's cogs use come along.
    auto& cogs = lists[kArchiveCogKind].m_entries;
    // Walks backwards so that erasing entry i shifts only entries already visited. Null cogs use
    // nothing.
    for (std::size_t i = cogs.size(); i-- > 0;) {
        const bool used =
            std::any_of(level.m_cogs.begin(), level.m_cogs.end(), [&](const auto& cog) {
                return cog && EqualsNoCase(cog->m_script, cogs[i]->m_name);
            });
        if (!used)
            cogs.erase(cogs.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Starting at 1 leaves the levels (order 0) out. Each pass copies every kind that has that
    // order, so the models go in before the key frames and materials.
    for (int order = 1; order < kArchiveKindCount; ++order)
        for (int kind = 0; kind < kArchiveKindCount; ++kind)
            if (kKinds[kind].m_copyOrder == order)
                CopyArchiveEntries(level, archive, lists[static_cast<std::size_t>(kind)]);
    return result;
}

// ---- The project ----

std::filesystem::path ProjectFolder(const std::filesystem::path& projectFile)
{
    const std::string name = projectFile.filename().string();
    const std::size_t dot = name.rfind('.');
    // Only the file name is searched, so dots in parent folders are ignored: "a.b.qzp" gives
    // "a.b".
    if (dot == std::string::npos)
        return projectFile;
    return projectFile.parent_path() / name.substr(0, dot);
}

bool MatchesProjectMask(std::string_view name, std::string_view mask)
{
    // The mask must begin with "*". The name must be longer than the extension, so a file named
    // just ".mat" does not match "*.mat". For example, "Wall.MAT" against "*.mat": 8 > 4, and the
    // tail ".MAT" equals ".mat" ignoring case.
    const std::string_view extension = mask.substr(1);  // "*.ext" -> ".ext"
    return name.size() > extension.size() &&
           EqualsNoCase(name.substr(name.size() - extension.size()), extension);
}

CProjectContents ReadProject(const std::filesystem::path& projectFile, CDocumentFields fields,
                             int product)
{
    // The ".qzp" file holds nothing; it only has to be there and readable.
    if (!std::filesystem::is_regular_file(projectFile) || !std::ifstream(projectFile))
        throw CFileException("The project file " + Quoted(projectFile.string()) +
                             " cannot be opened.");

    CProjectContents contents{std::move(fields), CQzlSections(), {}};
    CTree files;
    std::int64_t total = 0;
    const std::filesystem::path folder = ProjectFolder(projectFile);
    // Each row reads only its own folder, not its sub-folders, so the "3do\key\" files are never
    // counted with "3do\".
    for (int row = 0; row < kProjectRowCount; ++row) {
        const CProjectRow& place = kRows[row];
        const std::filesystem::path rowFolder = RowFolder(folder, place);
        // The files in the order of their names, so that a project reads the same everywhere.
        std::vector<std::string> names;
        std::error_code error;
        // With the error_code overload, a missing folder sets error and the loop never runs. An
        // error while iterating ends that row only.
        for (std::filesystem::directory_iterator it(rowFolder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            // A directory whose name ends like the mask is left out.
            if (MatchesProjectMask(name, place.m_mask) && it->is_regular_file(error))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            const std::string la = ToLowerAscii(a);
            const std::string lb = ToLowerAscii(b);
            // Names that differ only in letter case are ordered by their exact bytes, so "A.mat"
            // and "a.mat" always come in the same order.
            return la != lb ? la < lb : a < b;
        });

        for (const std::string& name : names) {
            const std::filesystem::path file = rowFolder / name;
            std::vector<std::uint8_t> bytes;
            try {
                bytes = ReadFileBytes(file);
            } catch (const CFileException& e) {
                // An unreadable file is listed and skipped, so the rest of the project still
                // loads.
                contents.m_skipped.push_back(std::string(e.what()));
                continue;
            }
            if (row == kProjectEpisodeRow) {
                ReadEpisode(bytes, contents.m_fields);
            } else if (row == kProjectLevelRow) {
                try {
                    contents.m_level = ReadWholeQzl(bytes, product);
                } catch (const CArchiveException& e) {
                    // Rethrown with the cause kept and the file's path added to the message.
                    throw CArchiveException(e.GetCause(), "The level " + Quoted(file.string()) +
                                                              " cannot be read: " + e.what());
                }
            } else if (row == kProjectMessageRow) {
                const auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
                // The message text ends at the first NUL byte, or takes the whole file when there
                // is none.
                contents.m_fields.m_messageText.assign(bytes.begin(), nul);
            } else {
                if (!IsSafeLevelFileName(name)) {
                    contents.m_skipped.push_back("The file " + Quoted(file.string()) +
                                                 " has a name that a level file cannot have.");
                    continue;
                }
                // total counts only the files gathered in this call. The level's offsets and sizes
                // are 32-bit signed, so passing the int32 maximum is refused before the entry is
                // added.
                total += static_cast<std::int64_t>(bytes.size());
                if (total > std::numeric_limits<std::int32_t>::max())
                    throw CArchiveException(CArchiveException::badFormat,
                                            "The level's files would exceed 2 GB with " +
                                                Quoted(file.string()) + ".");
                auto entry = std::make_unique<CTreeObject>(name, std::move(bytes), 0);
                // The path keeps the row's folder in backslash form, e.g. "misc\ai\" + "x.ai".
                entry->m_path = place.m_folder + name;
                InsertSorted(files, std::move(entry));
            }
        }
    }

    // The files found join the files of the level read (a text level brings none of its own).
    CTree& levelFiles = contents.m_level.m_levelFiles;
    for (auto& entry : files.m_entries)
        InsertSorted(levelFiles, std::move(entry));
    // The merged tree's offsets are laid out again, because the inserted entries came in at offset
    // 0 between the level's own files.
    RecomputeOffsets(levelFiles);
    return contents;
}

CProjectExport WriteProject(const std::filesystem::path& projectFile, CDocumentFields& fields,
                            CQzlSections& level, const CGameResources& game, int product,
                            const CDataFolders& data, const CogValuesQuestion& ask)
{
    CProjectExport result;
    // The question is asked before any file is touched, so a No leaves the disk as it was.
    const std::optional<EUnknownCogValues> unknown = AskAboutUnknownCogValues(level, game, ask);
    if (!unknown) {
        result.m_cancelled = true;
        return result;
    }
    std::error_code error;
    // Checked before the empty ".qzp" is written, so a later failure removes only a file this call
    // created.
    const bool existed = std::filesystem::exists(projectFile, error);
    WriteFileAtomic(projectFile, {});
    const std::filesystem::path folder = ProjectFolder(projectFile);
    // The error is not checked here; is_directory below decides.
    std::filesystem::create_directory(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        // Nothing of the project is left behind: a project file made here goes again.
        if (!existed)
            std::filesystem::remove(projectFile, error);
        throw CFileException("The project folder " + Quoted(folder.string()) + " cannot be made.");
    }

    // Row 0 is the project folder itself, made above.
    for (int row = 1; row < kProjectRowCount; ++row) {
        const std::filesystem::path sub = RowFolder(folder, kRows[row]);
        std::filesystem::create_directories(sub, error);
        if (!std::filesystem::is_directory(sub, error))
            result.m_skipped.push_back("The folder " + Quoted(sub.string()) + " cannot be made.");
    }

    // Errors from create_directories are not checked. Only a CFileException from the write becomes
    // a skipped line; any other exception leaves WriteProject.
    const auto write = [&](const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
        try {
            std::filesystem::create_directories(path.parent_path(), error);
            WriteFileAtomic(path, bytes);
        } catch (const CFileException& e) {
            result.m_skipped.push_back(std::string(e.what()));
        }
    };
    // The span points into s, so s must outlive the write. Each call passes a temporary that lasts
    // to the end of that full expression.
    const auto text = [](const std::string& s) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()),
                                             s.size());
    };

    std::string levelName;
    // StoredEpisode also fills levelName, which names the level file below.
    write(folder / "episode.qz", text(StoredEpisode(fields, levelName)));
    if (IsSafeLevelFileName(levelName)) {
        try {
            // Bounds are recomputed on the level itself before it is written. An archive error
            // from either step costs only the level file, not the project.
            UpdateSectorBounds(level, true);
            write(folder / "qzl" / levelName,
                  text(WriteQzl(level, game, product, nullptr, *unknown)));
        } catch (const CArchiveException& e) {
            result.m_skipped.push_back("The level cannot be written: " + std::string(e.what()));
        }
    } else {
        result.m_skipped.push_back("The level file name \"" + levelName +
                                   "\" is not a plain file name.");
    }
    write(folder / "misc" / "cogstrings.uni", text(fields.m_messageText));

    const std::pair<bool, const char*> cogs[] = {{fields.m_startCogOn != 0, kStartCogScript},
                                                 {fields.m_goalsCogOn != 0, kGoalsCogScript}};
    for (const auto& [on, name] : cogs) {
        if (!on)
            continue;
        try {
            // A cog that cannot be read is listed, and the other cog is still tried.
            write(folder / "cog" / name, data.Read(name));
        } catch (const CFileException& e) {
            result.m_skipped.push_back(std::string(e.what()));
        }
    }

    for (const auto& entry : level.m_levelFiles.m_entries) {
        if (!entry)
            continue;
        // A file added by name only goes to the folder of its kind, as when it is loaded.
        std::string relative = entry->m_path.empty() ? entry->m_name : entry->m_path;
        // A path without a backslash is a bare name; it gets its kind's folder, e.g. "x.mat" gains
        // the material folder's prefix.
        if (relative.find('\\') == std::string::npos)
            relative.insert(0, CTreeObject::FolderForFile(relative));
        const std::optional<std::filesystem::path> path = EntryRelativeHostPath(folder, relative);
        // EntryRelativeHostPath refuses paths leading outside the folder; such a file is listed,
        // not written.
        if (!path) {
            result.m_skipped.push_back("The level file \"" + entry->m_path +
                                       "\" has a path that leads outside the project folder.");
            continue;
        }
        static const std::vector<std::uint8_t> kNone;
        const std::vector<std::uint8_t>& bytes = entry->m_data ? *entry->m_data : kNone;
        const std::size_t size =
            std::min(bytes.size(), static_cast<std::size_t>(std::max(entry->m_size, 0)));
        write(*path, std::span(bytes.data(), size));
    }
    return result;
}
