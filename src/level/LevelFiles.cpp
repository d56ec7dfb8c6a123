/*
 * Manages the files stored inside a level: a CTree of entries with a name, a backslash path, a
 * size, an offset and bytes. It also maps each file type to a display folder, an add folder, an
 * editor title and a save filter. A type is found by testing whether the lower-cased name contains
 * an extension, in table order, and the first match wins. Adding, deleting and renaming place
 * entries at the index CTree::Find reports for the name, then recompute each offset as the running
 * sum of the sizes before it. Adding also checks that the total size stays within 32 bits.
 */
#include "level/LevelFiles.h"

#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "framework/StringUtil.h"
#include "resources/EntryHostPath.h"
#include "resources/Tree.h"

#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Each folder is {label, path, parent index}; -1 marks the root, so "key" and "mat" (parent 1) sit
// under "3do" and the misc kinds (parent 6) under "misc". LevelFileFolderOf returns indices into
// this table, so its numbers must follow any reordering here.
constexpr std::array<CLevelFileFolder, 15> kFolders{{
    {"Level Files", "Level Files", -1},
    {"3do", "3do\\", 0},
    {"key", "3do\\key\\", 1},
    {"mat", "3do\\mat\\", 1},
    {"cog", "cog\\", 0},
    {"mat", "mat\\", 0},
    {"misc", "misc\\", 0},
    {"ai", "misc\\ai\\", 6},
    {"cmp", "misc\\cmp\\", 6},
    {"par", "misc\\par\\", 6},
    {"per", "misc\\per\\", 6},
    {"pup", "misc\\pup\\", 6},
    {"snd", "misc\\snd\\", 6},
    {"spr", "misc\\spr\\", 6},
    {"wav", "sound\\", 0},
}};

struct TypeRule {
    const char* type;
    const char* folder;
};

// Tested in this order; the first type the lower-cased name holds wins. A material's folder
// depends on the folder selected (LevelFileFolderFor).
constexpr TypeRule kAddRules[] = {
    {".cog", "cog\\"},       {".3do", "3do\\"},       {".key", "3do\\key\\"},
    {".mat", "mat\\"},       {".ai", "misc\\ai\\"},   {".cmp", "misc\\cmp\\"},
    {".par", "misc\\par\\"}, {".per", "misc\\per\\"}, {".pup", "misc\\pup\\"},
    {".snd", "misc\\snd\\"}, {".spr", "misc\\spr\\"}, {".wav", "sound\\"},
};

struct EditorRule {
    const char* type;
    const char* title;
};

constexpr EditorRule kEditorRules[] = {
    {".cog", "Cog Editor"}, {".3do", "3DO Editor"}, {".snd", "Snd Editor"}, {".ai", "Ai Editor"},
    {".par", "Par Editor"}, {".pup", "Pup Editor"}, {".key", "Key Editor"},
};

struct SaveRule {
    const char* type;
    CLevelFileSaveType save;
};

constexpr SaveRule kSaveRules[] = {
    {".cog", {"COG Files (*.cog)|*.cog||", "cog"}}, {".3do", {"3DO Files (*.3do)|*.3do||", "3do"}},
    {".mat", {"MAT Files (*.mat)|*.mat||", "mat"}}, {".wav", {"WAV Files (*.wav)|*.wav||", "wav"}},
    {".ai", {"AI Files (*.ai)|*.ai||", "ai"}},      {".cmp", {"CMP Files (*.cmp)|*.cmp||", "cmp"}},
    {".par", {"PAR Files (*.par)|*.par||", "par"}}, {".per", {"PER Files (*.per)|*.per||", "per"}},
    {".pup", {"PUP Files (*.pup)|*.pup||", "pup"}}, {".snd", {"SND Files (*.snd)|*.snd||", "snd"}},
    {".spr", {"SPR Files (*.spr)|*.spr||", "spr"}}, {".key", {"KEY Files (*.key)|*.key||", "key"}},
};

// A substring test, not a suffix test, so "door.cog.bak" holds ".cog" and is matched by whichever
// table lists ".cog" first.
bool Holds(std::string_view lowerName, const char* type)
{
    return lowerName.find(type) != std::string_view::npos;
}

void CheckTotalSize(const CTree& files, std::size_t added, const std::string& path)
{
    // The sum is kept in 64 bits, so adding several large sizes cannot wrap before the comparison
    // with the 32-bit limit.
    std::int64_t total = static_cast<std::int64_t>(added);
    for (const auto& entry : files.m_entries)
        total += entry->m_size;
    if (total > std::numeric_limits<std::int32_t>::max())
        throw CArchiveException(CArchiveException::badFormat,
                                "The level's files would exceed 2 GB with \"" + path + "\".");
}

