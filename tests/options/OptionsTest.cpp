// Construction, copying and persistence of option objects on a real registry file.
#include "tests/options/SampleOptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

TEST(Options, CreateBuildsNestedObjectsBeforeDefaults)
{
    ScopedUserDirs dirs;
    auto o = TZintOptions::Create<TSampleOptions>();
    ASSERT_NE(o->Font, nullptr);
    EXPECT_EQ(o->Font->FontName, "Arial");
    EXPECT_EQ(o->Font->Size, 10);
    EXPECT_EQ(o->Font->Name(), "Font");
    EXPECT_EQ(o->Font->Owner(), o.get());
    EXPECT_EQ(o->Width, 100);
    EXPECT_EQ(o->RegistryKey(), "\\SOFTWARE\\ZintOptions\\TSampleOptions\\");
    EXPECT_EQ(o->Fonts->ItemClass(), &TSampleFont::staticMetaObject);
}

} // namespace
} // namespace quorvel::test
