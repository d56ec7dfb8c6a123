// Fuzz target: a WAV file through the chunk walk, then through the sound wrapper from the
// level's own files onto a device that reads every sample it is given.

#include "codecs/ParseWave.h"
#include "engine/Dsound.h"
#include "engine/SoundDevice.h"
#include "level/QzlSections.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// A buffer that only remembers whether it plays. SetVolume aborts on any value above 0 or below
// -10000, so a volume outside that range stops the run.
class CNullBuffer final : public SoundBuffer {
public:
    void Play(bool) override { m_playing = true; }
    void Stop() override { m_playing = false; }
    void Rewind() override {}
    bool IsPlaying() const override { return m_playing; }
    void SetVolume(int hundredthsDb) override
    {
        if (hundredthsDb > 0 || hundredthsDb < -10000)
            std::abort();
    }
    void SetPosition(const CVector3&) override {}
    void SetDistances(float, float) override {}
    void SetMode(ESound3dMode) override {}

private:
    bool m_playing = false;
};

// Copies every sample it is handed, so that the address sanitizer sees a view past the file.
class CCopyingDevice final : public SoundDevice {
public:
    bool IsOpen() const override { return true; }
    std::unique_ptr<SoundBuffer> CreateBuffer(const CWaveFormat&,
                                              std::span<const std::uint8_t> data) override
    {
        // Each call replaces the previous copy, so m_samples holds the data of the last buffer
        // created.
        m_samples.assign(data.begin(), data.end());
        return std::make_unique<CNullBuffer>();
    }
    void SetListener(const CVector3&, const CVector3&, const CVector3&, float) override {}

    std::vector<std::uint8_t> m_samples;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    CWaveFormat format;
    std::span<const std::uint8_t> samples;
    std::string why;
    // ParseWave must give 1 with samples inside the file, or 0 with a reason in why; any other
    // outcome aborts.
    const int found = ParseWave(file, format, samples, &why);
    if (found == 1) {
        // Example: a 100-byte file whose samples start at byte 90 and run 20 bytes ends at byte
        // 110, past the file, and aborts.
        if (samples.data() < file.data() || samples.size() > size ||
            samples.data() + samples.size() > file.data() + size)
            std::abort();
    } else if (found != 0 || why.empty()) {
        std::abort();
    }

    CCopyingDevice device;
    CQzlSections level;
    // The entry is stored as "fuzz.wav" but loaded as "FUZZ.WAV", so for a parsable file the check
    // below also requires a name lookup that ignores case.
    level.m_levelFiles.m_entries.push_back(std::make_unique<CTreeObject>(
        "fuzz.wav", std::vector<std::uint8_t>(file.begin(), file.end()), 0));
    CDsound sound(&device, nullptr, &level);
    const int index = sound.LoadSound("FUZZ.WAV");
    // A parsed file must load as index 0, and an unparsed one must not give 0; -1 is the only
    // negative result allowed.
    if ((index == 0) != (found == 1) || (index < 0 && index != -1))
        std::abort();
    if (found == 1 && device.m_samples != std::vector<std::uint8_t>(samples.begin(), samples.end()))
        std::abort();
    // These calls run with whatever LoadSound returned, -1 included, and any volume set on a
    // buffer made here is range-checked.
    sound.Play("fuzz.wav", {1.0f, 2.0f, 3.0f}, 0.5f, kPlayLooping);
    sound.PlayAt(index, 0);
    sound.Stop("fuzz.wav");
    sound.ReleaseAll();
    return 0;
}
