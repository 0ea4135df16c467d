#include "plugin/OstinelProcessor.h"

#include "ground/AudioThread.h"

#include "ground/ClapNotes.h"
#include "ground/ParameterIDs.h"
#include "ground/ParameterTexts.h"
#include "plugin/FactoryPresets.h"
#include "plugin/ParameterLayout.h"
#include "plugin/PlayHeadPosition.h"
#include "plugin/RandomSeedInterface.h"
#include "plugin/StateXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// RandomSeedInterface of one instance. It lives as long as the processor,
// which the VST3 component owns: counting references would add nothing.
class OstinelProcessor::RandomSeedEndpoint final : public RandomSeedInterface
{
public:
    explicit RandomSeedEndpoint (OstinelProcessor& p)
        : processor (p)
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** obj) override
    {
        if (std::memcmp (wanted, RandomSeedInterface::iid, sizeof (Steinberg::TUID)) != 0)
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        *obj = this;
        return Steinberg::kResultOk;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    void PLUGIN_API setRandomSeed (Steinberg::uint32 seed) override { processor.setRandomSeed (seed); }

private:
    OstinelProcessor& processor;
};

OstinelProcessor::OstinelProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr)
    , settings (&sampleManager.get())
    , voicePool (&settings)
    , randomSeedEndpoint (std::make_unique<RandomSeedEndpoint> (*this))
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
    sequencer.setPlayer (this);
    applyVolume();
    outputGain.setCurrentAndTargetValue (outputGainTarget.load (std::memory_order_relaxed));

    // Hosts prepare a processor before it plays, and loading waits for that
    // so that a plug-in scan decodes nothing. The Standalone is prepared only
    // once an audio device runs: it loads at once, so its claps are ready
    // when a device is chosen.
    if (wrapperType == wrapperType_Standalone)
        startLoadingLibrary();
}

OstinelProcessor::~OstinelProcessor()
{
    presetApplier.reset();
    sequencer.setPlayer (nullptr);
    initThreadForParameters.store (nullptr);
}

//==============================================================================
void OstinelProcessor::startLoadingLibrary()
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

void OstinelProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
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

void OstinelProcessor::releaseResources()
{
    audioRunning.store (false, std::memory_order_relaxed);
    if (initThread != nullptr)
        initThread->signalThreadShouldExit();
}

void OstinelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const AudioThread::Scope audioThread;
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = writableLength (buffer.getNumSamples());

    if (isNonRealtime())
        waitForLibraryWhenOffline();

    // Before anything can trigger.
    if (pendingRandomSeed.load (std::memory_order_relaxed) != 0)
        if (const auto pending = pendingRandomSeed.exchange (0, std::memory_order_acquire); pending != 0)
            voicePool.setRandomSeed (static_cast<std::uint32_t> (pending));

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

void OstinelProcessor::setRandomSeed (std::uint32_t seed) noexcept
{
    pendingRandomSeed.store (pendingSeedMarker | seed, std::memory_order_release);
}

std::int32_t OstinelProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return randomSeedEndpoint->queryInterface (iid, obj);
}

void OstinelProcessor::waitForLibraryWhenOffline()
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

int OstinelProcessor::writableLength (int numSamples) const noexcept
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

void OstinelProcessor::handleMidi (const juce::MidiBuffer& midi, int numSamples) noexcept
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

void OstinelProcessor::triggerNextDirector (int sound, int velocity, int sampleOffset) noexcept
{
    voicePool.trigger (sound, velocity, sampleOffset);
}

void OstinelProcessor::applyVolume() noexcept
{
    if (volumeValue == nullptr)
        return;
    applyParameterChange (parameterTargets, volumeIndex, volumeValue->load (std::memory_order_relaxed));
}

void OstinelProcessor::stepTriggered (int velocity, int sampleOffset) noexcept
{
    triggerNextDirector (settings.getSoundIndex(), velocity, sampleOffset);
}

bool OstinelProcessor::triggerPreview (juce::uint8 velocity)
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
int OstinelProcessor::getNumPrograms() { return 1 + static_cast<int> (FactoryPresets::all().size()); }

const PresetValues* OstinelProcessor::getProgram (int index) const noexcept
{
    if (index == 0)
        return &defaultProgram;
    const auto& factory = FactoryPresets::all();
    if (index > 0 && index <= static_cast<int> (factory.size()))
        return &factory[static_cast<size_t> (index - 1)];
    return nullptr;
}

const juce::String OstinelProcessor::getProgramName (int index)
{
    // Hosts list programs by name; validators reject an empty one.
    const auto* program = getProgram (index);
    return program != nullptr ? program->name : juce::String();
}

void OstinelProcessor::setCurrentProgram (int index)
{
    const auto* program = getProgram (index);
    if (program == nullptr)
        return;

    currentProgram.store (index, std::memory_order_relaxed);
    userPresetCurrent.store (false, std::memory_order_relaxed);
    presetApplier->apply (*program);
    presetSelections.fetch_add (1, std::memory_order_relaxed);
}

