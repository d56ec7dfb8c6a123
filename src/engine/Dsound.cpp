/*
 * Loads WAV sounds by name into buffers of the sound device and plays them. LoadSound lowercases a
 * name, gets its bytes through FetchBytes, parses them with ParseWave and inserts a device buffer
 * into m_sounds at the sorted slot FindSound reports. This keeps m_sounds in name order for the
 * searches of every later call. Play, SetParams, SetPosition, Stop and PlayAt then work on one
 * entry by name or index. An index holds only until a later load inserts before it or ReleaseAll
 * empties the list.
 */
#include "engine/Dsound.h"

#include "codecs/ParseWave.h"
#include "engine/SoundDevice.h"
#include "framework/Exceptions.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "resources/GameArchive.h"

#include <algorithm>
#include <cmath>

namespace {

// Floor of the volume scale in hundredths of a decibel; it stands for silence.
constexpr int kSilence = -10000;
// Distances SetParams hands to every buffer it sets up.
constexpr float kMinimumDistance = 1.0f;
constexpr float kMaximumDistance = 5.0f;

}  // namespace

int VolumeToHundredthsDb(float volume)
{
    // The negated comparison sends NaN as well as zero and negative volumes to silence.
    if (!(volume > 0.0f))
        return kSilence;
    // Volumes above 1.0 are capped, so the result is never above 0: 1.5 gives 0, and 0.1 gives
    // 2000 x -1 = -2000.
    const double db = 2000.0 * std::log10(static_cast<double>(std::min(volume, 1.0f)));
    // A tiny volume would give a value the device does not take; it means silence.
    return db <= kSilence ? kSilence : static_cast<int>(db);
}

CDsound::CDsound(SoundDevice* device, const CGameResources* game, const CQzlSections* level)
    : m_device(device), m_game(game), m_level(level)
{}

CDsound::~CDsound()
{
    // The entries are held by unique_ptr, so their playing buffers are stopped before they are
    // destroyed.
    ReleaseAll();
}

int CDsound::FindSound(std::string_view name, int& position) const
{
    // FindSortedNoCase needs m_sounds in ascending name order ignoring case, which LoadSound keeps
    // by inserting at the reported slot.
    return FindSortedNoCase(
        static_cast<int>(m_sounds.size()),
        [this](int i) -> std::string_view { return m_sounds[static_cast<std::size_t>(i)]->m_name; },
        name, position);
}

std::vector<std::uint8_t> CDsound::FetchBytes(const std::string& name) const
{
    int at = 0;
    // A name in the game's sound index is settled there. With no archive, a negative offset or
    // size, or a failed read, the result is empty and the level's files are not tried.
    if (m_game && m_game->m_treeSounds.Find(name, at)) {
        const CTreeObject& entry = *m_game->m_treeSounds.m_entries[static_cast<std::size_t>(at)];
        if (!m_game->m_soundArchive || entry.m_offset < 0 || entry.m_size < 0)
            return {};
        try {
            return m_game->m_soundArchive->ReadBytes(static_cast<std::uint32_t>(entry.m_offset),
                                                     static_cast<std::uint32_t>(entry.m_size));
        } catch (const CArchiveException&) {
            return {};  // the index points outside the archive
        } catch (const CFileException&) {
            return {};  // the archive cannot be read
        }
    }
    if (m_level && m_level->m_levelFiles.Find(name, at)) {
        const CTreeObject& entry = *m_level->m_levelFiles.m_entries[static_cast<std::size_t>(at)];
        // A level entry without data counts as not found.
        if (entry.m_data)
            return *entry.m_data;
    }
    return {};
}

int CDsound::LoadSound(std::string_view name)
{
    if (!m_device || !m_device->IsOpen())
        return -1;
    // The lowered name is both the stored name and the key FetchBytes looks up.
    std::string lower = ToLowerAscii(name);
    int position = 0;
    // On a miss, position is the sorted slot; nothing changes m_sounds before the insert below, so
    // it stays valid.
    if (FindSound(lower, position))
        return position;

    const std::vector<std::uint8_t> bytes = FetchBytes(lower);
    if (bytes.empty())
        return -1;
    CWaveFormat format;
    std::span<const std::uint8_t> data;
    if (!ParseWave(bytes, format, data))
        return -1;
    std::unique_ptr<SoundBuffer> buffer = m_device->CreateBuffer(format, data);
    if (!buffer)
        return -1;
    // Inserting at that slot keeps FindSound's order; every sound behind it moves up one index.
    m_sounds.insert(m_sounds.begin() + position,
                    std::make_unique<CDsoundEntry>(std::move(lower), std::move(buffer)));
    return position;
}

void CDsound::Play(std::string_view name, const CVector3& position, float volume, int flags)
{
    int index = 0;
    if (!FindSound(name, index))
        index = LoadSound(name);
    if (index < 0)
        return;
    SetParams(index, position, volume);
    SoundBuffer& buffer = *m_sounds[static_cast<std::size_t>(index)]->m_buffer;
    // Rewinding makes the sound start from its beginning even when it was playing or had stopped
    // midway.
    buffer.Rewind();
    buffer.Play((flags & kPlayLooping) != 0);
}

void CDsound::SetParams(int index, const CVector3& position, float volume)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_sounds.size())
        return;
    SoundBuffer& buffer = *m_sounds[static_cast<std::size_t>(index)]->m_buffer;
    buffer.SetVolume(VolumeToHundredthsDb(volume));
    buffer.SetPosition(position);
    buffer.SetDistances(kMinimumDistance, kMaximumDistance);
}

void CDsound::SetPosition(std::string_view name, const CVector3& position)
{
    int index = 0;
    if (FindSound(name, index))
        m_sounds[static_cast<std::size_t>(index)]->m_buffer->SetPosition(position);
}

void CDsound::Stop(std::string_view name)
{
    int index = 0;
    if (!FindSound(name, index))
        return;
    SoundBuffer& buffer = *m_sounds[static_cast<std::size_t>(index)]->m_buffer;
    if (buffer.IsPlaying())
        buffer.Stop();
}

void CDsound::PlayAt(int index, int flags)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_sounds.size())
        return;
    SoundBuffer& buffer = *m_sounds[static_cast<std::size_t>(index)]->m_buffer;
    // Only flags equal to kPlayLooping turn 3D positioning off, so such a looping sound is heard
    // at the listener.
    buffer.SetMode(flags == kPlayLooping ? ESound3dMode::disabled : ESound3dMode::normal);
    buffer.Play((flags & kPlayLooping) != 0);
}

void CDsound::ReleaseAll()
{
    // Stopping before the clear means no buffer is destroyed while it plays; after the clear every
    // earlier index is stale.
    for (const std::unique_ptr<CDsoundEntry>& entry : m_sounds)
        if (entry->m_buffer->IsPlaying())
            entry->m_buffer->Stop();
    m_sounds.clear();
}

void CDsound::SetListener(const CVector3& position, const CVector3& front, const CVector3& top,
                          float rollOff)
{
    // Without a device, or with one that is closed, the listener stays as it was.
    if (m_device != nullptr && m_device->IsOpen())
        m_device->SetListener(position, front, top, rollOff);
}
