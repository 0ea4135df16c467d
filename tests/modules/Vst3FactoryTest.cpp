// Opens the built VST3 module as a host would and checks what it declares.

#define INIT_CLASS_IID // this file defines the interface IDs it queries
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// The VST3 textual form of a class ID: 32 hex digits in memory order (on this
// platform the IDs are not stored in COM byte order).
std::string classIdText (const TUID id)
{
    // Each of the 16 bytes becomes two uppercase hex digits, in memory order, so a byte 0x0A gives
    // "0A".
    std::string text;
    char digits[3];
    for (int i = 0; i < 16; ++i)
    {
        // Going through unsigned char first stops a byte above 0x7F, which is negative where char
        // is signed, from widening into a value longer than two digits.
        std::snprintf (digits, sizeof (digits), "%02X", static_cast<unsigned> (static_cast<unsigned char> (id[i])));
        text += digits;
    }
    return text;
}

// Each test gets a freshly opened module: SetUp opens it, runs ModuleEntry when exported and takes
// the factory, and TearDown undoes these steps in reverse.
class Vst3Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handle = dlopen (OSTINEL_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
        // A fatal failure here ends SetUp and gtest skips the test body, but TearDown still runs,
        // so it checks both pointers for null.
        ASSERT_NE (handle, nullptr) << dlerror();

        using InitFn = bool (*) (void*);
        if (auto* init = reinterpret_cast<InitFn> (dlsym (handle, "ModuleEntry")))
            ASSERT_TRUE (init (handle));

        using GetFactory = IPluginFactory* (*) ();
        auto* getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        // The factory is released before ModuleExit and dlclose, while the library holding its
        // code is still loaded.
        if (factory != nullptr)
            factory->release();

        if (handle != nullptr)
        {
            using ExitFn = bool (*)();
            if (auto* exitModule = reinterpret_cast<ExitFn> (dlsym (handle, "ModuleExit")))
                exitModule();
            dlclose (handle);
        }
    }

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
    // kUnicode must be the only flag set.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (Vst3Module, TwoClassesWithTheirIdentity)
{
    ASSERT_EQ (factory->countClasses(), 2);

    IPluginFactory2* factory2 = nullptr;
    // The second factory interface provides getClassInfo2, with its category, subcategories,
    // vendor, version and SDK version. queryInterface adds a reference, which the release at the
    // end gives back.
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
        EXPECT_STREQ (info.name, "Ostinel");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 2u); // simple mode supported
        EXPECT_STREQ (info.subCategories, "Instrument|Synth");
        EXPECT_STREQ (info.vendor, "Tesselby");
        EXPECT_STREQ (info.version, "1.4.0");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");

        // The plain interface must report the same class ID at the same index.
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
        // In the SDK, kResultTrue and kResultOk have the same value.
        ASSERT_EQ (units->getProgramListInfo (list, info), kResultTrue);
        for (int32 program = 0; program < info.programCount; ++program)
        {
            // Zero-filled, so a name the call leaves unwritten reads as empty rather than as
            // leftover bytes.
            Vst::String128 name{};
            EXPECT_EQ (units->getProgramName (info.id, program, name), kResultTrue);
            // String128 holds 16-bit characters, and the u16string copies them up to the first
            // zero.
            names.emplace_back (reinterpret_cast<const char16_t*> (name));
        }
    }

    ASSERT_FALSE (names.empty());
    for (const auto& name : names)
        EXPECT_FALSE (name.empty());
    EXPECT_EQ (names.front(), u"Default");

    // Released in reverse order of acquisition: the unit interface first, then the component after
    // terminate.
    units->release();
    component->terminate();
    component->release();
}
