/*
 * Rotates triggers across its Directors and forwards preparation and release to each one;
 * rendering a block only clears the region.
 */
#include "engine/VoicePool.h"

#include "core/KV7Settings.h"

VoicePool::VoicePool (KV7Settings* s) : settings (s)
{
    for (auto& d : directors)
        d.setSettings (settings);
}

void VoicePool::trigger (int sound, int velocity, int sampleOffset) noexcept
{
    // Example: with a count of 3 the index runs 1, 2, 0, 1. Counts are clamped to 1...8, so the
    // index always stays in range.
    const int count = juce::jlimit (1, numDirectors, settings->getDirectorCount());
    rotationIndex = (rotationIndex + 1) % count;
    directors[static_cast<size_t> (rotationIndex)].trigger (sound, velocity, sampleOffset);
}

void VoicePool::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    for (auto& d : directors)
        d.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void VoicePool::releaseResources()
{
    for (auto& d : directors)
        d.releaseResources();
}

void VoicePool::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();
}
