/*
 * Surrounds each render test with a runtime and an assets folder of its own, and builds the
 * cameras, sprites and colour checks the tests share. The constructor registers types, empties the
 * folder and starts the runtime on it; the destructor undoes this in reverse.
 */
#include "render_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/registry.h"

namespace render_testing {

using namespace engine;

RenderTest::RenderTest() {
  RegisterCoreTypes();
  RegisterRenderTypes();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterised tests have slashes in their names, which would otherwise split the folder name
  // into nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  // The process id keeps test programs running at the same time out of each other's folders.
  assets = std::filesystem::temp_directory_path() / ("pinata-render-" + std::to_string(::getpid())) / name;
  std::filesystem::remove_all(assets);
  std::filesystem::create_directories(assets);
  RuntimeOptions o;
  o.assetsDir = assets;
  rt = std::make_unique<Runtime>(std::move(o));
}

RenderTest::~RenderTest() {
  // The runtime is destroyed while its assets folder still exists.
  rt.reset();
  std::error_code ec;
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  std::filesystem::remove_all(assets, ec);
}

void RenderTest::WriteAsset(const std::string& path, const std::string& content) {
  auto file = assets / path;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the test loads it.
  std::ofstream(file, std::ios::binary) << content;
}

void RenderTest::Step(float seconds) {
  // Real time and game time move by the same amount.
  rt->AdvanceRealtime(seconds);
  rt->Step(seconds);
}

Camera* RenderTest::MakeCamera(float orthographicSize, Color background) {
  auto* go = GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  auto* cam = go->AddComponent<Camera>();
  cam->SetOrthographicSize(orthographicSize);
  cam->SetBackgroundColor(background);
  return cam;
}

SpriteRenderer* RenderTest::MakeSprite(const std::shared_ptr<Sprite>& sprite, Vector3 position) {
  auto* go = GameObject::Create("Sprite");
  go->GetTransform()->SetPosition(position);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(sprite);
  return r;
}

std::shared_ptr<Sprite> RenderTest::SolidSprite(Color32 colour) {
  return std::make_shared<Sprite>(Texture::FromImage(Image::Filled(1, 1, colour)), Rect{}, Vector2{0.5f, 0.5f}, 1.0f);
}

::testing::AssertionResult Near(Color32 a, Color32 e, int tol) {
  // Channels are widened to int, so a difference such as 3 - 5 is -2 and does not wrap.
  auto off = [&](int x, int y) { return std::abs(x - y) > tol; };
  if (off(a.r, e.r) || off(a.g, e.g) || off(a.b, e.b) || off(a.a, e.a))
    return ::testing::AssertionFailure() << "colour (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << ","
                                         << int(a.a) << "), expected (" << int(e.r) << "," << int(e.g) << ","
                                         << int(e.b) << "," << int(e.a) << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace render_testing
