// The LV2 entry points of the plug-in: a thin layer over the framework's LV2
// client (whose entry points this target compiles under other names, see
// formats/CMakeLists.txt). The layer adds what the client leaves out:
//  - it reads the musical position of hosts that send it as bar and beat in
//    the bar, which the client ignores;
//  - it answers the host's patch:Get with the parameters' current values, and
//    reports them all after instantiation and after a state restore, so that
//    a host's controls show the plug-in's real values;
//  - it writes each parameter's choices into the plug-in description in the
//    parameter's own range, as the host sends them back, and the
//    maintainer's e-mail address as a mailto: IRI.
// Everything else is passed through unchanged.
//
// What the layer assumes of the framework's client (written for JUCE 7.0.5),
// and where each assumption is checked:
//  1. Its entry points can be renamed by defining lv2_descriptor and
//     lv2ui_descriptor (formats/CMakeLists.txt); the link fails otherwise.
//  2. Its ports: the audio ports first, then the atom input, then the atom
//     output (sequenceInputPort below). The description writer checks the
//     generated description and fails the build when the order differs.
//  3. Its description writer is reached through extension_data at
//     turtleRecallUri as a struct holding one function pointer
//     (DescriptionWriter below, a re-declaration of the client's own). The
//     writer fails the build when the client offers none.
//  4. The generated description's text: each parameter a block from
//     "plug:ID" to " .", its scale points as "rdf:value X ;" (ScalePoints.h).
//     The writer fails the build, naming the parameter, when a choice
//     parameter's block or scale points are not found; lv2_layer_tests reads
//     the built description too.
//  5. The client creates its processor on the calling thread inside
//     instantiate; instantiate refuses, with a message, when it did not.
// The framework's major and minor version are checked at compile time, so an
// upgrade stops here until the points above have been looked at again.

#undef lv2_descriptor
#undef lv2ui_descriptor

#include "formats/lv2/PatchMessages.h"
#include "formats/lv2/ScalePoints.h"
#include "formats/lv2/TimePosition.h"

#include "plugin/OstinelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0,
               "The LV2 layer relies on details of the JUCE 7.0 LV2 client; check the assumptions listed at the top "
               "of this file against the new version, then update this check");

#ifndef OSTINEL_FRAMEWORK_LV2_DESCRIPTOR
#error "The framework client's renamed entry points must be given"
#endif

extern "C" const LV2_Descriptor* OSTINEL_FRAMEWORK_LV2_DESCRIPTOR (uint32_t index);
extern "C" const LV2UI_Descriptor* OSTINEL_FRAMEWORK_LV2UI_DESCRIPTOR (uint32_t index);

namespace
{
constexpr const char* turtleRecallUri = "https://lv2-extensions.juce.com/turtle_recall";

// The framework's key for a parameter: its ID, escaped as a URI part.
juce::String propertyUri (const juce::AudioProcessorParameter& parameter)
{
    const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter);
    const auto id = withId != nullptr ? withId->paramID : juce::String (parameter.getParameterIndex());
    return juce::String (JucePlugin_LV2URI) + ":" + juce::URL::addEscapeChars (id, true);
}

float plainValue (const juce::AudioProcessorParameter& parameter) noexcept
{
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        return ranged->convertFrom0to1 (ranged->getValue());
    return parameter.getValue();
}

// The index of the client's atom input port: after every audio port.
uint32_t firstSequencePort (const juce::AudioProcessor& processor) noexcept
{
    return static_cast<uint32_t> (processor.getTotalNumInputChannels() + processor.getTotalNumOutputChannels());
}

class Instance
{
public:
    Instance (const LV2_Descriptor& innerDescriptor, LV2_Handle innerHandle, juce::AudioProcessor& processorIn,
              const LV2_URID_Map& map)
        : inner (innerDescriptor)
        , handle (innerHandle)
        , processor (processorIn)
        , urids (lv2::PatchUrids::map (map, JucePlugin_LV2URI))
        , timeUrids (lv2::TimeUrids::map (map))
        , ostinelProcessor (dynamic_cast<OstinelProcessor*> (&processorIn))
        , sequenceInputPort (firstSequencePort (processorIn))
    {
        for (auto* parameter : processor.getParameters())
        {
            parameters.push_back (parameter);
            properties.push_back (map.map (map.handle, propertyUri (*parameter).toRawUTF8()));
        }
        pending.assign (parameters.size(), 0);
    }

    ~Instance() { inner.cleanup (handle); }

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    LV2_Handle innerHandle() const noexcept { return handle; }
    const LV2_Descriptor& innerDescriptor() const noexcept { return inner; }

    void connect (uint32_t port, void* data) noexcept
    {
        if (port == sequenceInputPort)
            input = static_cast<const LV2_Atom_Sequence*> (data);
        else if (port == sequenceInputPort + 1)
            output = static_cast<LV2_Atom_Sequence*> (data);

        inner.connect_port (handle, port, data);
    }

