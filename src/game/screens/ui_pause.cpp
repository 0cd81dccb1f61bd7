/*
 * Builds a hidden card once in Awake and afterwards only switches it on and off. Focus events,
 * Escape and the card's buttons all end in Pause or Resume, which the paused flag makes harmless
 * to repeat. Pause records the time scale before stopping it and Resume puts it back, so the two
 * must stay paired, even when the component is destroyed while paused.
 */
#include "game/screens/ui_pause.h"

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/assets.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "foundation/localisation/localized_text.h"
#include "game/progress/player.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;

// The object is fully laid out while detached and only then handed to the parent, which owns it
// from there; the returned pointer is for adding components.
engine::GameObject* Child(engine::GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                          Vector2 size, Vector2 position = {}) {
  auto owned = engine::GameObject::CreateDetached(name);
  auto* rt = owned->AddComponent<ui::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return parent->AddChild(std::move(owned));
}

void Caption(engine::GameObject* go, const char* key, int size, Color color) {
  auto* t = go->AddComponent<ui::Text>();
  t->SetFontSize(size);
  t->SetBold(true);
  t->SetColor(color);
  // The text takes no presses, so one that lands on the caption reaches the button under it.
  t->SetRaycastTarget(false);
  t->SetBestFit(true);
  t->SetHorizontalOverflow(ui::HorizontalWrapMode::Overflow);
  go->AddComponent<foundation::LocalizedText>()->SetKey(key);
}

// A rounded, outlined panel from the popups' sliced sprites; a flat colour when it is missing.
void Panel(engine::GameObject* go, const char* sprite, Color fallback) {
  auto* image = go->AddComponent<ui::Image>();
  auto picture = engine::AssetDatabase::Load<engine::Sprite>(sprite);
  if (!picture) {
    image->SetColor(fallback);
    // The sprite, slicing and border are skipped, leaving a plain rectangle in the fallback
    // colour.
    return;
  }
  image->SetSprite(std::move(picture));
  image->SetType(ui::ImageType::Sliced);
  image->SetBorder({36, 36, 36, 36});
}

}  // namespace

void UIPause::Awake() {
  Build();
  // The subscription holds a Ref instead of a bare pointer, so a focus event finding the component
  // gone does nothing.
  engine::Ref<UIPause> self(this);
  focusToken = engine::Runtime::Current().OnApplicationFocus.Subscribe([self](bool focused) {
    UIPause* p = self.Get();
    if (!p) return;
    if (focused)
      p->Resume();
    else
      p->Pause();
  });
}

void UIPause::OnDestroy() {
  if (focusToken) engine::Runtime::Current().OnApplicationFocus.Unsubscribe(focusToken);
  focusToken = 0;
  // Without this the game would stay at time scale 0 and silent, with no card left to resume it.
  if (paused) Resume();
  if (engine::GameObject* c = card.Get()) engine::Destroy(c);
}

void UIPause::Build() {
  engine::GameObject* root = engine::GameObject::Create("PauseCard");
  // The card outlives scene changes, which is why OnDestroy has to destroy it explicitly.
  root->MarkDontDestroyOnLoad();
  root->AddComponent<ui::Canvas>()->SetSortingOrder(SORTING_ORDER);
  root->AddComponent<ui::GraphicRaycaster>();
  // The dimmed backdrop takes every press: a tap anywhere resumes, and fires nothing.
  engine::GameObject* backdrop = Child(root, "Backdrop", {0, 0}, {1, 1}, {0, 0});
  backdrop->AddComponent<ui::Image>()->SetColor(Color::FromHex("#2b1b3dcc"));
  backdrop->AddComponent<ui::Button>()->OnClick().Subscribe(this, &UIPause::Resume);

  engine::GameObject* panel = Child(root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 520});
  Panel(panel, "sprites/ui/panel.svg", Color::FromHex("#fff7ec"));
  Caption(Child(panel, "Title", {0, 1}, {1, 1}, {-80, 160}, {0, -130}), "PAUSED", 96, Color::FromHex("#2b1b3d"));
  engine::GameObject* button = Child(panel, "Resume", {0.5f, 0}, {0.5f, 0}, {520, 170}, {0, 150});
  Panel(button, "sprites/ui/button_yellow.svg", Color::FromHex("#ffd23f"));
  resumeButton = button->AddComponent<ui::Button>();
  resumeButton->OnClick().Subscribe(this, &UIPause::Resume);
  Caption(Child(button, "Label", {0, 0}, {1, 1}, {-40, 0}), "RESUME", 80, Color::FromHex("#2b1b3d"));
  root->SetActive(false);
  card.Reset(root);
}

void UIPause::Pause() {
  // A second Pause, such as focus lost after Escape, would otherwise save the 0 set below as the
  // scale to return to.
  if (paused) return;
  paused = true;
  savedTimeScale = engine::Time::TimeScale();
  engine::Time::SetTimeScale(0.0f);
  engine::AudioListener::SetPause(true);
  engine::Application::SetPaused(true);
  if (engine::GameObject* c = card.Get()) c->SetActive(true);
}

void UIPause::Resume() {
  if (!paused) return;
  paused = false;
  engine::Time::SetTimeScale(savedTimeScale);
  // The sound follows the setting as it is now, not its state before the pause: with sound
  // switched off the listener stays paused.
  engine::AudioListener::SetPause(!Settings::IsSoundEnable());
  engine::Application::SetPaused(false);
  if (engine::GameObject* c = card.Get()) c->SetActive(false);
}

void UIPause::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (paused)
    Resume();
  else
    Pause();
}

}  // namespace game
