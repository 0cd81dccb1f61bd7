/*
 * Tells the engine which foundation types exist and how to load plain text files. One function
 * registers the component and asset types and a shared loader for two file extensions; the other
 * hands the application two startup hooks, which create the custom GUI and initialize the GUID
 * mapper.
 */
#include "foundation/register.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/registry.h"
#include "foundation/assets/asset_link.h"
#include "foundation/assets/texture_cache.h"
#include "foundation/localisation/gcn.h"
#include "foundation/localisation/localisation_manager.h"
#include "foundation/localisation/localized_text.h"
#include "foundation/localisation/text_asset.h"
#include "foundation/pool/object_pool.h"
#include "foundation/scheduler.h"
#include "foundation/utils/custom_gui.h"

namespace foundation {

void RegisterFoundationTypes() {
  engine::ComponentRegistry::Register<Scheduler>();
  engine::ComponentRegistry::Register<CustomGUI>();
  engine::ComponentRegistry::Register<GUIDebug>();
  engine::ComponentRegistry::Register<ObjectPool>();
  engine::ComponentRegistry::Register<PoolManager>();
  engine::ComponentRegistry::Register<PoolableObjectInfo>();
  engine::ComponentRegistry::Register<TextureHelper>();
  // Localisation: Gcn, LocalisationManager, LocalizedText, FontData and the text-file loaders.
  engine::ComponentRegistry::Register<Gcn>();
  engine::ComponentRegistry::Register<LocalizedText>();
  engine::ComponentRegistry::Register<LocalisationManager>();
  engine::ComponentRegistry::Register<LocalizedText>();
  engine::AssetRegistry::Register<FontData>();
  auto loadText = [](const std::filesystem::path& file) -> std::shared_ptr<engine::Asset> {
    // With the error code, file_size does not throw its own exception, so a missing file surfaces
    // as a LoadError that names the path.
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) throw engine::LoadError(file.string() + ": cannot read the text file");
    // Checked before reading, so an oversized file is never pulled into memory. The size in the
    // message is fixed text and must be changed together with kMaxBytes.
    if (size > TextAsset::kMaxBytes) throw engine::LoadError(file.string() + ": text file larger than 4 MiB");
    // Binary mode keeps the bytes as they are on disk, without line-end translation.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The asset is named without folder or extension: "texts/en.csv" becomes "en", and so would
    // "en.txt".
    return std::make_shared<TextAsset>(ss.str(), file.stem().string());
  };
  engine::AssetDatabase::RegisterFileLoader(".csv", loadText);
  engine::AssetDatabase::RegisterFileLoader(".txt", loadText);
}

void AddFoundationStartupHooks() {
  engine::Application::AddStartupHook([] { CustomGUI::EnsureCreated(); });
  engine::Application::AddStartupHook([] { GUIDMapper::RuntimeInitialize(); });
}

}  // namespace foundation
