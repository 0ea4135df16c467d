// Opens the built VST3 module as a host would and checks what it declares.

#define INIT_CLASS_IID // this file defines the interface IDs it queries
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "support/LoadedVst3Module.h"
#include "support/Vst3MemoryStream.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// The VST3 textual form of a class ID: 32 hex digits in memory order (on this
// platform the IDs are not stored in COM byte order).
std::string classIdText (const TUID id)
{
    std::string text;
    char digits[3];
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf (digits, sizeof (digits), "%02X", static_cast<unsigned> (static_cast<unsigned char> (id[i])));
        text += digits;
    }
    return text;
}

class Vst3Module : public ::testing::Test
{
protected:
    Vst::IComponent* createInitialisedComponent() const { return module->createInitialisedComponent(); }

    void SetUp() override
    {
        module = std::make_unique<LoadedVst3Module> (OSTINEL_VST3_BINARY);
        handle = module->handle;
        ASSERT_NE (handle, nullptr) << dlerror();
        factory = module->factory;
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override { module.reset(); }

    std::unique_ptr<LoadedVst3Module> module;
    void* handle = nullptr;
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST_F (Vst3Module, ExportsTheLinuxEntryPoints)
{
    EXPECT_NE (dlsym (handle, "GetPluginFactory"), nullptr);
    EXPECT_NE (dlsym (handle, "ModuleEntry"), nullptr);
    EXPECT_NE (dlsym (handle, "ModuleExit"), nullptr);
}

TEST_F (Vst3Module, FactoryInfo)
{
    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Tesselby");
    EXPECT_STREQ (info.url, "https://tesselby.com");
    EXPECT_STREQ (info.email, "support@tesselby.com");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (Vst3Module, TwoClassesWithTheirIdentity)
{
    ASSERT_EQ (factory->countClasses(), 2);

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)), kResultOk);
    ASSERT_NE (factory2, nullptr);

    struct Expected
    {
        const char* category;
        const char* classId;
    };

    const Expected expected[]{
        {"Audio Module Class", "5653544F736E6C6F7374696E656C0000"},
        {"Component Controller Class", "5653454F736E6C6F7374696E656C0000"},
    };

    for (int i = 0; i < 2; ++i)
    {
        PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), kResultOk);
        SCOPED_TRACE (info.category);
        EXPECT_STREQ (info.category, expected[i].category);
        EXPECT_EQ (classIdText (info.cid), expected[i].classId);
        EXPECT_STREQ (info.name, OSTINEL_PROJECT_NAME);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 2u); // simple mode supported
        EXPECT_STREQ (info.subCategories, "Instrument|Synth");
        EXPECT_STREQ (info.vendor, "Tesselby");
        EXPECT_STREQ (info.version, OSTINEL_PROJECT_VERSION);
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");

        PClassInfo plain;
        ASSERT_EQ (factory->getClassInfo (i, &plain), kResultOk);
        EXPECT_EQ (classIdText (plain.cid), expected[i].classId);
    }

    factory2->release();
}

// The client publishes the programs as a program list, which Steinberg's
// validator reads: a program without a name fails it.
TEST_F (Vst3Module, EveryProgramHasAName)
{
    PClassInfo audioModule;
    ASSERT_EQ (factory->getClassInfo (0, &audioModule), kResultOk);
    Vst::IComponent* component = nullptr;
    ASSERT_EQ (factory->createInstance (audioModule.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component)),
               kResultOk);
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)), kResultOk);
    ASSERT_GE (units->getProgramListCount(), 1);

    std::vector<std::u16string> names;
    for (int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Vst::ProgramListInfo info{};
        ASSERT_EQ (units->getProgramListInfo (list, info), kResultTrue);
        for (int32 program = 0; program < info.programCount; ++program)
        {
            Vst::String128 name{};
            EXPECT_EQ (units->getProgramName (info.id, program, name), kResultTrue);
            names.emplace_back (reinterpret_cast<const char16_t*> (name));
        }
    }

    ASSERT_FALSE (names.empty());
    for (const auto& name : names)
        EXPECT_FALSE (name.empty());
    EXPECT_EQ (names.front(), u"Default");

    units->release();
    component->terminate();
    component->release();
}

