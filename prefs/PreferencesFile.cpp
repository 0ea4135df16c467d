#include "prefs/PreferencesFile.h"

#include "ground/StrictXml.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";
} // namespace

PreferencesFile::PreferencesFile (const juce::File& f)
    : juce::PropertySet (false)
    , file (f)
{
    load();
}

PreferencesFile::~PreferencesFile()
{
    if (needsWriting)
        save();
}

void PreferencesFile::load()
{
    if (!file.existsAsFile() || file.getSize() == 0)
        return;

    // At most one byte more than the limit is read, so a huge file costs no
    // more than a small one.
    juce::MemoryBlock data;
    if (juce::FileInputStream in (file); in.openedOk())
        in.readIntoMemoryBlock (data, maxFileBytes + 1);
    else
        return; // unreadable (permissions): nothing to set aside, the defaults apply

    if (!parse (std::string_view (static_cast<const char*> (data.getData()), data.getSize()), getAllProperties()))
        file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling (false));
}

bool PreferencesFile::parse (std::string_view text, juce::StringPairArray& values)
{
    auto [root, error] = StrictXml::read (text, {.maxBytes = maxFileBytes});
    // Tags compare without regard to case, as the framework's file reader does.
    if (root == nullptr || !root->getTagName().equalsIgnoreCase (fileTag))
        return false;

    for (const auto* element : root->getChildIterator())
        if (const auto name = element->getStringAttribute (nameAttribute);
            element->getTagName().equalsIgnoreCase (valueTag) && name.isNotEmpty())
            values.set (name, element->getStringAttribute (valueAttribute));
    return true;
}

juce::String PreferencesFile::toText (const juce::StringPairArray& values)
{
    // The same document the framework's properties file writes.
    juce::XmlElement document (fileTag);
    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, values.getAllKeys()[i]);
        element->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    // Leaving out the longest entries first: each entry's share of the text
    // is measured once (its line, indentation and line end).
    auto text = document.toString();
    if (text.getNumBytesAsUTF8() > static_cast<size_t> (maxFileBytes))
    {
        std::vector<std::pair<size_t, juce::XmlElement*>> entries;
        for (auto* element : document.getChildIterator())
            entries.emplace_back (
                element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).getNumBytesAsUTF8() + 4,
                element);
        std::stable_sort (entries.begin(), entries.end(),
                          [] (const auto& a, const auto& b) { return a.first > b.first; });

        auto length = text.getNumBytesAsUTF8();
        size_t next = 0;
        for (; next < entries.size() && length > static_cast<size_t> (maxFileBytes); ++next)
        {
            length -= std::min (length, entries[next].first);
            document.removeChildElement (entries[next].second, true);
        }
        text = document.toString();

        // The written document wraps long lines, so the measure can fall
        // short: then one more entry at a time.
        for (; next < entries.size() && text.getNumBytesAsUTF8() > static_cast<size_t> (maxFileBytes); ++next)
        {
            document.removeChildElement (entries[next].second, true);
            text = document.toString();
        }
    }
    return text;
}

bool PreferencesFile::save()
{
    if (file == juce::File() || file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;

    if (!file.replaceWithText (toText (getAllProperties()), false, false, nullptr))
        return false;
    needsWriting = false;
    return true;
}

void PreferencesFile::propertyChanged()
{
    needsWriting = true;
    sendChangeMessage();
}
