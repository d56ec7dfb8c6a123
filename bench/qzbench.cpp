// qzbench: times the core's work on generated levels and feeds files to it.
//   qzbench generate SECTORS OUT.qze   write a generated level of that many joined box sectors
//   qzbench read [--varnok] FILE       load a level (text or archive form, told by its content,
//                                      as the editor opens it) and print its counts and the load
//                                      time
//   qzbench roundtrip [--varnok] IN OUT  load a level as read does and save it as OUT: .qzl text
//                                      for a name ending in .qzl, else the .qze archive form;
//                                      also prints the process's peak resident memory
//   qzbench write-qzl [--varnok] IN OUT  load a level as read does and write it as .qzl text
//   qzbench undo N FILE                load a level, take N undo snapshots of it, each after an
//                                      edit of one sector, and restore each; print the mean time
//                                      of one snapshot and one restore, the bytes of one snapshot
//                                      and those the N hold together
//   qzbench decode FILE                decode an asset file, chosen by its extension, and print
//                                      one line of what it holds
//   qzbench rebuild FILE               load a level and time the 3D view's full render-data
//                                      rebuild (RebuildAll, with its neighbour-walk visibility
//                                      pass)
//   qzbench visibility [--sets=OUT] FILE [METHOD [LEVEL]]
//                                      load and rebuild a level, then time the visibility pass
//                                      (ProcessAllSectors) with "RenderMethod" METHOD (2 portal
//                                      walk, 0 neighbour walk) and "Removal Level" LEVEL; both
//                                      methods when none is given. --sets=OUT writes every
//                                      sector's visible set after the (last) pass to OUT: for each
//                                      sector in order its number of entries, then the entries,
//                                      each a 32-bit little-endian integer
//   qzbench frame [--varnok] [--camera=WHERE] [--dump=PREFIX] FILE W H N [GAME]
//                                      load a level and draw N frames of W x H pixels offscreen
//                                      as the editor draws them: the OpenGL device, textures of
//                                      the game in folder GAME (default: the build's synthetic
//                                      game) through the texture cache, a vertex buffer per
//                                      sector, all sectors solid, the camera where the editor
//                                      puts it; print the rebuild time and the median frame time
//                                      (in a build with the OpenGL device, which needs Qt).
//                                      WHERE moves the camera: "outside" (beyond a corner of the
//                                      level box and above it, looking at its centre) or
//                                      X,Y,Z,FX,FY,FZ (a position and a forward direction).
//                                      PREFIX: after the timed frames one more frame is drawn
//                                      and its pixels written to PREFIX.ppm, its draw calls (one
//                                      line each: kind, texture, vertex count and the vertices'
//                                      hash or the buffer ranges) to PREFIX.draws, to compare
//                                      the pictures and draws of two builds
//   qzbench apply [--varnok] [--dump=FILE] [--sets=OUT] IN OUT
//   [undo|redo|undo-command|redo-command] OP [WORD...]
//                                      load a level as read does and open it as the editor does
//                                      (all render data built), set the selection from the words
//                                      sector=N surface=N vertex=N (a corner of the current
//                                      surface) thing=N node=X,Y,Z (a picked grid node, repeated
//                                      for more), answer the operation's questions from the words
//                                      answer=yes|no in order (No once they are used up) and its
//                                      pickers from the words pick=NAME in order (Cancel once
//                                      they are used up or for a name the picker lacks), take the
//                                      game of folder DIR from the word game=DIR (default: no
//                                      game), take "RenderMethod" and "Removal Level" from the
//                                      words render-method=N removal-level=N, run the editing
//                                      operation OP with its own words (printing operation_ms=,
//                                      the undo step, the operation and its updates, and
//                                      operation_cpu_ms=, the processor time of all the
//                                      process's threads meanwhile, then
//                                      idle_ms=, the idle work the editor does after an edit: the
//                                      next ready snapshot of the level for undo) and save
//                                      the result as roundtrip does; undo OP then undoes
//                                      it, redo OP undoes and redoes it (the restores alone: the
//                                      file shows what the undo step gave back); undo-command and
//                                      redo-command do the same through the editor's Undo and
//                                      Redo commands (each restore followed by the full rebuild
//                                      of the render data). A refused operation prints its
//                                      message and exits 2 without writing anything. --dump=FILE
//                                      writes what the engine then holds beside the level (each
//                                      sector's render data, bounds and visible set, the things'
//                                      models, the markers, the selection, the switches) as
//                                      hashes, a line a sector and a thing, to compare builds.
//                                      --sets=OUT (first, as --varnok) writes the visible sets
//                                      after the operation (and the undo or redo) as visibility
//                                      does
//   qzbench script [--varnok] IN SCRIPT
//                                      load and open a level as apply does, then run the lines of
//                                      the file SCRIPT in that one engine, in order: an operation
//                                      with its words as apply takes them after OP (each its own
//                                      undo step, the selection set from its own words), "undo"
//                                      or "redo" (the editor's Undo and Redo commands),
//                                      "save FILE" (saved as apply saves OUT), or "sets FILE"
//                                      (every sector's visible set, as visibility --sets= writes
//                                      them); blank lines and
//                                      lines starting with "#" are skipped. A line that does not
//                                      read stops the script before it runs, exit 1 with its line
//                                      number; a refused operation prints its message and the
//                                      script goes on (exit 2 at the end)
//   qzbench check [--varnok] FILE [GAME]
//                                      load a level as apply does, with the game of folder GAME
//                                      (default: no game, and the cog parameters go unchecked),
//                                      build its render data and print the level checker's report
//                                      ("None" when it finds nothing) and fatal=1 when a finding
//                                      is fatal, else fatal=0
//   qzbench episode-archive [--varnok] LIST.qml OUT.gob [GAME]
//                                      build the playable episode archive of a multi-level list
//                                      file as the Multi Level Editor's Save As does (the levels
//                                      written in the text format with the game of folder GAME,
//                                      default none); prints levels=N skipped=M and one
//                                      "skipped:" line for each level or file left out
//   qzbench test-archive [--varnok] IN OUT [GAME]
//                                      load a level as read does and write the archive that Test
//                                      Level gives the game as OUT: the episode file, the level's
//                                      text, the message file, "qzedit_start.cog" and
//                                      "qzedit_goals.cog" from the folder of IN (when there and
//                                      switched on) and the level's own files; the document
//                                      fields of an archive-form level, the defaults of a new
//                                      document for a text level; GAME: the game whose cog
//                                      scripts the level's cogs are written with (default: no
//                                      game). Prints each entry's path and size in directory
//                                      order, then a "skipped:" line for each item left out
//   qzbench import-archive [--varnok] IN.gob LEVEL OUT.qze
//                                      import the level named LEVEL (as the archive lists it,
//                                      "canyon.qzl"; letter case ignored) with the archive's files
//                                      as the editor's Open does, and save it in the archive form;
//                                      prints the level files taken (path, offset, size)
//   qzbench export-project [--varnok] IN OUT.qzp
//                                      write the project of a level file as the editor's Save As
//                                      does (the start and goals cogs are not at hand here: a
//                                      level whose switches ask for them lists them as left out);
//                                      every item left out is printed and the exit status is 2
//   --varnok reads and writes the text format of the expansion (product 1).
// Like the editor, qzbench takes its locale from the environment (LC_ALL, LC_NUMERIC, LANG): the
// level files are the same in every locale, while the figures it prints follow the locale.
// Exit status: 0 success, 1 usage, 2 bad file content or a refused operation, 3 file system error,
// 4 no OpenGL 3.3.

#include "GridLevel.h"
#include "operations/ApplyOperations.h"

#include "codecs/BitmapImage.h"
#include "codecs/ColorMap.h"
#include "codecs/FileBuffer.h"
#include "codecs/ParseWave.h"
#include "commands/Questions.h"
#include "commands/Undo.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/EngineHost.h"
#include "engine/ForwardingRenderDevice.h"
#include "engine/FrameRender.h"
#include "engine/KeyState.h"
#include "engine/Random.h"
#include "engine/RenderData.h"
#include "engine/TextureCache.h"
#include "engine/Visibility.h"
#include "episode/EpisodeArchive.h"
#include "episode/LevelChecker.h"
#include "episode/LevelImport.h"
#include "episode/MultiLevelItem.h"
#include "episode/StartGoalsCogs.h"
#include "episode/TestArchive.h"
#include "framework/CFormat.h"
#include "framework/DataFolders.h"
#include "framework/DocumentState.h"
#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/LevelFile.h"
#include "level/ProductSetup.h"
#include "level/QzeFile.h"
#include "level/QzlReader.h"
#include "level/QzlWriter.h"
#include "level/UndoHistory.h"
#include "level/UndoSnapshot.h"
#include "level/VertexUses.h"
#include "resources/GobArchive.h"
#include "resources/GobGameArchive.h"

#if QZ_BENCH_FRAME
#include "engine/gl/GlRenderDevice.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#endif

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

// "Product" of the text format: 1 with --varnok.
int g_product = 0;
// The camera of the frame bench ("--camera="): none for where the editor puts it.
std::optional<std::string> g_frameCamera;
// Where the frame bench writes its last frame's pixels and draw calls ("--dump="): none for not.
std::optional<std::string> g_frameDump;
// Where apply writes the engine's state after the operation ("--dump="): none for nowhere.
std::optional<std::string> g_applyDump;
// Where visibility and apply write the visible sets ("--sets="): none for nowhere.
std::optional<std::string> g_setsPath;
// Writes every sector's visible set to path: the number of entries, then the entries, each a
// 32-bit little-endian integer.
void WriteVisibleSets(const CQzlSections& level, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    const auto put = [&bytes](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    for (const auto& sector : level.m_sectors) {
        put(static_cast<std::uint32_t>(sector->m_visible.size()));
        for (const std::int32_t entry : sector->m_visible)
            put(static_cast<std::uint32_t>(entry));
    }
    WriteFileAtomic(std::filesystem::path(path), bytes);
}

// The answer of the word keep-cog-values=yes|no to the question a write of the text level asks
// when cogs' values cannot be renumbered (No without the word).
bool g_keepCogValues = false;
constexpr std::string_view kKeepCogValuesWord = "keep-cog-values=";

// Reads count comma-separated numbers (C locale, whatever the user's) into out: false unless the
// text is exactly that and every number is finite as a float.
bool ReadFloatList(const std::string& text, float* out, int count)
{
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const double value = StrtodC(p, &end);
        if (end == p || !std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX) ||
            *end != (i + 1 < count ? ',' : '\0'))
            return false;
        out[i] = static_cast<float>(value);
        p = end + 1;
    }
    return count > 0;
}

