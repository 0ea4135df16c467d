#include "dsp/Director.h"

#include "dsp/ClapNotifier.h"
#include "dsp/EngineSettings.h"
#include "dsp/ScaleInto.h"
#include "samples/RecordingCatalogue.h"

#include <algorithm>
#include <cmath>

namespace
{
using RecordingCatalogue::echoGroup;
using RecordingCatalogue::snapGroup;

// A velocity selects the first column whose threshold is greater than it.
constexpr int layerThresholds[5][5]{
    {33, 50, 75, 100, 128}, // Basic
    {33, 50, 75, 100, 128}, // Bright
    {33, 50, 75, 100, 128}, // Soft
    {-1, -1, 75, 75, 128},  // Snap: only layers 3 and 5 are recorded
    {33, 50, 75, 100, 128}, // echo chamber
};

// By crowd size 1-8: larger crowds vary their velocities more, and each
// clapper is quieter so that the crowd stays about as loud as one.
constexpr float velocityVariation[Director::numVoices]{0.0f, 0.0f, 0.0f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f};
constexpr float crowdGains[Director::numVoices]{1.0f, 0.7071f, 0.5774f, 0.4999f, 0.4472f, 0.4082f, 0.378f, 0.3536f};

constexpr float uniformScale = 3.0518509e-05f; // 1 / 32767
constexpr float smallestNormal = 1.17549435e-38f;

// The longest humanising delay accepted, in seconds: only a near-zero host
// tempo gets there, and it keeps the frame count far from overflowing.
constexpr float maxDelaySeconds = 60.0f;
} // namespace

int Director::layerFor (int group, int velocity) noexcept
{
    const auto& row = layerThresholds[juce::jlimit (0, echoGroup, group)];

    for (int k = 0; k < 5; ++k)
        if (row[k] > velocity)
            return k + 1;

    return 5;
}

float Director::crowdGainFor (int clappers) noexcept { return crowdGains[juce::jlimit (1, numVoices, clappers) - 1]; }

float Director::gaussian (float scale) noexcept
{
    if (hasSpare)
    {
        hasSpare = false;
        return scale * spare;
    }

    hasSpare = true;
    float u1, u2;

    do
    {
        u1 = static_cast<float> (random->next()) * uniformScale;
        u2 = static_cast<float> (random->next()) * uniformScale;
    } while (u1 <= smallestNormal);

    const float r = std::sqrt (-2.0f * std::log (u1));
    const float theta = juce::MathConstants<float>::twoPi * u2;
    spare = r * std::sin (theta);
    return scale * r * std::cos (theta);
}

float Director::boundedGaussian() noexcept
{
    float g;
    do
        g = gaussian (1.0f);
    while (std::abs (g) > 2.0f);
    return g;
}

void Director::setSettings (EngineSettings* s)
{
    settings = s;

    for (auto& c : clappers)
        c.setSettings (s);
    for (auto& e : echoChambers)
        e.setSettings (s);
}

void Director::trigger (int sound, int velocity, int offset) noexcept
{
    ++triggerCount;
    lastTrigger = {sound, velocity, offset};

    if (settings == nullptr || sound < 0 || sound > snapGroup)
        return;

    auto& s = *settings;
    const int n = juce::jlimit (1, numVoices, s.getClapperCount());
    const float sr = sampleRate;
    // The delay formula divides by the tempo; without a usable one the
    // default of a host without a play head stands in.
    const float bpm = s.getTempo() > 0.0f ? s.getTempo() : 120.0f;

    const float looseness = (static_cast<float> (n) * 0.0833333f + 0.8333333f) * s.getLooseness();
    const float variation = velocityVariation[n - 1];
    const double stepBase = 96000.0 / sr;

    // The anchor claps exactly on time; with an even crowd it is one of the
    // two middle clappers.
    int anchor = n / 2;
    if (n % 2 == 0)
        anchor -= random->next() % 2;

    for (int i = 0; i < n; ++i)
    {
        auto& clapper = clappers[static_cast<size_t> (i)];
        const float position = s.getSlotPosition (i);
        clapper.setPosition (position);

        const double step = stepBase * s.getPlaybackRate();

        // Humanised timing: only ever late, by up to 2 units of 0.07 x L
        // seconds at 120 BPM; the latest clappers are also quieter.
        int delay = offset;
        float loudness = 1.0f;

        if (i != anchor && looseness > 0.001f)
        {
            const float x = std::abs (boundedGaussian());
            const float late = std::min (x * 0.07f * looseness * sr * 120.0f / bpm, maxDelaySeconds * sr);
            delay = offset + static_cast<int> (late);

            if (x > 1.0f)
                loudness = 1.0f - (x - 1.0f) * 0.5f;
        }

        int vel = static_cast<int> (std::roundf (static_cast<float> (velocity) * s.getVelocityScale() * loudness));

        if (variation > 0.001f)
        {
            const float y = boundedGaussian();
            vel += static_cast<int> (y * variation * 0.5f * 100.0f);
        }

        vel = juce::jlimit (1, 127, vel);

        const int layer = layerFor (sound, vel);
        const float v = static_cast<float> (vel) / 127.0f;
        const float gain = std::max (v * v, 0.025f);
        const int take = s.nextTake();

        clapper.start (sound, gain, layer, take, delay);

        if (notifier != nullptr)
            notifier->postClap (i, vel, static_cast<int> (static_cast<float> (delay) * 1000.0f / sr));

        clapper.setIncrement (step);

        if (sound < snapGroup)
        {
            // Snap's echo plays inside the clapper; the others use a chamber.
            auto& chamber = echoChambers[static_cast<size_t> (i)];
            chamber.start (sound, gain, layerFor (echoGroup, vel), s.nextEchoTake(), delay);
            chamber.setPosition (position);
            chamber.setIncrement (step);
        }
    }

    if (notifier != nullptr)
        notifier->postNoteOn (sound, static_cast<int> (static_cast<float> (offset) * 1000.0f / sr));

    crowdGain = crowdGainFor (n);
    active = true;
}

