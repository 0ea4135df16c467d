// The stand-alone program's own window, driven like a musician would: the
// real pointer (through the X test extension) over and on a knob, and the
// screen's pixels where the value bubble should be. Also: a stored window
// size larger than the screen opens at one that fits. Runs inside a virtual
// X server with a window manager; skips without a display.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program built with a sanitizer runs several times slower: it is given
// longer to settle between a window's appearance and the keys typed into it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OSTINEL_TEST_INSTRUMENTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OSTINEL_TEST_INSTRUMENTED 1
#endif
#ifdef OSTINEL_TEST_INSTRUMENTED
constexpr auto settleTime = 1500ms;
#else
constexpr auto settleTime = 200ms;
#endif

struct Box
{
    int x, y, width, height;
};

// The preferences file the program reads, in a home folder of its own.
void writePreferences (const fs::path& home, double scale, bool tooltips)
{
    const auto folder = home / ".config" / "Tesselby" / "Ostinel";
    fs::create_directories (folder);
    std::ofstream (folder / "OSL.prefs") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                         << "  <VALUE name=\"scale\" val=\"" << scale << "\"/>\n"
                                         << "  <VALUE name=\"tooltips\" val=\"" << (tooltips ? 1 : 0) << "\"/>\n"
                                         << "</PROPERTIES>\n";
}

std::optional<Window> findWindowNamed (Display* display, Window parent, const std::string& name)
{
    // The title's bytes whatever its encoding (the framework writes UTF-8).
    XTextProperty title{};
    if (XGetWMName (display, parent, &title) != 0 && title.value != nullptr)
    {
        const bool match = name == std::string (reinterpret_cast<const char*> (title.value), title.nitems);
        XFree (title.value);
        XWindowAttributes attributes{};
        if (match && XGetWindowAttributes (display, parent, &attributes) != 0 && attributes.map_state == IsViewable)
            return parent;
    }
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, parent, &root, &up, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindowNamed (display, children[i], name);
    if (children != nullptr)
        XFree (children);
    return found;
}

Box boundsOf (Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes (display, window, &attributes);
    int x = 0, y = 0;
    Window unused = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &unused);
    return {x, y, attributes.width, attributes.height};
}

bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (50ms);
    }
    return condition();
}

