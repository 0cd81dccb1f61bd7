#include "foundation/localisation/gcn.h"

#include <fstream>
#include <sstream>

#include "engine/core/registry.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "foundation/localisation/localisation_manager.h"
#include "foundation/localisation/text_asset.h"

namespace foundation {

void Gcn::Apply() {
  const Lang& lang = Lang::Instance();
  auto set = [&](engine::Ref<engine::ui::Text>& label, std::string_view key) {
    if (auto* t = label.Get()) t->SetText(lang.getWord(key));
  };
  set(tilTxt, "OOPS");
  set(tilDownTxt, "NO INTERNET CONNECTION");
  set(OKtxt, "OK");
  set(startTxt, "START");
  set(backTilTxt, "YOU EARNED");
  set(collectTxt, "COLLECT X2");
  set(collect, "COLLECT");
  set(tapTxt, "TAP TO START");
  set(nameTxt, "NAME");
  set(chooseTxt, "CHOOSE");
  set(speedTxt, "SPEED");
  set(rewardTxt, "REWARD");
  set(coinsTxt, "COINS");
}

void Gcn::Start() { Apply(); }

void Gcn::OnEnable() {
  engine::Ref<Gcn> self(this);
  languageToken = LanguageChoice::OnChanged().Subscribe([self] {
    if (Gcn* g = self.Get(); g && g->Started()) g->Apply();
  });
}

void Gcn::OnDisable() {
  if (languageToken) LanguageChoice::OnChanged().Unsubscribe(languageToken);
  languageToken = 0;
}

void Gcn::Fields(engine::FieldVisitor& v) {
  v("tilTxt", tilTxt);
  v("tilDownTxt", tilDownTxt);
  v("OKtxt", OKtxt);
  v("startTxt", startTxt);
  v("backTilTxt", backTilTxt);
  v("collectTxt", collectTxt);
  v("collect", collect);
  v("tapTxt", tapTxt);
  v("nameTxt", nameTxt);
  v("chooseTxt", chooseTxt);
  v("speedTxt", speedTxt);
  v("rewardTxt", rewardTxt);
  v("coinsTxt", coinsTxt);
}

void RegisterLocalisationTypes() {
  engine::ComponentRegistry::Register<Gcn>();
  engine::ComponentRegistry::Register<LocalisationManager>();
  engine::AssetRegistry::Register<FontData>();
  auto loadText = [](const std::filesystem::path& file) -> std::shared_ptr<engine::Asset> {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) throw engine::LoadError(file.string() + ": cannot read the text file");
    if (size > TextAsset::kMaxBytes) throw engine::LoadError(file.string() + ": text file larger than 4 MiB");
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return std::make_shared<TextAsset>(ss.str(), file.stem().string());
  };
  engine::AssetDatabase::RegisterFileLoader(".csv", loadText);
  engine::AssetDatabase::RegisterFileLoader(".txt", loadText);
}

}  // namespace foundation