// One line, whatever the message holds.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The question of the text level's writers, answered by the word keep-cog-values and printed
// with its answer, as apply prints the operation's questions.
bool AnswerCogValuesQuestion(std::string_view question)
{
    std::printf("question: %s -> %s\n", OneLine(std::string(question)).c_str(),
                g_keepCogValues ? "yes" : "no");
    return g_keepCogValues;
}

// The question answered No: nothing was written.
[[noreturn]] void NothingWritten()
{
    throw CArchiveException(CArchiveException::badIndex,
                            "nothing written: the values of the cogs named above cannot be "
                            "renumbered (keep-cog-values=yes writes them as they are)");
}

// SaveQzlFile with the question answered by the word keep-cog-values.
void SaveQzlAnswering(const std::filesystem::path& path, CQzlSections& level,
                      const CGameResources& game)
{
    if (!SaveQzlFile(path, level, game, g_product, AnswerCogValuesQuestion))
        NothingWritten();
}

// The processor time of the whole process so far (every thread's), in milliseconds: beside a
// wall time on a busy machine, what the work itself took.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void PrintCounts(const CQzlSections& level)
{
    std::printf(
        "sectors=%zu surfaces=%zu adjoins=%zu vertices=%zu things=%zu materials=%zu cogs=%zu "
        "templates=%zu\n",
        level.m_sectors.size(), level.m_surfaces.size(), level.m_adjoins.size(),
        level.m_worldVertices.size(), level.m_things.size(), level.m_materials.size(),
        level.m_cogs.size(), level.m_templates.size());
}

// The SECTORS word of the generators; 0 (with the message) when it does not read.
int SectorCount(const std::string& word)
{
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || n < 1 || n > 5000000) {
        std::fprintf(stderr, "qzbench: SECTORS must be a whole number from 1 to 5000000\n");
        return 0;
    }
    return static_cast<int>(n);
}

int Generate(const std::vector<std::string>& args)
{
    const int n = SectorCount(args[0]);
    if (n == 0)
        return 1;
    auto start = Clock::now();
    CQzlSections level;
    GenerateGridLevel(level, n);
    const double genMs = MsSince(start);
    start = Clock::now();
    SaveQzeFile(args[1], level, CDocumentFields{});
    const double storeMs = MsSince(start);
    PrintCounts(level);
    std::printf("generate_ms=%.1f store_ms=%.1f\n", genMs, storeMs);
    return 0;
}

// A text level of boxes that share no vertices (eight world vertices each), joined to their
// neighbours: the shape of hand-built levels, for timing the text reader.
int GenerateBoxes(const std::vector<std::string>& args)
{
    const int n = SectorCount(args[0]);
    if (n == 0)
        return 1;
    CQzlSections level;
    GenerateGridLevel(level, n, EGridVertices::ownPerBox);
    const auto start = Clock::now();
    const CGameResources game;
    SaveQzlFile(args[1], level, game, g_product);
    const double writeMs = MsSince(start);
    PrintCounts(level);
    std::printf("write_ms=%.1f\n", writeMs);
    return 0;
}

// A level file in the form its content has, as the editor opens it.
CQzlSections LoadAnyLevel(const std::string& path)
{
    return std::move(LoadLevelFile(path, g_product).m_contents.m_level);
}

int Read(const std::vector<std::string>& args)
{
    const auto start = Clock::now();
    const CQzlSections level = LoadAnyLevel(args[0]);
    const double loadMs = MsSince(start);
    PrintCounts(level);
    std::printf("load_ms=%.1f\n", loadMs);
    return 0;
}

// Writes IN as a .qzl text file, without game resources.
int WriteQzlFile(const std::vector<std::string>& args)
{
    auto start = Clock::now();
    CQzlSections level = LoadAnyLevel(args[0]);
    const double loadMs = MsSince(start);
    start = Clock::now();
    const CGameResources game;
    SaveQzlAnswering(args[1], level, game);
    const double writeMs = MsSince(start);
    PrintCounts(level);
    std::printf("load_ms=%.1f write_ms=%.1f\n", loadMs, writeMs);
    return 0;
}

// Saves a level read from a file as OUT, in the form its name asks for: text for ".qzl" (the cog
// scripts of game), else the archive form (with the episode fields the file carried, or the
// defaults of a new document).
void SaveLevelAs(const std::string& path, CLevelFile& file,
                 const CGameResources& game = CGameResources())
{
    CQzeContents& contents = file.m_contents;
    if (file.m_form == ELevelForm::text || contents.m_version < 3)
        contents.m_document = DefaultDocumentFields();
    if (EndsWithNoCase(path, ".qzl"))
        SaveQzlAnswering(path, contents.m_level, game);
    else
        SaveQzeFile(path, contents.m_level, contents.m_document);
}

// IN in either form to OUT in the form its name asks for.
int Roundtrip(const std::vector<std::string>& args)
{
    auto start = Clock::now();
    CLevelFile file = LoadLevelFile(args[0], g_product);
    const double loadMs = MsSince(start);
    start = Clock::now();
    SaveLevelAs(args[1], file);
    const double storeMs = MsSince(start);
    PrintCounts(file.m_contents.m_level);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("load_ms=%.1f store_ms=%.1f resident_mb=%ld\n", loadMs, storeMs,
                usage.ru_maxrss / 1024);
    return 0;
}

// Prints the path of every entry of a game archive, in directory order.
int GobList(const std::vector<std::string>& args)
{
    const CGobDirectory directory = CGobArchive::ReadDirectory(std::filesystem::path(args[0]));
    for (const CGobEntry& entry : directory.m_entries)
        std::printf("%s\n", entry.m_path.c_str());
    return 0;
}

// ---- decode: one function per asset format, chosen by the file's extension ----

using Bytes = std::span<const std::uint8_t>;

// A material through the grey ramp (no colour map at hand).
int DecodeMat(const std::string& name, Bytes bytes)
{
    CBitmapImage image;
    image.ReadMat(bytes, CColorMap::GreyRamp(), name);
    std::printf("MAT %dx%d cels=%d bits=%d\n", image.GetWidth(), image.GetHeight(),
                image.GetCelCount(), image.GetBitsPerPixel());
    return 0;
}

int DecodeBmp(const std::string& name, Bytes bytes)
{
    CBitmapImage image;
    if (!image.ReadBmp(bytes, name))
        throw CArchiveException(CArchiveException::badFormat, name + ": not a BMP file");
    std::printf("BMP %dx%d bits=%d\n", image.GetWidth(), image.GetHeight(),
                image.GetBitsPerPixel());
    return 0;
}

int DecodeCmp(const std::string& name, Bytes bytes)
{
    CColorMap colorMap;
    colorMap.Read(bytes, name);
    const CPalette palette = colorMap.GetPalette();
    std::printf("CMP colours=256 lightlevels=%d bytes=%zu first=%u,%u,%u\n",
                CColorMap::kLightLevels, colorMap.GetBytes().size(), palette[0], palette[1],
                palette[2]);
    return 0;
}

// A model's geometry, without textures or puppet.
int Decode3do(const std::string& name, Bytes bytes)
{
    C3doModel model(name, "");
    CFileBuffer buffer(bytes, name);
    model.Read3do({}, buffer);
    std::size_t faces = 0;
    std::size_t vertices = 0;
    for (const auto& mesh : model.m_meshes) {
        faces += mesh->m_faces.size();
        for (const C3doFace& face : mesh->m_faces)
            vertices += face.m_vertices.size();
    }
    std::printf("3DO nodes=%zu meshes=%zu faces=%zu vertices=%zu\n", model.m_nodes.size(),
                model.m_meshes.size(), faces, vertices);
    return 0;
}

// A keyframe file, posed onto one node per key node as the editor would pose a model.
int DecodeKey(const std::string& name, Bytes bytes)
{
    CFileBuffer buffer(bytes, name);
    const std::unique_ptr<CKeyNodeList> list = C3doModel::ReadKey(buffer);
    C3doModel model(name, "");
    std::size_t entries = 0;
    for (const CKeyNode& node : list->m_nodes) {
        entries += node.m_entries.size();
        model.m_nodes.push_back(std::make_unique<C3doNode>());
        model.m_nodes.back()->m_name = node.m_meshName;
    }
    if (!model.ApplyKey(*list))
        throw CArchiveException(CArchiveException::badFormat,
                                "\"" + name + "\" poses its nodes with more than " +
                                    std::to_string(C3doModel::kMaxPoseMatrices) + " matrices");
    std::size_t matrices = 0;
    for (const auto& node : model.m_nodes)
        matrices += node->m_localMatrices.size();
    std::printf("KEY frames=%d frametime=%g nodes=%zu entries=%zu matrices=%zu\n",
                list->m_frameCount, static_cast<double>(list->m_frameTime), list->m_nodes.size(),
                entries, matrices);
    return 0;
}

