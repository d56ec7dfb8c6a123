/*
 * Buffers from CreateBuffer are CRecordingSoundBuffer objects that hold a reference to the device
 * and their index into m_buffers. Each call a buffer gets updates that record and appends a "#n
 * ..." line to m_log. A record stays in place after its buffer is destroyed, so tests can read the
 * final state. The device must outlive every buffer it has made. DistanceGain and FinishPlaying
 * act on the records from the test side.
 */
#include "support/RecordingSoundDevice.h"

#include "framework/CFormat.h"

#include <algorithm>
#include <cmath>

namespace {

class CRecordingSoundBuffer final : public SoundBuffer {
public:
    // The buffer holds its index rather than a reference to its record, because later emplace_back
    // calls may move m_buffers.
    CRecordingSoundBuffer(CRecordingSoundDevice& device, std::size_t number)
        : m_device(device), m_number(number)
    {}
    ~CRecordingSoundBuffer() override
    {
        // Destroying the buffer is its release: it marks the record as released and stopped.
        Record().m_released = true;
        Record().m_playing = false;
        Log("release");
    }
    CRecordingSoundBuffer(const CRecordingSoundBuffer&) = delete;
    CRecordingSoundBuffer& operator=(const CRecordingSoundBuffer&) = delete;

    void Play(bool looping) override
    {
        Record().m_playing = true;
        Record().m_looping = looping;
        Log(looping ? "play loop" : "play once");
    }
    void Stop() override
    {
        Record().m_playing = false;
        Log("stop");
    }
    // Rewind changes no recorded state; it only writes a log line.
    void Rewind() override { Log("rewind"); }
    // The answer comes from the record, so the device's FinishPlaying is seen here.
    bool IsPlaying() const override { return m_device.m_buffers[m_number].m_playing; }
    // The volume is only logged and never stored.
    void SetVolume(int hundredthsDb) override { Log(FormatC("volume %d", hundredthsDb)); }
    void SetPosition(const CVector3& p) override
    {
        Record().m_position = p;
        Log(FormatC("position %g %g %g", static_cast<double>(p.x), static_cast<double>(p.y),
                    static_cast<double>(p.z)));
    }
    void SetDistances(float minimum, float maximum) override
    {
        Record().m_minimum = minimum;
        Record().m_maximum = maximum;
        Log(FormatC("distances %g %g", static_cast<double>(minimum), static_cast<double>(maximum)));
    }
    void SetMode(ESound3dMode mode) override
    {
        Record().m_mode = mode;
        Log(mode == ESound3dMode::disabled ? "mode disabled" : "mode normal");
    }

private:
    CRecordingSoundDevice::CBufferRecord& Record() { return m_device.m_buffers[m_number]; }
    void Log(const std::string& what)
    {
        // The number prefixes the text, as in "#0 stop".
        m_device.m_log.push_back(FormatC("#%zu ", m_number) + what);
    }

    CRecordingSoundDevice& m_device;
    std::size_t m_number;
};

}  // namespace

std::unique_ptr<SoundBuffer> CRecordingSoundDevice::CreateBuffer(const CWaveFormat& format,
                                                                 std::span<const std::uint8_t> data)
{
    // A refused buffer takes no number and leaves the log unchanged.
    if (m_refuseBuffers)
        return nullptr;
    // The size before emplace_back becomes the new number, so the first buffer is #0.
    const std::size_t number = m_buffers.size();
    CBufferRecord& record = m_buffers.emplace_back();
    record.m_format = format;
    record.m_data.assign(data.begin(), data.end());
    m_log.push_back(FormatC("create #%zu tag=%u ch=%u rate=%u bits=%u bytes=%zu", number,
                            unsigned{format.m_formatTag}, unsigned{format.m_channels},
                            unsigned{format.m_samplesPerSec}, unsigned{format.m_bitsPerSample},
                            data.size()));
    return std::make_unique<CRecordingSoundBuffer>(*this, number);
}

void CRecordingSoundDevice::SetListener(const CVector3& position, const CVector3& front,
                                        const CVector3& top, float rollOff)
{
    // Floats are widened to double to match %g in the formatted output.
    const auto d = [](float v) { return static_cast<double>(v); };
    m_log.push_back(FormatC("listener %g %g %g front %g %g %g top %g %g %g rolloff %g",
                            d(position.x), d(position.y), d(position.z), d(front.x), d(front.y),
                            d(front.z), d(top.x), d(top.y), d(top.z), d(rollOff)));
    // Only the position and roll-off are kept for DistanceGain; the front and top vectors are only
    // logged.
    m_listener = position;
    m_rollOff = rollOff;
}

float CRecordingSoundDevice::DistanceGain(std::size_t number) const
{
    // at throws std::out_of_range for a number that was never made.
    const CBufferRecord& record = m_buffers.at(number);
    // A buffer with 3D mode disabled is heard at full volume wherever it is.
    if (record.m_mode == ESound3dMode::disabled)
        return 1.0f;
    const CVector3 apart = record.m_position - m_listener;
    // For example, with minimum 1, maximum 5 and roll-off 1, a buffer 3 away gets fall (3-1)/4 =
    // 0.5 and gain 0.5. At distance 0.5 the distance clamps to 1, giving gain 1. With roll-off 10
    // at distance 3, fall is 5 and the gain clamps to 0.
    const float distance =
        std::clamp(std::sqrt(apart.x * apart.x + apart.y * apart.y + apart.z * apart.z),
                   record.m_minimum, record.m_maximum);
    const float fall =
        m_rollOff * (distance - record.m_minimum) / (record.m_maximum - record.m_minimum);
    return std::clamp(1.0f - fall, 0.0f, 1.0f);
}

void CRecordingSoundDevice::FinishPlaying()
{
    // Looping buffers keep playing, and released buffers are already stopped.
    for (CBufferRecord& record : m_buffers)
        if (!record.m_looping)
            record.m_playing = false;
}