// One run of the program with its own home folder and preferences.
class StandaloneProgram
{
public:
    StandaloneProgram (Display* x, double scale, bool tooltips)
        : display (x)
        , home (fs::temp_directory_path() / ("ostinel-standalone-" + std::to_string (getpid())))
    {
        fs::remove_all (home);
        writePreferences (home, scale, tooltips);
        child = fork();
        if (child == 0)
        {
            setenv ("HOME", home.c_str(), 1);
            setenv ("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
            execl (OSTINEL_STANDALONE, OSTINEL_STANDALONE, static_cast<char*> (nullptr));
            _exit (127);
        }
    }

    ~StandaloneProgram()
    {
        if (child > 0)
        {
            kill (child, SIGTERM);
            int status = 0;
            if (!waitFor ([&] { return waitpid (child, &status, WNOHANG) == child; }, 5s))
            {
                kill (child, SIGKILL);
                waitpid (child, &status, 0);
            }
        }
        fs::remove_all (home);
    }

    // Waits for the window to show and paint; false when it never came.
    bool waitForWindow()
    {
        if (!waitFor (
                [&]
                { return (window = findWindowNamed (display, DefaultRootWindow (display), "Ostinel")).has_value(); },
                20s))
            return false;
        std::this_thread::sleep_for (1500ms);
        return true;
    }

    // The window's place on the screen.
    Box bounds() const { return boundsOf (display, *window); }

    // The folder the program keeps the musician's presets in.
    fs::path presetFolder() const { return home / ".local" / "share" / "Tesselby" / "Ostinel" / "Presets"; }

private:
    Display* display;
    fs::path home;
    pid_t child = -1;
    std::optional<Window> window;
};

class StandaloneWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "needs an X display";
        // Windows of the program come and go while the test walks the window
        // tree; one that vanished between listing and reading answers
        // BadWindow, which by default ends the test program. Such a window
        // is simply not the one looked for.
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension (display, &event, &error, &major, &minor))
            GTEST_SKIP() << "needs the X test extension";
        screenWidth = DisplayWidth (display, DefaultScreen (display));
        screenHeight = DisplayHeight (display, DefaultScreen (display));
    }

    void TearDown() override
    {
        if (display != nullptr)
        {
            XTestFakeButtonEvent (display, 1, False, CurrentTime);
            XCloseDisplay (display);
        }
    }

    void movePointer (int x, int y)
    {
        XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
        XFlush (display);
        std::this_thread::sleep_for (60ms);
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XFlush (display);
        std::this_thread::sleep_for (100ms);
    }

    void click (int x, int y)
    {
        movePointer (x, y);
        button (true);
        button (false);
    }

    void key (KeySym symbol, bool shifted = false)
    {
        const auto shift = XKeysymToKeycode (display, XK_Shift_L);
        const auto code = XKeysymToKeycode (display, symbol);
        if (shifted)
            XTestFakeKeyEvent (display, shift, True, CurrentTime);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent (display, shift, False, CurrentTime);
        XFlush (display);
        std::this_thread::sleep_for (40ms);
    }

    // Types letters and spaces as a keyboard would.
    void type (const std::string& text)
    {
        for (const char c : text)
            if (c == ' ')
                key (XK_space);
            else
                key (XStringToKeysym (std::string (1, static_cast<char> (std::tolower (c))).c_str()),
                     std::isupper (static_cast<unsigned char> (c)) != 0);
    }

    // A viewable window of this title, waited for.
    std::optional<Window> waitForWindowNamed (const std::string& title, std::chrono::milliseconds timeout = 10s)
    {
        std::optional<Window> found;
        waitFor ([&] { return (found = findWindowNamed (display, DefaultRootWindow (display), title)).has_value(); },
                 timeout);
        return found;
    }

    // A viewable window of this title that has the keyboard: keys typed
    // before the window manager hands it over would go elsewhere.
    std::optional<Window> waitForFocusedWindowNamed (const std::string& title, std::chrono::milliseconds timeout = 10s)
    {
        const auto found = waitForWindowNamed (title, timeout);
        if (!found)
            return found;
        const bool focused = waitFor (
            [&]
            {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus (display, &focus, &revert);
                return focus == *found;
            },
            timeout);
        // The field inside takes the keyboard on one of the program's next
        // timer ticks.
        std::this_thread::sleep_for (settleTime);
        return focused ? found : std::nullopt;
    }

    // True when no window of this title is viewable any more. The waits are
    // long for a program built with a sanitizer; a working program answers
    // at once.
    bool goneWithin (const std::string& title, std::chrono::milliseconds timeout = 10s)
    {
        return waitFor ([&] { return !findWindowNamed (display, DefaultRootWindow (display), title).has_value(); },
                        timeout);
    }

    // The screen's pixels in a box, row by row.
    std::vector<unsigned long> grab (Box box)
    {
        XSync (display, False);
        std::vector<unsigned long> pixels;
        XImage* image =
            XGetImage (display, DefaultRootWindow (display), box.x, box.y, static_cast<unsigned int> (box.width),
                       static_cast<unsigned int> (box.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                pixels.push_back (XGetPixel (image, x, y));
        XDestroyImage (image);
        return pixels;
    }

    static int differing (const std::vector<unsigned long>& a, const std::vector<unsigned long>& b)
    {
        if (a.size() != b.size())
            return -1;
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            count += a[i] != b[i] ? 1 : 0;
        return count;
    }

    Display* display = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
};

// The Looseness knob's place on the 800 × 650 panel (the layout table's
// "slop" entry) and, right of it, a box inside where its bubble's body opens.
constexpr Box looseness{259, 257, 65, 75};
constexpr Box bubbleBody{looseness.x + looseness.width + 10, looseness.y + looseness.height / 2 - 8, 60, 16};
// The preset bar's place on the panel: the previous button, the name (a
// click opens the presets menu) and the next button.
constexpr Box presetBar{564, 50, 208, 26};
} // namespace

