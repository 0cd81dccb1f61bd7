/*
 * Exercises DesktopJava as a table of handlers that answers Java calls without a Java machine.
 * Tests register handlers, classes or static fields, look the class up, and call through the
 * reference they get. Calls with no usable answer must still return the default of the requested
 * type, and misses are logged once however often they recur.
 */
#include "desktop/desktop_java.h"

#include <gtest/gtest.h>

#include "testing/runtime_fixture.h"

namespace {

using desktop::DesktopJava;
using platform::JavaType;
using platform::JavaValue;

class DesktopJavaTest : public pinata_testing::RuntimeTest {
 protected:
  DesktopJava java;
};

TEST_F(DesktopJavaTest, HandlersAnswerByClassAndMethod) {
  std::string got;
  java.OnStatic("com.a.A", "Echo", [&](const platform::JavaArgs& a) {
    got = platform::DescribeJava(a.at(0)) + "," + platform::DescribeJava(a.at(1));
    return JavaValue(std::string("pong"));
  });
  // The same method name on a second class shows that handlers are kept per class and do not
  // replace each other.
  java.OnStatic("com.b.B", "Echo", [](const platform::JavaArgs&) { return JavaValue(std::string("other")); });
  auto a = java.FindClass("com.a.A");
  ASSERT_TRUE(a);
  EXPECT_EQ(platform::JavaAs<std::string>(java.CallStatic(a, "Echo", {std::int32_t{1}, true}, JavaType::String)),
            "pong");
  EXPECT_EQ(got, "1,true");
  EXPECT_EQ(platform::JavaAs<std::string>(java.CallStatic(java.FindClass("com.b.B"), "Echo", {}, JavaType::String)),
            "other");
}

struct MissCase {
  const char* name;
  JavaType type;
  // The text DescribeJava gives for the default; it tells a long zero, "0L", from an int zero,
  // "0", so the type is checked along with the value.
  const char* answer;  // as described
};

class UnknownMethod : public DesktopJavaTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(UnknownMethod, IsLoggedOnceAndAnswersTheDefault) {
  // The class has to be known, or the lookup would fail first and the missing method would not be
  // what is tested.
  java.AddClass("com.a.A");
  auto a = java.FindClass("com.a.A");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(platform::DescribeJava(java.CallStatic(a, "Missing", {}, GetParam().type)), GetParam().answer);
  EXPECT_EQ(log.Count("no stand-in for com.a.A.Missing"), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, UnknownMethod,
                         ::testing::Values(MissCase{"Bool", JavaType::Bool, "false"},
                                           MissCase{"Int", JavaType::Int, "0"}, MissCase{"Long", JavaType::Long, "0L"},
                                           MissCase{"String", JavaType::String, "null"},
                                           MissCase{"Void", JavaType::Void, "null"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopJavaTest, AnswerOfAnotherTypeGivesTheDefault) {
  java.OnStatic("com.a.A", "IsReady", [](const platform::JavaArgs&) { return JavaValue(std::string("yes")); });
  auto a = java.FindClass("com.a.A");
  // The handler returns a string where a bool is asked for. The caller gets false and not the
  // string, so reading the result as a bool stays possible.
  EXPECT_EQ(java.CallStatic(a, "IsReady", {}, JavaType::Bool), JavaValue(false));
  EXPECT_TRUE(log.Contains("answered a value of another type"));
}

TEST_F(DesktopJavaTest, UnknownClassIsNotFound) {
  EXPECT_FALSE(java.FindClass("com.none.None"));
  EXPECT_FALSE(java.FindClass("com.none.None"));
  EXPECT_EQ(log.Count("no stand-in for the class com.none.None"), 1);
  // An empty class reference, as a failed lookup returns, can be passed on to a call and yields
  // the typed default.
  EXPECT_EQ(java.CallStatic({}, "Anything", {}, JavaType::Int), JavaValue(std::int32_t{0}));
}

TEST_F(DesktopJavaTest, ObjectsAnswerTheirClassesInstanceMethods) {
  int calls = 0;
  java.OnInstance("com.a.Activity", "ping", [&](const platform::JavaArgs&) {
    ++calls;
    return JavaValue{};
  });
  auto obj = java.NewObject("com.a.Activity");
  // Setting the field is all the registration com.a.Player gets here, and it is enough for the
  // lookup below to lead back to the object.
  java.SetStaticField("com.a.Player", "current", obj);
  auto player = java.FindClass("com.a.Player");
  auto current = platform::JavaAs<platform::JavaRef>(java.GetStatic(player, "current", JavaType::Object));
  ASSERT_EQ(current, obj);
  java.Call(current, "ping", {}, JavaType::Void);
  EXPECT_EQ(calls, 1);
  // No object was made under the handle 999, so the call gives the default and the handler's count
  // stays at 1.
  EXPECT_EQ(java.Call(platform::JavaRef{999, "x"}, "ping", {}, JavaType::Bool), JavaValue(false));
  EXPECT_EQ(calls, 1);
}

}  // namespace