// A puppet: the keyframe file it names.
int DecodePup(const std::string&, Bytes bytes)
{
    const std::string key = C3doModel::FindKeyName(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::printf("PUP key=%s\n", key.empty() ? "(none)" : key.c_str());
    return 0;
}

// A sound: the format and the samples of its first "fmt " and "data" chunks.
int DecodeWav(const std::string& name, Bytes bytes)
{
    CWaveFormat format;
    Bytes data;
    std::string why;
    if (!ParseWave(bytes, format, data, &why))
        throw CArchiveException(CArchiveException::badFormat, name + ": " + why);
    const double seconds = format.m_avgBytesPerSec == 0
                               ? 0.0
                               : static_cast<double>(data.size()) / format.m_avgBytesPerSec;
    std::printf("WAV format=%u channels=%u rate=%u bits=%u data=%zu seconds=%.3f\n",
                unsigned{format.m_formatTag}, unsigned{format.m_channels},
                unsigned{format.m_samplesPerSec}, unsigned{format.m_bitsPerSample}, data.size(),
                seconds);
    return 0;
}

struct DecodeFormat {
    const char* extension;
    int (*decode)(const std::string& name, Bytes bytes);
};

const DecodeFormat kDecodeFormats[] = {
    {".mat", DecodeMat}, {".bmp", DecodeBmp}, {".cmp", DecodeCmp}, {".3do", Decode3do},
    {".key", DecodeKey}, {".pup", DecodePup}, {".wav", DecodeWav},
};

int Decode(const std::vector<std::string>& args)
{
    const std::string name = std::filesystem::path(args[0]).filename().string();
    for (const DecodeFormat& format : kDecodeFormats)
        if (EndsWithNoCase(args[0], format.extension))
            return format.decode(name, ReadFileBytes(args[0]));
    throw CArchiveException(CArchiveException::badFormat, name + ": no decoder for this file type");
}

// Undo snapshots of a whole level: N taken, each beside the one before as the undo list takes
// them, after an edit of one sector each (its extra light, the i-th sector from the middle), then
// N restored, newest first, as Undo restores them (and again each read whole:
// full_restore_ms). snapshot_bytes is the size of one snapshot, held_bytes what the N hold
// together.
int UndoBench(const std::vector<std::string>& args)
{
    char* end = nullptr;
    const long n = std::strtol(args[0].c_str(), &end, 10);
    if (end == args[0].c_str() || *end != '\0' || n < 1 || n > 100) {
        std::fprintf(stderr, "qzbench: N must be a whole number from 1 to 100\n");
        return 1;
    }
    CQzlSections level = LoadAnyLevel(args[1]);
    std::vector<CUndoSnapshot> snapshots(static_cast<std::size_t>(n));

    double storeMs = 0.0;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        const auto start = Clock::now();
        snapshots[i].StoreLevel(level, i == 0 ? nullptr : &snapshots[i - 1]);
        storeMs += MsSince(start);
        if (!level.m_sectors.empty())
            level.m_sectors[(level.m_sectors.size() / 2 + i) % level.m_sectors.size()]
                ->m_extraLight += 0.25f;
    }
    const double snapshotMs = storeMs / static_cast<double>(n);

    // As Undo restores: the level as it is now is taken beside the newest snapshot first (the
    // snapshot figure), then each restore starts from the level the one before gave back.
    CUndoSnapshot now;
    now.StoreLevel(level, &snapshots.back());
    const CUndoSnapshot* levelNow = &now;
    auto start = Clock::now();
    for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) {
        it->LoadLevel(level, levelNow);
        CountVertexUses(level);
        levelNow = &*it;
    }
    const double restoreMs = MsSince(start) / static_cast<double>(n);
    // The same restores, each reading the whole snapshot back.
    start = Clock::now();
    for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) {
        it->LoadLevel(level);
        CountVertexUses(level);
    }
    const double fullRestoreMs = MsSince(start) / static_cast<double>(n);

    std::vector<const CUndoSnapshot*> held;
    for (const CUndoSnapshot& snapshot : snapshots)
        held.push_back(&snapshot);
    PrintCounts(level);
    std::printf("snapshots=%ld snapshot_bytes=%zu held_bytes=%zu snapshot_ms=%.1f restore_ms=%.1f "
                "full_restore_ms=%.1f\n",
                n, snapshots.front().Size(), HeldBytes(held), snapshotMs, restoreMs, fullRestoreMs);
    return 0;
}

// ---- rebuild and visibility: the 3D view's engine without a window ----

// Keeps the messages the engine shows and answers its questions from a script (No once the
// script is used up).
class CBenchHost : public CEngineHost {
public:
    void ShowMessage(std::string_view text) override { m_messages.emplace_back(text); }
    bool AskYesNo(std::string_view text) override
    {
        const bool answer = !m_answers.empty() && m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        std::printf("question: %s -> %s\n", OneLine(std::string(text)).c_str(),
                    answer ? "yes" : "no");
        return answer;
    }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void BeginProgress(std::string_view, int) override {}
    void StepProgress() override {}
    void EndProgress() override {}
    void SetStatusText(std::string_view) override {}
    void ViewsChanged() override {}
    // As the editor's document: the level may have changed outside an undo step.
    void SetModifiedFlag(bool modified) override
    {
        if (modified && m_view != nullptr)
            NoteLevelChanged(m_view->GetLevel());
    }
    void RequestFrame(bool) override {}

    // The pickers choose the names of the pick words in order; a name the picker does not list,
    // or no name left, is Cancel.
    std::optional<CMaterialChoice> PickMaterial(std::string_view, int mode) override
    {
        const int position = NextPick(EPicker::Material, mode);
        return m_view == nullptr
                   ? std::nullopt
                   : ChooseMaterial(m_view->GetLevel(), m_view->GetGame(), mode, position);
    }
    std::optional<CTemplateChoice> PickTemplate(std::string_view, int mode) override
    {
        const int position = NextPick(EPicker::Template, mode);
        return m_view == nullptr ? std::nullopt : ChooseTemplate(*m_view, mode, position);
    }
    std::optional<std::string> PickColorMap(std::string_view, int mode) override
    {
        return PickName(EPicker::ColorMap, mode);
    }
    std::optional<std::string> PickSound(std::string_view, int mode) override
    {
        return PickName(EPicker::Sound, mode);
    }

    std::vector<std::string> m_messages;
    std::deque<bool> m_answers;
    std::deque<std::string> m_picks;
    C3dView* m_view = nullptr;  // whose level and game the pickers list

private:
    // The position of the next pick word's name in the picker's list (letter case ignored), -1
    // for Cancel.
    int NextPick(EPicker kind, int mode)
    {
        if (m_view == nullptr || m_picks.empty()) {
            std::printf("pick: %s -> cancel\n", PickerCaption(kind, mode));
            return -1;
        }
        const std::string name = m_picks.front();
        m_picks.pop_front();
        const std::vector<std::string> names =
            PickerNames(m_view->GetLevel(), m_view->GetGame(), kind, mode);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (EqualsNoCase(names[i], name)) {
                std::printf("pick: %s -> %s\n", PickerCaption(kind, mode), names[i].c_str());
                return static_cast<int>(i);
            }
        }
        std::printf("pick: %s -> cancel (\"%s\" is not listed)\n", PickerCaption(kind, mode),
                    name.c_str());
        return -1;
    }
    std::optional<std::string> PickName(EPicker kind, int mode)
    {
        const int position = NextPick(kind, mode);
        if (position < 0)
            return std::nullopt;
        return PickerNames(m_view->GetLevel(), m_view->GetGame(), kind,
                           mode)[static_cast<std::size_t>(position)];
    }
};

class CBenchKeys : public KeyState {
public:
    bool IsShiftDown() const override { return false; }
    bool IsCtrlDown() const override { return false; }
    bool IsAltDown() const override { return false; }
};

class CBenchClock : public ::Clock {
public:
    std::uint32_t Milliseconds() const override { return 0; }
};

// An engine over a level and its undo history, with default settings and no game.
struct CBenchEngine {
    explicit CBenchEngine(CQzlSections level)
        : m_level(std::move(level)), m_view(m_level, m_history, m_settings, m_document, m_game,
                                            m_host, m_keys, m_clock, m_random)
    {}
    CQzlSections m_level;
    CUndoHistory m_history;
    CSettings m_settings;
    CDocumentState m_document;
    CGameResources m_game;
    CBenchHost m_host;
    CBenchKeys m_keys;
    CBenchClock m_clock;
    // The generator the landscape seeds (seed= or the clock).
    CSeededRandom m_random;
    C3dView m_view;
};

// Sets up the game of folder as the editor sets up its product; false, after saying why, when
// it has no main archive.
bool SetUpGame(CProductSetup& product, const std::filesystem::path& folder)
{
    const std::string problem = product.Run(g_product, folder, {}, folder);
    if (problem.empty() && product.m_resources.m_archive != nullptr)
        return true;
    std::fprintf(stderr, "qzbench: no game in \"%s\": %s\n", folder.string().c_str(),
                 problem.empty() ? "no main archive" : problem.c_str());
    return false;
}

// ---- apply: one editing operation on a level file ----

// The selection and answer words of apply, which every operation shares; false with error when a
// word is malformed. The others are the operation's own.
bool TakeSharedWords(const std::vector<std::string>& words, CSelection& selection,
                     std::deque<bool>& answers, std::deque<std::string>& picks,
                     std::filesystem::path& game, std::vector<std::string>& own, std::string& error)
{
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        const std::string key = word.substr(0, equals == std::string::npos ? word.size() : equals);
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        std::int32_t* index = key == "sector"    ? &selection.m_sector
                              : key == "surface" ? &selection.m_surface
                              : key == "vertex"  ? &selection.m_vertex
                              : key == "thing"   ? &selection.m_thing
                                                 : nullptr;
        if (index != nullptr) {
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || number < 0 || number > INT32_MAX) {
                error = "\"" + word + "\": " + key + " takes an index from 0";
                return false;
            }
            *index = static_cast<std::int32_t>(number);
        } else if (key == "node") {
            float xyz[3] = {};
            if (!ReadFloatList(value, xyz, 3)) {
                error = "\"" + word + "\": node takes X,Y,Z";
                return false;
            }
            selection.m_pickedNodes.push_back({xyz[0], xyz[1], xyz[2]});
        } else if (key == "answer") {
            if (value != "yes" && value != "no") {
                error = "\"" + word + "\": answer takes yes or no";
                return false;
            }
            answers.push_back(value == "yes");
        } else if (key == "pick") {
            if (value.empty()) {
                error = "\"" + word + "\": pick takes a name";
                return false;
            }
            picks.push_back(value);
        } else if (key == "game") {
            if (value.empty()) {
                error = "\"" + word + "\": game takes a folder";
                return false;
            }
            game = value;
        } else {
            own.push_back(word);
        }
    }
    return true;
}

