#include "desktop/stand_in_ui.h"

#include "engine/ui/ui.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/localized_text.h"

namespace desktop {

namespace ui = engine::ui;

engine::GameObject* StandInCanvas(const char* name, int sortingOrder) {
  engine::GameObject* root = engine::GameObject::Create(name);
  root->MarkDontDestroyOnLoad();
  root->AddComponent<ui::Canvas>()->SetSortingOrder(sortingOrder);
  return root;
}

engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vector2 anchorMin,
                          engine::Vector2 anchorMax, engine::Vector2 size, engine::Vector2 position) {
  auto owned = engine::GameObject::CreateDetached(name);
  auto* rt = owned->AddComponent<ui::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  // The rectangle is fully set up while detached, then the parent takes ownership; the pointer
  // returned does not own the child.
  return parent->AddChild(std::move(owned));
}

ui::Text* Label(engine::GameObject* go, const std::string& text, int size, engine::Color color) {
  auto* t = go->AddComponent<ui::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetRaycastTarget(false);
  t->SetBestFit(true);
  return t;
}

ui::Text* Caption(engine::GameObject* go, const char* key, int size, engine::Color color) {
  // The text starts empty because the LocalizedText added next to it supplies the phrase for the
  // key.
  ui::Text* t = Label(go, "", size, color);
  go->AddComponent<foundation::LocalizedText>()->SetKey(key);
  return t;
}

const std::string& Word(const char* key) { return foundation::Lang::Instance().getWord(key); }

ui::Image* Panel(engine::GameObject* go, engine::Color color) {
  auto* i = go->AddComponent<ui::Image>();
  i->SetColor(color);
  return i;
}

}  // namespace desktop
