// The render system with the null backend: what gets drawn, in which order, the overlay
// passes, and texture uploads across frames and backends.
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using namespace render_testing;

class RenderSystemTest : public RenderTest {
 protected:
  NullRenderBackend& Null() { return *null; }
  void SetUp() override { null = &UseNullRendering(Rt(), 540, 960); }
  // Textures drawn in the last frame, in order.
  std::vector<const Texture*> DrawnTextures() {
    // Clears, fills and other recorded draws are skipped, so expected lists name sprite textures
    // only.
    std::vector<const Texture*> out;
    for (auto& d : null->Recorded())
      if (d.kind == RecordedDraw::Kind::Texture) out.push_back(d.texture);
    return out;
  }

 private:
  // Not owned here: the render system holds the backend until ReleaseBackend hands it over. After
  // a release, Null() stays usable only while the test keeps the returned pointer.
  NullRenderBackend* null = nullptr;
};

TEST_F(RenderSystemTest, DrawsBySortingLayerThenOrderThenDepthThenCreation) {
  MakeCamera(5.0f);
  // Each sprite gets a texture of its own, so the texture pointers alone tell which one was drawn
  // when.
  auto a = SolidSprite(kRed), b = SolidSprite(kGreen), c = SolidSprite(kBlue), d = SolidSprite(kRed),
       e = SolidSprite(kGreen);
  MakeSprite(a)->SetSortingOrder(1);
  MakeSprite(b);
  MakeSprite(c)->SetSortingLayer(1);
  MakeSprite(d, {0, 0, 5});  // farther away: drawn before b although made later
  MakeSprite(e);             // same place as b, made later: over it
  Step();
  // Listed back to front. Layer outranks order, so c on layer 1 covers a with its order of 1. The
  // other three tie on both: depth puts d first, and creation puts b before e.
  EXPECT_EQ(DrawnTextures(),
            (std::vector<const Texture*>{d->GetTexture().get(), b->GetTexture().get(), e->GetTexture().get(),
                                         a->GetTexture().get(), c->GetTexture().get()}));
}

TEST_F(RenderSystemTest, OnlyEnabledActiveVisibleRenderersAreDrawn) {
  MakeCamera(5.0f);
  auto s = SolidSprite(kRed);
  auto* shown = MakeSprite(s);
  auto* disabled = MakeSprite(s);
  disabled->SetEnabled(false);
  auto* inactive = MakeSprite(s);
  inactive->GetGameObject()->SetActive(false);
  MakeSprite(s, {50, 0, 0});  // far off-screen: culled
  auto* destroyed = MakeSprite(s);
  Destroy(destroyed->GetGameObject());
  MakeSprite(nullptr);  // no sprite: nothing to draw
  Step();               // the destroyed one still draws this frame
  Step();
  EXPECT_EQ(Null().Stats().textures, 1);
  // The count covers renderers that are enabled and active, whether or not they draw: the shown
  // one, the one off-screen and the one without a sprite. Only the first of them produced a
  // texture draw.
  EXPECT_EQ(RenderSystem::Get().RendererCount(), 3);

  disabled->SetEnabled(true);
  inactive->GetGameObject()->SetActive(true);
  shown->GetGameObject()->SetActive(false);
  Step();
  // The two brought back are drawn and the one just switched off is not.
  EXPECT_EQ(Null().Stats().textures, 2);
  // Stats cover the last frame alone: three frames have run, yet there is one clear and one
  // present.
  EXPECT_EQ(Null().Stats().clears, 1);
  EXPECT_EQ(Null().Stats().presents, 1);
}

TEST_F(RenderSystemTest, NoBackendDrawsNothingAndNoCameraStillRunsOverlays) {
  int overlayRuns = 0;
  RenderSystem::Get().AddOverlayPass(0, [&](RenderBackend&) { ++overlayRuns; });
  MakeSprite(SolidSprite(kRed));
  Step();  // no camera: background cleared black, no world, overlay runs
  EXPECT_EQ(Null().Stats().textures, 0);
  // The clear is the first thing recorded in a frame.
  EXPECT_EQ(Null().Recorded().front().colour, Color::Black());
  EXPECT_EQ(overlayRuns, 1);

  // Holding the released backend keeps it alive, so its present count can still be read below.
  auto kept = RenderSystem::Get().ReleaseBackend();
  Step();
  EXPECT_FALSE(RenderSystem::Get().RenderFrame());
  EXPECT_EQ(overlayRuns, 1);
  // Presents() adds up over frames, and only the step before the release counted. Without a
  // backend the overlay pass did not run either.
  EXPECT_EQ(Null().Presents(), 1);
}