// Later entries shift one place, so every offset after the new entry changes; the returned index
// lets callers follow the moved entry.
int InsertSorted(CTree& files, std::unique_ptr<CTreeObject> entry)
{
    int position = 0;
    files.Find(entry->m_name, position);
    files.m_entries.insert(files.m_entries.begin() + position, std::move(entry));
    RecomputeLevelFileOffsets(files);
    return position;
}

}  // namespace

std::span<const CLevelFileFolder> LevelFileFolders()
{
    return kFolders;
}

std::vector<int> LevelFilesInFolder(const CTree& files, const CLevelFileFolder& folder)
{
    std::vector<int> listed;
    // The root entry has no path of its own and lists no files.
    if (folder.m_parent < 0)
        return listed;
    const std::string path = ToLowerAscii(folder.m_path);
    // The label doubles as the type: folder "key" with path "3do\key\" lists names containing
    // ".key" whose path starts with "3do\key\", ignoring case.
    const std::string type = std::string(".").append(ToLowerAscii(folder.m_label));
    for (std::size_t i = 0; i < files.m_entries.size(); ++i) {
        const CTreeObject& entry = *files.m_entries[i];
        if (StartsWithNoCase(entry.m_path, path) &&
            ToLowerAscii(entry.m_name).find(type) != std::string::npos)
            listed.push_back(static_cast<int>(i));
    }
    return listed;
}

std::string LevelFileFolderFor(std::string_view name, std::string_view currentFolder)
{
    const std::string lower = ToLowerAscii(name);
    for (const TypeRule& rule : kAddRules) {
        if (!Holds(lower, rule.type))
            continue;
        // A material added while "3do\" or its "mat" subfolder is selected goes to "3do\mat\";
        // otherwise it goes to "mat\". A name holding no listed type gives an empty string.
        if (std::strcmp(rule.type, ".mat") == 0 &&
            (currentFolder == "3do\\" || currentFolder == "3do\\mat\\"))
            return "3do\\mat\\";
        return rule.folder;
    }
    return {};
}

int LevelFileFolderOf(std::string_view path)
{
    const std::string lower = ToLowerAscii(path);
    struct Choice {
        const char* type;
        int folder;
    };
    // The first match wins; a material under "3do\mat\" shows in that folder.
    static constexpr Choice kChoices[] = {
        {".cog", 4}, {".3do", 1},  {".mat", -2}, {".wav", 14}, {".ai", 7},   {".cmp", 8},
        {".par", 9}, {".per", 10}, {".pup", 11}, {".snd", 12}, {".spr", 13}, {".key", 2},
    };
    for (const Choice& choice : kChoices) {
        if (!Holds(lower, choice.type))
            continue;
        // -2 marks the material case: "3DO\MAT\wall.mat" lower-cases to contain "3do\mat\" and
        // gives 3, while any other material path gives 5.
        if (choice.folder == -2)
            return Holds(lower, "3do\\mat\\") ? 3 : 5;
        return choice.folder;
    }
    return -1;
}

std::string MaterialNameForBitmap(std::string_view fileName)
{
    // Everything from the first dot on is dropped: "wall.bmp" gives "wall.mat" and "a.b.bmp" gives
    // "a.mat"; a name with no dot keeps all of it.
    const std::size_t dot = fileName.find('.');
    return std::string(fileName.substr(0, dot)) + ".mat";
}

int FindLevelFileByPath(const CTree& files, std::string_view path)
{
    // Null entries are skipped; paths compare without case, and the first match's index is
    // returned, or -1.
    for (std::size_t i = 0; i < files.m_entries.size(); ++i)
        if (files.m_entries[i] && EqualsNoCase(files.m_entries[i]->m_path, path))
            return static_cast<int>(i);
    return -1;
}

void RecomputeLevelFileOffsets(CTree& files)
{
    std::int32_t offset = 0;
    // Null entries get no offset and take no space, so "a" of 10 bytes then "b" of 5 give offsets
    // 0 and 10.
    for (const auto& entry : files.m_entries) {
        if (!entry)
            continue;
        entry->m_offset = offset;
        offset += entry->m_size;
    }
}

int AddLevelFile(CTree& files, std::string name, std::string path, std::vector<std::uint8_t> data)
{
    const int existing = FindLevelFileByPath(files, path);
    // Only growth counts toward the limit: replacing a 100-byte file with 150 bytes checks 50
    // more, and a smaller replacement checks 0.
    const std::size_t replaced =
        existing >= 0
            ? static_cast<std::size_t>(files.m_entries[static_cast<std::size_t>(existing)]->m_size)
            : 0;
    // The check runs before anything is erased, so a throw leaves the list as it was.
    CheckTotalSize(files, data.size() > replaced ? data.size() - replaced : 0, path);
    auto entry = std::make_unique<CTreeObject>(std::move(name), std::move(data), 0);
    entry->m_path = std::move(path);
    // The old entry with the same path is removed before the new one is inserted, so a path
    // appears only once after an add.
    if (existing >= 0)
        files.m_entries.erase(files.m_entries.begin() + existing);
    return InsertSorted(files, std::move(entry));
}

