/*
 * Builds the editor's presets menu and runs every preset action behind it, from loading and
 * stepping to saving and deleting. Factory programs come from the processor, and user presets come
 * from the store, which is read again on each build and step. Every dialog passes through
 * showDialog. The menu owns at most one open window, and an answer is delivered only while a
 * shared flag says the menu still exists. Saving is a chain of dialogs: name, then the
 * factory-name check, then replace, then saveCurrent. saveCurrent writes the file and loads it
 * back so it becomes current.
 */
#include "editor/PresetMenu.h"

#include "plugin/OstinelProcessor.h"

namespace
{
// A disabled menu item shows only the first 60 characters of an unreadable file's reason.
constexpr int maxShownProblemLength = 60;

// A dialog drawn at a scale of its own: the desktop's, times the panel's
// zoom when that enlarges it (smaller zooms keep the text readable).
class ScaledDialog : public juce::AlertWindow
{
public:
    // The panel's zoom is used only when it enlarges. For example, zoom 1.5 on a desktop scale of
    // 2 gives 3, while zoom 0.75 gives max(1, 0.75) × 2 = 2.
    ScaledDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon, float zoom)
        : juce::AlertWindow (title, message, icon)
        , scale (std::max (1.0f, zoom) * juce::Desktop::getInstance().getGlobalScaleFactor())
    {
    }

    // Returning the stored scale makes the window draw at that scale instead of the desktop's own.
    float getDesktopScaleFactor() const override { return scale; }

private:
    const float scale;
};
} // namespace

PresetMenu::PresetMenu (OstinelProcessor& p, juce::LookAndFeel& laf, const juce::Component& panelToFollow,
                        UserPresets s)
    : processor (p)
    , lookAndFeel (laf)
    , panel (panelToFollow)
    , store (std::move (s))
{
}

std::unique_ptr<juce::AlertWindow> PresetMenu::makeDialog (const juce::String& title, const juce::String& message,
                                                           juce::MessageBoxIconType icon) const
{
    // The zoom is read from the panel each time a dialog is made, so a dialog follows the panel's
    // current size.
    return std::make_unique<ScaledDialog> (title, message, icon,
                                           juce::Component::getApproximateScaleFactorForComponent (&panel));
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
    // A factory program is ticked only while no user preset is current, so the two sections never
    // both show a tick.
    const bool userCurrent = processor.isUserPresetCurrent();
    const auto currentName = processor.getCurrentPresetName();

    menu.addSectionHeader ("Factory");
    for (int program = 0; program < processor.getNumPrograms(); ++program)
        menu.addItem (juce::PopupMenu::Item (processor.getProgramName (program))
                          .setTicked (!userCurrent && processor.getCurrentProgram() == program)
                          .setAction ([this, program] { processor.setCurrentProgram (program); }));

    menu.addSectionHeader ("User");
    // The folder is listed again on every build, so files added or removed outside the editor show
    // up the next time the menu opens.
    const auto entries = store.list();
    if (entries.empty())
        menu.addItem (juce::PopupMenu::Item ("No presets saved yet").setEnabled (false));
    for (const auto& entry : entries)
    {
        // An unreadable file stays visible but disabled, labelled with its file name and the
        // store's reason.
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
    // Only readable files take part in stepping. Unreadable ones are skipped, just as they are
    // disabled in the menu.
    std::vector<UserPresets::Entry> readable;
    for (auto& entry : store.list())
        if (entry.isReadable())
            readable.push_back (std::move (entry));

    const int programs = processor.getNumPrograms();
    const int total = programs + static_cast<int> (readable.size());
    int position = processor.getCurrentProgram();
    // Positions 0 to programs − 1 are the factory programs, and the user presets follow them. When
    // several readable entries carry the current name, the last one wins. When none does, the
    // factory program number is kept.
    if (processor.isUserPresetCurrent())
        for (size_t i = 0; i < readable.size(); ++i)
            if (readable[i].name == processor.getCurrentPresetName())
                position = programs + static_cast<int> (i);

    // C++ `%` keeps the sign of a negative operand, so the total is added and the modulo taken
    // again. With 8 programs and 3 user presets (total 11), stepping −1 from position 0 gives (−1
    // % 11 + 11) % 11 = 10, the last user preset. Stepping +1 from 10 gives 0.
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
    // A file that fails to load leaves the processor untouched and returns a readable reason
    // instead.
    if (!preset.has_value())
        return file.getFileName() + " is " + error + "; the current sound stays.";
    processor.applyUserPreset (*preset);
    return {};
}

juce::String PresetMenu::saveCurrent (const juce::String& name)
{
    // A name that is empty after cleaning is refused before anything is written.
    const auto cleaned = PresetDocument::cleanName (name);
    if (cleaned.isEmpty())
        return "A preset needs a name.";
    // The state is the parameter tree's current copy, serialised as XML inside the preset
    // document.
    const auto state = processor.getParameterTree().copyState().createXml();
    if (state == nullptr)
        return "The current sound cannot be read.";
    if (const auto problem = store.save (cleaned, PresetDocument::write (cleaned, *state)); problem.isNotEmpty())
        return problem;
    // Loading the file just written makes it the current preset, and a failed read-back is
    // reported like any other load failure.
    return applyUserPreset (store.fileFor (cleaned));
}

std::optional<UserPresets::Entry> PresetMenu::currentUserPreset() const
{
    if (!processor.isUserPresetCurrent())
        return std::nullopt;
    const auto name = processor.getCurrentPresetName();
    // The match is by name and readable entries only, so an unreadable file of the same name never
    // counts as current.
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
    if (auto problem = store.remove (entry->file); problem.isNotEmpty())
        return problem;
    // The sound stays, but it no longer belongs to a preset.
    processor.leaveCurrentPreset();
    return {};
}

void PresetMenu::showDialog (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onResult)
{
    // Only one dialog is open at a time. A dialog still open is dismissed with result 0, which
    // every dialog here treats as cancel or acknowledgement.
    if (dialog != nullptr)
        dialog->exitModalState (0);
    dialog = std::move (window);
    dialog->setLookAndFeel (&lookAndFeel);
    // The raw pointer identifies this window inside its callback, after the member may hold
    // another one.
    auto* shown = dialog.get();
    // The window is not deleted on dismissal (last argument false): the menu's unique_ptr owns it.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [this, shown, stillAlive = alive, onResult = std::move (onResult)] (int result)
                                 {
                                     // The flag is shared by copy, so it can still be read after
                                     // the menu is gone.
                                     if (!*stillAlive)
                                         return;
                                     // The window leaves the screen at once; it is deleted once
                                     // its result has been read (a save reads its name field),
                                     // unless the result opened another dialog in its place.
                                     std::unique_ptr<juce::AlertWindow> finished;
                                     if (dialog.get() == shown)
                                         finished = std::move (dialog);
                                     shown->setVisible (false);
                                     onResult (result);
                                 }),
                             false);
    // Every dialog starts the focus offers. One without a "name" field stops them at the first
    // tick.
    focusFirstField();
}

