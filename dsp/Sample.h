#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Plays one decoded recording: a delay of silence, then the recording
// resampled by linear interpolation, times a gain. Recordings carry 4 zero
// frames at their end, so the interpolation reads past the last real frame
// without a bounds test.
class Sample : public juce::AudioSource
{
public:
    // Zero frames every decoded recording ends with.
    static constexpr int paddingFrames = 4;

    Sample() = default;

    // Attaches a recording (not owned) and rewinds; nullptr detaches.
    void setBuffer (const juce::AudioBuffer<float>* recording) noexcept;
    // Starts from the first frame after delayFrames of silence; does nothing
    // without a recording.
    void start (int delayFrames) noexcept;

    void setGain (float g) noexcept { gain = g; }
    // Gains for the left and right output after the sample's gain, in the
    // same pass: a panner folded into playback (a single output channel takes
    // the left one). 1 and 1 leave the output as it is.
    void setPlacement (float left, float right) noexcept { placement = {left, right}; }
    void setIncrement (double inc) noexcept { increment = inc; }
    double getIncrement() const noexcept { return increment; }
    // A detached sample never counts as playing, so a voice whose recording
    // went missing mid-play cannot keep its owner busy forever.
    bool isPlaying() const noexcept { return playing && hasBuffer; }

    // Adds the next n frames into left and right (the frames of the delay
    // and after the end add nothing): playback straight into a sum.
    void addTo (float* left, float* right, int n) noexcept;

    void prepareToPlay (int, double) override {}
    void releaseResources() override { setBuffer (nullptr); }
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    // Writes interpolated frames from frame up to n or the recording's end;
    // returns the frame after the last one written.
    enum class Output
    {
        mono,        // one channel: the average of the two
        stereo,      // written into two channels
        stereoAdded, // added into two channels
    };

    template <bool stereoSource, Output output>
    int interpolate (float* left, float* right, int frame, int n) noexcept;
    // The same for a whole-number step from a whole-number position, where
    // every interpolation weight is exactly 1 and 0: no position arithmetic
    // and no end test per frame, so the loop vectorises. stepFrames 0 means
    // the step is only known at run time.
    template <bool stereoSource, Output output, int stepFrames>
    int copyWholeSteps (float* left, float* right, int frame, int n, int step) noexcept;

    bool hasBuffer = false;
    float gain = 1.0f;
    std::array<float, 2> placement{1.0f, 1.0f};
    bool playing = false;
    double position = 0.0;
    double increment = 1.0;
    int delay = 0;
    const juce::AudioBuffer<float>* buffer = nullptr;
};
