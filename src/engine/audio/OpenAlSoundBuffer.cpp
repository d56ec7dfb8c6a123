/*
 * Wraps one OpenAL buffer and its source behind the engine's SoundBuffer interface. Create makes
 * the context current, fills a new buffer and binds it to a new source, deleting the buffer if any
 * of those steps fails. The constructor registers the source with the shared CListener, and the
 * destructor removes it before deleting both objects. Each method that calls OpenAL first makes
 * the buffer's context current, because OpenAL calls act on whichever context is current. Position
 * and mode are stored, and ApplyPlacement sends them to the source whenever either changes.
 */
#include "engine/audio/OpenAlSoundBuffer.h"

#include <algorithm>
#include <cmath>

COpenAlSoundBuffer::COpenAlSoundBuffer(ALCcontext* context, CListener& listener, ALuint buffer,
                                       ALuint source)
    : m_context(context), m_listener(listener), m_buffer(buffer), m_source(source)
{
    m_listener.m_sources.push_back(m_source);
}

std::unique_ptr<COpenAlSoundBuffer> COpenAlSoundBuffer::Create(ALCcontext* context,
                                                               CListener& listener, ALenum format,
                                                               const void* samples, ALsizei size,
                                                               ALsizei rate)
{
    if (alcGetCurrentContext() != context)
        alcMakeContextCurrent(context);
    // Clears any pending error, so the checks below report only errors from these calls.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    alBufferData(buffer, format, samples, size, rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    std::unique_ptr<COpenAlSoundBuffer> sound(
        new COpenAlSoundBuffer(context, listener, buffer, source));
    // Full volume within 1 unit, with no further fading past 5; the roll-off factor comes from the
    // listener.
    sound->SetDistances(1.0f, 5.0f);
    sound->ApplyPlacement();
    return sound;
}

COpenAlSoundBuffer::~COpenAlSoundBuffer()
{
    // Removed first, so the listener no longer applies its roll-off to a source about to be
    // deleted.
    std::erase(m_listener.m_sources, m_source);
    MakeCurrent();
    alSourceStop(m_source);
    // Detaches the buffer, since OpenAL will not delete a buffer still attached to a source.
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(1, &m_buffer);
}

void COpenAlSoundBuffer::MakeCurrent() const
{
    if (alcGetCurrentContext() != m_context)
        alcMakeContextCurrent(m_context);
}

void COpenAlSoundBuffer::Play(bool looping)
{
    MakeCurrent();
    alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    // A playing source is not restarted, so a repeated Play only updates the looping flag.
    if (!IsPlaying())
        alSourcePlay(m_source);
}

void COpenAlSoundBuffer::Stop()
{
    MakeCurrent();
    // Paused, the source keeps its place and Play goes on from there.
    alSourcePause(m_source);
}

void COpenAlSoundBuffer::Rewind()
{
    MakeCurrent();
    alSourceRewind(m_source);
}

bool COpenAlSoundBuffer::IsPlaying() const
{
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void COpenAlSoundBuffer::SetVolume(int hundredthsDb)
{
    MakeCurrent();
    float gain = 1.0f;
    // Hundredths of a decibel become linear gain as 10^(v/2000). For example, -2000 gives 0.1 and
    // -600 gives about 0.5. Values at or below -10000 are silent, and positive values stay at 1.
    if (hundredthsDb <= -10000)
        gain = 0.0f;
    else if (hundredthsDb < 0)
        gain = static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
    alSourcef(m_source, AL_GAIN, gain);
}

void COpenAlSoundBuffer::SetPosition(const CVector3& position)
{
    m_position = position;
    ApplyPlacement();
}

void COpenAlSoundBuffer::SetDistances(float minimum, float maximum)
{
    MakeCurrent();
    alSourcef(m_source, AL_REFERENCE_DISTANCE, minimum);
    alSourcef(m_source, AL_MAX_DISTANCE, maximum);
    alSourcef(m_source, AL_ROLLOFF_FACTOR, m_listener.m_rollOff);
}

void COpenAlSoundBuffer::SetMode(ESound3dMode mode)
{
    m_mode = mode;
    ApplyPlacement();
}

void COpenAlSoundBuffer::ApplyPlacement()
{
    MakeCurrent();
    if (m_mode == ESound3dMode::disabled) {
        // Relative to the listener at distance 0: heard at full volume from wherever it is.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    } else {
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(m_source, AL_POSITION, m_position.x, m_position.y, -m_position.z);
    }
}
