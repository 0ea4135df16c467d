#pragma once

#include "dsp/Envelope.h"
#include "dsp/Panner.h"
#include "dsp/Sample.h"
#include "dsp/StereoScratch.h"
#include "dsp/StereoSpread.h"

class EngineSettings;

// One simulated person in the crowd. Each clap plays one take through the
// close microphone (placed at the clapper's position) and the room microphone
// (narrowed and placed at the related room position); Snap claps add their
// own echo-chamber recording through a decaying envelope on the room path.
class Clapper : public juce::AudioSource
{
public:
    // What the current clap plays, as the Director chose it.
    struct Clap
    {
        int group = -1;
        float gain = 0.0f;
        int layer = 0;
        int take = 0;
        int delayFrames = 0;
    };

    // Memory the clapper renders in: the room path (into which the close
    // path is added) and Snap's echo. The Director lends one to each of its
    // clappers in turn.
    struct Scratch
    {
        StereoScratch room;
        StereoScratch other;
    };

    Clapper();

    Clapper (const Clapper&) = delete;
    Clapper& operator= (const Clapper&) = delete;

    void setSettings (EngineSettings* s) noexcept;

    // Close panner at x, room panner at the room position for the current
    // spread and pan.
    void setPosition (float x) noexcept;
    void setIncrement (double step) noexcept;

    // Attaches the recordings of one take (one table lookup each).
    void loadSamples (int group, int layer, int take) noexcept;
    void start (int group, float gain, int layer, int take, int delayFrames) noexcept;

    // Sounding while the room or the echo recording plays; the close
    // recording alone does not keep a clapper sounding.
    bool isActive() const noexcept { return roomSample.isPlaying() || extraSample.isPlaying(); }

    const Clap& getCurrentClap() const noexcept { return currentClap; }
    const Panner& getRoomPanner() const noexcept { return roomPanner; }
    float getSpreadWidth() const noexcept { return stereoSpread.getWidth(); }

    // Renders n <= StereoScratch::frames frames of the clap (the close path
    // plus the room path, times the clap's gain) and writes them into left
    // and right, or adds them when `add` is set.
    void render (float* left, float* right, int n, bool add, Scratch& scratch) noexcept;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    float gain = 0.0f;
    Sample closeSample;
    Sample roomSample;
    Sample extraSample;
    Panner closePanner;
    Panner roomPanner;
    StereoSpread stereoSpread;
    Envelope envelope;
    EngineSettings* settings = nullptr;
    Clap currentClap;
};