void DeleteLevelFile(CTree& files, int index)
{
    // An index out of range is ignored rather than thrown.
    if (index < 0 || static_cast<std::size_t>(index) >= files.m_entries.size())
        return;
    files.m_entries.erase(files.m_entries.begin() + index);
    RecomputeLevelFileOffsets(files);
}

ERenameResult RenameLevelFile(CTree& files, int& index, const std::string& newName)
{
    if (index < 0 || static_cast<std::size_t>(index) >= files.m_entries.size())
        return ERenameResult::unchanged;
    CTreeObject& entry = *files.m_entries[static_cast<std::size_t>(index)];
    // The name compare is case-sensitive: renaming "Door.cog" to "door.cog" goes on, finds its own
    // path, and is not refused as existing.
    if (newName.empty() || newName == entry.m_name)
        return ERenameResult::unchanged;
    if (!IsSafeLevelFileName(newName))
        return ERenameResult::badName;
    // The folder part, up to and including the last backslash, is kept; a path without one becomes
    // the bare new name.
    const std::size_t slash = entry.m_path.rfind('\\');
    const std::string folder =
        slash == std::string::npos ? std::string() : entry.m_path.substr(0, slash + 1);
    const std::string path = folder + newName;
    const int same = FindLevelFileByPath(files, path);
    if (same >= 0 && same != index)
        return ERenameResult::exists;

    std::unique_ptr<CTreeObject> moved =
        std::move(files.m_entries[static_cast<std::size_t>(index)]);
    files.m_entries.erase(files.m_entries.begin() + index);
    moved->m_name = newName;
    moved->m_path = path;
    // The entry is re-sorted under its new name, and index is updated to its new place for the
    // caller.
    index = InsertSorted(files, std::move(moved));
    return ERenameResult::renamed;
}

std::span<const std::uint8_t> LevelFileBytes(const CTreeObject& entry)
{
    const std::size_t held = entry.m_data ? entry.m_data->size() : 0;
    // The stored size must fit the bytes held; a negative size or one past the data throws, with
    // both numbers in the message.
    if (entry.m_size < 0 || static_cast<std::size_t>(entry.m_size) > held)
        throw CArchiveException(CArchiveException::endOfFile,
                                "The level file \"" + entry.m_path + "\" claims " +
                                    std::to_string(entry.m_size) + " bytes but holds " +
                                    std::to_string(held) + ".");
    // A zero size returns an empty span without touching m_data, which may be null here.
    if (entry.m_size == 0)
        return {};
    return std::span<const std::uint8_t>(entry.m_data->data(),
                                         static_cast<std::size_t>(entry.m_size));
}

std::string LevelFileText(const CTreeObject& entry)
{
    const std::span<const std::uint8_t> bytes = LevelFileBytes(entry);
    std::string text;
    // Text ends at the first zero byte, so a padded or zero-terminated file gives only the part
    // before it.
    for (const std::uint8_t byte : bytes) {
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

const char* LevelFileEditorTitle(std::string_view name)
{
    const std::string lower = ToLowerAscii(name);
    for (const EditorRule& rule : kEditorRules)
        if (Holds(lower, rule.type))
            return rule.title;
    // Types without an editor (".mat", ".wav", ".cmp", ".per", ".spr") give nullptr.
    return nullptr;
}

CLevelFileSaveType LevelFileSaveType(std::string_view name)
{
    const std::string lower = ToLowerAscii(name);
    for (const SaveRule& rule : kSaveRules)
        if (Holds(lower, rule.type))
            return rule.save;
    // A name with no listed type gives two empty strings.
    return {"", ""};
}

bool IsSafeLevelFileName(std::string_view name)
{
    // A plain name (no folder part) that the host path rule of archive entries takes as it is.
    return name.find_first_of("/\\") == std::string_view::npos &&
           EntryHostPath(std::filesystem::path("."), name).has_value();
}

std::filesystem::path ExtractLevelFile(const CTreeObject& entry,
                                       const std::filesystem::path& folder)
{
    // The name is checked before any bytes are read, so a name with a folder part throws
    // CFileException even when its size is also wrong.
    if (!IsSafeLevelFileName(entry.m_name))
        throw CFileException("The file name \"" + entry.m_name +
                             "\" cannot be written: it would leave the folder.");
    const std::span<const std::uint8_t> bytes = LevelFileBytes(entry);
    const std::filesystem::path path = *EntryHostPath(folder, entry.m_name);
    // The file goes to a path built from folder and the entry's name, and that path is returned to
    // the caller.
    WriteFileAtomic(path, bytes);
    return path;
}
