/*
 * Opens one OpenAL output device with one context, turns engine PCM wave formats into buffers
 * through COpenAlSoundBuffer, and passes listener position, orientation and roll-off to that
 * context. Open must succeed first: it makes the context current and sets the clamped linear
 * distance model. CreateBuffer gives each buffer the context and the shared listener record
 * m_listener. SetListener writes a changed roll-off to every source listed in that record.
 * MakeCurrent takes the context back when another one has become current.
 */
#include "engine/audio/OpenAlSoundDevice.h"

#include "engine/audio/OpenAlSoundBuffer.h"

#include <limits>

namespace {

// The OpenAL format of PCM samples; AL_NONE for samples it does not take.
ALenum AlFormat(const CWaveFormat& format)
{
    // Any format tag other than kWaveFormatPcm is refused, whatever its channel and bit counts.
    if (format.m_formatTag != kWaveFormatPcm)
        return AL_NONE;
    if (format.m_channels == 1 && format.m_bitsPerSample == 8)
        return AL_FORMAT_MONO8;
    if (format.m_channels == 1 && format.m_bitsPerSample == 16)
        return AL_FORMAT_MONO16;
    if (format.m_channels == 2 && format.m_bitsPerSample == 8)
        return AL_FORMAT_STEREO8;
    if (format.m_channels == 2 && format.m_bitsPerSample == 16)
        return AL_FORMAT_STEREO16;
    // Other channel counts, such as 6, or other depths, such as 24 bits, have no OpenAL format
    // here.
    return AL_NONE;
}

}  // namespace

void COpenAlSoundDevice::CDestroyContext::operator()(ALCcontext* context) const
{
    // The context is unset first if it is current, so no current context is left pointing at a
    // destroyed one.
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}

std::unique_ptr<COpenAlSoundDevice> COpenAlSoundDevice::Open(const std::string& deviceName)
{
    // Built before its parts so that each failed step can return nullptr and let the unique_ptr
    // members clean up what was made; members are destroyed in reverse order.
    std::unique_ptr<COpenAlSoundDevice> sound(new COpenAlSoundDevice());
    // An empty name passes nullptr, which asks OpenAL for its default device.
    sound->m_device.reset(alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str()));
    if (!sound->m_device)
        return nullptr;
    sound->m_context.reset(alcCreateContext(sound->m_device.get(), nullptr));
    // A context that is created but cannot be made current also fails the open.
    if (!sound->m_context || !alcMakeContextCurrent(sound->m_context.get()))
        return nullptr;
    // Set on the current context, which is this device's context at this point.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    return sound;
}

COpenAlSoundDevice::~COpenAlSoundDevice() = default;

void COpenAlSoundDevice::MakeCurrent() const
{
    // The current context is global to the process, so another device may have taken it; it is
    // switched only when needed.
    if (alcGetCurrentContext() != m_context.get())
        alcMakeContextCurrent(m_context.get());
}

std::unique_ptr<SoundBuffer> COpenAlSoundDevice::CreateBuffer(const CWaveFormat& format,
                                                              std::span<const std::uint8_t> data)
{
    const ALenum alFormat = AlFormat(format);
    // The rate is cast to ALsizei below, so it must fit that type; a rate of zero is refused as
    // well.
    if (alFormat == AL_NONE || format.m_samplesPerSec == 0 ||
        format.m_samplesPerSec > static_cast<std::uint32_t>(std::numeric_limits<ALsizei>::max()))
        return nullptr;
    // Whole sample frames only.
    const std::size_t frame = std::size_t{format.m_channels} * (format.m_bitsPerSample / 8u);
    // A trailing partial frame is dropped: 1003 bytes of 16-bit stereo (frame of 4 bytes) give
    // 1000 bytes.
    const std::size_t size = data.size() - data.size() % frame;
    // Data shorter than one frame leaves size 0 and gives no buffer.
    if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max()))
        return nullptr;
    return COpenAlSoundBuffer::Create(m_context.get(), m_listener, alFormat, data.data(),
                                      static_cast<ALsizei>(size),
                                      static_cast<ALsizei>(format.m_samplesPerSec));
}

void COpenAlSoundDevice::SetListener(const CVector3& position, const CVector3& front,
                                     const CVector3& top, float rollOff)
{
    // Listener calls act on the current context, so this device's context is made current first.
    MakeCurrent();
    // z is negated for the position and for both orientation vectors to carry engine coordinates
    // over to OpenAL.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    // OpenAL takes the "at" vector and then the "up" vector, as six floats.
    const ALfloat orientation[6] = {front.x, front.y, -front.z, top.x, top.y, -top.z};
    alListenerfv(AL_ORIENTATION, orientation);
    // Roll-off is a per-source value in OpenAL, so a change is stored in m_listener and written to
    // each source it lists.
    if (rollOff != m_listener.m_rollOff) {
        m_listener.m_rollOff = rollOff;
        for (const ALuint source : m_listener.m_sources)
            alSourcef(source, AL_ROLLOFF_FACTOR, rollOff);
    }
}
