// A runtime with the UI and screen framework types, a 1080 x 1920 screen and a root canvas.
#pragma once

#include <string>

#include "engine/ui/ui.h"
#include "game/screens/framework/framework.h"
#include "game/screens/register.h"
#include "testing/runtime_fixture.h"

namespace game::testing {

class FrameworkTest : public pinata_testing::RuntimeTest {
 protected:
  // Derived fixtures build their objects in their own constructors, which run after this one, so
  // the types, the screen size and canvasObject are ready when they call AddRect.
  FrameworkTest() {
    engine::RegisterUiTypes();
    RegisterScreenTypes();
    engine::Screen::SetSize(1080, 1920);
    canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::ui::Canvas>();
  }

  // A null parent puts the object under the root canvas. The caller gets the rect and reaches the
  // object through GetGameObject, to add more components.
  engine::ui::RectTransform* AddRect(const std::string& name, engine::GameObject* parent, engine::Vector2 position = {},
                                     engine::Vector2 size = {100, 100}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetParent((parent ? parent : canvasObject)->GetTransform(), false);
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }

  engine::GameObject* canvasObject = nullptr;
};

}  // namespace game::testing