void Director::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    for (auto& c : clappers)
        c.prepareToPlay (samplesPerBlockExpected, rate);
    for (auto& e : echoChambers)
        e.prepareToPlay (samplesPerBlockExpected, rate);
    if (rate > 0.0)
        sampleRate = static_cast<float> (rate);
}

void Director::releaseResources()
{
    for (auto& c : clappers)
        c.releaseResources();
    for (auto& e : echoChambers)
        e.releaseResources();
}

void Director::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (!active)
    {
        info.clearActiveBufferRegion();
        return;
    }

    StereoScratch mono;
    renderStereoPieces (info, mono, [this] (float* left, float* right, int n) { renderPiece (left, right, n, false); });
    updateActive();
}

void Director::render (float* left, float* right, int n, bool add) noexcept
{
    for (int done = 0; done < n;)
    {
        const int piece = std::min (StereoScratch::frames, n - done);
        renderPiece (left + done, right + done, piece, add);
        done += piece;
    }
    updateActive();
}

void Director::renderPiece (float* left, float* right, int n, bool add) noexcept
{
    auto& w = workspace;

    // The clappers in order, the first written and the others added; the
    // silent ones add nothing and are skipped.
    bool anyClapper = false;
    for (auto& c : clappers)
    {
        if (c.isActive())
        {
            c.render (w.clappers.left.data(), w.clappers.right.data(), n, anyClapper, w.clapper);
            anyClapper = true;
        }
    }

    // The echo chambers summed the same way on their own, then added.
    bool anyEcho = false;
    for (auto& e : echoChambers)
    {
        if (!e.isActive())
            continue;

        auto target = (anyEcho ? w.echo : w.echoes).view (n);
        e.getNextAudioBlock (juce::AudioSourceChannelInfo (&target, 0, n));
        if (anyEcho)
        {
            juce::FloatVectorOperations::add (w.echoes.left.data(), w.echo.left.data(), n);
            juce::FloatVectorOperations::add (w.echoes.right.data(), w.echo.right.data(), n);
        }
        anyEcho = true;
    }

    if (anyClapper && anyEcho)
    {
        juce::FloatVectorOperations::add (w.clappers.left.data(), w.echoes.left.data(), n);
        juce::FloatVectorOperations::add (w.clappers.right.data(), w.echoes.right.data(), n);
    }

    if (!anyClapper && !anyEcho)
    {
        // Nothing sounds: zeros, which add nothing.
        if (!add)
        {
            juce::FloatVectorOperations::clear (left, n);
            juce::FloatVectorOperations::clear (right, n);
        }
        return;
    }

    const auto& sum = anyClapper ? w.clappers : w.echoes;
    ScaleInto::channel (left, sum.left.data(), n, crowdGain, add);
    ScaleInto::channel (right, sum.right.data(), n, crowdGain, add);
}

void Director::updateActive() noexcept
{
    active = std::any_of (clappers.begin(), clappers.end(), [] (const Clapper& c) { return c.isActive(); }) ||
             std::any_of (echoChambers.begin(), echoChambers.end(), [] (const EchoChamber& e) { return e.isActive(); });
}
