#include "engine/render/picture_prefetch.h"

#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "render_fixture.h"

namespace render_testing {
namespace {

using engine::PicturePrefetch;

class PicturePrefetchTest : public RenderTest {
 protected:
  PicturePrefetchTest() {
    WriteAsset("sprites/quad.svg", kQuadSvg);
    WriteAsset("sprites/other.svg", kQuadSvg);
    // A template naming one picture directly and one through a sprite asset, twice over.
    WriteAsset("sprites/other.json", R"({"type": "Sprite", "image": "sprites/other.svg", "pivot": [0.5, 0]})");
    WriteAsset("prefabs/thing.json", R"({"type": "Prefab", "root": {"name": "Thing", "children": [
      {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprites/quad.svg"}]},
      {"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "sprites/other.json"}]},
      {"name": "C", "components": [{"type": "SpriteRenderer", "sprite": "sprites/quad.svg"}]}]}})");
  }
};

TEST_F(PicturePrefetchTest, PicturesOfATemplateAreDecodedAheadAndHandedToTheLoaderOnce) {
  auto& prefetch = PicturePrefetch::Get();
  prefetch.Request("prefabs/thing.json");
  prefetch.WaitIdle();
  EXPECT_EQ(prefetch.ReadyCount(), 2);  // each picture once

  auto quad = engine::AssetDatabase::Load<engine::Sprite>("sprites/quad.svg");
  ASSERT_TRUE(quad && quad->GetTexture());
  EXPECT_EQ(prefetch.ReadyCount(), 1);  // taken, not decoded again
  const engine::Image& px = quad->GetTexture()->Pixels();
  EXPECT_TRUE(Near(px.At(10, 10), kRed));
  EXPECT_TRUE(Near(px.At(90, 10), kBlue));
  EXPECT_TRUE(Near(px.At(50, 90), kGreen));

  auto other = engine::AssetDatabase::Load<engine::Sprite>("sprites/other.json");
  ASSERT_TRUE(other);
  EXPECT_EQ(prefetch.ReadyCount(), 0);
  EXPECT_FLOAT_EQ(other->Pivot().y, 0.0f);

  prefetch.Request("prefabs/thing.json");  // everything is loaded now: nothing to do
  prefetch.WaitIdle();
  EXPECT_EQ(prefetch.ReadyCount(), 0);
}

TEST_F(PicturePrefetchTest, MissingOrBrokenFilesPrefetchNothingAndLoadAsBefore) {
  WriteAsset("prefabs/broken.json", "{ not json");
  WriteAsset("sprites/bad.svg", "this is not a picture");
  WriteAsset("prefabs/bad.json", R"({"type": "Prefab", "a": "sprites/bad.svg", "b": "sprites/none.svg"})");
  auto& prefetch = PicturePrefetch::Get();
  prefetch.Request("prefabs/broken.json");
  prefetch.Request("prefabs/none.json");
  prefetch.Request("prefabs/bad.json");
  prefetch.WaitIdle();
  EXPECT_EQ(engine::AssetDatabase::Load<engine::Sprite>("sprites/bad.svg"), nullptr);  // logged, null
  EXPECT_EQ(prefetch.ReadyCount(), 0);
}

// Leaving a level drops what only the asset cache still holds, and nothing in use.
TEST_F(PicturePrefetchTest, ReleasingATemplateDropsWhatNothingElseHolds) {
  auto other = engine::AssetDatabase::Load<engine::Sprite>("sprites/other.json");
  auto quad = engine::AssetDatabase::Load<engine::Sprite>("sprites/quad.svg");
  ASSERT_TRUE(other && quad);
  EXPECT_EQ(engine::AssetDatabase::ReleaseUnused("sprites/other.json"), 0);  // still held
  other.reset();
  EXPECT_EQ(engine::AssetDatabase::ReleaseUnused("sprites/other.json"), 2);  // the sprite and its picture
  EXPECT_FALSE(engine::AssetDatabase::IsLoaded("sprites/other.svg"));
  EXPECT_EQ(engine::AssetDatabase::ReleaseUnused("sprites/quad.svg"), 0);
  EXPECT_TRUE(engine::AssetDatabase::IsLoaded("sprites/quad.svg"));
  EXPECT_TRUE(engine::AssetDatabase::Load<engine::Sprite>("sprites/other.json"));  // loads again
}

// What a template named when it loaded goes with it, whatever its file says by then (it is
// not read again).
TEST_F(PicturePrefetchTest, ReleasingATemplateDropsWhatItNamedWhenItLoaded) {
  ASSERT_TRUE(engine::AssetDatabase::Load<engine::Sprite>("sprites/other.json"));
  WriteAsset("sprites/other.json", "not a template any more");
  EXPECT_EQ(engine::AssetDatabase::ReleaseUnused("sprites/other.json"), 2);  // the sprite and its picture
  EXPECT_FALSE(engine::AssetDatabase::IsLoaded("sprites/other.svg"));
}

// A level played again after its pictures left the cache (levels cycle) is prefetched
// again: a template read by an earlier request is read anew.
TEST_F(PicturePrefetchTest, ATemplateReleasedAfterAnEarlierRequestIsPrefetchedAgain) {
  auto& prefetch = PicturePrefetch::Get();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    prefetch.Request("prefabs/thing.json");
    prefetch.WaitIdle();
    EXPECT_EQ(prefetch.ReadyCount(), 2);
    auto thing = engine::AssetDatabase::Load<engine::Prefab>("prefabs/thing.json");
    ASSERT_TRUE(thing);
    EXPECT_EQ(prefetch.ReadyCount(), 0);  // both pictures taken from the prefetch
    thing.reset();
    EXPECT_EQ(engine::AssetDatabase::ReleaseUnused("prefabs/thing.json"), 4);  // template, sprite, two pictures
    EXPECT_FALSE(engine::AssetDatabase::IsLoaded("sprites/quad.svg"));
  }
}

// A request made as a level changes waits two drawn frames before the worker decodes it,
// so the left level's pictures are let go first; what is loaded before then is decoded on
// the spot, once.
TEST_F(PicturePrefetchTest, DecodingStartsTwoFramesAfterTheRequest) {
  auto& prefetch = PicturePrefetch::Get();
  UseNullRendering(Rt(), 100, 100);
  prefetch.Request("prefabs/thing.json");
  EXPECT_EQ(prefetch.HeldCount(), 2);
  Step();
  EXPECT_EQ(prefetch.HeldCount(), 2);
  auto quad = engine::AssetDatabase::Load<engine::Sprite>("sprites/quad.svg");  // decoded here, not twice
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->GetTexture()->Width(), 100);
  EXPECT_EQ(prefetch.HeldCount(), 1);
  Step();
  EXPECT_EQ(prefetch.HeldCount(), 0);  // given to the worker
  prefetch.WaitIdle();
  EXPECT_EQ(prefetch.ReadyCount(), 1);
  EXPECT_TRUE(engine::AssetDatabase::Load<engine::Sprite>("sprites/other.json"));
  EXPECT_EQ(prefetch.ReadyCount(), 0);
}

}  // namespace
}  // namespace render_testing
