/*
 * Turns the play head's position of optional fields into the older struct that has every field.
 * Each field the host reports overwrites a default of 120 BPM, 4/4 and stopped. A missing play
 * head or position gives those defaults unchanged.
 */
#include "plugin/PlayHeadPosition.h"

namespace
{
juce::AudioPlayHead::CurrentPositionInfo defaultPosition()
{
    juce::AudioPlayHead::CurrentPositionInfo pos;
    // Zeroes every field first, so any field not set below still has a defined value before the
    // chosen defaults go in.
    pos.resetToDefault();
    pos.bpm = 120.0;
    pos.timeSigNumerator = 4;
    pos.timeSigDenominator = 4;
    pos.isPlaying = false;
    return pos;
}
} // namespace

juce::AudioPlayHead::CurrentPositionInfo toCurrentPositionInfo (const juce::AudioPlayHead::PositionInfo& info)
{
    auto pos = defaultPosition();

    if (const auto bpm = info.getBpm())
        pos.bpm = *bpm;

    // A zero or negative numerator or denominator rejects the whole signature, keeping 4/4 rather
    // than mixing one reported part with a default one.
    if (const auto sig = info.getTimeSignature(); sig && sig->numerator > 0 && sig->denominator > 0)
    {
        pos.timeSigNumerator = sig->numerator;
        pos.timeSigDenominator = sig->denominator;
    }

    if (const auto t = info.getTimeInSamples())
        pos.timeInSamples = *t;
    if (const auto t = info.getTimeInSeconds())
        pos.timeInSeconds = *t;
    if (const auto t = info.getEditOriginTime())
        pos.editOriginTime = *t;
    if (const auto ppq = info.getPpqPosition())
        pos.ppqPosition = *ppq;
    if (const auto bar = info.getPpqPositionOfLastBarStart())
        pos.ppqPositionOfLastBarStart = *bar;
    if (const auto fr = info.getFrameRate())
        pos.frameRate = *fr;
    if (const auto loop = info.getLoopPoints())
    {
        pos.ppqLoopStart = loop->ppqStart;
        pos.ppqLoopEnd = loop->ppqEnd;
    }

    // The three flags are plain bools in the new info, so they are copied without a presence
    // check.
    pos.isPlaying = info.getIsPlaying();
    pos.isRecording = info.getIsRecording();
    pos.isLooping = info.getIsLooping();
    return pos;
}

juce::AudioPlayHead::CurrentPositionInfo readPlayHead (juce::AudioPlayHead* playHead)
{
    if (playHead != nullptr)
        if (const auto info = playHead->getPosition())
            return toCurrentPositionInfo (*info);

    return defaultPosition();
}
