/*
 * Checks the callback objects that Java invokes: which thread they run on, how long they wait and
 * how arguments reach the wrapped function. A negative delay runs the function inside the call,
 * while zero or more hands it to the main thread, where frames must be stepped before it runs.
 * Calls by name go through Invoke, which matches the argument kinds to a form of the interface
 * before the callback's own form is compared. The form cases share one recorder template that
 * writes the received arguments as text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/core/time.h"
#include "foundation/scheduler.h"
#include "platform/gk_android_callback.h"
#include "testing/runtime_fixture.h"

namespace {

using platform::AndroidJavaProxyCallback;
using platform::GkAndroidJavaCallback;
using platform::JavaArgs;

class GkCallbackTest : public pinata_testing::RuntimeTest {};

// Calls from a thread of Java's own, as the library's Java half does.
void FromJavaThread(const std::function<void()>& fn) {
  std::thread t(fn);
  // The join ends the thread before the caller goes on, so tests can read what the callback wrote
  // without a lock.
  t.join();
}

TEST_F(GkCallbackTest, NegativeDelayRunsAtOnceOnTheDeliveringThread) {
  std::thread::id ranOn;
  std::string got;
  auto cb = GkAndroidJavaCallback::ProxyCallback(
      [&](const std::string& s) {
        ranOn = std::this_thread::get_id();
        got = s;
      },
      -1.0f);
  std::thread::id javaThread;
  FromJavaThread([&] {
    javaThread = std::this_thread::get_id();
    cb->OnCallback(std::string("done"));
  });
  EXPECT_EQ(got, "done");
  EXPECT_EQ(ranOn, javaThread);
}

TEST_F(GkCallbackTest, DelayedCallbackWaitsOnUnscaledTimeWhilePaused) {
  // With a time scale of 0 scaled time stands still, so a wait measured on it would never end.
  engine::Time::SetTimeScale(0.0f);
  int runs = 0;
  double ranAt = -1.0;
  std::thread::id ranOn;
  auto cb = GkAndroidJavaCallback::ProxyCallback(
      [&](const std::string&, bool ok) {
        ++runs;
        ranAt = engine::Time::UnscaledTime();
        ranOn = std::this_thread::get_id();
        EXPECT_TRUE(ok);
      },
      0.05f);
  Step(0.01f);
  double calledAt = engine::Time::UnscaledTime();
  FromJavaThread([&] { cb->OnCallback(std::string("video"), true); });
  EXPECT_EQ(runs, 0);  // never on Java's thread
  // The cap of 20 frames of 10 ms, 0.2 s in all, ends the loop if the callback never comes.
  for (int i = 0; i < 20 && runs == 0; ++i) Step(0.01f);
  ASSERT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // The small tolerance covers rounding, as 0.05f and the summed frame times are not exact.
  EXPECT_GE(ranAt - calledAt, 0.05 - 1e-6);
  EXPECT_LE(ranAt - calledAt, 0.05 + 0.03);  // within a few 10 ms frames
  // A further 0.1 s, twice the delay, would show a callback that repeats.
  StepFrames(10, 0.01f);
  EXPECT_EQ(runs, 1);
  // The delayed call is owned by the one shared dummy object.
  auto* dummy = AndroidJavaProxyCallback::DummyObject();
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->Name(), "AndroidCallbacksDummy");
  GkAndroidJavaCallback::ProxyCallback([](bool) {}, 0.0f);
  EXPECT_EQ(AndroidJavaProxyCallback::DummyObject(), dummy);
}

TEST_F(GkCallbackTest, ZeroDelayRunsInTheFrameAfterTheHandOff) {
  int runs = 0;
  auto cb = GkAndroidJavaCallback::ProxyCallback([&](std::int32_t v) { runs += v; }, 0.0f);
  FromJavaThread([&] { cb->OnCallback(std::int32_t{1}); });
  Step();  // hand-off drained, task queued
  EXPECT_EQ(runs, 0);
  Step();  // task joins and fires
  EXPECT_EQ(runs, 1);
}

TEST_F(GkCallbackTest, NamedFunctionObjectIsWrappedAsItsForm) {
  int got = 0;
  // The result is -1 if the bool arrives false, so the 5 below proves both arguments.
  std::function<void(std::int32_t, bool)> fn = [&](std::int32_t v, bool ok) { got = ok ? v : -1; };
  auto cb = GkAndroidJavaCallback::ProxyCallback(fn, -1.0f);
  EXPECT_EQ(cb->Callback().Form(), "(int, bool)");
  cb->OnCallback(std::int32_t{5}, true);
  EXPECT_EQ(got, 5);
}

TEST_F(GkCallbackTest, CallbackObjectWithoutCallbackIgnoresEveryCall) {
  auto cb = GkAndroidJavaCallback::ProxyCallback(std::function<void(std::string)>{}, 0.0f);
  FromJavaThread([&] {
    cb->OnCallback(std::string("x"));
    // The call still counts as handled, because the form belongs to the interface even though
    // there is no function to run.
    EXPECT_TRUE(cb->Invoke("OnCallback", {std::string("x")}));
  });
  StepFrames(3);
  EXPECT_FALSE(cb->Callback().HasCallback());
  EXPECT_EQ(foundation::Scheduler::InstanceIfExist(), nullptr);  // nothing was ever scheduled
}

// Java's call by name, for every one of the twelve forms.
struct FormCase {
  const char* name;
  // The string passed in is captured by reference, so it has to outlive the callback that is
  // returned.
  std::function<platform::GkCallbackPtr(std::string&)> make;  // callback writes what it got
  JavaArgs args;
  const char* expected;
};

// The quotes make an empty text visible as '' and tell the text '7' from the number 7.
std::string ToText(const std::string& s) { return "'" + s + "'"; }
std::string ToText(bool b) { return b ? "true" : "false"; }
std::string ToText(std::int32_t i) { return std::to_string(i); }

template <class... A>
std::function<platform::GkCallbackPtr(std::string&)> Recorder() {
  return [](std::string& out) {
    return GkAndroidJavaCallback::ProxyCallback(std::function<void(A...)>([&out](A... a) {
                                                  // Clearing first means the result shows the last
                                                  // call alone. The fold then appends the arguments
                                                  // from left to right, so "a" and 7 become 'a';7; in
                                                  // the output.
                                                  out.clear();
                                                  ((out += ToText(a) + ";"), ...);
                                                  // Without arguments the fold adds nothing, so a
                                                  // fixed word tells a call from no call.
                                                  if constexpr (sizeof...(A) == 0) out = "called";
                                                }),
                                                -1.0f);
  };
}

using S = std::string;
using I = std::int32_t;

class CallbackForms : public GkCallbackTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(CallbackForms, ArgumentsArriveInOrder) {
  std::string got;
  auto cb = GetParam().make(got);
  EXPECT_TRUE(cb->Invoke("OnCallback", GetParam().args));
  EXPECT_EQ(got, GetParam().expected);
}

// There are thirteen cases for the twelve forms, since NullText uses the text form again: a Java
// null arrives as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Twelve, CallbackForms,
    ::testing::Values(FormCase{"None", Recorder<>(), {}, "called"},
                      FormCase{"Text", Recorder<S>(), {S("a")}, "'a';"},
                      FormCase{"NullText", Recorder<S>(), {std::monostate{}}, "'';"},
                      FormCase{"TextBool", Recorder<S, bool>(), {S("a"), true}, "'a';true;"},
                      FormCase{"TextInt", Recorder<S, I>(), {S("a"), I{7}}, "'a';7;"},
                      FormCase{"TextText", Recorder<S, S>(), {S("a"), S("b")}, "'a';'b';"},
                      FormCase{"TextTextBoolBool", Recorder<S, S, bool, bool>(), {S("a"), S("b"), true, false},
                               "'a';'b';true;false;"},
                      FormCase{"Bool", Recorder<bool>(), {false}, "false;"},
                      FormCase{"Int", Recorder<I>(), {I{-3}}, "-3;"},
                      FormCase{"TextTextTextInt", Recorder<S, S, S, I>(), {S("a"), S("b"), S("c"), I{1}},
                               "'a';'b';'c';1;"},
                      FormCase{"TextTextInt", Recorder<S, S, I>(), {S("a"), S("b"), I{2}}, "'a';'b';2;"},
                      FormCase{"TextTextIntInt", Recorder<S, S, I, I>(), {S("a"), S("b"), I{2}, I{3}},
                               "'a';'b';2;3;"},
                      FormCase{"IntBool", Recorder<I, bool>(), {I{4}, true}, "4;true;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GkCallbackTest, CallOfAnotherFormIsLoggedAndIgnored) {
  std::string got;
  auto cb = Recorder<S, bool>()(got);
  // The result true means only that the interface has such a form; the callback itself is not run,
  // as its own form differs.
  EXPECT_TRUE(cb->Invoke("OnCallback", {I{1}}));  // a form of the interface, not of this callback
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(log.Contains("form (text, bool) was called with (int)"));
  // Kinds are matched exactly: a 64-bit 1 is not converted to the 32-bit form, so the call is
  // refused.
  EXPECT_FALSE(cb->Invoke("OnCallback", {std::int64_t{1}}));  // no such form at all
  EXPECT_FALSE(cb->Invoke("onSomething", {}));
}

}  // namespace
