#include "editor/PresetMenu.h"

#include "core/KV7AudioProcessor.h"

namespace
{
constexpr int maxShownProblemLength = 60;
} // namespace

PresetMenu::PresetMenu (KV7AudioProcessor& p, juce::LookAndFeel& laf, UserPresets s)
    : processor (p)
    , lookAndFeel (laf)
    , store (std::move (s))
{
}

PresetMenu::~PresetMenu()
{
    *alive = false;
    if (dialog != nullptr)
        dialog->exitModalState (0);
}

juce::PopupMenu PresetMenu::build()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    const bool userCurrent = processor.isUserPresetCurrent();
    const auto currentName = processor.getCurrentPresetName();

    menu.addSectionHeader ("Factory");
    for (int program = 0; program < processor.getNumPrograms(); ++program)
        menu.addItem (juce::PopupMenu::Item (processor.getProgramName (program))
                          .setTicked (!userCurrent && processor.getCurrentProgram() == program)
                          .setAction ([this, program] { processor.setCurrentProgram (program); }));

    menu.addSectionHeader ("User");
    const auto entries = store.list();
    if (entries.empty())
        menu.addItem (juce::PopupMenu::Item ("No presets saved yet").setEnabled (false));
    for (const auto& entry : entries)
    {
        if (!entry.isReadable())
        {
            menu.addItem (juce::PopupMenu::Item (entry.file.getFileName() + " (unreadable: " +
                                                 entry.problem.substring (0, maxShownProblemLength) + ")")
                              .setEnabled (false));
            continue;
        }
        menu.addItem (juce::PopupMenu::Item (entry.name)
                          .setTicked (userCurrent && entry.name == currentName)
                          .setAction (
                              [this, file = entry.file]
                              {
                                  if (const auto problem = applyUserPreset (file); problem.isNotEmpty())
                                      showProblem ("The preset cannot be loaded", problem);
                              }));
    }

    menu.addSeparator();
    menu.addItem (juce::PopupMenu::Item (saveItemText).setAction ([this] { askToSave(); }));
    menu.addItem (juce::PopupMenu::Item (deleteItemText)
                      .setEnabled (currentUserPreset().has_value())
                      .setAction ([this] { askToDelete(); }));
    return menu;
}

void PresetMenu::step (int direction)
{
    std::vector<UserPresets::Entry> readable;
    for (auto& entry : store.list())
        if (entry.isReadable())
            readable.push_back (std::move (entry));

    const int programs = processor.getNumPrograms();
    const int total = programs + static_cast<int> (readable.size());
    int position = processor.getCurrentProgram();
    if (processor.isUserPresetCurrent())
        for (size_t i = 0; i < readable.size(); ++i)
            if (readable[i].name == processor.getCurrentPresetName())
                position = programs + static_cast<int> (i);

    const int next = ((position + direction) % total + total) % total;
    if (next < programs)
        processor.setCurrentProgram (next);
    else if (const auto problem = applyUserPreset (readable[static_cast<size_t> (next - programs)].file);
             problem.isNotEmpty())
        showProblem ("The preset cannot be loaded", problem);
}

juce::String PresetMenu::applyUserPreset (const juce::File& file)
{
    const auto [preset, error] = UserPresets::load (file);
    if (!preset.has_value())
        return file.getFileName() + " is " + error + "; the current sound stays.";
    processor.applyUserPreset (*preset);
    return {};
}

juce::String PresetMenu::saveCurrent (const juce::String& name)
{
    const auto cleaned = PresetDocument::cleanName (name);
    if (cleaned.isEmpty())
        return "A preset needs a name.";
    const auto state = processor.getParameterTree().copyState().createXml();
    if (state == nullptr)
        return "The current sound cannot be read.";
    if (const auto problem = store.save (cleaned, PresetDocument::write (cleaned, *state)); problem.isNotEmpty())
        return problem;
    return applyUserPreset (store.fileFor (cleaned));
}

std::optional<UserPresets::Entry> PresetMenu::currentUserPreset() const
{
    if (!processor.isUserPresetCurrent())
        return std::nullopt;
    const auto name = processor.getCurrentPresetName();
    for (const auto& entry : store.list())
        if (entry.isReadable() && entry.name == name)
            return entry;
    return std::nullopt;
}

juce::String PresetMenu::deleteCurrent()
{
    const auto entry = currentUserPreset();
    if (!entry.has_value())
        return "The current sound is not a saved user preset.";
    return store.remove (entry->file);
}

void PresetMenu::showDialog (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onResult)
{
    if (dialog != nullptr)
        dialog->exitModalState (0);
    dialog = std::move (window);
    dialog->setLookAndFeel (&lookAndFeel);
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [stillAlive = alive, onResult = std::move (onResult)] (int result)
                                 {
                                     if (!*stillAlive)
                                         return;
                                     onResult (result);
                                 }),
                             false);
}

void PresetMenu::askToSave()
{
    auto window =
        std::make_unique<juce::AlertWindow> ("Save Preset", "Name of the preset:", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("name", processor.getCurrentPresetName());
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    auto* raw = window.get();
    showDialog (std::move (window),
                [this, raw] (int result)
                {
                    if (result == 1)
                        confirmAndSave (raw->getTextEditorContents ("name"));
                });
}

void PresetMenu::confirmAndSave (const juce::String& name)
{
    const auto cleaned = PresetDocument::cleanName (name);
    if (cleaned.isEmpty())
        return;
    const auto save = [this, cleaned]
    {
        if (const auto problem = saveCurrent (cleaned); problem.isNotEmpty())
            showProblem ("The preset was not saved", problem);
    };
    if (!store.fileFor (cleaned).exists())
        return save();

    auto window = std::make_unique<juce::AlertWindow> ("Replace Preset",
                                                       "A preset saved as \"" +
                                                           store.fileFor (cleaned).getFileNameWithoutExtension() +
                                                           "\" exists already. Replace it with the current sound?",
                                                       juce::MessageBoxIconType::QuestionIcon);
    window->addButton ("Replace", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    showDialog (std::move (window),
                [save] (int result)
                {
                    if (result == 1)
                        save();
                });
}

void PresetMenu::askToDelete()
{
    const auto entry = currentUserPreset();
    if (!entry.has_value())
        return;
    auto window = std::make_unique<juce::AlertWindow> ("Delete Preset", "Delete the preset \"" + entry->name + "\"?",
                                                       juce::MessageBoxIconType::QuestionIcon);
    window->addButton ("Delete", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    showDialog (std::move (window),
                [this] (int result)
                {
                    if (result != 1)
                        return;
                    if (const auto problem = deleteCurrent(); problem.isNotEmpty())
                        showProblem ("The preset was not deleted", problem);
                });
}

void PresetMenu::showProblem (const juce::String& title, const juce::String& message)
{
    auto window = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::WarningIcon);
    window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey));
    showDialog (std::move (window), [] (int) {});
}