TEST_F (StandaloneWindow, ValueBubbleShowsOnHoverAndWhileDraggingUnlessTooltipsAreOffForHover)
{
    struct Case
    {
        const char* name;
        bool tooltips;
    };
    for (const auto c : {Case{"tooltips on", true}, Case{"tooltips off", false}})
    {
        StandaloneProgram program (display, 1.0, c.tooltips);
        ASSERT_TRUE (program.waitForWindow()) << c.name;
        // The editor fills the window below its title bar, inside an equal
        // border on the other three sides.
        const auto window = program.bounds();
        const int border = (window.width - 800) / 2;
        const int left = window.x + border;
        const int top = window.y + window.height - border - 650;
        const Box onScreen{left + bubbleBody.x, top + bubbleBody.y, bubbleBody.width, bubbleBody.height};
        const int knobX = left + looseness.x + looseness.width / 2;
        const int knobY = top + looseness.y + looseness.height / 2;

        movePointer (screenWidth - 1, screenHeight - 1);
        std::this_thread::sleep_for (300ms);
        const auto before = grab (onScreen);
        ASSERT_FALSE (before.empty());

        movePointer (knobX, knobY);
        movePointer (knobX + 2, knobY + 1);
        std::this_thread::sleep_for (500ms);
        const int changedByHover = differing (before, grab (onScreen));
        if (c.tooltips)
            EXPECT_GT (changedByHover, 50) << c.name << ": hovering shows the bubble";
        else
            EXPECT_EQ (changedByHover, 0) << c.name << ": hovering shows nothing";

        button (true);
        for (int step = 1; step <= 6; ++step)
            movePointer (knobX + 2, knobY + 1 - 5 * step);
        std::this_thread::sleep_for (400ms);
        EXPECT_GT (differing (before, grab (onScreen)), 50) << c.name << ": dragging shows the value";
        button (false);
        movePointer (screenWidth - 1, screenHeight - 1);
    }
}

TEST_F (StandaloneWindow, AStoredSizeTooLargeForTheScreenOpensAtOneThatFits)
{
    StandaloneProgram program (display, 2.0, true);
    ASSERT_TRUE (program.waitForWindow());
    const auto window = program.bounds();
    EXPECT_GE (window.x, 0);
    EXPECT_GE (window.y, 0);
    EXPECT_LE (window.x + window.width, screenWidth);
    EXPECT_LE (window.y + window.height, screenHeight);

    // The largest menu size whose window fits: the stand-alone window adds
    // a 1-pixel border all round, a 26-pixel title bar and, at the editor's
    // zoom, its 58-pixel transport bar to the editor.
    double expected = 0.5;
    for (const double scale : {0.75, 1.0, 1.25, 1.5, 1.75, 2.0})
        if (800 * scale + 2 <= screenWidth && (650 + 58) * scale + 28 <= screenHeight)
            expected = scale;
    EXPECT_EQ (window.width, static_cast<int> (800 * expected) + 2) << "the editor at " << expected * 100 << " %";
}

