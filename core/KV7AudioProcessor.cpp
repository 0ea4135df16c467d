#include "core/KV7AudioProcessor.h"

#include "core/ClapNotes.h"
#include "core/FactoryPresets.h"
#include "core/ParameterIDs.h"
#include "core/ParameterLayout.h"
#include "core/ParameterTexts.h"
#include "core/PlayHeadPosition.h"
#include "core/StateXml.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A preview request as one word: a marker bit (so that velocity 0 is still a
// request), the note and the velocity.
constexpr int previewMarker = 1 << 16;
constexpr int makePreviewRequest (int note, int velocity) noexcept
{
    return previewMarker | (note & 0x7F) << 8 | (velocity & 0xFF);
}
constexpr int previewNoteOf (int request) noexcept { return request >> 8 & 0x7F; }
constexpr int previewVelocityOf (int request) noexcept { return request & 0xFF; }
} // namespace

KV7AudioProcessor::KV7AudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr)
    , settings (&sampleManager.get())
    , voicePool (&settings)
{
    settings.update();

    createOstinelParameters (parameters);
    parameterChanges = std::make_unique<ParameterChanges> (parameters, parameterTargets);
    parameters.state = juce::ValueTree (stateType);

    // Read here, on the message thread, before any host can select a program.
    FactoryPresets::all();
    defaultProgram.name = defaultProgramName;
    for (int i = 0; i < getParameters().size() && i < static_cast<int> (defaultProgram.values.size()); ++i)
        defaultProgram.values[static_cast<size_t> (i)] = getParameters()[i]->getDefaultValue();
    presetApplier = std::make_unique<PresetApplier> (
        *this, [this] { updateHostDisplay (ChangeDetails().withProgramChanged (true)); });

    volumeValue = parameters.getRawParameterValue (ParamIDs::volume);
    volumeIndex = parameters.getParameter (ParamIDs::volume)->getParameterIndex();
    sequencer.addListener (this);
    applyVolume();
    outputGain.setCurrentAndTargetValue (outputGainTarget.load (std::memory_order_relaxed));

    // Hosts prepare a processor before it plays, and loading waits for that
    // so that a plug-in scan decodes nothing. The Standalone is prepared only
    // once an audio device runs: it loads at once, so its claps are ready
    // when a device is chosen.
    if (wrapperType == wrapperType_Standalone)
        startLoadingLibrary();
}

KV7AudioProcessor::~KV7AudioProcessor()
{
    presetApplier.reset();
    sequencer.removeListener (this);
    initThreadForParameters.store (nullptr);
}

//==============================================================================
void KV7AudioProcessor::startLoadingLibrary()
{
    if (sampleManager->getState() != SampleManager::notLoaded)
        return;

    if (initThread == nullptr)
    {
        // The selected clap type loads first (0 for a fresh instance).
        initThread = std::make_unique<InitThread> (*sampleManager, settings.getSoundIndex());
        initThreadForParameters.store (initThread.get());
    }

    initThread->startThread();
}

void KV7AudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    startLoadingLibrary();

    voicePool.prepareToPlay (maximumBlockSize, sampleRate);
    preparedBlockSize.store (std::max (0, maximumBlockSize), std::memory_order_relaxed);

    sequencer.setSampleRate (sampleRate);
    hostPosition.reset();
    currentSampleRate = static_cast<float> (sampleRate);
    settings.setSampleRate (static_cast<float> (sampleRate));

    // 50 ms ramp; the current value jumps to the target.
    outputGain.reset (sampleRate, 0.05);
    outputGain.setCurrentAndTargetValue (outputGainTarget.load (std::memory_order_relaxed));
    audioRunning.store (true, std::memory_order_relaxed);
}

void KV7AudioProcessor::releaseResources()
{
    audioRunning.store (false, std::memory_order_relaxed);
    if (initThread != nullptr)
        initThread->signalThreadShouldExit();
}