// What of the selection the level does not have; empty when all of it fits.
std::string SelectionMisfit(const CQzlSections& level, const CSelection& selection)
{
    const auto misfit = [](const char* key, std::int32_t index, std::size_t count,
                           const char* what) {
        if (index < 0 || static_cast<std::size_t>(index) < count)
            return std::string();
        return std::string(key) + "=" + std::to_string(index) + ": there are " +
               std::to_string(count) + " " + what;
    };
    std::string text = misfit("sector", selection.m_sector, level.m_sectors.size(), "sectors");
    if (text.empty())
        text = misfit("surface", selection.m_surface, level.m_surfaces.size(), "surfaces");
    if (text.empty())
        text = misfit("thing", selection.m_thing, level.m_things.size(), "things");
    if (text.empty() && selection.m_vertex >= 0) {
        if (selection.m_surface < 0)
            return "vertex=N needs surface=N: a vertex is a corner of the current surface";
        text = misfit(
            "vertex", selection.m_vertex,
            level.m_surfaces[static_cast<std::size_t>(selection.m_surface)]->m_vertices.size(),
            "corners in the surface");
    }
    return text;
}

// Takes the words render-method=N and removal-level=N out of words into the settings the level
// is opened with ("RenderMethod", "Removal Level"); false with error when one is malformed.
bool TakeVisibilityWords(std::vector<std::string>& words, CSettings& settings, std::string& error)
{
    std::vector<std::string> others;
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        const std::string key = word.substr(0, equals == std::string::npos ? word.size() : equals);
        std::int32_t* target = key == "render-method"   ? &settings.m_renderMethod
                               : key == "removal-level" ? &settings.m_removalLevel
                                                        : nullptr;
        if (target == nullptr) {
            others.push_back(word);
            continue;
        }
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || number < 0 || number > INT32_MAX) {
            error = "\"" + word + "\": " + key + " takes a number from 0";
            return false;
        }
        *target = static_cast<std::int32_t>(number);
    }
    words = std::move(others);
    return true;
}

// One operation as apply and script take it: the operation, the selection, the answers and
// picks, the game folder, the settings the level is opened with and the operation's own words.
struct CApplyLine {
    const CApplyOperation* m_operation = nullptr;
    CSelection m_selection;
    std::deque<bool> m_answers;
    std::deque<std::string> m_picks;
    std::filesystem::path m_game;
    // "RenderMethod" and "Removal Level" where the words give them (render-method=N,
    // removal-level=N); -1 where they do not.
    std::int32_t m_renderMethod = -1;
    std::int32_t m_removalLevel = -1;
    CApplyArgs m_words;
};

// Reads OP [WORD...]; false with error (and, for a known operation, its usage in usage) when
// they do not read.
bool ReadApplyLine(std::span<const std::string> words, CApplyLine& line, std::string& error,
                   std::string& usage)
{
    line.m_operation = words.empty() ? nullptr : FindApplyOperation(words[0]);
    if (line.m_operation == nullptr) {
        error = words.empty() ? "no operation given" : "no operation \"" + words[0] + "\"";
        return false;
    }
    usage = ApplyUsage(*line.m_operation);
    std::vector<std::string> rest(words.begin() + 1, words.end());
    std::vector<std::string> own;
    CSettings given;
    given.m_renderMethod = -1;
    given.m_removalLevel = -1;
    if (!TakeVisibilityWords(rest, given, error) ||
        !TakeSharedWords(rest, line.m_selection, line.m_answers, line.m_picks, line.m_game, own,
                         error) ||
        !ParseApplyArgs(*line.m_operation, own, line.m_words, error))
        return false;
    line.m_renderMethod = given.m_renderMethod;
    line.m_removalLevel = given.m_removalLevel;
    return true;
}

// Opens level in an engine as the editor opens it, with the game folder and the settings that
// opening gives: the game set up into product (none when no folder is given), "RenderMethod" and
// "Removal Level" as given (the defaults where they are not), every sector's render data built
// and the ready snapshot taken, as the editor takes it in idle time. Null, after saying why, when
// the game has no main archive.
std::unique_ptr<CBenchEngine> OpenForEditing(CQzlSections level, CProductSetup& product,
                                             const CApplyLine& opening)
{
    const std::filesystem::path& game = opening.m_game;
    const std::int32_t renderMethod = opening.m_renderMethod;
    const std::int32_t removalLevel = opening.m_removalLevel;
    auto engine = std::make_unique<CBenchEngine>(std::move(level));
    if (!game.empty()) {
        if (!SetUpGame(product, game))
            return nullptr;
        engine->m_game = std::move(product.m_resources);
    }
    const CSettings defaults;
    engine->m_settings.m_renderMethod = renderMethod >= 0 ? renderMethod : defaults.m_renderMethod;
    engine->m_settings.m_removalLevel = removalLevel >= 0 ? removalLevel : defaults.m_removalLevel;
    engine->m_host.m_view = &engine->m_view;
    RebuildAll(engine->m_view, true);
    PrepareReadySnapshot(engine->m_view.GetHistory(), engine->m_view.GetLevel());
    return engine;
}

// The outcome of one operation run as the editor runs it.
struct CApplyRun {
    bool m_done = false;
    double m_operationMs = 0;
    double m_operationCpuMs = 0;
    double m_idleMs = 0;
};

// Runs line's operation as the editor runs the command: its selection set, its answers and picks
// given to the host, then the undo step, the operation with the rebuild of what it changed and the
// visibility update; then what the editor does once its event loop is idle again (the next ready
// snapshot).
CApplyRun RunApplyLine(CBenchEngine& engine, CApplyLine& line)
{
    C3dView& view = engine.m_view;
    const CSelection& selection = line.m_selection;
    view.m_selection.m_sector = selection.m_sector;
    view.m_selection.m_surface = selection.m_surface;
    view.m_selection.m_thing = selection.m_thing;
    view.m_selection.m_vertex = selection.m_vertex;
    view.m_selection.m_vertexSurface = selection.m_vertex >= 0 ? selection.m_surface : -1;
    view.m_selection.m_pickedNodes = selection.m_pickedNodes;
    engine.m_host.m_answers = std::move(line.m_answers);
    engine.m_host.m_picks = std::move(line.m_picks);
    engine.m_host.m_messages.clear();

    CApplyRun run;
    const auto start = Clock::now();
    const double cpuStart = ProcessCpuMs();
    run.m_done = RunUndoable(view, [&] { return line.m_operation->m_run(view, line.m_words); });
    run.m_operationMs = MsSince(start);
    run.m_operationCpuMs = ProcessCpuMs() - cpuStart;
    const auto idleStart = Clock::now();
    PrepareReadySnapshot(view.GetHistory(), view.GetLevel());
    run.m_idleMs = MsSince(idleStart);
    return run;
}

// Prints what the host was told during an operation: a refusal's messages on stderr, the
// messages of one that went through on stdout.
void PrintOperationMessages(const CBenchEngine& engine, const CApplyOperation& operation, bool done,
                            const std::string& where = {})
{
    const std::vector<std::string>& messages = engine.m_host.m_messages;
    if (!done) {
        for (const std::string& message : messages)
            std::fprintf(stderr, "qzbench: %s%s refused: %s\n", where.c_str(), operation.m_name,
                         OneLine(message).c_str());
        if (messages.empty())
            std::fprintf(stderr, "qzbench: %s%s refused\n", where.c_str(), operation.m_name);
        return;
    }
    for (const std::string& message : messages)
        std::printf("message: %s\n", OneLine(message).c_str());
}

// What the engine holds after an edit that the level file does not store, one line a sector,
// a surface list's render data with it, one line a thing and a line of the rest, each a hash of
// the values' bit patterns (a render stamp, which names one state of a sector, is left out): the
// file of one build against that of another shows where an edit's result differs.
class CStateHash {
public:
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_value ^= p[i];
            m_value *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& value)
    {
        Bytes(&value, sizeof value);
    }
    template <class T>
    void Values(const std::vector<T>& values)
    {
        Value(values.size());
        if (!values.empty())
            Bytes(values.data(), values.size() * sizeof(T));
    }
    void Box(const CBoundingBox& box)
    {
        Value(box.min);
        Value(box.max);
    }
    [[nodiscard]] std::uint64_t Get() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

