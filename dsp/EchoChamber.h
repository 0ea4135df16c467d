#pragma once

#include "dsp/Envelope.h"
#include "dsp/Panner.h"
#include "dsp/ParametricEQ.h"
#include "dsp/Sample.h"
#include "dsp/StereoSpread.h"

class EngineSettings;

// The echo of one clap of the types Basic, Bright and Soft: an echo-chamber
// recording at the clapper's delay and pitch, narrowed, placed where the
// clapper's room signal stands, cut by the decay envelope and coloured by up
// to three peaking filters so that the shared recordings match the clap type.
class EchoChamber : public juce::AudioSource
{
public:
    EchoChamber();

    EchoChamber (const EchoChamber&) = delete;
    EchoChamber& operator= (const EchoChamber&) = delete;

    void setSettings (EngineSettings* s) noexcept;

    void start (int sound, float gain, int layer, int take, int delayFrames) noexcept;
    // The room position of the clapper at x.
    void setPosition (float x) noexcept;
    // The playback step; the EQs follow the pitch it implies.
    void setIncrement (double step) noexcept;

    bool isActive() const noexcept { return sample.isPlaying(); }

    const Panner& getPanner() const noexcept { return panner; }
    float getSpreadWidth() const noexcept { return stereoSpread.getWidth(); }
    // 0: -9 dB at 5 kHz, 1: -6 dB at 640 Hz, 2: +6 dB at 1.8 kHz.
    const ParametricEQ& getEQ (int index) const noexcept;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    float gain = 1.0f;
    float sampleRate = 44100.0f;
    Sample sample;
    Panner panner;
    EngineSettings* settings = nullptr;
    ParametricEQ eq1{-9.0f, 5000.0f, 1.5f};
    ParametricEQ eq2{-6.0f, 640.0f, 1.5f};
    ParametricEQ eq3{6.0f, 1800.0f, 1.5f};
    StereoSpread stereoSpread;
    Envelope envelope;
};
