// Layout and draw submission of a screen of 200 UI elements (a list of 66 rows, each a
// sliced panel, a partly filled bar and a Chinese caption, under a background and a
// title) through the render system with the null backend. Texts are rasterised once
// during warm-up; after that a frame should allocate nothing. Counters: heap allocations
// per frame, graphics drawn, backend draw calls.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"

namespace {

using namespace engine;


ui::RectTransform* AddRect(GameObject* parent, const char* name, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform()->SetParent(parent->GetTransform(), false);
  auto* rt = go->AddComponent<ui::RectTransform>();
  rt->SetSizeDelta(size);
  return rt;
}

void BuildScreen() {
  auto panelSprite =
      std::make_shared<Sprite>(Texture::FromImage(Image::Filled(48, 48, Color32{255, 247, 236, 255})), engine::Rect{});
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<ui::Canvas>();
  root->AddComponent<ui::GraphicRaycaster>();
  auto* bg = AddRect(root, "Background", {});
  bg->StretchToParent();
  bg->GetGameObject()->AddComponent<ui::Image>()->SetColor(Color::FromHex("#6c4bd8"));
  auto* title = AddRect(root, "Title", {1000, 120});
  title->SetAnchors({0.5f, 1}, {0.5f, 1});
  title->SetPivot({0.5f, 1});
  auto* titleText = title->GetGameObject()->AddComponent<ui::Text>();
  titleText->SetText("设定");
  titleText->SetFontSize(80);

  auto* list = AddRect(root, "List", {0, 0});
  list->SetAnchors({0, 1}, {1, 1});
  list->SetPivot({0.5f, 1});
  list->SetAnchoredPosition({0, -140});
  auto* group = list->GetGameObject()->AddComponent<ui::VerticalLayoutGroup>();
  group->SetSpacing(8);
  group->SetControlChildSize(true);
  group->SetFitContent(true);
  const char* words[] = {"购买", "力量", "弹药", "速度", "奖励", "金币"};
  for (int i = 0; i < 66; ++i) {
    auto* row = AddRect(list->GetGameObject(), "Row", {1000, 60});
    auto* panel = row->GetGameObject()->AddComponent<ui::Image>();
    panel->SetSprite(panelSprite);
    panel->SetType(ui::ImageType::Sliced);
    panel->SetBorder({12, 12, 12, 12});
    auto* bar = AddRect(row->GetGameObject(), "Bar", {300, 30});
    auto* fill = bar->GetGameObject()->AddComponent<ui::Image>();
    fill->SetColor(Color::FromHex("#ffd23f"));
    fill->SetType(ui::ImageType::Filled);
    fill->SetFillMethod(i % 2 ? ui::FillMethod::Horizontal : ui::FillMethod::Radial360);
    fill->SetFillAmount(static_cast<float>(i % 10) / 10.0f + 0.05f);
    auto* caption = AddRect(row->GetGameObject(), "Caption", {400, 60});
    caption->SetAnchors({0, 0.5f}, {0, 0.5f});
    caption->SetPivot({0, 0.5f});
    auto* text = caption->GetGameObject()->AddComponent<ui::Text>();
    text->SetText(words[i % 6]);
    text->SetFontSize(40);
    text->SetAlignment(ui::TextAnchor::MiddleLeft);
  }
}

void BM_UiScreen200(benchmark::State& state) {
  RuntimeOptions o;
  o.clock = std::make_unique<FakeClock>();
  Runtime rt(std::move(o));
  RegisterUiTypes();
  UseNullRendering(rt, 1080, 1920).SetRecording(false);
  BuildScreen();
  for (int i = 0; i < 5; ++i) RenderSystem::Get().RenderFrame();  // texts rasterised here
  bench::MeasureFrames(state, [&] {
    RenderSystem::Get().RenderFrame();
  });
  state.counters["graphics"] = ui::UiSystem::Get().LastDrawnGraphics();
  state.counters["draw_calls"] = RenderSystem::Get().LastFrameStats().DrawCalls();
}
BENCHMARK(BM_UiScreen200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