// The headless game's backend: nothing reads it, so no world is drawn; overlay passes (the
// UI's layout, a debug overlay's state) still run, and frames are still presented.
TEST_F(RenderSystemTest, ABackendNobodyReadsGetsNoWorldButOverlaysRunAndDrawingResumesWhenWanted) {
  MakeCamera(5.0f);
  auto s = SolidSprite(kRed);
  MakeSprite(s);
  int overlayRuns = 0;
  RenderSystem::Get().AddOverlayPass(0, [&](RenderBackend&) { ++overlayRuns; });
  Null().SetDrawsWanted(false);
  Step();
  Step();
  EXPECT_TRUE(Null().Recorded().empty());
  EXPECT_EQ(RenderSystem::Get().LastFrameStats().DrawCalls(), 0);
  EXPECT_EQ(RenderSystem::Get().LastDrawnRenderers(), 0);
  EXPECT_EQ(Null().LiveTextures(), 0);  // nothing uploaded either
  EXPECT_EQ(overlayRuns, 2);
  // Both frames were presented although nothing was recorded in them.
  EXPECT_EQ(Null().Presents(), 2);

  Null().SetDrawsWanted(true);
  Step();
  // The renderer needs no change to come back: the next frame draws the sprite that was left out
  // before.
  EXPECT_EQ(DrawnTextures(), (std::vector<const Texture*>{s->GetTexture().get()}));
  EXPECT_EQ(RenderSystem::Get().LastDrawnRenderers(), 1);
  EXPECT_EQ(overlayRuns, 3);
}

TEST_F(RenderSystemTest, OverlayPassesRunByPriorityAndCanBeRemovedWhileRunning) {
  auto& rs = RenderSystem::Get();
  std::vector<std::string> ran;
  int late = 0;
  rs.AddOverlayPass(1000, [&](RenderBackend&) { ran.push_back("debug"); });
  rs.AddOverlayPass(100, [&](RenderBackend&) { ran.push_back("ui"); });
  int self = 0;
  // The pass captures self by reference and reads it only when it runs. By then the id returned
  // here has been stored, which is why the variable is declared beforehand.
  self = rs.AddOverlayPass(100, [&](RenderBackend&) {
    ran.push_back("ui2");
    rs.RemoveOverlayPass(self);
    // This pass has priority 100 and runs before the one at 500, so that one is removed in the
    // very frame it was due and never runs.
    rs.RemoveOverlayPass(late);
  });
  late = rs.AddOverlayPass(500, [&](RenderBackend&) { ran.push_back("removed"); });
  Step();
  Step();
  // The first frame gives ui, ui2, debug and the second ui, debug. The two passes of equal
  // priority run in the order they were added, and removing one in mid-run does not make the loop
  // skip debug.
  EXPECT_EQ(ran, (std::vector<std::string>{"ui", "ui2", "debug", "ui", "debug"}));
}

TEST_F(RenderSystemTest, TexturesUploadOnceAndAgainWhenChangedOrOnANewBackend) {
  MakeCamera(5.0f);
  auto s = SolidSprite(kRed);
  MakeSprite(s);
  MakeSprite(s);
  Step();
  // Two renderers share the texture, and it is uploaded once for both.
  EXPECT_EQ(RenderSystem::Get().LastFrameStats().uploads, 1);
  Step();
  EXPECT_EQ(RenderSystem::Get().LastFrameStats().uploads, 0);
  s->GetTexture()->SetPixels(Image::Filled(2, 2, kBlue));
  Step();
  EXPECT_EQ(RenderSystem::Get().LastFrameStats().uploads, 1);
  // The new pixels replaced the earlier native copy; a second one beside it would make this 2.
  EXPECT_EQ(Null().LiveTextures(), 1);

  // The old backend is kept so that its texture count can be read after the texture has moved to
  // the second one.
  auto old = RenderSystem::Get().ReleaseBackend();
  auto& second = UseNullRendering(Rt(), 100, 100);
  Step();
  EXPECT_EQ(second.Stats().uploads, 1);
  EXPECT_EQ(second.LiveTextures(), 1);
  EXPECT_EQ(static_cast<NullRenderBackend&>(*old).LiveTextures(), 0);  // released when it moved
}

