#pragma once

#include "dsp/EngineSettings.h"
#include "dsp/VoicePool.h"
#include "plugin/HostPosition.h"
#include "plugin/InitThread.h"
#include "plugin/ParameterChanges.h"
#include "plugin/ParameterTargets.h"
#include "plugin/PresetApplier.h"
#include "plugin/PresetDocument.h"
#include "plugin/StateXml.h"
#include "rhythm/Sequencer.h"
#include "samples/SampleManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The object the host talks to: parameters, the audio callback and MIDI input,
// the saved state. Owns the engine settings, the rhythm and the voice pool and
// shares the module's sample library.
class OstinelProcessor : public juce::AudioProcessor, public juce::VST3ClientExtensions, private Sequencer::Player
{
public:
    static constexpr juce::uint32 stateMagic = StateXml::magic;
    static constexpr const char* stateType = "KV-7";

    OstinelProcessor();
    ~OstinelProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return JucePlugin_Name; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    // Between prepareToPlay and releaseResources: in the Standalone, whether
    // an audio device is running (any thread).
    bool isAudioRunning() const noexcept { return audioRunning.load (std::memory_order_relaxed); }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The programs: 0 is "Default" (every parameter's default), then the
    // factory presets (plugin/FactoryPresets.h). Selecting one sets every
    // parameter at once, from any thread, allocation-free (PresetApplier);
    // the state stays the truth, the program number only says where the
    // current sound started.
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram.load (std::memory_order_relaxed); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    static constexpr const char* defaultProgramName = "Default";

    // The values of a program; nullptr for an index no program has.
    const PresetValues* getProgram (int index) const noexcept;
    // Sets every parameter to a user's preset (message thread) and makes it
    // the current one: the name is then the current preset's.
    void applyUserPreset (const PresetValues& preset);
    // What the editor shows (message thread): the current preset's name, and
    // whether it is a user preset rather than a program.
    juce::String getCurrentPresetName() const;
    bool isUserPresetCurrent() const noexcept { return userPresetCurrent.load (std::memory_order_relaxed); }
    // The current preset's values (message thread), to tell whether the
    // sound has been changed since it was chosen.
    const PresetValues& getCurrentPresetValues() const;
    // Whether the sound differs from the current preset's (message thread):
    // a value changed since it was chosen, or a project restored a preset
    // that had been changed before it was saved.
    bool currentSoundDiffersFromPreset() const;
    // The sound stays but belongs to no preset any more (its file was
    // deleted): the name is then empty (message thread).
    void leaveCurrentPreset();
    // Counts selections of programs and user presets (any thread), so an
    // editor can tell that the current preset changed.
    int getPresetSelectionCount() const noexcept { return presetSelections.load (std::memory_order_relaxed); }
    // Message thread: announces to the host and the controls the values of a
    // program selected on another thread, without waiting for the timer.
    void announcePresetValues() { presetApplier->announcePending(); }

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // Takes the parameter values of a state's root element, read and checked
    // by setStateInformation (message thread).
    void applyState (const juce::XmlElement& state);

    // The seed of the humanisation's random draws (any thread): the next block
    // restarts them from it, so renders of the same notes and settings with
    // the same seed are identical. Until then an instance draws from a seed
    // of its own (ClapRandom::freshSeed), so that two instances differ. The
    // one way a seed reaches the engine; a host of the VST3 module reaches it
    // through RandomSeedInterface.
    void setRandomSeed (std::uint32_t seed) noexcept;

    // The VST3 component's extra interface: RandomSeedInterface.
    std::int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override;

    //==============================================================================
    // For the editor (message thread).
    EngineSettings& getSettings() noexcept { return settings; }
    Sequencer& getSequencer() noexcept { return sequencer; }
    ClapNotifier& getClapNotifier() noexcept { return voicePool.getNotifier(); }
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    // For a format layer, on the audio thread just before processBlock: the
    // host's position in quarter notes where its play head reports none or a
    // wrong one; it replaces the play head's for that block.
    void supplyHostQuarterNotes (double quarterNotes) noexcept { hostPosition.supplyQuarterNotes (quarterNotes); }

    bool isHostPlaying() const noexcept { return hostPlaying.load (std::memory_order_relaxed); }
    // The trigger pad: plays the current sound once. Ignored (false) while
    // the last preview note still lasts, counted from the request: a request
    // the audio thread has not taken yet also holds back new ones. An
    // accepted request (true) is played exactly once, in the next block.
    bool triggerPreview (juce::uint8 velocity);

    // For tests and tools.
    const VoicePool& getVoicePool() const noexcept { return voicePool; }
    SampleManager& getSampleManager() noexcept { return *sampleManager; }
    InitThread* getInitThread() const noexcept { return initThreadForParameters.load(); }
    float getOutputGain() const noexcept { return outputGain.getCurrentValue(); }
    int getPreviewSamplesLeft() const noexcept { return previewSamplesLeft.load (std::memory_order_relaxed); }

    // The longest an offline render waits for the library before it plays
    // what has been decoded.
    static constexpr int offlineLoadTimeoutMs = 60000;

private:
    // The rhythm's steps play through the same voices as notes (audio thread).
    void stepTriggered (int velocity, int sampleOffset) noexcept override;
    void triggerNextDirector (int sound, int velocity, int sampleOffset) noexcept;
    // The output gain target for the current `volume`.
    void applyVolume() noexcept;
    void handleMidi (const juce::MidiBuffer& midi, int numSamples) noexcept;
    // When the host renders offline: waits for the library to finish loading
    // (once, at most offlineLoadTimeoutMs), so an export made right after
    // opening a project has every clap.
    void waitForLibraryWhenOffline();
    // Starts decoding the library in the background unless it is loaded or
    // loading (message or audio-device thread, never both at once).
    void startLoadingLibrary();
    // How many samples of a block of this length may be written (audio thread).
    int writableLength (int numSamples) const noexcept;

    juce::AudioProcessorValueTreeState parameters;
    float currentSampleRate = 44100.0f;
    // The maximum block size of the last prepareToPlay; -1 before the first.
    std::atomic<int> preparedBlockSize{-1};
    juce::SharedResourcePointer<SampleManager> sampleManager;
    Sequencer sequencer;
    HostPosition hostPosition;
    std::unique_ptr<InitThread> initThread;
    // The thread object as parameter changes on the audio thread see it.
    std::atomic<InitThread*> initThreadForParameters{nullptr};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    // Written by any thread, moved into outputGain on the audio thread.
    std::atomic<float> outputGainTarget{0.0f};
    std::atomic<float>* volumeValue = nullptr;
    // The host index of `volume`, whose change sets outputGainTarget.
    int volumeIndex = -1;
    std::atomic<bool> hostPlaying{false};
    std::atomic<bool> audioRunning{false};
    // Set when an offline wait ran out of time: later blocks do not wait again.
    std::atomic<bool> offlineWaitTimedOut{false};
    std::atomic<int> previewSamplesLeft{0};
    // The pending preview request, note and velocity in one word (0: none):
    // the message thread sets it, the audio thread takes it with one exchange,
    // so a request is never lost between reading and clearing a flag.
    std::atomic<int> previewRequest{0};
    // Whether a refused state block has been reported.
    std::atomic<bool> stateRefusalLogged{false};
    EngineSettings settings;
    VoicePool voicePool;
    // A seed waiting for the next block, with bit 32 set (0: none): one word,
    // so a seed is taken whole and once.
    static constexpr std::uint64_t pendingSeedMarker = std::uint64_t{1} << 32;
    std::atomic<std::uint64_t> pendingRandomSeed{0};
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
    class RandomSeedEndpoint;
    std::unique_ptr<RandomSeedEndpoint> randomSeedEndpoint;
    // What parameter changes write to, and the listeners that apply them
    // (made once the parameters exist, removed first).
    const ParameterTargets parameterTargets{settings, sequencer, initThreadForParameters, outputGainTarget};
    std::unique_ptr<ParameterChanges> parameterChanges;
    // Program 0: every parameter's own default, taken once the parameters exist.
    PresetValues defaultProgram;
    std::unique_ptr<PresetApplier> presetApplier;
    std::atomic<int> currentProgram{0};
    std::atomic<bool> userPresetCurrent{false};
    std::atomic<int> presetSelections{0};
    // The current user preset's name and values (message thread only).
    PresetValues userPreset;
    // False when a restored state named a user preset whose values it did
    // not hold (it had been changed before the save): the sound then counts
    // as changed until another preset is chosen (message thread only).
    bool userPresetValuesKnown = true;

    // Writes and reads which preset the sound came from, as attributes of the
    // state's root element.
    void writeCurrentPreset (juce::XmlElement& state) const;
    void restoreCurrentPreset (const juce::XmlElement& state);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinelProcessor)
};

// The processor that the plug-in factory (createPluginFilter) made last on
// the calling thread, or nullptr; the call forgets it. A format layer that
// wraps the framework's client uses it to reach the processor the client
// created inside its own instantiate call.
juce::AudioProcessor* takeProcessorCreatedOnThisThread() noexcept;