    void run (uint32_t numFrames) noexcept
    {
        // The host sets the output port's size to its capacity before each run.
        const uint32_t capacity = output != nullptr ? output->atom.size : 0;

        lv2::forEachPropertyRequest (input, urids, [this] (lv2::PropertyRequest request) { markRequested (request); });
        if (reportAll.exchange (false, std::memory_order_acq_rel))
            markRequested ({});

        if (ostinelProcessor != nullptr)
            if (const auto quarters = lv2::quarterNotesFromBarAndBeat (input, timeUrids, processor.getSampleRate()))
                ostinelProcessor->supplyHostQuarterNotes (*quarters);

        inner.run (handle, numFrames);

        if (output != nullptr && output->atom.type == urids.atomSequence)
            writeReplies (capacity);
    }

    // After a state restore every value may have changed.
    void reportEveryValue() noexcept { reportAll.store (true, std::memory_order_release); }

private:
    void markRequested (lv2::PropertyRequest request) noexcept
    {
        for (size_t i = 0; i < properties.size(); ++i)
            if (request.property == 0 || properties[i] == request.property)
                pending[i] = 1;
    }

    // Values the port has no room for wait for the next block.
    void writeReplies (uint32_t capacity) noexcept
    {
        const int64_t frame = lv2::lastEventFrame (*output);

        for (size_t i = 0; i < pending.size(); ++i)
        {
            if (pending[i] == 0)
                continue;
            if (!lv2::appendPropertyValue (*output, capacity, urids, frame, properties[i], plainValue (*parameters[i])))
                return;
            pending[i] = 0;
        }
    }

    const LV2_Descriptor& inner;
    const LV2_Handle handle;
    juce::AudioProcessor& processor;
    const lv2::PatchUrids urids;
    const lv2::TimeUrids timeUrids;
    OstinelProcessor* const ostinelProcessor;
    const uint32_t sequenceInputPort;
    std::vector<juce::AudioProcessorParameter*> parameters;
    std::vector<LV2_URID> properties;
    std::vector<char> pending; // touched by the audio thread only
    std::atomic<bool> reportAll{true};
    const LV2_Atom_Sequence* input = nullptr;
    LV2_Atom_Sequence* output = nullptr;
};

Instance& instanceOf (LV2_Handle h) noexcept { return *static_cast<Instance*> (h); }

const LV2_URID_Map* findUridMap (const LV2_Feature* const* features) noexcept
{
    if (features != nullptr)
        for (auto* const* f = features; *f != nullptr; ++f)
            if (std::strcmp ((*f)->URI, LV2_URID__map) == 0)
                return static_cast<const LV2_URID_Map*> ((*f)->data);
    return nullptr;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    const auto* inner = OSTINEL_FRAMEWORK_LV2_DESCRIPTOR (0);
    const auto* map = findUridMap (features);
    if (inner == nullptr || map == nullptr)
        return nullptr;

    takeProcessorCreatedOnThisThread();
    LV2_Handle handle = inner->instantiate (inner, sampleRate, bundlePath, features);
    if (handle == nullptr)
        return nullptr;

    // The client creates the processor on this thread, inside instantiate.
    auto* processor = takeProcessorCreatedOnThisThread();
    if (processor == nullptr)
    {
        juce::Logger::writeToLog ("Ostinel LV2: the framework's client did not create its processor inside "
                                  "instantiate; this layer was written for JUCE 7.0.5");
        inner->cleanup (handle);
        return nullptr;
    }

    return std::make_unique<Instance> (*inner, handle, *processor, *map).release();
}

// The state interface's calls carry our handle; the client's expect its own.
const LV2_State_Interface stateInterface{
    [] (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t flags,
        const LV2_Feature* const* features) -> LV2_State_Status
    {
        auto& instance = instanceOf (h);
        const auto* inner =
            static_cast<const LV2_State_Interface*> (instance.innerDescriptor().extension_data (LV2_STATE__interface));
        return inner != nullptr ? inner->save (instance.innerHandle(), store, state, flags, features)
                                : LV2_STATE_ERR_UNKNOWN;
    },
    [] (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t flags,
        const LV2_Feature* const* features) -> LV2_State_Status
    {
        auto& instance = instanceOf (h);
        const auto* inner =
            static_cast<const LV2_State_Interface*> (instance.innerDescriptor().extension_data (LV2_STATE__interface));
        if (inner == nullptr)
            return LV2_STATE_ERR_UNKNOWN;

        const auto status = inner->restore (instance.innerHandle(), retrieve, state, flags, features);
        instance.reportEveryValue();
        return status;
    }};

