#pragma once

#include <array>
#include <atomic>

class SampleManager;

// The live engine settings of one plug-in instance. Parameter changes, the
// host tempo and the pitch wheel write single fields; the engine reads them
// while it renders. Every field crossing threads is an atomic accessed with
// relaxed ordering: each value stands on its own, and derived values are
// recomputed from dirty flags at the start of the next block. What the
// editor shows of the engine (the display mode, the crowd's layout) it reads
// from here on its own clock.
class EngineSettings
{
public:
    // Initial values; the parameter defaults are taken from these.
    static constexpr int initialSoundIndex = 0;
    static constexpr float initialTilt = 0.0f;
    static constexpr float initialLooseness = 0.3f;
    static constexpr float initialPresence = 0.0f;
    static constexpr float initialCompression = 0.33f;
    static constexpr float initialVelocityScale = 1.0f;
    static constexpr float initialPitch = 0.0f;
    static constexpr float initialAmbience = 0.5f;
    static constexpr float initialEchoGain = 0.0f;
    static constexpr int initialClapperCount = 4;
    static constexpr float initialSpread = 0.75f;
    static constexpr float initialDecayTime = 5.0f;

    static constexpr int numSlots = 8;
    static constexpr int directorCount = 8;
    static constexpr int takeCount = 13;
    static constexpr int echoTakeCount = 5;

    explicit EngineSettings (SampleManager* sampleManager);
    ~EngineSettings() = default;

    EngineSettings (const EngineSettings&) = delete;
    EngineSettings& operator= (const EngineSettings&) = delete;

    // Per-block update: display mode, close/room gains, crowd layout.
    void update();

    //==============================================================================
    void setTempo (float bpm) noexcept { tempo.store (bpm, relaxed); }
    float getTempo() const noexcept { return tempo.load (relaxed); }
    void setTimeSignature (int numerator, int denominator) noexcept;
    int getTimeSigNumerator() const noexcept { return timeSigNumerator.load (relaxed); }
    int getTimeSigDenominator() const noexcept { return timeSigDenominator.load (relaxed); }

    void setSoundIndex (int index) noexcept { soundIndex.store (index, relaxed); }
    int getSoundIndex() const noexcept { return soundIndex.load (relaxed); }
    void setTilt (float v) noexcept { tilt.store (v, relaxed); }
    float getTilt() const noexcept { return tilt.load (relaxed); }
    void setLooseness (float v) noexcept { looseness.store (v, relaxed); }
    float getLooseness() const noexcept { return looseness.load (relaxed); }
    int getDirectorCount() const noexcept { return directorCount; }
    void setPresence (float v) noexcept { presence.store (v, relaxed); }
    float getPresence() const noexcept { return presence.load (relaxed); }
    void setCompression (float v) noexcept { compression.store (v, relaxed); }
    float getCompression() const noexcept { return compression.load (relaxed); }
    void setVelocityScale (float v) noexcept { velocityScale.store (v, relaxed); }
    float getVelocityScale() const noexcept { return velocityScale.load (relaxed); }

    SampleManager* getSampleManager() const noexcept { return sampleManager; }

    float getSlotPosition (int slot) const noexcept { return slotPositions[static_cast<size_t> (slot)].load (relaxed); }

    // Pitch and wheel recompute the playback rate only when they change.
    void setPitch (float semitones) noexcept;
    float getPitch() const noexcept { return pitch.load (relaxed); }
    void setWheelPosition (float w) noexcept;
    float getWheelPosition() const noexcept { return wheelPosition.load (relaxed); }
    float getPlaybackRate() const noexcept { return playbackRate.load (relaxed); }

    void setCloseMicIndex (int index) noexcept { closeMicIndex.store (index, relaxed); }
    int getCloseMicIndex() const noexcept { return closeMicIndex.load (relaxed); }
    void setAmbience (float v) noexcept;
    float getAmbience() const noexcept { return ambience.load (relaxed); }
    void setEchoGain (float v) noexcept { echoGain.store (v, relaxed); }
    float getEchoGain() const noexcept { return echoGain.load (relaxed); }
    float getCloseGain() const noexcept { return closeGain.load (relaxed); }
    float getRoomGain() const noexcept { return roomGain.load (relaxed); }

    void setClapperCount (int n) noexcept;
    int getClapperCount() const noexcept { return clapperCount.load (relaxed); }
    void setSpread (float v) noexcept;
    float getSpread() const noexcept { return spread.load (relaxed); }
    void setPan (float v) noexcept;
    float getPan() const noexcept { return pan.load (relaxed); }

    void setSampleRate (float rate) noexcept;
    float getSampleRate() const noexcept { return sampleRate.load (relaxed); }
    void setDecayTime (float seconds) noexcept;
    float getDecayTime() const noexcept { return decayTime.load (relaxed); }
    float getDecayStep() const noexcept { return decayStep.load (relaxed); }
    float getDecayCurve() const noexcept { return decayCurve.load (relaxed); }

    // 0 while the library loads, 1 once it is ready.
    int getDisplayMode() const noexcept { return displayMode.load (relaxed); }
    // Changes whenever the crowd's positions are recomputed.
    unsigned getLayoutVersion() const noexcept { return layoutVersion.load (relaxed); }

    // Take rotation shared by all Directors (audio thread only).
    int nextTake() noexcept;
    int nextEchoTake() noexcept;

private:
    static constexpr auto relaxed = std::memory_order_relaxed;

    void recomputePlaybackRate() noexcept;
    void recomputeDecay() noexcept;
    void updateLayout();

    std::atomic<float> tempo{120.0f};
    std::atomic<int> timeSigNumerator{4};
    std::atomic<int> timeSigDenominator{4};
    std::atomic<int> soundIndex{initialSoundIndex};
    std::atomic<float> tilt{initialTilt};
    std::atomic<float> looseness{initialLooseness};
    std::atomic<float> presence{initialPresence};
    std::atomic<float> compression{initialCompression};
    std::atomic<float> velocityScale{initialVelocityScale};
    SampleManager* const sampleManager;
    std::array<std::atomic<float>, numSlots> slotPositions{};
    std::atomic<float> pitch{initialPitch};
    std::atomic<float> wheelPosition{0.0f};
    std::atomic<float> playbackRate{1.0f};
    std::atomic<int> closeMicIndex{1};
    std::atomic<float> ambience{initialAmbience};
    std::atomic<float> echoGain{initialEchoGain};
    std::atomic<float> closeGain{0.5f};
    std::atomic<float> roomGain{0.5f};
    std::atomic<int> clapperCount{initialClapperCount};
    std::atomic<float> spread{initialSpread};
    std::atomic<float> pan{0.0f};
    std::atomic<bool> gainsDirty{true};
    std::atomic<bool> layoutDirty{true};
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<float> decayTime{initialDecayTime};
    std::atomic<float> decayStep{0.0f};
    std::atomic<float> decayCurve{0.5f};
    std::atomic<int> displayMode{0};
    std::atomic<unsigned> layoutVersion{0};
    int takeCounter = 0;
    int echoTakeCounter = 0;
};