void WriteEngineState(const std::filesystem::path& path, const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    std::string text;
    char line[96];
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        const CQzlSector& sector = *level.m_sectors[s];
        CStateHash hash;
        hash.Value(sector.m_number);
        hash.Box(sector.m_boundBox);
        hash.Value(sector.m_center);
        hash.Value(sector.m_radius);
        hash.Values(sector.m_surfaces);
        hash.Values(sector.m_visible);
        for (const std::int32_t index : sector.m_surfaces) {
            if (index < 0 || static_cast<std::size_t>(index) >= level.m_surfaces.size())
                continue;
            const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(index)];
            hash.Value(surface.m_normal);
            hash.Value(surface.m_plane);
            hash.Box(surface.m_box);
            hash.Value(surface.m_textureWidth);
            hash.Value(surface.m_textureHeight);
            hash.Value(surface.m_xTile);
            hash.Value(surface.m_yTile);
            hash.Value(surface.m_texture != nullptr);
            hash.Value(surface.m_renderIndex);
            hash.Values(surface.m_renderVertices);
            hash.Values(surface.m_renderPoints);
        }
        std::snprintf(line, sizeof line, "sector %zu %016llx\n", s,
                      static_cast<unsigned long long>(hash.Get()));
        text += line;
    }
    for (std::size_t t = 0; t < level.m_things.size(); ++t) {
        const CQzlThing& thing = *level.m_things[t];
        CStateHash hash;
        hash.Value(thing.m_sector);
        hash.Value(thing.m_model != nullptr);
        if (thing.m_model != nullptr) {
            hash.Value(thing.m_model->m_position);
            hash.Value(thing.m_model->m_placement);
            for (const auto& mesh : thing.m_model->m_meshes)
                if (mesh)
                    for (const C3doFace& face : mesh->m_faces)
                        hash.Values(face.m_vertices);
        }
        std::snprintf(line, sizeof line, "thing %zu %016llx\n", t,
                      static_cast<unsigned long long>(hash.Get()));
        text += line;
    }
    CStateHash rest;
    rest.Values(level.m_useCounts);
    rest.Box(view.m_levelBox);
    for (const auto& marker : view.m_markers) {
        rest.Value(marker->m_markerPoint);
        rest.Value(marker->m_markerVertex);
        rest.Values(marker->m_markerVertices);
    }
    const CSelection& selection = view.m_selection;
    for (const std::int32_t index : {selection.m_sector, selection.m_surface, selection.m_thing,
                                     selection.m_vertex, selection.m_vertexSurface})
        rest.Value(index);
    rest.Values(selection.m_pickedNodes);
    const CDocumentState& document = view.GetDocument();
    rest.Value(document.m_editMode);
    rest.Value(document.m_gridOn);
    rest.Value(document.m_sectorMode);
    std::snprintf(line, sizeof line, "engine %016llx\n",
                  static_cast<unsigned long long>(rest.Get()));
    text += line;
    WriteFileAtomic(path,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The words of apply that undo the operation (and redo it) before the level is saved.
constexpr std::string_view kApplyModes[] = {"undo", "redo", "undo-command", "redo-command"};
constexpr const char* kApplyModeUsage = "[undo|redo|undo-command|redo-command]";

int Apply(const std::vector<std::string>& args)
{
    std::size_t next = 2;
    const std::string mode = std::find(std::begin(kApplyModes), std::end(kApplyModes),
                                       args[next]) != std::end(kApplyModes)
                                 ? args[next++]
                                 : "";
    CApplyLine line;
    std::string error;
    std::string usage;
    if (!ReadApplyLine(std::span(args).subspan(next), line, error, usage)) {
        if (usage.empty())
            std::fprintf(stderr, "qzbench: apply: %s\n", error.c_str());
        else
            std::fprintf(stderr, "qzbench: apply: %s\nusage: qzbench apply IN OUT %s %s\n",
                         error.c_str(), kApplyModeUsage, usage.c_str());
        return 1;
    }

    CLevelFile file = LoadLevelFile(args[0], g_product);
    error = SelectionMisfit(file.m_contents.m_level, line.m_selection);
    if (!error.empty()) {
        std::fprintf(stderr, "qzbench: apply: %s\n", error.c_str());
        return 2;
    }
    // The engine works on the file's level in place; it is saved with the file's fields.
    // The game the operation takes materials, models and cog scripts from, set up as the editor
    // sets up its product; it holds the archives the engine reads, so it outlives the engine.
    CProductSetup product;
    std::unique_ptr<CBenchEngine> engine =
        OpenForEditing(std::move(file.m_contents.m_level), product, line);
    if (!engine)
        return 3;
    C3dView& view = engine->m_view;

    const CApplyRun run = RunApplyLine(*engine, line);
    PrintOperationMessages(*engine, *line.m_operation, run.m_done);
    if (!run.m_done)
        return 2;
    std::printf("operation_ms=%.1f\n", run.m_operationMs);
    std::printf("operation_cpu_ms=%.1f\n", run.m_operationCpuMs);
    std::printf("idle_ms=%.1f\n", run.m_idleMs);
    // undo and redo: the restores alone, without the rebuild of the Undo and Redo commands, so
    // that the file shows exactly what the snapshot gave back. undo-command and redo-command: the
    // editor's Undo and Redo commands, each restore followed by the full rebuild.
    if (mode == "undo" || mode == "redo")
        Undo(view);
    if (mode == "redo")
        Redo(view);
    if (mode == "undo-command" || mode == "redo-command")
        UndoCommand(view);
    if (mode == "redo-command")
        RedoCommand(view);
    if (g_setsPath)
        WriteVisibleSets(view.GetLevel(), *g_setsPath);

    if (g_applyDump)
        WriteEngineState(*g_applyDump, view);
    file.m_contents.m_level = std::move(engine->m_level);
    SaveLevelAs(args[1], file, engine->m_game);
    PrintCounts(file.m_contents.m_level);
    return 0;
}

// ---- script: operations, undo, redo and saves in one engine ----

// One line of a script.
struct CScriptLine {
    enum class EKind : std::uint8_t {
        operation,
        undo,
        redo,
        save,
        sets
    };
    EKind m_kind = EKind::operation;
    int m_number = 0;  // in the file, from 1
    CApplyLine m_operation;
    std::string m_path;  // save
};

// The words of a line, split at blanks and tabs.
std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t", at);
        if (begin == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(" \t", begin), text.size());
        words.emplace_back(text.substr(begin, end - begin));
        at = end;
    }
    return words;
}

// Takes the game folder and the settings the level is opened with from op into opening, where op
// gives them; the error when op gives one that differs from what an earlier line gave.
std::string TakeOpeningWords(const CApplyLine& op, CApplyLine& opening)
{
    const char* const kOneEngine = " differs from an earlier line's: a script runs in one engine";
    if (!op.m_game.empty()) {
        if (!opening.m_game.empty() && opening.m_game != op.m_game)
            return std::string("game") + kOneEngine;
        opening.m_game = op.m_game;
    }
    const auto take = [](std::int32_t given, std::int32_t& kept) {
        if (given < 0)
            return true;
        if (kept >= 0 && kept != given)
            return false;
        kept = given;
        return true;
    };
    if (!take(op.m_renderMethod, opening.m_renderMethod))
        return std::string("render-method") + kOneEngine;
    if (!take(op.m_removalLevel, opening.m_removalLevel))
        return std::string("removal-level") + kOneEngine;
    return {};
}

