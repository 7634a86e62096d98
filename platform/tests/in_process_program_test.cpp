// Child programs inside this process (the web build's way): a program file
// names a program of the module, and RunInProcess runs it on this PC's
// adapter, its end coming back to the program that started it with the PC
// as that program left it.
#include <gtest/gtest.h>

#include <string>

#include "console/console_choice.h"
#include "platform/module_programs.h"
#include "platform/pc.h"

namespace skw {
namespace {

std::string gChildTail;

int EndsByEndPc(int argc, char** argv) {
  PcSetup setup;
  setup.programName = "CHILD";
  StartPc(argc, argv, setup, ConsoleFromEnvironment(setup.programName));
  gChildTail = CommandTail();
  EndPc(5, "a failure the parent does not print");
}

int Returns(int, char**) { return 7; }

TEST(InProcessProgram, EndsBackInItsParentWithItsStatus) {
  Console* parent = &ThePcConsole();
  const std::string parentTail = CommandTail();
  EXPECT_EQ(RunInProcess(EndsByEndPc, {"CHILD", "OPENER", "A"}), 5);
  EXPECT_EQ(gChildTail, "OPENER A");
  EXPECT_EQ(&ThePcConsole(), parent);
  EXPECT_EQ(CommandTail(), parentTail);
  EXPECT_EQ(RunInProcess(Returns, {"CHILD"}), 7);
  EXPECT_EQ(&ThePcConsole(), parent);
}

TEST(InProcessProgram, AProgramFileNamesOnlyAProgramOfTheModule) {
  AddModuleProgram({"VIEWER", Returns});
  const ModuleProgram* found = ModuleProgramNamedIn(ModuleProgramFile("VIEWER"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->main, Returns);
  for (const std::string& other : {ModuleProgramFile("ELSEWHERE"), ModuleProgramFile("VIEWER") + "more",
                                   ModuleProgramFile("VIEWER").substr(1),
                                   std::string("\x7F"
                                               "ELF"),
                                   std::string()})
    EXPECT_EQ(ModuleProgramNamedIn(other), nullptr) << other;
}

}  // namespace
}  // namespace skw
