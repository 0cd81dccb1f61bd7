// A fresh runtime with the UI types registered, a 1080 x 1920 screen and one root canvas.
#pragma once

#include <string>

#include "engine/ui/ui.h"
#include "testing/runtime_fixture.h"

namespace engine::ui::testing {

// GoogleTest builds a new fixture for every test, so changes to the canvas never reach the next
// one. Derived fixtures may set another screen size in their own constructor, which runs after
// this one.
class UiTest : public pinata_testing::RuntimeTest {
 protected:
  UiTest() {
    RegisterUiTypes();
    Screen::SetSize(1080, 1920);
    canvasObject = GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    raycaster = canvasObject->AddComponent<GraphicRaycaster>();
  }

  // A child rectangle of `parent` (the canvas when null).
  RectTransform* AddRect(const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                         Vector2 anchoredPosition, Vector2 sizeDelta, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent((parent ? parent : canvasObject)->GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    // The position is where the pivot goes, measured from the anchors; the size is added to the
    // span between them, so {0, 0} with anchors {0, 0} and {1, 1} fills the parent.
    rt->SetAnchoredPosition(anchoredPosition);
    rt->SetSizeDelta(sizeDelta);
    return rt;
  }

  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  GraphicRaycaster* raycaster = nullptr;
};

// Compares the parts with EXPECT, so one wrong edge does not hide the others.
inline void ExpectRectNear(const Rect& actual, const Rect& expected, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace engine::ui::testing