// Reads every line of the script at path; false, after saying which line does not read and why,
// when one does not. The game folder and the settings the level is opened with may be given on
// any operation's line, but the same wherever they are: the script runs in one engine.
bool ReadScript(const std::string& path, std::vector<CScriptLine>& lines, CApplyLine& opening)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(std::filesystem::path(path));
    const std::string text(bytes.begin(), bytes.end());
    std::size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view row(text.data() + at, end - at);
        at = end + 1;
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        const std::vector<std::string> words = SplitWords(row);
        if (words.empty() || words[0].starts_with("#"))
            continue;
        CScriptLine line;
        line.m_number = number;
        std::string error;
        std::string usage;
        if (words[0] == "undo" || words[0] == "redo") {
            line.m_kind = words[0] == "undo" ? CScriptLine::EKind::undo : CScriptLine::EKind::redo;
            if (words.size() != 1)
                error = words[0] + " takes no words";
        } else if (words[0] == "save" || words[0] == "sets") {
            line.m_kind = words[0] == "save" ? CScriptLine::EKind::save : CScriptLine::EKind::sets;
            if (words.size() != 2)
                error = words[0] + " takes one file name";
            else
                line.m_path = words[1];
        } else if (ReadApplyLine(words, line.m_operation, error, usage)) {
            error = TakeOpeningWords(line.m_operation, opening);
        }
        if (!error.empty()) {
            std::fprintf(stderr, "qzbench: script: %s line %d: %s\n", path.c_str(), number,
                         error.c_str());
            if (!usage.empty())
                std::fprintf(stderr, "usage: %s\n", usage.c_str());
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

// Saves the engine's level as OUT while the script goes on with it. A text level's write also
// rebuilds the level's tables (its surfaces in sector order, its texture vertices), as the
// editor's export does: the level has changed, and every sector is drawn again.
void SaveScriptLevel(const std::string& path, CLevelFile& file, CBenchEngine& engine)
{
    CQzlSections& level = engine.m_level;
    std::swap(file.m_contents.m_level, level);
    try {
        SaveLevelAs(path, file, engine.m_game);
    } catch (...) {
        std::swap(file.m_contents.m_level, level);
        NoteLevelChanged(level);
        throw;
    }
    std::swap(file.m_contents.m_level, level);
    NoteLevelChanged(level);
    for (auto& sector : level.m_sectors)
        if (sector)
            MarkSectorChanged(*sector);
    PrepareReadySnapshot(engine.m_history, level);
}

int Script(const std::vector<std::string>& args)
{
    std::vector<CScriptLine> lines;
    CApplyLine opening;
    if (!ReadScript(args[1], lines, opening))
        return 1;
    CLevelFile file = LoadLevelFile(args[0], g_product);
    CProductSetup product;
    std::unique_ptr<CBenchEngine> engine =
        OpenForEditing(std::move(file.m_contents.m_level), product, opening);
    if (!engine)
        return 3;
    C3dView& view = engine->m_view;
    int status = 0;
    for (CScriptLine& line : lines) {
        const std::string where = "line " + std::to_string(line.m_number) + ": ";
        switch (line.m_kind) {
        case CScriptLine::EKind::undo:
        case CScriptLine::EKind::redo: {
            const bool undo = line.m_kind == CScriptLine::EKind::undo;
            const bool done = undo ? UndoCommand(view) : RedoCommand(view);
            if (done)
                PrepareReadySnapshot(view.GetHistory(), view.GetLevel());
            std::printf("%s%s%s\n", where.c_str(), undo ? "undo" : "redo",
                        done   ? ""
                        : undo ? ": nothing to undo"
                               : ": nothing to redo");
            break;
        }
        case CScriptLine::EKind::save:
            SaveScriptLevel(line.m_path, file, *engine);
            std::printf("%ssave %s\n", where.c_str(), line.m_path.c_str());
            break;
        case CScriptLine::EKind::sets:
            WriteVisibleSets(view.GetLevel(), line.m_path);
            std::printf("%ssets %s\n", where.c_str(), line.m_path.c_str());
            break;
        case CScriptLine::EKind::operation: {
            CApplyLine& op = line.m_operation;
            const std::string misfit = SelectionMisfit(engine->m_level, op.m_selection);
            if (!misfit.empty()) {
                std::fprintf(stderr, "qzbench: %s%s refused: %s\n", where.c_str(),
                             op.m_operation->m_name, misfit.c_str());
                status = 2;
                break;
            }
            const CApplyRun run = RunApplyLine(*engine, op);
            std::printf("%s%s", where.c_str(), op.m_operation->m_name);
            if (run.m_done)
                std::printf(" operation_ms=%.1f idle_ms=%.1f\n", run.m_operationMs, run.m_idleMs);
            else
                std::printf(" refused\n");
            PrintOperationMessages(*engine, *op.m_operation, run.m_done, where);
            if (!run.m_done)
                status = 2;
            break;
        }
        }
    }
    PrintCounts(engine->m_level);
    return status;
}

void PrintVisibleSets(const CQzlSections& level)
{
    std::size_t total = 0;
    std::size_t largest = 0;
    for (const auto& sector : level.m_sectors) {
        total += sector->m_visible.size();
        largest = std::max(largest, sector->m_visible.size());
    }
    std::printf("visible_total=%zu visible_max=%zu", total, largest);
}

int RebuildBench(const std::vector<std::string>& args)
{
    auto engine = std::make_unique<CBenchEngine>(LoadAnyLevel(args[0]));
    const auto start = Clock::now();
    RebuildAll(engine->m_view, true);
    const double rebuildMs = MsSince(start);
    PrintCounts(engine->m_level);
    PrintVisibleSets(engine->m_level);
    std::printf(" rebuild_ms=%.1f\n", rebuildMs);
    return 0;
}

int VisibilityBench(const std::vector<std::string>& args)
{
    std::vector<int> methods{0, 2};
    if (args.size() > 1) {
        char* end = nullptr;
        const long method = std::strtol(args[1].c_str(), &end, 10);
        if (end == args[1].c_str() || *end != '\0' || method < 0 || method > 2) {
            std::fprintf(stderr, "qzbench: METHOD must be 0, 1 or 2\n");
            return 1;
        }
        methods = {static_cast<int>(method)};
    }
    int removalLevel = -1;  // the engine's default
    if (args.size() > 2) {
        char* end = nullptr;
        const long depth = std::strtol(args[2].c_str(), &end, 10);
        if (end == args[2].c_str() || *end != '\0' || depth < 1 || depth > 100) {
            std::fprintf(stderr, "qzbench: LEVEL must be a whole number from 1 to 100\n");
            return 1;
        }
        removalLevel = static_cast<int>(depth);
    }
    auto engine = std::make_unique<CBenchEngine>(LoadAnyLevel(args[0]));
    if (removalLevel > 0)
        engine->m_settings.m_removalLevel = removalLevel;
    RebuildAll(engine->m_view, true);
    PrintCounts(engine->m_level);
    for (const int method : methods) {
        engine->m_settings.m_renderMethod = method;
        const auto start = Clock::now();
        ProcessAllSectors(engine->m_view);
        const double processMs = MsSince(start);
        std::printf("method=%d ", method);
        PrintVisibleSets(engine->m_level);
        std::printf(" process_ms=%.1f\n", processMs);
    }
    if (g_setsPath)
        WriteVisibleSets(engine->m_level, *g_setsPath);
    return 0;
}

#if QZ_BENCH_FRAME
// ---- frame: the frame routine on the OpenGL device, offscreen ----

constexpr float kFrameHorizon = 200.0f;  // "Horizon Distance" of the frame bench

// Hands every call to the OpenGL device and counts the draw calls (streamed and from the
// sector buffers), the vertices drawn, the textured draws and the buffer uploads. With
// m_drawNothing the draws are counted and dropped: the frame then costs the engine's work alone.
class CCountingDevice : public CForwardingRenderDevice {
public:
    explicit CCountingDevice(RenderDevice& device) : CForwardingRenderDevice(device) {}
    TextureId CreateTexture(int width, int height, TextureFormat format) override
    {
        const TextureId texture = m_target.CreateTexture(width, height, format);
        m_textures += texture != kNoTexture ? 1 : 0;
        return texture;
    }
    void DrawPrimitive(PrimitiveType type, std::span<const D3DLVERTEX> vertices,
                       TextureId texture) override
    {
        Count(vertices.size(), texture);
        ++m_streamed;
        if (m_log != nullptr)
            m_log->push_back(FormatC("streamed type=%d texture=%u vertices=%zu hash=%016llx",
                                     static_cast<int>(type), texture, vertices.size(),
                                     static_cast<unsigned long long>(HashBytes(vertices))));
        if (!m_drawNothing)
            m_target.DrawPrimitive(type, vertices, texture);
    }
    BufferId CreateVertexBuffer() override
    {
        const BufferId buffer = m_target.CreateVertexBuffer();
        m_buffers += buffer != kNoBuffer ? 1 : 0;
        return buffer;
    }
    bool UploadVertexBuffer(BufferId buffer, std::span<const D3DLVERTEX> vertices) override
    {
        ++m_bufferUploads;
        return m_target.UploadVertexBuffer(buffer, vertices);
    }
    void DrawVertexBuffer(BufferId buffer, PrimitiveType type, std::size_t first, std::size_t count,
                          TextureId texture) override
    {
        Count(count, texture);
        if (m_log != nullptr)
            m_log->push_back(FormatC("buffer type=%d texture=%u buffer=%u first=%zu count=%zu",
                                     static_cast<int>(type), texture, buffer, first, count));
        if (!m_drawNothing)
            m_target.DrawVertexBuffer(buffer, type, first, count, texture);
    }
    void DrawVertexBufferRanges(PrimitiveType type, std::span<const CBufferRange> ranges,
                                TextureId texture) override
    {
        std::size_t vertices = 0;
        for (const CBufferRange& range : ranges)
            vertices += range.m_count;
        Count(vertices, texture);
        if (m_log != nullptr) {
            std::string line = FormatC("ranges type=%d texture=%u vertices=%zu",
                                       static_cast<int>(type), texture, vertices);
            for (const CBufferRange& range : ranges)
                line += FormatC(" %u:%zu:%zu", range.m_buffer, range.m_first, range.m_count);
            m_log->push_back(line);
        }
        if (!m_drawNothing)
            m_target.DrawVertexBufferRanges(type, ranges, texture);
    }

    // Forgets the counts of the draws (not of the textures and buffers made).
    void ClearDraws() { m_draws = m_streamed = m_textured = m_vertices = m_bufferUploads = 0; }

    std::size_t m_draws = 0;
    std::size_t m_streamed = 0;  // draws handed over vertex by vertex
    std::size_t m_textured = 0;
    std::size_t m_vertices = 0;
    std::size_t m_textures = 0;
    std::size_t m_buffers = 0;
    std::size_t m_bufferUploads = 0;
    bool m_drawNothing = false;
    // When set, every draw call is noted here as one line.
    std::vector<std::string>* m_log = nullptr;

private:
    // FNV-1a over the vertices' bytes.
    static std::uint64_t HashBytes(std::span<const D3DLVERTEX> vertices)
    {
        std::uint64_t hash = 14695981039346656037ull;
        for (const std::byte b : std::as_bytes(vertices))
            hash = (hash ^ static_cast<std::uint64_t>(b)) * 1099511628211ull;
        return hash;
    }

    void Count(std::size_t vertices, TextureId texture)
    {
        ++m_draws;
        m_vertices += vertices;
        m_textured += texture != kNoTexture ? 1 : 0;
    }
};

// Moves the camera as "--camera=" asks: "outside" or X,Y,Z,FX,FY,FZ (see the usage). False, with
// the camera left as it is, for words of another form or a forward direction of length 0.
bool PlaceBenchCamera(C3dView& view, const std::string& where)
{
    CVector3 eye;
    CVector3 forward;
    if (where == "outside") {
        const CBoundingBox& box = view.m_levelBox;
        const CVector3 centre = (box.min + box.max) * 0.5f;
        const float reach = std::max(box.max.x - box.min.x, box.max.z - box.min.z) * 0.02f + 2.0f;
        eye = {box.min.x - reach, box.max.y + 2.0f * reach, box.min.z - reach};
        forward = centre - eye;
    } else {
        float v[6] = {};
        if (!ReadFloatList(where, v, 6))
            return false;
        eye = {v[0], v[1], v[2]};
        forward = {v[3], v[4], v[5]};
    }
    const float length = VectorLength(forward);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    forward = forward * (1.0f / length);
    // Up is the world's up made square to forward; straight up or down takes +z as its guide.
    const CVector3 guide =
        std::fabs(forward.y) > 0.999f ? CVector3{0.0f, 0.0f, 1.0f} : CVector3{0.0f, 1.0f, 0.0f};
    CVector3 up = guide - forward * Dot(guide, forward);
    up = up * (1.0f / VectorLength(up));
    SetCameraAxes(view, forward.x, forward.y, forward.z, up.x, up.y, up.z);
    view.m_camera.m_forwardAxis = forward;
    view.m_camera.m_upAxis = up;
    SetCameraPosition(view, eye.x, eye.y, eye.z);
    return true;
}

// Draws one more frame, noting its draw calls, and writes them to PREFIX.draws and its pixels to
// PREFIX.ppm (binary, 8 bits a channel, top row first). False, with the message, when a file
// cannot be written.
bool DumpFrame(C3dView& view, CCountingDevice& counter, QOpenGLFunctions& gl, RenderDevice& device,
               const std::string& prefix)
{
    std::vector<std::string> draws;
    counter.m_log = &draws;
    RenderFrame(view, 1);
    counter.m_log = nullptr;
    gl.glFinish();
    std::vector<std::uint32_t> argb;
    int width = 0;
    int height = 0;
    if (!device.ReadPixels(argb, width, height)) {
        std::fprintf(stderr, "qzbench: the frame's pixels cannot be read back\n");
        return false;
    }
    std::string text;
    for (const std::string& line : draws)
        text += line + "\n";
    std::string image = FormatC("P6\n%d %d\n255\n", width, height);
    for (const std::uint32_t pixel : argb) {
        image += static_cast<char>((pixel >> 16) & 0xFFu);
        image += static_cast<char>((pixel >> 8) & 0xFFu);
        image += static_cast<char>(pixel & 0xFFu);
    }
    const auto bytes = [](const std::string& s) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()),
                                             s.size());
    };
    try {
        WriteFileAtomic(prefix + ".draws", bytes(text));
        WriteFileAtomic(prefix + ".ppm", bytes(image));
    } catch (const CFileException& e) {
        std::fprintf(stderr, "qzbench: %s\n", e.what());
        return false;
    }
    std::printf("dump=%s draws=%zu pixels=%dx%d\n", prefix.c_str(), draws.size(), width, height);
    return true;
}