void KV7AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = writableLength (buffer.getNumSamples());

    if (isNonRealtime())
        waitForLibraryWhenOffline();

    const auto position = hostPosition.next (getPlayHead(), buffer.getNumSamples(), currentSampleRate);
    settings.setTempo (static_cast<float> (position.bpm));
    settings.setTimeSignature (position.timeSigNumerator, position.timeSigDenominator);
    settings.update();

    hostPlaying.store (position.isPlaying, std::memory_order_relaxed);

    sequencer.process (numSamples, position);

    handleMidi (midi, numSamples);

    if (const int request = previewRequest.exchange (0, std::memory_order_acquire); request != 0)
    {
        triggerNextDirector (clapTypeForNote (previewNoteOf (request)), previewVelocityOf (request), 0);

        // The pad holds back new requests for one eighth of a beat. Without a
        // usable tempo there is no length to hold back for.
        const float tempo = settings.getTempo();
        previewSamplesLeft.store (tempo > 0.0f ? static_cast<int> (currentSampleRate * 0.125f * 60.0f / tempo) : 0,
                                  std::memory_order_relaxed);
    }

    if (const int left = previewSamplesLeft.load (std::memory_order_relaxed); left >= 1)
        previewSamplesLeft.store (left - numSamples, std::memory_order_relaxed);

    voicePool.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, numSamples));

    buffer.applyGain (0, numSamples, 2.0f);

    if (const float target = outputGainTarget.load (std::memory_order_relaxed); target != outputGain.getTargetValue())
        outputGain.setTargetValue (target);

    outputGain.applyGain (buffer, numSamples);
}

void KV7AudioProcessor::waitForLibraryWhenOffline()
{
    const auto& library = sampleManager.get();
    if (library.hasLoadingEnded() || offlineWaitTimedOut.load (std::memory_order_relaxed))
        return;

    // Nothing is loading and nothing will (no prepareToPlay yet): no wait.
    if (library.getState() == SampleManager::notLoaded && initThreadForParameters.load() == nullptr)
        return;

    // Offline, the host waits for each block anyway; a block that waits here
    // costs time, not a dropout.
    if (!library.waitUntilLoadingEnds (offlineLoadTimeoutMs))
        offlineWaitTimedOut.store (true, std::memory_order_relaxed);
}

int KV7AudioProcessor::writableLength (int numSamples) const noexcept
{
    // The VST3 client hands us its own scratch buffer, allocated for the block
    // size it announced, with the host's sample count: a host that sends a
    // longer block would have us write past the end of that allocation. Only
    // the prepared length is rendered there; the rest is the client's to fill.
    // Every other client renders into a buffer as long as the block, which the
    // voice pool fills in pieces.
    const int prepared = preparedBlockSize.load (std::memory_order_relaxed);
    if (wrapperType == wrapperType_VST3 && prepared >= 0)
        return std::min (numSamples, prepared);
    return numSamples;
}

void KV7AudioProcessor::handleMidi (const juce::MidiBuffer& midi, int numSamples) noexcept
{
    // Events are read in place: no copy of the message is made.
    for (const auto event : midi)
    {
        const auto* data = event.data;
        if (event.numBytes < 3 || data == nullptr)
            continue;

        const int status = data[0] & 0xF0;
        const int offset = juce::jlimit (0, juce::jmax (0, numSamples - 1), event.samplePosition);

        if (status == 0x90 && data[2] > 0)
        {
            if (const int sound = clapTypeForNote (data[1] & 0x7F); sound >= 0)
                triggerNextDirector (sound, data[2], offset);
        }
        else if (status == 0xE0)
        {
            const float w = static_cast<float> ((data[2] & 0x7F) * 128 + (data[1] & 0x7F) - 8192) * (1.0f / 8192.0f);
            settings.setWheelPosition (w);
        }
    }
}

void KV7AudioProcessor::triggerNextDirector (int sound, int velocity, int sampleOffset) noexcept
{
    voicePool.trigger (sound, velocity, sampleOffset);
}

void KV7AudioProcessor::applyVolume() noexcept
{
    if (volumeValue == nullptr)
        return;
    applyParameterChange (parameterTargets, volumeIndex, volumeValue->load (std::memory_order_relaxed));
}

void KV7AudioProcessor::sequencerTriggered (Sequencer&, int velocity, int sampleOffset)
{
    triggerNextDirector (settings.getSoundIndex(), velocity, sampleOffset);
}

bool KV7AudioProcessor::triggerPreview (juce::uint8 velocity)
{
    if (previewSamplesLeft.load (std::memory_order_relaxed) > 0)
        return false;

    // Only into an empty slot: a request still waiting for its block is the
    // preview that lasts, and replacing it would lose an accepted request.
    int none = 0;
    return previewRequest.compare_exchange_strong (
        none, makePreviewRequest (noteForClapType (settings.getSoundIndex()), velocity), std::memory_order_release,
        std::memory_order_relaxed);
}

//==============================================================================
int KV7AudioProcessor::getNumPrograms() { return 1 + static_cast<int> (FactoryPresets::all().size()); }