void OstinelProcessor::applyUserPreset (const PresetValues& preset)
{
    // Kept here, so that the applier may read it for as long as it needs.
    userPreset = preset;
    userPresetValuesKnown = true;
    userPresetCurrent.store (true, std::memory_order_relaxed);
    presetApplier->apply (userPreset);
    presetSelections.fetch_add (1, std::memory_order_relaxed);
}

const PresetValues& OstinelProcessor::getCurrentPresetValues() const
{
    if (isUserPresetCurrent())
        return userPreset;
    const auto* program = getProgram (currentProgram.load (std::memory_order_relaxed));
    return program != nullptr ? *program : defaultProgram;
}

bool OstinelProcessor::currentSoundDiffersFromPreset() const
{
    if (isUserPresetCurrent() && !userPresetValuesKnown)
        return true;
    const auto& preset = getCurrentPresetValues();
    const auto& all = getParameters();
    for (int i = 0; i < all.size() && i < static_cast<int> (preset.values.size()); ++i)
        if (std::abs (all[i]->getValue() - preset.values[static_cast<size_t> (i)]) > 1.0e-6f)
            return true;
    return false;
}

void OstinelProcessor::leaveCurrentPreset()
{
    PresetValues current;
    const auto& all = getParameters();
    for (int i = 0; i < all.size() && i < static_cast<int> (current.values.size()); ++i)
        current.values[static_cast<size_t> (i)] = all[i]->getValue();
    userPreset = current;
    userPresetValuesKnown = true;
    userPresetCurrent.store (true, std::memory_order_relaxed);
    presetSelections.fetch_add (1, std::memory_order_relaxed);
}

juce::String OstinelProcessor::getCurrentPresetName() const
{
    if (isUserPresetCurrent())
        return userPreset.name;
    const auto* program = getProgram (currentProgram.load (std::memory_order_relaxed));
    return program != nullptr ? program->name : juce::String();
}

//==============================================================================
// createEditor is defined with the editor (editor/CreateEditor.cpp), so the
// core never includes editor code.

void OstinelProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // copyState first writes the latest parameter values into the tree.
    if (const auto xml = parameters.copyState().createXml())
    {
        writeCurrentPreset (*xml);
        copyXmlToBinary (*xml, destination);
    }
}

namespace
{
// Root attributes of the state: the name of the preset the sound came from,
// whether it is a program or a user preset, and, for a user preset (whose
// file may change or go), whether the sound had been changed from it. A
// reader that knows none of them loads the values as before.
constexpr const char* presetAttribute = "preset";
constexpr const char* presetKindAttribute = "presetKind";
constexpr const char* presetChangedAttribute = "presetChanged";
constexpr const char* programKind = "program";
constexpr const char* userKind = "user";
} // namespace

void OstinelProcessor::writeCurrentPreset (juce::XmlElement& state) const
{
    state.setAttribute (presetAttribute, getCurrentPresetName());
    if (isUserPresetCurrent())
    {
        state.setAttribute (presetKindAttribute, userKind);
        if (currentSoundDiffersFromPreset())
            state.setAttribute (presetChangedAttribute, 1);
    }
    else
    {
        state.setAttribute (presetKindAttribute, programKind);
    }
}

void OstinelProcessor::restoreCurrentPreset (const juce::XmlElement& state)
{
    if (!state.hasAttribute (presetAttribute))
        return;
    const auto name = PresetDocument::cleanName (state.getStringAttribute (presetAttribute));
    const auto kind = state.getStringAttribute (presetKindAttribute);

    if (kind == programKind)
    {
        for (int program = 0; program < getNumPrograms(); ++program)
            if (getProgram (program)->name == name)
            {
                // Only the name: the values are the state's.
                currentProgram.store (program, std::memory_order_relaxed);
                userPresetCurrent.store (false, std::memory_order_relaxed);
                presetSelections.fetch_add (1, std::memory_order_relaxed);
                return;
            }
        // A program this version does not have: shown as before.
        return;
    }
    if (kind == userKind)
    {
        leaveCurrentPreset();
        userPreset.name = name;
        userPresetValuesKnown = state.getStringAttribute (presetChangedAttribute) != "1";
    }
}

void OstinelProcessor::setStateInformation (const void* data, int sizeInBytes)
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

void OstinelProcessor::applyState (const juce::XmlElement& xml)
{
    auto newState = juce::ValueTree::fromXml (xml);
    // Which preset the sound came from is the processor's, not the tree's.
    for (const auto* attribute : {presetAttribute, presetKindAttribute, presetChangedAttribute})
        newState.removeProperty (attribute, nullptr);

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
    restoreCurrentPreset (xml);
}

//==============================================================================
namespace
{
thread_local juce::AudioProcessor* lastCreatedOnThisThread = nullptr;
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto processor = std::make_unique<OstinelProcessor>();
    lastCreatedOnThisThread = processor.get();
    return processor.release();
}

juce::AudioProcessor* takeProcessorCreatedOnThisThread() noexcept
{
    return std::exchange (lastCreatedOnThisThread, nullptr);
}