TEST_F(RenderSystemTest, ADestroyedTextureFreesItsNativeCopy) {
  MakeCamera(5.0f);
  auto* r = MakeSprite(SolidSprite(kRed));
  Step();
  EXPECT_EQ(Null().LiveTextures(), 1);
  // The test holds no pointer to the sprite, so this drops the last one. The native copy must go
  // at once, with no further step.
  r->SetSprite(nullptr);
  EXPECT_EQ(Null().LiveTextures(), 0);
}

TEST_F(RenderSystemTest, ClipRectanglesNestByIntersection) {
  auto& b = Null();
  b.PushClipRect({0, 0, 100, 100});
  // This rectangle reaches from 50 to 150 and the outer one from 0 to 100, so what they share
  // starts at 50 and is 50 wide and high.
  b.PushClipRect({50, 50, 100, 100});
  // The fill lies wholly outside the current clip, yet the null backend still records it together
  // with that clip.
  b.FillRect({0, 0, 10, 10}, kRed.ToColor());
  b.PopClipRect();
  b.FillRect({0, 0, 10, 10}, kRed.ToColor());
  b.PopClipRect();
  b.FillRect({0, 0, 10, 10}, kRed.ToColor());
  ASSERT_EQ(b.RecordedClips().size(), 3u);
  EXPECT_EQ(b.RecordedClips()[0], (Rect{50, 50, 50, 50}));
  EXPECT_EQ(b.RecordedClips()[1], (Rect{0, 0, 100, 100}));
  // With both rectangles popped, the draw carries no clip at all, which differs from an empty one.
  EXPECT_FALSE(b.RecordedClips()[2].has_value());
}

TEST_F(RenderSystemTest, OffscreenClipAndThickLineLandOnTheirPixels) {
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 100, 100));
  auto& b = *RenderSystem::Get().Backend();
  b.Clear(Color::Black());
  // Lets through pixels 10 to 30 on both axes: (20, 20) takes the red fill and (40, 20) keeps the
  // black of the clear.
  b.PushClipRect({10, 10, 20, 20});
  b.FillRect({0, 0, 100, 100}, kRed.ToColor());
  b.PopClipRect();
  // 6 px thick around y = 70, so it covers about 67 to 73: row 68 is blue and row 75 is not.
  b.DrawLine({0, 70}, {100, 70}, kBlue.ToColor(), 6.0f);
  auto img = b.ReadPixels();
  ASSERT_TRUE(img);
  EXPECT_TRUE(Near(img->At(20, 20), kRed));
  EXPECT_TRUE(Near(img->At(40, 20), Color32{0, 0, 0, 255}));
  EXPECT_TRUE(Near(img->At(50, 68), kBlue));
  EXPECT_TRUE(Near(img->At(50, 75), Color32{0, 0, 0, 255}));
}

TEST_F(RenderSystemTest, LineRendererDrawsInWorldOrLocalSpace) {
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 200, 200));
  MakeCamera(1.0f);  // 100 px per unit
  auto* go = GameObject::Create("Rope");
  go->GetTransform()->SetPosition({0, 0.5f, 0});
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
  // 0.1 units is 10 px here, five on either side of the line, so the sampled rows 50 and 100
  // cannot both be covered.
  line->StartWidth = line->EndWidth = 0.1f;
  line->StartColor = line->EndColor = kGreen.ToColor();
  Step();
  auto img = RenderSystem::Get().Backend()->ReadPixels();
  EXPECT_TRUE(Near(img->At(100, 100), kGreen));  // world space: the object's position is ignored
  EXPECT_TRUE(Near(img->At(100, 50), Color32{0, 0, 0, 255}));
  // The points now count from the object, 0.5 units up. That is 50 px, so the line moves from row
  // 100 to row 50.
  line->SetUseWorldSpace(false);
  Step();
  img = RenderSystem::Get().Backend()->ReadPixels();
  EXPECT_TRUE(Near(img->At(100, 50), kGreen));
  EXPECT_TRUE(Near(img->At(100, 100), Color32{0, 0, 0, 255}));
}

}  // namespace