// The synthetic game the build writes (the editor's default game in the build tree).
std::filesystem::path BuildGameFolder()
{
    return QZ_DEFAULT_GAME_DIR;
}

int FrameBench(const std::vector<std::string>& args)
{
    int numbers[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        char* end = nullptr;
        const long value = std::strtol(args[i + 1].c_str(), &end, 10);
        if (end == args[i + 1].c_str() || *end != '\0' || value < 1 || value > 100000) {
            std::fprintf(stderr, "qzbench: W, H and N must be whole numbers from 1 to 100000\n");
            return 1;
        }
        numbers[i] = static_cast<int>(value);
    }
    const int width = numbers[0];
    const int height = numbers[1];
    const int frames = numbers[2];

    // The game the textures come from, set up as the editor sets up its product.
    const std::filesystem::path gameFolder =
        args.size() > 4 ? std::filesystem::path(args[4]) : BuildGameFolder();
    CProductSetup product;
    if (!SetUpGame(product, gameFolder))
        return 3;
    auto engine = std::make_unique<CBenchEngine>(LoadAnyLevel(args[0]));
    engine->m_game = std::move(product.m_resources);

    // Without a display, Qt's offscreen platform (Mesa needs a display for its contexts there
    // too on some systems: run under xvfb-run then).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "qzbench";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const QSurfaceFormat format = CGlRenderDevice::SurfaceFormat();
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    std::string error = "OpenGL 3.3 is not available: no OpenGL context could be created.";
    std::unique_ptr<CGlRenderDevice> device;
    if (context.create() && context.makeCurrent(&surface))
        device = CGlRenderDevice::Create(context, error);
    if (device == nullptr) {
        std::fprintf(stderr, "qzbench: %s\n", error.c_str());
        return 4;
    }

    // The editor's path: the engine draws on the device from its first rebuild, so the
    // rebuild decodes and uploads the textures; frames draw every sector from its vertex buffer,
    // all sectors solid.
    C3dView& view = engine->m_view;
    CCountingDevice counter(*device);
    view.m_device = &counter;
    view.m_textureCache = std::make_unique<CTextureCache>(&counter);
    engine->m_settings.m_stretchMode = 0;  // draw at the asked size
    // Far enough to see a large level's every sector from its corner (the view's far plane is
    // set from it with the projection).
    engine->m_settings.m_horizonDistance = kFrameHorizon;
    engine->m_document.m_renderMode = 0;
    const auto rebuildStart = Clock::now();
    RebuildAll(view, true);
    const double rebuildMs = MsSince(rebuildStart);
    view.m_skip = false;
    ChooseRenderSize(view, width, height);
    if (!device->SetRenderSize(view.m_viewport.m_renderWidth, view.m_viewport.m_renderHeight) ||
        !SetUpViewAndProjection(view, width, height)) {
        std::fprintf(stderr, "qzbench: OpenGL 3.3 is not available: no %dx%d framebuffer\n", width,
                     height);
        view.ClearRenderObjects();
        view.m_device = nullptr;
        return 4;
    }
    if (g_frameCamera && !PlaceBenchCamera(view, *g_frameCamera)) {
        if (*g_frameCamera == "outside")
            std::fprintf(stderr, "qzbench: --camera=outside: the level has no extent to stand "
                                 "outside of\n");
        else
            std::fprintf(stderr,
                         "qzbench: --camera= takes \"outside\" or X,Y,Z,FX,FY,FZ, not \"%s\"\n",
                         g_frameCamera->c_str());
        view.ClearRenderObjects();
        view.m_device = nullptr;
        return 1;
    }
    SetUpRenderStates(view);
    QOpenGLFunctions* gl = context.functions();
    // The first frame uploads the sector buffers; it is not timed.
    RenderFrame(view, 1);
    gl->glFinish();
    const std::size_t firstUploads = counter.m_bufferUploads;
    counter.ClearDraws();
    // Each frame's time to glFinish, and the part until the frame routine returns (the engine's
    // work and the driver's vertex processing; the rasteriser's threads finish the rest); then
    // the same frames with the draws dropped, the engine's work alone.
    std::vector<double> times;
    std::vector<double> submits;
    times.reserve(static_cast<std::size_t>(frames));
    submits.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        RenderFrame(view, 1);
        submits.push_back(MsSince(start));
        gl->glFinish();
        times.push_back(MsSince(start));
    }
    const auto perFrame = static_cast<std::size_t>(frames);
    const std::size_t draws = counter.m_draws / perFrame;
    const std::size_t textured = counter.m_textured / perFrame;
    const std::size_t streamed = counter.m_streamed / perFrame;
    const std::size_t vertices = counter.m_vertices / perFrame;
    const std::size_t uploads = counter.m_bufferUploads / perFrame;
    std::vector<double> engineTimes;
    engineTimes.reserve(static_cast<std::size_t>(frames));
    counter.m_drawNothing = true;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        RenderFrame(view, 1);
        engineTimes.push_back(MsSince(start));
    }
    counter.m_drawNothing = false;
    if (g_frameDump && !DumpFrame(view, counter, *gl, *device, *g_frameDump))
        return 3;
    const auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    PrintCounts(engine->m_level);
    const CVector3& eye = view.m_camera.m_position;
    const CVector3& ahead = view.m_camera.m_forwardAxis;
    std::printf("path=editor: textures of the game in \"%s\" through the texture cache, one vertex "
                "buffer per sector, all sectors solid\n",
                gameFolder.string().c_str());
    std::printf("camera=%g,%g,%g forward=%g,%g,%g\n", static_cast<double>(eye.x),
                static_cast<double>(eye.y), static_cast<double>(eye.z),
                static_cast<double>(ahead.x), static_cast<double>(ahead.y),
                static_cast<double>(ahead.z));
    std::printf("textures=%zu sector_buffers=%zu buffer_uploads_first_frame=%zu "
                "buffer_uploads_per_frame=%zu\n",
                counter.m_textures, counter.m_buffers, firstUploads, uploads);
    std::printf("rebuild_ms=%.1f size=%dx%d frames=%d draws_per_frame=%zu "
                "textured_draws_per_frame=%zu streamed_draws_per_frame=%zu "
                "vertices_per_frame=%zu median_engine_ms=%.2f median_submit_ms=%.2f "
                "median_frame_ms=%.2f horizon=%g renderer=\"%s\"\n",
                rebuildMs, width, height, frames, draws, textured, streamed, vertices,
                median(engineTimes), median(submits), median(times),
                static_cast<double>(kFrameHorizon), device->Renderer().c_str());
    // The engine's textures and buffers live on the device: they go first.
    view.ClearRenderObjects();
    view.m_device = nullptr;
    engine.reset();
    device.reset();
    context.doneCurrent();
    return 0;
}
#endif

// ---- check: the level checker's report ----

// Loads a level as apply does, with the game of folder GAME when one is given (without it the cog
// parameters are not checked), builds its render data (which loads the thing models) and prints
// the checker's report, then whether a finding was fatal.
int CheckBench(const std::vector<std::string>& args)
{
    CProductSetup product;
    auto engine = std::make_unique<CBenchEngine>(LoadAnyLevel(args[0]));
    if (args.size() > 1) {
        if (!SetUpGame(product, args[1]))
            return 3;
        engine->m_game = std::move(product.m_resources);
    }
    C3dView& view = engine->m_view;
    RebuildAll(view, true);
    CLevelChecker checker;
    std::string text;
    const int fatal = checker.CheckLevel(view.GetLevel(), engine->m_game, view.m_thingModels, text);
    std::fputs(text.c_str(), stdout);
    if (!text.ends_with('\n'))
        std::fputs("\n", stdout);
    std::printf("fatal=%d\n", fatal);
    return 0;
}

// ---- episode-archive: the episode of a multi-level list ----

// Reads the ".qml" list and builds its episode archive, with the game of folder GAME when one is
// given; prints how many levels went in and what was left out.
int EpisodeArchiveBench(const std::vector<std::string>& args)
{
    const CMultiLevelList list = ReadMultiLevelBytes(ReadFileBytes(args[0]));
    CProductSetup product;
    if (args.size() > 2 && !SetUpGame(product, args[2]))
        return 3;
    const CEpisodeArchiveResult result =
        BuildEpisodeArchive(args[1], list.m_masterTitle, list.m_masterType, list.m_items,
                            LevelFileOpener(g_product), product.m_resources, g_product);
    std::printf("levels=%zu skipped=%zu\n", result.m_levelsWritten, result.m_skipped.size());
    for (const std::string& skipped : result.m_skipped)
        std::printf("skipped: %s\n", OneLine(skipped).c_str());
    return 0;
}

// ---- test-archive: the archive that Test Level hands to the game ----

// The archive of a level file as the document's Test Level builds it.
int TestArchiveBench(const std::vector<std::string>& args)
{
    CLevelFile file = LoadLevelFile(args[0], g_product);
    CDocumentFields fields =
        file.m_form == ELevelForm::archive ? file.m_contents.m_document : DefaultDocumentFields();
    CProductSetup product;
    if (args.size() > 2 && !SetUpGame(product, args[2]))
        return 3;
    // The cogs lie beside the level; one that cannot be read is left out, as the editor does.
    const std::filesystem::path folder = std::filesystem::path(args[0]).parent_path();
    auto readCog = [&folder](const char* name) -> std::optional<std::vector<std::uint8_t>> {
        try {
            return ReadFileBytes(folder / name);
        } catch (const CFileException&) {
            return std::nullopt;
        }
    };
    const CTestArchiveCogs cogs{readCog(kStartCogScript), readCog(kGoalsCogScript)};
    const CTestArchive built =
        SaveTestArchive(args[1], file.m_contents.m_level, fields, cogs, product.m_resources,
                        g_product, AnswerCogValuesQuestion);
    if (built.m_cancelled)
        NothingWritten();
    const std::vector<std::string>& skipped = built.m_skipped;
    const CGobDirectory directory = CGobArchive::ReadDirectory(std::filesystem::path(args[1]));
    for (const CGobEntry& entry : directory.m_entries)
        std::printf("%s %u\n", entry.m_path.c_str(), entry.m_size);
    for (const std::string& item : skipped)
        std::printf("skipped: %s\n", item.c_str());
    return 0;
}

