/*
 * Checks the asset layer from names to pixels: ids derived from the application id, asset links
 * and GUID lookup, then texture loading, caching and downloading. TextureManager answers a missing
 * file with a placeholder, while TextureHelper and failed downloads through TextureCache give
 * null. Downloads finish in later frames, so those tests step the runtime until their callbacks
 * have run. They use a shared local HTTPS server and set the web options of the texture provider
 * first. Several tests also read the log, where load failures are reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/application.h"
#include "engine/render/render_backend.h"
#include "engine/render/texture.h"
#include "engine/web/loopback_https_server.h"
#include "foundation/assets/asset_link.h"
#include "foundation/assets/texture_cache.h"
#include "foundation/assets/texture_manager.h"
#include "testing/runtime_fixture.h"

namespace {

using foundation::AssetLink;
using foundation::BundlePrefix;
using foundation::GUIDMapper;
using foundation::TextureManager;

// An application id with the company and app parts expected from it.
struct BundleCase {
  const char* id;
  const char* company;
  const char* app;
};

// Each case needs a runtime with nothing cached yet, since otherwise the first id read would
// answer for the later cases as well.
class BundleIds : public pinata_testing::RuntimeTest, public ::testing::WithParamInterface<BundleCase> {};

TEST_P(BundleIds, DeriveFromTheApplicationId) {
  engine::Application::SetIdentifier(GetParam().id);
  EXPECT_EQ(BundlePrefix::CachedBundleCompanyID(), GetParam().company);
  EXPECT_EQ(BundlePrefix::CachedBundleAppID(), GetParam().app);
  EXPECT_EQ(BundlePrefix::CachedPrefixLeaderboardID(), std::string(GetParam().id) + ".gc.lb.");
  EXPECT_EQ(BundlePrefix::CachedPrefixAchievementID(), std::string(GetParam().id) + ".gc.ach.");
  // Computed once: a later change of the id is not seen in this run.
  engine::Application::SetIdentifier("x.y.z");
  // This getter is first called after the id changed, so the earlier getters must already have
  // stored the old id for it.
  EXPECT_EQ(BundlePrefix::CachedBundleID(), GetParam().id);
}

// The company is the first two segments and the app is everything after the second dot, so
// com.maker.game.extra splits into com.maker and game.extra. With fewer than three segments both
// are empty. An empty first segment empties the company but leaves the app.
INSTANTIATE_TEST_SUITE_P(Ids, BundleIds,
                         ::testing::Values(BundleCase{"com.pinatapop.game", "com.pinatapop", "game"},
                                           BundleCase{"com.pinatapop", "", ""},
                                           BundleCase{"com.maker.game.extra", "com.maker", "game.extra"},
                                           BundleCase{".maker.game", "", "game"}, BundleCase{"", "", ""}));

class AssetLinkTest : public pinata_testing::RuntimeTest {};

TEST_F(AssetLinkTest, ResourcePathNameAndStreamingPathComeFromTheFolders) {
  AssetLink r("Assets/Art/Resources/Textures/Loader/loader_1080x1920.png");
  EXPECT_TRUE(r.IsResource());
  EXPECT_FALSE(r.IsStreamingAsset());
  // The path starts after the Resources folder and drops the extension.
  EXPECT_EQ(r.ResourcePath(), "Textures/Loader/loader_1080x1920");
  EXPECT_EQ(r.Name(), "loader_1080x1920");
  AssetLink s("Assets/StreamingAssets/Textures/Loader/loader_1536x2048.png");
  EXPECT_TRUE(s.IsStreamingAsset());
  // A link is of one kind or the other: a streaming asset has no resource path.
  EXPECT_EQ(s.ResourcePath(), "");
  // The part after StreamingAssets is placed under the runtime's asset folder, and unlike a
  // resource path it keeps its extension.
  EXPECT_EQ(s.StreamingAssetPath(), engine::Application::AssetsPath().string() + "/Textures/Loader/loader_1536x2048.png");
  EXPECT_EQ(s.CachedWWWStreamingAssetPath().rfind("file://", 0), 0u);
  ASSERT_NE(s.GetWWW(), nullptr);
  // The first byte of a PNG file is not text; the letters follow at index 1.
  EXPECT_EQ(s.GetWWW()->substr(1, 3), "PNG");
  AssetLink missing("StreamingAssets/none.bin");
  // A file that cannot be read gives null and a log line.
  EXPECT_EQ(missing.GetWWW(), nullptr);
  EXPECT_TRUE(log.Contains("AssetLink Error WWW :: "));
}

TEST_F(AssetLinkTest, GuidsFromTheShippedFileAndUnknownGuidsLogAndGiveEmpty) {
  GUIDMapper::RuntimeInitialize();
  EXPECT_TRUE(GUIDMapper::IsParse());
  EXPECT_EQ(GUIDMapper::GUIDToAssetPath("6f1c0e5a9b2d4c3e8f7a6b5c4d3e2f10"), "Textures/Loader/loader_1080x1920.png");
  EXPECT_EQ(GUIDMapper::GUIDToAssetPath("00000000000000000000000000000000"), "");
  EXPECT_TRUE(log.Contains("GUIDMapper.Log can't find path for Guid : 00000000000000000000000000000000"));
  // Three of the four lines are bad: an id that is too short, one whose last character is not a
  // hex digit, and one with no path. The fourth ends in a carriage return and a newline, neither
  // of which may end up in the path.
  GUIDMapper::Parse("abc short\n6f1c0e5a9b2d4c3e8f7a6b5c4d3e2f1g x\n6f1c0e5a9b2d4c3e8f7a6b5c4d3e2f10\n"
                    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa Resources/A.png\r\n");
  // The count is 1, so parsing replaced the entries of the shipped file instead of adding to them.
  EXPECT_EQ(GUIDMapper::Count(), 1u);
  EXPECT_TRUE(log.Contains("3 unreadable lines skipped"));
  // A link can be made from an id as well as from a path; the id is looked up in the map just
  // parsed.
  AssetLink byGuid("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(byGuid.FullPath(), "Resources/A.png");
  EXPECT_EQ(byGuid.ResourcePath(), "A");
}

class TextureTest : public pinata_testing::RuntimeTest {};

TEST_F(TextureTest, MissingFileGivesAClampedNeverSavedPlaceholder) {
  auto t = TextureManager::LoadTexture("file:///no/such/picture.png", false);
  ASSERT_NE(t, nullptr);
  // The 4 by 4 size marks the placeholder; the real picture below is 1080 wide, which tells the
  // two apart.
  EXPECT_EQ(t->Width(), 4);
  EXPECT_EQ(t->Height(), 4);
  EXPECT_TRUE(t->DontSave());
  EXPECT_EQ(t->WrapMode(), engine::TextureWrapMode::Clamp);
  auto real = TextureManager::LoadTexture(
      "file://" + engine::Application::AssetsPath().string() + "/Textures/Loader/loader_1080x1920.png", false);
  EXPECT_EQ(real->Width(), 1080);
  EXPECT_TRUE(real->DontSave());
}

// A picture loaded from a file is kept once: the backend's copy, and the file for whoever
// asks for its pixels again.
TEST_F(TextureTest, ALoadedPictureLetsItsPixelsGoOnceDrawnAndDecodesThemAgainWhenAsked) {
  auto tex = TextureManager::LoadTexture(
      "file://" + engine::Application::AssetsPath().string() + "/Textures/Loader/loader_1080x1920.png", false);
  ASSERT_EQ(tex->Width(), 1080);
  // The colours are copied out before the draw, so they stay valid for comparison after the
  // texture has let its pixels go.
  const engine::Color32 corner = tex->Pixels().At(5, 5), middle = tex->Pixels().At(540, 960);
  // The surface is the picture at one twentieth of its size: 1080 / 20 = 54 and 1920 / 20 = 96.
  auto backend = engine::CreateOffscreenBackend(54, 96);
  ASSERT_TRUE(backend);
  backend->DrawTexture(*tex, {.position = {27, 48}, .size = {54, 96}});
  EXPECT_FALSE(tex->HoldsPixels());
  // Asking for the pixels here makes the texture decode its file again, so the file must still
  // exist at this point.
  EXPECT_EQ(tex->Pixels().width, 1080);
  EXPECT_EQ(tex->Pixels().At(5, 5), corner);
  EXPECT_EQ(tex->Pixels().At(540, 960), middle);
}

TEST_F(TextureTest, PremultipliedPixelKeepsItsAlpha) {
  engine::Image img = engine::Image::Filled(1, 1, engine::Color32{255, 128, 0, 128});
  foundation::TextureHelper::Premultiply(img);
  engine::Color32 c = img.At(0, 0);
  // The tolerance of 1 leaves the rounding open: green is 128 x 128 / 255, about 64.25.
  EXPECT_NEAR(c.r, 128, 1);  // 1 x 0.5
  EXPECT_NEAR(c.g, 64, 1);   // 0.5 x 0.5
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.a, 128);
}

TEST_F(TextureTest, HelperLogsTheLoadErrorWithThePath) {
  auto t = foundation::TextureHelper::Instance()->LoadImageToTexture("/no/file.png", false,
                                                                     foundation::TextureFormat::RGBA32);
  // The helper reports failure as null, and a caller that needs a texture in every case has to
  // supply its own, as the manager does with its placeholder.
  EXPECT_EQ(t, nullptr);
  EXPECT_TRUE(log.Contains("File </no/file.png> load error :: "));
  EXPECT_EQ(foundation::TextureHelper::TextureFormatToInternal(foundation::TextureFormat::Alpha8),
            foundation::TextureHelper::Format_A8);
  EXPECT_EQ(foundation::TextureHelper::TextureFormatToInternal(foundation::TextureFormat::RGB565),
            foundation::TextureHelper::Format_RGB16);
  // ARGB32 has no internal format of its own in this mapping and shares the RGBA one.
  EXPECT_EQ(foundation::TextureHelper::TextureFormatToInternal(foundation::TextureFormat::ARGB32),
            foundation::TextureHelper::Format_RGBA32);
}

// Sets up downloads from a server that other suites may share, so tests must pick out their own
// requests in its log.
class DownloadTest : public TextureTest {
 protected:
  void SetUp() override {
    server = pinata_testing::SharedLoopbackHttpsServer();
    ASSERT_NE(server, nullptr) << "the loopback HTTPS server did not start";
    engine::WebOptions o;
    // The provider starts its transfers itself, so the certificate and the size cap have to be set
    // on it before the first load.
    o.caFile = server->CaFile();
    o.maxBytes = foundation::TextureProviderWWW::kMaxPictureBytes;
    foundation::TextureProviderWWW::SetWebOptions(o);
  }
  template <class F>
  void StepUntil(F done) {
    // Gives up silently after about 15 seconds of sleeping, so callers have to check the outcome
    // themselves.
    for (int i = 0; i < 1500 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Step();
    }
  }
  pinata_testing::LoopbackHttpsServer* server = nullptr;
};

TEST_F(DownloadTest, EveryCallerOfOneDownloadIsAnsweredOnceAndALoadedOneAtOnce) {
  using foundation::TextureCache;
  using foundation::TextureDataSource;
  // Binary mode keeps the picture's bytes unchanged on their way to the server.
  std::ifstream in(engine::Application::AssetsPath() / "Textures/Loader/loader_1080x1920.png", std::ios::binary);
  server->ServeFile("loader.png", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  const std::string url = server->Url("/file/loader.png");
  auto fmt = foundation::TextureFormat::RGBA32;
  int calls = 0;
  std::shared_ptr<engine::Texture> a, b, c;
  TextureCache::LoadTextureAsync(url, TextureDataSource::WWW, fmt, false, [&](auto t) { ++calls; a = t; });
  // This request comes before any frame has run, so the first download is still open and the
  // second caller has to join it.
  TextureCache::LoadTextureAsync(url, TextureDataSource::WWW, fmt, false, [&](auto t) { ++calls; b = t; });
  EXPECT_TRUE(TextureCache::HasIncompleteDownloads());
  StepUntil([&] { return calls >= 2; });
  ASSERT_EQ(calls, 2);  // the second caller, who asked while it loaded, is answered too
  ASSERT_NE(a, nullptr);
  // Both callers share one texture object, not two equal copies.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->Width(), 1080);
  EXPECT_TRUE(a->DontSave());
  TextureCache::LoadTextureAsync(url, TextureDataSource::WWW, fmt, false, [&](auto t) { ++calls; c = t; });
  // No frame is stepped between the call and this check, so the callback must have run inside
  // LoadTextureAsync.
  EXPECT_EQ(calls, 3);  // loaded: answered at once
  EXPECT_EQ(c, a);
  auto requests = server->Requests();
  // Counts only lines with this picture's path, because the log may hold other requests.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& l) { return l.find("/file/loader.png") != std::string::npos; }),
            1);  // one download for the three callers
}

TEST_F(DownloadTest, MissingOrUndecodableDownloadsAnswerNullWithALogLine) {
  using foundation::TextureCache;
  using foundation::TextureDataSource;
  server->ServeFile("text.png", "this is not a picture");
  auto fmt = foundation::TextureFormat::RGBA32;
  int answered = 0;
  // Both start as non-null textures, so a null below can only have been written by a callback.
  std::shared_ptr<engine::Texture> missing = std::make_shared<engine::Texture>(), bad = missing;
  TextureCache::LoadTextureAsync(server->Url("/file/absent.png"), TextureDataSource::WWW, fmt, false,
                                 [&](auto t) { ++answered; missing = t; });
  TextureCache::LoadTextureAsync(server->Url("/file/text.png"), TextureDataSource::WWW, fmt, false,
                                 [&](auto t) { ++answered; bad = t; });
  // Waits for the count of answers, not for the pointers, because null is the expected result.
  StepUntil([&] { return answered >= 2; });
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(bad, nullptr);
  // The two failures differ in kind: the absent file fails as a transfer, while the text file
  // arrives in full and fails when it is decoded.
  EXPECT_TRUE(log.Contains("failed: HTTP error 404"));
  EXPECT_TRUE(log.Contains("is not a picture"));
  // Plain http is refused before any transfer.
  std::shared_ptr<engine::Texture> plain = std::make_shared<engine::Texture>();
  TextureCache::LoadTextureAsync("http://127.0.0.1:1/x.png", TextureDataSource::WWW, fmt, false,
                                 [&](auto t) { plain = t; });
  // One frame is enough for the refusal, as there is no transfer to wait for.
  Step();
  EXPECT_EQ(plain, nullptr);
}

TEST_F(TextureTest, UnusedCachedTexturesAreDroppedAndHeldOnesStay) {
  using foundation::TextureCache;
  using foundation::TextureDataSource;
  auto dir = engine::Application::AssetsPath().string() + "/Textures/Loader/";
  auto fmt = foundation::TextureFormat::RGBA32;
  // Holding the returned pointer is what marks this texture as in use. The next load drops its
  // result, which leaves that texture to the cache alone.
  auto held = TextureCache::LoadTexture(dir + "loader_1080x1920.png", TextureDataSource::StreamingAssets, fmt, false);
  (void)TextureCache::LoadTexture(dir + "loader_1536x2048.png", TextureDataSource::StreamingAssets, fmt, false);
  // The return value is the number of textures dropped: one of the two loaded above.
  EXPECT_EQ(TextureCache::UnloadUnused(), 1);
  EXPECT_TRUE(TextureCache::GetProviderForPath(dir + "loader_1080x1920.png", TextureDataSource::StreamingAssets).IsLoaded());
  EXPECT_FALSE(
      TextureCache::GetProviderForPath(dir + "loader_1536x2048.png", TextureDataSource::StreamingAssets).IsLoaded());
}

}  // namespace