TEST_F (StandaloneWindow, PresetDialogsCloseWhenAnsweredAndThePanelStaysUsable)
{
    StandaloneProgram program (display, 1.0, true);
    ASSERT_TRUE (program.waitForWindow());
    const auto window = program.bounds();
    const int border = (window.width - 800) / 2;
    const int left = window.x + border;
    const int top = window.y + window.height - border - 650;
    const int barY = top + presetBar.y + presetBar.height / 2;
    const int nameX = left + presetBar.x + presetBar.width / 2;
    const int previousX = left + presetBar.x + 12;
    const Box nameOnScreen{left + presetBar.x + 28, top + presetBar.y, 152, presetBar.height};
    const auto presetFile = [&] (const char* name) { return program.presetFolder() / (std::string (name) + ".xml"); };

    // Opens the dialog of the menu's last enabled item, reached from the
    // keyboard: "Save Preset...", or "Delete Preset" while a user preset is
    // current. (The framework titles its popup menus "menu".) A slow
    // program, under a sanitizer, may take the keys before its menu has the
    // keyboard: then the menu is closed and opened again.
    const auto openFromMenu = [&] (const std::string& title) -> std::optional<Window>
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            click (nameX, barY);
            if (!waitForWindowNamed ("menu"))
                continue;
            std::this_thread::sleep_for (300ms);
            key (XK_Up);
            key (XK_Return);
            if (const auto dialog = waitForFocusedWindowNamed (title))
                return dialog;
            key (XK_Escape);
            goneWithin ("menu");
        }
        return std::nullopt;
    };

    // Typed into the focused name field, Return saves and closes.
    ASSERT_TRUE (openFromMenu ("Save Preset")) << "the menu's Save Preset... opens the dialog";
    type ("My Solo");
    key (XK_Return);
    EXPECT_TRUE (goneWithin ("Save Preset")) << "Return closes the dialog";
    EXPECT_TRUE (waitFor ([&] { return fs::exists (presetFile ("My Solo")); }, 10s)) << "saved under the typed name";

    // The panel takes the next click: the previous button changes the name.
    std::this_thread::sleep_for (300ms);
    const auto named = grab (nameOnScreen);
    click (previousX, barY);
    EXPECT_TRUE (waitFor ([&] { return differing (named, grab (nameOnScreen)) > 20; }, 10s))
        << "the panel answers after the dialog";

    // Escape, and the Cancel button clicked, close it without saving.
    ASSERT_TRUE (openFromMenu ("Save Preset"));
    type ("Gone");
    key (XK_Escape);
    EXPECT_TRUE (goneWithin ("Save Preset")) << "Escape closes the dialog";

    const auto dialog = openFromMenu ("Save Preset");
    ASSERT_TRUE (dialog);
    const auto box = boundsOf (display, *dialog);
    // Two buttons centred on the bottom row: Save, then Cancel.
    click (box.x + box.width / 2 + 40, box.y + box.height - 28);
    EXPECT_TRUE (goneWithin ("Save Preset")) << "Cancel closes the dialog";
    EXPECT_FALSE (fs::exists (presetFile ("Gone")));

    // A factory preset's name is questioned; Return goes back to naming.
    ASSERT_TRUE (openFromMenu ("Save Preset"));
    type ("default");
    key (XK_Return);
    ASSERT_TRUE (waitForFocusedWindowNamed ("Factory Preset Name")) << "a factory name is not taken silently";
    key (XK_Return);
    EXPECT_TRUE (goneWithin ("Factory Preset Name"));
    ASSERT_TRUE (waitForFocusedWindowNamed ("Save Preset")) << "back to naming";
    key (XK_Escape);
    EXPECT_TRUE (goneWithin ("Save Preset"));
    EXPECT_FALSE (fs::exists (presetFile ("default")));

    // Deleting the current user preset: Return deletes and closes, and the
    // bar no longer shows the name.
    click (left + presetBar.x + presetBar.width - 12, barY); // next: back to "My Solo"
    std::this_thread::sleep_for (300ms);
    const auto current = grab (nameOnScreen);
    ASSERT_TRUE (openFromMenu ("Delete Preset"));
    key (XK_Return);
    EXPECT_TRUE (goneWithin ("Delete Preset")) << "Return closes the dialog";
    EXPECT_TRUE (waitFor ([&] { return !fs::exists (presetFile ("My Solo")); }, 10s));
    EXPECT_TRUE (waitFor ([&] { return differing (current, grab (nameOnScreen)) > 20; }, 10s))
        << "the deleted name leaves the bar";
}
