// Shared by the physics tests: a runtime with one physics step per 60 Hz frame, object
// builders, and a behaviour that writes down every contact message it gets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "testing/runtime_fixture.h"

namespace physics_test {

using namespace engine;

// "receiver<-other:Kind" lines, in the order messages arrived, shared by all recorders.
struct ContactLog {
  std::vector<std::string> lines;
  // Matches whole lines exactly, so a misspelt name gives 0 and would satisfy an expectation of no
  // messages.
  [[nodiscard]] int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : lines) n += l == line ? 1 : 0;
    return n;
  }
};

// Each enter handler writes its line before it calls the hook, so the message is on record even
// when the hook destroys or deactivates objects.
class Recorder : public Behaviour {
  PINATA_TYPE(Recorder)
 public:
  // Not owned. While it is null nothing is written, but the hooks still run.
  ContactLog* log = nullptr;
  // Called on enter, not on exit.
  std::function<void(Collider2D&)> onTrigger;
  std::function<void(const Collision2D&)> onCollision;
  // A copy of the latest enter, kept so tests can look at it after the frames have run; exits
  // don't change it.
  Collision2D lastCollision;

  void OnTriggerEnter2D(Collider2D& other) override {
    Note("TriggerEnter", other);
    if (onTrigger) onTrigger(other);
  }
  void OnTriggerExit2D(Collider2D& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    lastCollision = c;
    Note("CollisionEnter", *c.Collider);
    if (onCollision) onCollision(c);
  }

 private:
  void Note(const char* kind, Collider2D& other) {
    if (log) log->lines.push_back(GetGameObject()->Name() + "<-" + other.GetGameObject()->Name() + ":" + kind);
  }
};

class PhysicsTest : public pinata_testing::RuntimeTest {
 protected:
  // The fixed step equals the frame length used by Frames, so a count of frames is also a count of
  // physics steps: Frames(120) is two simulated seconds.
  PhysicsTest() {
    RegisterPhysicsTypes();
    Time::SetFixedDeltaTime(1.0f / 60.0f);
  }

  GameObject* Make(const std::string& name, Vector2 position) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition({position.x, position.y, 0.0f});
    return go;
  }
  // A static box (no Rigidbody2D).
  GameObject* Wall(const std::string& name, Vector2 position, Vector2 size, bool trigger = false) {
    // Sizes are full extents around the centre: a wall at y 0 with height 1 has its top at 0.5,
    // where a default ball rests at 0.75.
    GameObject* go = Make(name, position);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }
  GameObject* Ball(const std::string& name, Vector2 position, float radius = 0.25f,
                   RigidbodyType2D type = RigidbodyType2D::Dynamic, bool trigger = false) {
    GameObject* go = Make(name, position);
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetBodyType(type);
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    c->SetIsTrigger(trigger);
    return go;
  }
  // Returns the recorder so that the caller can set hooks or read lastCollision.
  Recorder* Record(GameObject* go) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &contacts;
    return r;
  }
  Vector2 Pos(GameObject* go) {
    Vector3 p = go->GetTransform()->Position();
    return {p.x, p.y};
  }
  void Frames(int n) { StepFrames(n, 1.0f / 60.0f); }

  // GoogleTest makes a new fixture object for each test, so the log starts empty.
  ContactLog contacts;
};

}  // namespace physics_test
