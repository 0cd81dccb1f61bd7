/*
 * Checks the order in which an event calls its handlers and what happens when handlers are added
 * or removed, including from inside a running Raise. Handlers append to a log or a list of calls,
 * and the tests compare the whole sequence. A dispatch works on the handlers present when it
 * began, so changes made by a handler show only in the next Raise.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Event;

// The log is borrowed and must outlive the listener.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnValue(int v) { log->push_back(name + std::to_string(v)); }
};

TEST(Event, HandlersRunInSubscriptionOrder) {
  std::vector<std::string> log;
  Event<int> e;
  Listener a{&log, "a"}, b{&log, "b"};
  e.Subscribe(&a, &Listener::OnValue);
  e.Subscribe([&](int v) { log.push_back("f" + std::to_string(v)); });
  e.Subscribe(&b, &Listener::OnValue);
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "f1", "b1"}));
}

TEST(Event, HandlerAddedDuringDispatchWaitsForTheNextRaise) {
  std::vector<int> calls;
  Event<> e;
  // Without this flag the first handler would add one more handler on every Raise.
  bool added = false;
  e.Subscribe([&] {
    calls.push_back(1);
    if (!added) {
      added = true;
      e.Subscribe([&] { calls.push_back(2); });
    }
  });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1}));
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));
}

TEST(Event, HandlerRemovedDuringDispatchStillRunsInThatDispatch) {
  std::vector<int> calls;
  Event<> e;
  // Captured by reference, because the second handler's id is known only after the first handler
  // has been subscribed.
  std::uint64_t second = 0;
  e.Subscribe([&] {
    calls.push_back(1);
    e.Unsubscribe(second);
  });
  second = e.Subscribe([&] { calls.push_back(2); });
  e.Raise();
  e.Raise();
  // The first Raise gives 1 and 2, the second only 1. That second Raise also unsubscribes an id
  // that is already gone, which must do no harm.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

TEST(Event, RemovalByIdentityTakesOneOccurrence) {
  std::vector<std::string> log;
  Event<int> e;
  Listener a{&log, "a"}, b{&log, "b"};
  e.Subscribe(&a, &Listener::OnValue);
  e.Subscribe(&b, &Listener::OnValue);
  e.Subscribe(&a, &Listener::OnValue);
  EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnValue));
  e.Raise(7);
  // The latest occurrence went; the first stays ahead of b.
  EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));
  EXPECT_TRUE(e.Unsubscribe(&a, &Listener::OnValue));
  EXPECT_FALSE(e.Unsubscribe(&a, &Listener::OnValue));
  // Has the same name and log as the first listener but another address, so it must not match.
  Listener other{&log, "a"};
  EXPECT_FALSE(e.Unsubscribe(&other, &Listener::OnValue)) << "same method, other receiver";
}

TEST(Event, RaisingAnEmptyEventIsFine) {
  Event<int, float> e;
  e.Raise(1, 2.0f);
  EXPECT_EQ(e.Count(), 0u);
}

}  // namespace