const PresetValues* KV7AudioProcessor::getProgram (int index) const noexcept
{
    if (index == 0)
        return &defaultProgram;
    const auto& factory = FactoryPresets::all();
    if (index > 0 && index <= static_cast<int> (factory.size()))
        return &factory[static_cast<size_t> (index - 1)];
    return nullptr;
}

const juce::String KV7AudioProcessor::getProgramName (int index)
{
    // Hosts list programs by name; validators reject an empty one.
    const auto* program = getProgram (index);
    return program != nullptr ? program->name : juce::String();
}

void KV7AudioProcessor::setCurrentProgram (int index)
{
    const auto* program = getProgram (index);
    if (program == nullptr)
        return;

    currentProgram.store (index, std::memory_order_relaxed);
    userPresetCurrent.store (false, std::memory_order_relaxed);
    presetApplier->apply (*program);
    presetSelections.fetch_add (1, std::memory_order_relaxed);
}

void KV7AudioProcessor::applyUserPreset (const PresetValues& preset)
{
    // Kept here, so that the applier may read it for as long as it needs.
    userPreset = preset;
    userPresetCurrent.store (true, std::memory_order_relaxed);
    presetApplier->apply (userPreset);
    presetSelections.fetch_add (1, std::memory_order_relaxed);
}

const PresetValues& KV7AudioProcessor::getCurrentPresetValues() const
{
    if (isUserPresetCurrent())
        return userPreset;
    const auto* program = getProgram (currentProgram.load (std::memory_order_relaxed));
    return program != nullptr ? *program : defaultProgram;
}

juce::String KV7AudioProcessor::getCurrentPresetName() const
{
    if (isUserPresetCurrent())
        return userPreset.name;
    const auto* program = getProgram (currentProgram.load (std::memory_order_relaxed));
    return program != nullptr ? program->name : juce::String();
}

//==============================================================================
// createEditor is defined with the editor (editor/CreateEditor.cpp), so the
// core never includes editor code.

void KV7AudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // copyState first writes the latest parameter values into the tree.
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destination);
}

void KV7AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto [xml, error] = StateXml::read (data, sizeInBytes);
    if (xml == nullptr && error.isEmpty())
        error = "unreadable";
    else if (xml != nullptr && !xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        error = "the root element is <" + xml->getTagName() + ">, not <" + stateType + ">";

    // A refused block changes nothing. A host that keeps offering the same
    // damaged project would repeat the message, so each instance says it once.
    if (error.isNotEmpty())
    {
        if (!stateRefusalLogged.exchange (true))
            juce::Logger::writeToLog (juce::String (JucePlugin_Name) + ": a saved state was damaged and is ignored (" +
                                      error + "); the current settings stay.");
        return;
    }

    applyState (*xml);
}

void KV7AudioProcessor::applyState (const juce::XmlElement& xml)
{
    auto newState = juce::ValueTree::fromXml (xml);

    // Every child's value is read here, once, so that the framework never
    // parses the text itself (see ParameterTexts::readNumber); that includes
    // a parameter listed twice, as the framework applies each child in turn.
    // A value that is not a number ("nan" reads as one) counts as no value,
    // so the parameter takes its default: the framework would pass NaN
    // through its range and into the engine.
    for (auto child : newState)
        if (child.hasProperty ("value"))
        {
            const double value = ParameterTexts::readNumber (child.getProperty ("value").toString());
            if (std::isnan (value))
                child.removeProperty ("value", nullptr);
            else
                child.setProperty ("value", value, nullptr);
        }

    // A parameter the block does not mention keeps its current value: give it
    // a child holding that value before the tree takes over (the framework
    // would otherwise reset it to its default).
    for (auto* p : getParameters())
        if (auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);
            param != nullptr && !newState.getChildWithProperty ("id", param->paramID).isValid())
        {
            juce::ValueTree added ("PARAM");
            added.setProperty ("id", param->paramID, nullptr);
            added.setProperty ("value", param->convertFrom0to1 (param->getValue()), nullptr);
            newState.appendChild (added, nullptr);
        }

    parameters.replaceState (newState);

    // The framework announces no change for a value equal to the current one,
    // so the gain is taken from the loaded volume whatever it was before.
    applyVolume();
}

//==============================================================================
namespace
{
thread_local juce::AudioProcessor* lastCreatedOnThisThread = nullptr;
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto processor = std::make_unique<KV7AudioProcessor>();
    lastCreatedOnThisThread = processor.get();
    return processor.release();
}

juce::AudioProcessor* takeProcessorCreatedOnThisThread() noexcept
{
    return std::exchange (lastCreatedOnThisThread, nullptr);
}