void PresetMenu::focusFirstField()
{
    // The window maps a moment after it is shown, and keyboard focus can only
    // be given to a mapped window: keep offering it to the name field until
    // it takes it, so typing starts straight into the field.
    focusTries = 0;
    focusRetry.startTimer (20);
}

void PresetMenu::FocusRetry::timerCallback()
{
    auto& menu = owner;
    auto* field = menu.dialog != nullptr ? menu.dialog->getTextEditor ("name") : nullptr;
    // The offers stop in any of three cases: no dialog or field remains, the field already holds
    // focus, or 250 tries (about five seconds at 20 ms) have passed.
    if (field == nullptr || field->hasKeyboardFocus (false) || ++menu.focusTries > maxFocusTries)
    {
        stopTimer();
        return;
    }
    if (field->isShowing())
    {
        field->grabKeyboardFocus();
        // Selecting the suggested name lets the first keystroke replace it.
        field->selectAll();
    }
}

void PresetMenu::askToSave() { askToSave (processor.getCurrentPresetName()); }

void PresetMenu::askToSave (const juce::String& suggestedName)
{
    auto window = makeDialog ("Save Preset", "Name of the preset:", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("name", suggestedName);
    // Before the buttons when the window hands out focus itself.
    window->getTextEditor ("name")->setExplicitFocusOrder (1);
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    auto* raw = window.get();
    // The field is read through the raw pointer inside the callback. The window is still alive
    // then, because showDialog deletes it only after the result is handled.
    showDialog (std::move (window),
                [this, raw] (int result)
                {
                    if (result == 1)
                        confirmAndSave (raw->getTextEditorContents ("name"), false);
                });
}

void PresetMenu::confirmAndSave (const juce::String& name, bool allowFactoryName)
{
    const auto cleaned = PresetDocument::cleanName (name);
    // A blank name from the dialog ends the save silently, with no message.
    if (cleaned.isEmpty())
        return;
    if (!allowFactoryName)
        if (const auto factoryName = factoryPresetNamed (cleaned); factoryName.isNotEmpty())
            return askAboutFactoryName (cleaned, factoryName);

    // The save is wrapped so it can run at once or later from the Replace dialog with the same
    // cleaned name.
    const auto save = [this, cleaned]
    {
        if (const auto problem = saveCurrent (cleaned); problem.isNotEmpty())
            showProblem ("The preset was not saved", problem);
    };
    // With no file of that name yet, nothing needs confirming.
    if (!store.fileFor (cleaned).exists())
        return save();

    auto window = makeDialog ("Replace Preset",
                              "A preset saved as \"" + store.fileFor (cleaned).getFileNameWithoutExtension() +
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

juce::String PresetMenu::factoryPresetNamed (const juce::String& name) const
{
    for (int program = 0; program < processor.getNumPrograms(); ++program)
        if (const auto programName = processor.getProgramName (program); programName.equalsIgnoreCase (name))
            return programName;
    return {};
}

void PresetMenu::askAboutFactoryName (const juce::String& name, const juce::String& factoryName)
{
    // Two presets of one name could only be told apart by the menu's section:
    // say so, and let the musician pick another name (the usual answer).
    auto window = makeDialog ("Factory Preset Name",
                              "\"" + factoryName +
                                  "\" is the name of a factory preset. Choose another name, or save yours under the "
                                  "same name in the User list?",
                              juce::MessageBoxIconType::QuestionIcon);
    // Return and Escape both answer "Another Name" (result 0), so only a deliberate click saves
    // under a factory name.
    window->addButton ("Another Name", 0, juce::KeyPress (juce::KeyPress::returnKey),
                       juce::KeyPress (juce::KeyPress::escapeKey));
    window->addButton ("Save Anyway", 1);
    showDialog (std::move (window),
                [this, name] (int result)
                {
                    if (result == 1)
                        confirmAndSave (name, true);
                    else
                        askToSave (name);
                });
}

void PresetMenu::askToDelete()
{
    const auto entry = currentUserPreset();
    // With no current user preset, nothing is asked.
    if (!entry.has_value())
        return;
    auto window = makeDialog ("Delete Preset", "Delete the preset \"" + entry->name + "\"?",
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
    auto window = makeDialog (title, message, juce::MessageBoxIconType::WarningIcon);
    // One OK button, reached by Return or Escape. Its result is ignored.
    window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    showDialog (std::move (window), [] (int) {});
}
