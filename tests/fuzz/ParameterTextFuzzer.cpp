#include "FuzzSupport.h"

#include "plugin/OstinelProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

// Hosts and the editor let users type any text into a parameter. Every
// parameter must turn any text into a valid value, and the text it shows must
// settle: typed back in, it shows itself again.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::initialise();
    static OstinelProcessor processor;

    // Text reaches the parameters as a framework string, which is always well
    // formed: typed UTF-8, or the UTF-16 a VST3 host hands over. Bytes that
    // are not UTF-8 are taken as UTF-16 code units, unpaired surrogates
    // included.
    const auto* chars = reinterpret_cast<const char*> (data);
    juce::String text;
    if (juce::CharPointer_UTF8::isValidString (chars, static_cast<int> (size)))
    {
        text = juce::String::fromUTF8 (chars, static_cast<int> (std::find (chars, chars + size, '\0') - chars));
    }
    else
    {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < size; i += 2)
            if (const auto unit = static_cast<char16_t> (data[i] | (data[i + 1] << 8)); unit != 0)
                units.push_back (unit);
        text = juce::String (
            juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (units.c_str())));
    }

    for (auto* param : processor.getParameters())
    {
        const float v = param->getValueForText (text);
        fuzzing::check (std::isfinite (v) && v >= 0.0f && v <= 1.0f, "text read as a value out of range");

        // Typing what the parameter shows may move it once (a rounded text such
        // as "-0.00 dB" reads back as exactly 0 dB), but never again: the text
        // shown then reads back to itself.
        param->setValueNotifyingHost (v);
        const auto shown = param->getText (param->getValueForText (param->getCurrentValueAsText()), 1024);
        if (const auto readBack = param->getText (param->getValueForText (shown), 1024); readBack != shown)
        {
            std::fprintf (stderr, "%s: '%s' settles on '%s', which reads back as '%s'\n",
                          param->getName (64).toRawUTF8(), text.toRawUTF8(), shown.toRawUTF8(), readBack.toRawUTF8());
            fuzzing::fail ("a shown text does not read back to itself");
        }
    }

    return 0;
}