// The description writer the framework's build helper calls: the client's,
// then the choices' values put into each parameter's range and the e-mail
// address made a mailto: IRI.
struct DescriptionWriter
{
    int (*write) (const char* libraryPath);
};

// Why the description writer stops the build: printed where the build shows it.
int refuse (const juce::String& problem)
{
    std::fprintf (stderr, "Ostinel LV2 description: %s (the LV2 layer was written for JUCE 7.0.5's client)\n",
                  problem.toRawUTF8());
    return 1;
}

const DescriptionWriter descriptionWriter{
    [] (const char* libraryPath) -> int
    {
        const auto* inner = OSTINEL_FRAMEWORK_LV2_DESCRIPTOR (0);
        const auto* innerWriter = inner != nullptr
                                      ? static_cast<const DescriptionWriter*> (inner->extension_data (turtleRecallUri))
                                      : nullptr;
        if (innerWriter == nullptr || innerWriter->write == nullptr)
            return refuse ("the framework's client offers no description writer");

        if (const int result = innerWriter->write (libraryPath); result != 0)
            return result;

        const juce::ScopedJuceInitialiser_GUI framework;
        const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        takeProcessorCreatedOnThisThread();

        const auto path = juce::String::fromUTF8 (libraryPath);
        const auto library = juce::File::isAbsolutePath (path)
                                 ? juce::File (path)
                                 : juce::File::getCurrentWorkingDirectory().getChildFile (path);
        const auto description = library.getSiblingFile ("dsp.ttl");
        const auto text = description.loadFileAsString();
        if (text.isEmpty())
            return refuse ("no description at " + description.getFullPathName());

        if (const auto problem = lv2::checkPortOrder (text, static_cast<int> (firstSequencePort (*processor)));
            problem.isNotEmpty())
            return refuse (problem);

        const auto withChoices = lv2::withChoiceValuesInRange (text, lv2::choicesOf (*processor));
        const auto mended = lv2::withMailtoAddress (withChoices.text, JucePlugin_ManufacturerEmail);
        auto problems = withChoices.problems;
        problems.addArray (mended.problems);
        if (!problems.isEmpty())
            return refuse (problems.joinIntoString ("; "));
        if (mended.text != text && !description.replaceWithText (mended.text, false, false, "\n"))
            return refuse ("cannot write " + description.getFullPathName());
        return 0;
    }};

const void* extensionData (const char* uri)
{
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &stateInterface;
    if (std::strcmp (uri, turtleRecallUri) == 0)
        return &descriptionWriter;

    const auto* inner = OSTINEL_FRAMEWORK_LV2_DESCRIPTOR (0);
    return inner != nullptr ? inner->extension_data (uri) : nullptr;
}

// The editor reaches the plug-in through the host's instance-access feature,
// whose data is our handle: the client's editor gets the client's own.
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                            LV2UI_Write_Function writeFunction, LV2UI_Controller controller, LV2UI_Widget* widget,
                            const LV2_Feature* const* features)
{
    const auto* inner = OSTINEL_FRAMEWORK_LV2UI_DESCRIPTOR (0);
    if (inner == nullptr || features == nullptr)
        return nullptr;

    std::vector<LV2_Feature> replaced;
    for (auto* const* f = features; *f != nullptr; ++f)
    {
        replaced.push_back (**f);
        if (std::strcmp ((*f)->URI, LV2_INSTANCE_ACCESS_URI) == 0 && (*f)->data != nullptr)
            replaced.back().data = instanceOf ((*f)->data).innerHandle();
    }

    std::vector<const LV2_Feature*> pointers;
    for (const auto& f : replaced)
        pointers.push_back (&f);
    pointers.push_back (nullptr);

    return inner->instantiate (inner, pluginUri, bundlePath, writeFunction, controller, widget, pointers.data());
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    const auto* inner = OSTINEL_FRAMEWORK_LV2_DESCRIPTOR (index);
    if (inner == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor{
        inner->URI,
        instantiate,
        [] (LV2_Handle h, uint32_t port, void* data) { instanceOf (h).connect (port, data); },
        [] (LV2_Handle h) { instanceOf (h).innerDescriptor().activate (instanceOf (h).innerHandle()); },
        [] (LV2_Handle h, uint32_t numFrames) { instanceOf (h).run (numFrames); },
        [] (LV2_Handle h) { instanceOf (h).innerDescriptor().deactivate (instanceOf (h).innerHandle()); },
        [] (LV2_Handle h) { std::unique_ptr<Instance> (static_cast<Instance*> (h)).reset(); },
        extensionData};

    return &descriptor;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    const auto* inner = OSTINEL_FRAMEWORK_LV2UI_DESCRIPTOR (index);
    if (inner == nullptr)
        return nullptr;

    static const LV2UI_Descriptor descriptor{inner->URI, instantiateUi, inner->cleanup, inner->port_event,
                                             inner->extension_data};
    return &descriptor;
}
