#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

#include "platform/system/process.h"
#include "platform/system/shared_library.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

TEST(Process, ArgumentsReachTheProgramUntouchedByAnyShell) {
    test::TempFolder folder;
    std::string name = "two words; touch injected $(echo x) `y` *";
    std::string arguments[] = {"touch", (folder.Path() / name).string()};
    EXPECT_EQ(RunProgram(arguments), 0);
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>{name});
}

TEST(Process, ExitStatusAndMissingPrograms) {
    std::string succeeds[] = {"true"};
    std::string fails[] = {"false"};
    EXPECT_EQ(RunProgram(succeeds), 0);
    EXPECT_EQ(RunProgram(fails), 1);

    std::string missing[] = {"no-such-program-w9"};
    std::string error;
    EXPECT_FALSE(StartProgram(missing, &error));
    EXPECT_NE(error.find("no-such-program-w9"), std::string::npos);
    EXPECT_EQ(RunProgram(missing), -1);
    EXPECT_FALSE(StartProgram({}, &error));
}

TEST(Process, AStartedChildCanBeWaitedForLater) {
    std::string arguments[] = {"true"};
    std::optional<ChildProcess> child = StartProgram(arguments);
    ASSERT_TRUE(child);
    EXPECT_GT(child->Pid(), 0);
    EXPECT_EQ(child->Wait(), 0);
    EXPECT_EQ(child->Wait(), -1);  // waited for once only
}

TEST(Process, AddressesThatLookLikeOptionsAreNotOpened) {
    EXPECT_FALSE(OpenUrl("--help"));
    EXPECT_FALSE(OpenUrl(""));
}

TEST(SharedLibrary, FunctionsAreFoundByName) {
    // The maths library, wherever this system keeps it.
    Dl_info info{};
    double (*systemCosine)(double) = &std::cos;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(systemCosine), &info), 0);
    std::string error;
    std::unique_ptr<SharedLibrary> library = SharedLibrary::Open(info.dli_fname, error);
    ASSERT_TRUE(library) << error;
    auto* cosine = library->Function<double(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library->Function<void()>("no_such_function_w9"), nullptr);

    EXPECT_FALSE(SharedLibrary::Open("missing-extension-w9.so", error));
    EXPECT_NE(error.find("missing-extension-w9.so"), std::string::npos);
}

}  // namespace
}  // namespace w9