// ---- import-archive: a level of a GOB/GOO archive with the archive's files ----

int ImportArchiveBench(const std::vector<std::string>& args)
{
    const CGobGameArchive archive(args[0]);
    const std::string& wanted = args[1];
    std::string names;
    std::optional<CImportedLevel> imported =
        ImportArchiveLevel(archive, g_product, [&](const CTree& levels) -> std::optional<int> {
            for (std::size_t i = 0; i < levels.m_entries.size(); ++i) {
                if (EqualsNoCase(levels.m_entries[i]->m_name, wanted))
                    return static_cast<int>(i);
                names += " " + levels.m_entries[i]->m_name;
            }
            return std::nullopt;
        });
    if (!imported) {
        std::fprintf(stderr, "qzbench: error: the archive holds no level \"%s\"; its levels:%s\n",
                     wanted.c_str(), names.empty() ? " none" : names.c_str());
        return 2;
    }
    CDocumentFields fields = DefaultDocumentFields();
    fields.m_startCogOn = fields.m_goalsCogOn = 0;  // the archive brings its own cogs
    SaveQzeFile(args[2], imported->m_level, fields);
    for (const auto& file : imported->m_level.m_levelFiles.m_entries)
        std::printf("%s offset=%d size=%d\n", file->m_path.c_str(), file->m_offset, file->m_size);
    std::printf("level=%s files=%zu\n", imported->m_name.c_str(),
                imported->m_level.m_levelFiles.m_entries.size());
    return 0;
}

// ---- export-project: the project folder of a level file ----

int ExportProjectBench(const std::vector<std::string>& args)
{
    CLevelFile file = LoadLevelFile(args[0], g_product);
    CQzeContents& contents = file.m_contents;
    CDocumentFields fields = file.m_form == ELevelForm::archive && contents.m_version >= 3
                                 ? contents.m_document
                                 : DefaultDocumentFields();
    const CProjectExport result = WriteProject(args[1], fields, contents.m_level, CGameResources(),
                                               g_product, {}, AnswerCogValuesQuestion);
    if (result.m_cancelled)
        NothingWritten();
    for (const std::string& item : result.m_skipped)
        std::printf("left out: %s\n", OneLine(item).c_str());
    std::printf("project=%s left_out=%zu\n", ProjectFolder(args[1]).string().c_str(),
                result.m_skipped.size());
    return result.m_skipped.empty() ? 0 : 2;
}

int Usage();

// The README's table of the apply operations: written into FILE between its marking lines, or with
// check compared with them (status 1 when they differ, naming the command that updates them).
int ApplyTable(const std::vector<std::string>& args)
{
    const bool check = args.size() == 2;
    if (check && args[0] != "check")
        return Usage();
    const std::filesystem::path path = args.back();
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    const std::string readme(bytes.begin(), bytes.end());
    const std::optional<std::string> written = WithApplyTable(readme);
    if (!written) {
        std::fprintf(stderr, "qzbench: apply-table: %s has no line \"%s\" followed by \"%s\"\n",
                     path.string().c_str(), std::string(kApplyTableBegin).c_str(),
                     std::string(kApplyTableEnd).c_str());
        return 2;
    }
    if (check) {
        if (*written == readme)
            return 0;
        std::fprintf(stderr,
                     "qzbench: apply-table: the table of operations in %s is not the one the "
                     "operations give: run \"qzbench apply-table %s\"\n",
                     path.string().c_str(), path.string().c_str());
        return 1;
    }
    if (*written != readme)
        WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(written->data()),
                                        written->size()));
    return 0;
}

struct Command {
    const char* name;
    std::size_t argCount;
    const char* usage;
    std::function<int(const std::vector<std::string>&)> run;
    std::size_t optionalArgs = 0;  // arguments that may follow the required ones
};

const Command kCommands[] = {
    {"generate", 2, "generate SECTORS OUT.qze", Generate},
    {"generate-boxes", 2, "generate-boxes [--varnok] SECTORS OUT.qzl", GenerateBoxes},
    {"read", 1, "read [--varnok] FILE", Read},
    {"write-qzl", 2, "write-qzl [--varnok] IN OUT.qzl [keep-cog-values=yes|no]", WriteQzlFile},
    {"roundtrip", 2, "roundtrip [--varnok] IN OUT [keep-cog-values=yes|no]", Roundtrip},
    {"gob-list", 1, "gob-list FILE", GobList},
    {"undo", 2, "undo N FILE", UndoBench},
    {"decode", 1, "decode FILE", Decode},
    {"rebuild", 1, "rebuild FILE", RebuildBench},
    {"visibility", 1, "visibility [--sets=OUT] FILE [METHOD [LEVEL]]", VisibilityBench, 2},
#if QZ_BENCH_FRAME
    {"frame", 4, "frame [--varnok] [--camera=WHERE] [--dump=PREFIX] FILE W H N [GAME]", FrameBench,
     1},
#endif
    {"apply", 3,
     "apply [--varnok] [--dump=FILE] [--sets=OUT] IN OUT [undo|redo|undo-command|redo-command] OP "
     "[WORD...] "
     "[keep-cog-values=yes|no]",
     Apply, 10000},
    {"script", 2, "script [--varnok] IN SCRIPT [keep-cog-values=yes|no]", Script},
    {"apply-table", 1, "apply-table [check] README.md", ApplyTable, 1},
    {"check", 1, "check [--varnok] FILE [GAME]", CheckBench, 1},
    {"episode-archive", 2, "episode-archive [--varnok] LIST.qml OUT.gob [GAME]",
     EpisodeArchiveBench, 1},
    {"test-archive", 2, "test-archive [--varnok] IN OUT [GAME] [keep-cog-values=yes|no]",
     TestArchiveBench, 1},
    {"import-archive", 3, "import-archive [--varnok] IN.gob LEVEL OUT.qze", ImportArchiveBench},
    {"export-project", 2, "export-project [--varnok] IN OUT.qzp [keep-cog-values=yes|no]",
     ExportProjectBench},
};

int Usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const Command& c : kCommands)
        std::fprintf(stderr, "  qzbench %s\n", c.usage);
    std::fprintf(stderr, "apply operations (OP [WORD...]):\n");
    for (const CApplyOperation& operation : ApplyOperations()) {
        std::fprintf(stderr, "  %s\n      %s\n", ApplyUsage(operation).c_str(), operation.m_help);
        const std::string starts = ApplyStartsAndRanges(operation);
        if (!starts.empty())
            std::fprintf(stderr, "      start values: %s\n", starts.c_str());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The user's locale, as the editor runs in it: the level files must not depend on it.
    std::setlocale(LC_ALL, "");
    if (argc < 2)
        return Usage();
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        // Options: "--varnok", "--camera=", "--dump=" and "--sets=" where the usage names them,
        // first, in any order, each at most once; any other "--" word is unknown.
        constexpr std::string_view kCameraOption = "--camera=";
        constexpr std::string_view kDumpOption = "--dump=";
        constexpr std::string_view kSetsOption = "--sets=";
        while (!args.empty()) {
            if (std::strstr(c.usage, "[--varnok]") && args[0] == "--varnok" && g_product == 0)
                g_product = 1;
            else if (std::strstr(c.usage, "[--camera=WHERE]") &&
                     args[0].starts_with(kCameraOption) && !g_frameCamera)
                g_frameCamera = args[0].substr(kCameraOption.size());
            else if (std::strstr(c.usage, "[--dump=PREFIX]") && args[0].starts_with(kDumpOption) &&
                     !g_frameDump)
                g_frameDump = args[0].substr(kDumpOption.size());
            else if (std::strstr(c.usage, "[--dump=FILE]") && args[0].starts_with(kDumpOption) &&
                     args[0].size() > kDumpOption.size() && !g_applyDump)
                g_applyDump = args[0].substr(kDumpOption.size());
            else if (std::strstr(c.usage, "[--sets=OUT]") && args[0].starts_with(kSetsOption) &&
                     args[0].size() > kSetsOption.size() && !g_setsPath)
                g_setsPath = args[0].substr(kSetsOption.size());
            else
                break;
            args.erase(args.begin());
        }
        for (const std::string& a : args)
            if (a.rfind("--", 0) == 0)
                return Usage();
        // The answer word of the text level's writers, where the usage names it: anywhere after
        // the options, at most once.
        if (std::strstr(c.usage, "[keep-cog-values=yes|no]")) {
            const auto word = std::find_if(args.begin(), args.end(), [](const std::string& a) {
                return a.starts_with(kKeepCogValuesWord);
            });
            if (word != args.end()) {
                const std::string value = word->substr(kKeepCogValuesWord.size());
                if (value != "yes" && value != "no")
                    return Usage();
                g_keepCogValues = value == "yes";
                args.erase(word);
                if (std::any_of(args.begin(), args.end(), [](const std::string& a) {
                        return a.starts_with(kKeepCogValuesWord);
                    }))
                    return Usage();
            }
        }
        if (args.size() < c.argCount || args.size() > c.argCount + c.optionalArgs)
            return Usage();
        try {
            return c.run(args);
        } catch (const CArchiveException& e) {
            std::fprintf(stderr, "qzbench: error: %s\n", OneLine(e.what()).c_str());
            return 2;
        } catch (const CFileException& e) {
            std::fprintf(stderr, "qzbench: error: %s\n", OneLine(e.what()).c_str());
            return 3;
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "qzbench: error: out of memory\n");
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qzbench: error: %s\n", OneLine(e.what()).c_str());
            return 2;
        }
    }
    return Usage();
}