namespace
{
std::string stateBlock (const std::string& xml)
{
    std::string block (8, '\0');
    const uint32_t magic = 0x21324356, length = static_cast<uint32_t> (xml.size());
    std::memcpy (block.data(), &magic, 4);
    std::memcpy (block.data() + 4, &length, 4);
    return block + xml + '\0';
}

std::string repeated (const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}
} // namespace

// A damaged project once took the host down: its state block held thousands
// of unclosed elements that reached the framework's recursive XML reader,
// which overflowed the stack of the host's thread. Hosts restore state on
// threads with small stacks; here it is 512 KiB, as the host hands it over
// (IComponent::setState), through the release build of the module.
TEST_F (Vst3Module, HostileStateBlocksLoadSafelyOnASmallStack)
{
    Vst::IComponent* component = createInitialisedComponent();
    ASSERT_NE (component, nullptr);

    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KV-7><PARAM id=\"clappers\" value=\"2\"/>";
    struct Job
    {
        Vst::IComponent* component;
        std::vector<std::string> blocks;
        std::atomic<int> loaded{0};
    } job{component,
          {stateBlock (head + repeated ("<a>", 20000)), stateBlock (head + repeated ("<a x=\"</a>\">", 20000)),
           stateBlock (head + repeated ("<a><!-- --></a><a>", 20000)),
           stateBlock (head + "<PARAM id=\"slop\" value=\"0.5\"/></KV-7>")}};

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ (pthread_create (
                   &thread, &attributes,
                   [] (void* arg) -> void*
                   {
                       auto& j = *static_cast<Job*> (arg);
                       for (const auto& block : j.blocks)
                       {
                           Vst3MemoryStream stream (block);
                           if (j.component->setState (&stream) == kResultTrue)
                               ++j.loaded;
                       }
                       return nullptr;
                   },
                   &job),
               0);
    pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);

    EXPECT_EQ (job.loaded.load(), 4); // taken, and the hostile ones ignored without harm

    component->terminate();
    component->release();
}

// A damaged project that kept the framework's XML reader busy for good (10
// minutes of CPU before this was stopped): restored as a host restores it,
// through the release module on a 512 KiB thread, it is refused at once.
TEST_F (Vst3Module, TheDamagedProjectThatHungTheReaderLoadsAtOnce)
{
    std::string block;
    {
        std::FILE* file = std::fopen (OSTINEL_STATE_CORPUS "/regression-hang-in-framework-reader", "rb");
        ASSERT_NE (file, nullptr);
        char buffer[4096];
        for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
            block.append (buffer, n);
        std::fclose (file);
    }
    ASSERT_EQ (block.size(), 342u);

    Vst::IComponent* component = createInitialisedComponent();
    ASSERT_NE (component, nullptr);

    struct Job
    {
        Vst::IComponent* component;
        const std::string& block;
        std::atomic<bool> done{false};
    } job{component, block};

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, 512 * 1024);
    pthread_t thread;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ (pthread_create (
                   &thread, &attributes,
                   [] (void* arg) -> void*
                   {
                       auto& j = *static_cast<Job*> (arg);
                       Vst3MemoryStream stream (j.block);
                       j.component->setState (&stream);
                       j.done = true;
                       return nullptr;
                   },
                   &job),
               0);
    pthread_attr_destroy (&attributes);

    // A reader that hangs again fails here instead of holding the test run.
    timespec deadline{};
    clock_gettime (CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 10;
    if (pthread_timedjoin_np (thread, nullptr, &deadline) != 0)
    {
        ADD_FAILURE() << "setState still running after 10 s";
        std::_Exit (1); // the thread cannot be stopped; leaving is the only way out
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE (job.done.load());
    EXPECT_LT (elapsed, std::chrono::milliseconds (500));

    component->terminate();
    component->release();
}
