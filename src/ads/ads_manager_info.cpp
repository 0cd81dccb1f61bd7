/*
 * Sends ad commands as JSON text to the Java activity and pairs each close notice with the single
 * pending request. A request stores its callback, command and a fresh counter value, then sends. A
 * notice from Java is stamped with the counter on arrival, posted to the main thread, and accepted
 * when stamp and kind both match. Awake must run first: it publishes the instance and finds the
 * activity. With hasAd false, sendToNative feeds a made-up close notice into the same receiving
 * path. A coroutine fetches the remote switches before the initialisation command goes out.
 */
#include "ads/ads_manager_info.h"

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/web/web.h"

namespace ads {

namespace {
// Kept as a Runtime module, so Instance() answers for the current runtime and not for the whole
// process.
struct BridgeModule {
  engine::Ref<AdsManagerInfo> instance;
};

constexpr std::size_t kMaxMessageBytes = 64 * 1024;
constexpr int kMaxMessageDepth = 16;
// A text of 600 bytes is logged as its first 512 plus three dots, 515 in all.
constexpr std::size_t kMaxLoggedText = 512;

// Outside text in a log line: long texts are cut so one bad message cannot flood the log.
std::string Clip(const std::string& s) { return s.size() <= kMaxLoggedText ? s : s.substr(0, kMaxLoggedText) + "..."; }
}  // namespace

// ---- ExActivityListener --------------------------------------------------------------

ExActivityListener::ExActivityListener(std::shared_ptr<const std::atomic<std::uint64_t>> latest)
    : JavaProxy(INTERFACE_NAME), link(foundation::MainThread::Current()), latestRequest(std::move(latest)) {}

// The stamp is read on the calling thread and copied into the closure with the text. Say request 3
// is out when its notice arrives, so the stamp is 3; if request 4 is made before the closure runs,
// pendingToken is 4 and the notice is ignored. Without a counter the stamp is 0, which no request
// carries.
void ExActivityListener::sendToKyro(const std::string& ss) {
  engine::Log::Info("==============" + Clip(ss));
  // A notice answers a request made before it arrived, not one made while it waits in
  // the hand-off.
  std::uint64_t arrivedAfter = latestRequest ? latestRequest->load() : 0;
  // The pending callbacks change screens: they must run on the main thread.
  bool posted = link.Post([ss, arrivedAfter] {
    // Looked up when the closure runs, not captured, because the bridge may be destroyed while the
    // message waits.
    if (AdsManagerInfo* bridge = AdsManagerInfo::Instance()) {
      bridge->ReceiveJavaMessage(ss, arrivedAfter);
    } else {
      engine::Log::Warning("AdsManagerInfo: a message from Java arrived with no bridge; ignored");
    }
  });
  if (!posted) engine::Log::Warning("AdsManagerInfo: a message from Java arrived after the game ended; ignored");
}

// Java calls arrive by name with loosely typed arguments, so name, count and type are checked
// here; false tells the caller that nothing was run.
bool ExActivityListener::Invoke(const std::string& method, const platform::JavaArgs& args) {
  if (method == "sendToKyro" && args.size() == 1) {
    if (auto* s = std::get_if<std::string>(&args[0])) {
      sendToKyro(*s);
      return true;
    }
    if (std::holds_alternative<std::monostate>(args[0])) {
      sendToKyro("");  // Java null: not an object, logged as such
      return true;
    }
  }
  engine::Log::Warning(std::string("AdsManagerInfo: ") + INTERFACE_NAME + " has no method " + method +
                       " for these arguments");
  return false;
}

// ---- AdsManagerInfo ------------------------------------------------------------------

AdsManagerInfo* AdsManagerInfo::Instance() {
  auto* m = engine::Runtime::Current().TryModule<BridgeModule>();
  return m ? m->instance.Get() : nullptr;
}

void AdsManagerInfo::Fields(engine::FieldVisitor& v) {
  v("hasAd", hasAd);
  v("requestServerOnStart", requestServerOnStart);
}

// The instance is published before the early returns, so callers find the bridge even without
// Java. Each return after the hasAd check leaves jo unset, which is what sendToNative tests before
// it drops a command.
void AdsManagerInfo::Awake() {
  engine::Runtime::Current().Module<BridgeModule>().instance = this;
  if (!hasAd) return;
  platform::JavaBridge* java = platform::JavaBridge::Current();
  if (!java) {
    engine::Log::Warning("AdsManagerInfo: no Java bridge; ad commands will be dropped");
    return;
  }
  jc = java->FindClass(PLAYER_CLASS);
  if (jc)
    jo = platform::JavaAs<platform::JavaRef>(java->GetStatic(jc, CURRENT_ACTIVITY_FIELD, platform::JavaType::Object));
  if (!jo) {
    engine::Log::Warning("AdsManagerInfo: no current activity; ad commands will be dropped");
    return;
  }
  // The listener co-owns the counter, so a call from Java after the bridge is destroyed still
  // reads a live one.
  listener = std::make_shared<ExActivityListener>(latestRequest);
  java->Call(jo, "setListener", {platform::ToJava(listener)}, platform::JavaType::Void);
}

void AdsManagerInfo::Start() {
  if (requestServerOnStart) RequestServer();
}

// All three pending fields are set before the send, because with hasAd false the answer comes back
// inside sendToNative. An empty callback leaves nothing pending.
void AdsManagerInfo::Request(int cmd, std::function<void()> onSuccessful) {
  onRewardedSuccessful = std::move(onSuccessful);  // an earlier callback is dropped unrun
  pendingCmd = cmd;
  // fetch_add returns the old value, hence the + 1: the first request gets token 1, and 0 stays
  // free to mean no request.
  pendingToken = latestRequest->fetch_add(1) + 1;
  sendToNative({{"cmd", std::to_string(cmd)}});
}

void AdsManagerInfo::AddInsertScreenAds(std::function<void()> f) {
  Request(Const::CMD_SHOW_INTERSTITIAL, std::move(f));
}
void AdsManagerInfo::PlayAdsVideo(std::function<void()> f) { Request(Const::CMD_SHOW_VIEDO, std::move(f)); }
// The banner and privacy commands use the same pending slot, so one of them sent while a video is
// pending discards the video's callback.
void AdsManagerInfo::ShowBanner(std::function<void()> f) { Request(Const::CMD_SHOW_BANNER, std::move(f)); }
void AdsManagerInfo::HideBanner(std::function<void()> f) { Request(Const::CMD_HIDE_BANNER, std::move(f)); }
void AdsManagerInfo::Click_Yinsi(std::function<void()> f) { Request(Const::CMD_CLICK_YINSI, std::move(f)); }

void AdsManagerInfo::sendID() {
  engine::Log::Info("调用sendID");
  hasInit = true;
  sendToNative({{"cmd", std::to_string(Const::NATIVE_CMD_SHOW_MORE)}});
}

void AdsManagerInfo::checkInit() {
  engine::Log::Info(std::string("==================================checkInit ") + (hasInit ? "True" : "False"));
  // The flag is set before sending, so this command goes out at most once per bridge, even if it
  // is then dropped. sendID sets the same flag.
  if (hasInit) return;
  hasInit = true;
  sendToNative(
      {{"cmd", std::to_string(Const::NATIVE_CMD_INIT_AD)}, {"exit", Const::Switches().forceToExit ? "1" : "0"}});
}

void AdsManagerInfo::sendToNative(const Message& dic) {
  if (hasAd) {
    std::string json = EncodeMessage(dic);
    engine::Log::Info("==================================sendToNative " + json);
    platform::JavaBridge* java = platform::JavaBridge::Current();
    if (!java || !jo) {
      // Warns on the first dropped command only; later ones are dropped without a warning.
      if (!warnedNoActivity) {
        warnedNoActivity = true;
        engine::Log::Warning("AdsManagerInfo: no publisher activity; commands are dropped");
      }
      return;
    }
    java->Call(jo, "receiveKyroMessage", {json}, platform::JavaType::Void);
    return;
  }
  // Without Java a rewarded video counts as watched at once; everything else is dropped.
  for (const auto& [k, v] : dic) {
    if (k == "cmd" && v == std::to_string(Const::CMD_SHOW_VIEDO)) {
      // Re-enters the receiver with the latest token, which Request has just stored, so the
      // callback runs before PlayAdsVideo returns.
      ReceiveJavaMessage(
          EncodeMessage({{"cmd", std::to_string(Const::CMD_CLOSE_VIEDO)}, {Const::FLAG, Const::FLAG_TRUE}}));
      return;
    }
  }
}

void AdsManagerInfo::RunPending() {
  // Cleared before it runs, so that a callback which makes a new request keeps that one.
  std::function<void()> cb = std::move(onRewardedSuccessful);
  // A moved-from std::function has an unspecified value, and emptiness is how the other methods
  // tell that nothing is pending.
  onRewardedSuccessful = nullptr;
  if (cb) cb();
}

void AdsManagerInfo::ReceiveJavaMessage(const std::string& mes) { ReceiveJavaMessage(mes, latestRequest->load()); }

// Every rejection before the flag is read leaves the pending request in place, so a malformed or
// unrelated message cannot cancel it.
void AdsManagerInfo::ReceiveJavaMessage(const std::string& mes, std::uint64_t requestToken) {
  engine::Json j;
  if (!engine::ParseJsonSafely(mes, j, kMaxMessageBytes, kMaxMessageDepth) || !j.is_object()) {
    engine::Log::Error("======================ReceiveJavaMessage erro " + Clip(mes));
    return;
  }
  auto cmdIt = j.find("cmd");
  if (cmdIt == j.end()) return;
  // The command must be JSON text: "8" is parsed, while a bare number 8 is refused with the
  // warning below.
  std::optional<int> cmd = cmdIt->is_string() ? ParseDecimal(cmdIt->get<std::string>()) : std::nullopt;
  if (!cmd) {
    engine::Log::Warning("AdsManagerInfo: a message whose cmd is not a decimal number was ignored: " + Clip(mes));
    return;
  }
  if (*cmd != Const::CMD_CLOSE_VIEDO && *cmd != Const::CMD_CLOSE_INTERSTITIAL) return;
  int answers = *cmd == Const::CMD_CLOSE_VIEDO ? Const::CMD_SHOW_VIEDO : Const::CMD_SHOW_INTERSTITIAL;
  // A repeated close notice stops here, since the first one emptied the callback.
  if (!onRewardedSuccessful) return;
  // The token alone is not enough: an interstitial closing after a video request went out carries
  // that request's token, and the kind check turns it away.
  if (requestToken != pendingToken || pendingCmd != answers) {
    engine::Log::Info("AdsManagerInfo: a close notice that answers an earlier request was ignored");
    return;
  }
  auto flag = j.find(Const::FLAG);
  if (flag == j.end() || !flag->is_string()) {
    engine::Log::Warning("AdsManagerInfo: a close notice without a text flag was ignored: " + Clip(mes));
    return;
  }
  if (flag->get<std::string>() == Const::FLAG_TRUE)
    RunPending();
  else
    onRewardedSuccessful = nullptr;  // answered, not completed
}

// Checks the kind but no token. pendingCmd keeps its value after an answer, so a second call
// reaches RunPending, which finds no callback and does nothing.
void AdsManagerInfo::ReceiveVideoReward() {
  if (pendingCmd == Const::CMD_SHOW_VIEDO) RunPending();
}

void AdsManagerInfo::RequestServer() { engine::StartCoroutine(this, RequestServerRoutine()); }

engine::Routine AdsManagerInfo::RequestServerRoutine() {
  std::string url = Const::SERVER_URL();
  if (url.empty()) {
    engine::Log::Info("AdsManagerInfo: no switching-state host is set; the switch keeps its flags");
  } else {
    engine::WebOptions options;
    options.caFile = AdsSettings::CaFile();
    engine::WebRequest req = engine::Web::PostForm(url,
                                                   {{"gameid", std::to_string(Const::GAME_ID)},
                                                    {"platid", std::to_string(Const::PLAT_ID)},
                                                    {"versionnumber", std::to_string(Const::VERSION_CODE)}},
                                                   options);
    co_await req.Wait();
    const engine::WebResponse& r = req.Response();
    if (!r.ok) {
      engine::Log::Warning("AdsManagerInfo: switching-state request failed: " + r.error);
    } else {
      engine::Log::Info("===================" + Clip(r.body));
      SwitchAnswer a = DecodeSwitchAnswer(r.body, Const::Switches());
      if (!a.ok) {
        engine::Log::Error("AdsManagerInfo: unreadable switching-state answer (" + a.why +
                           "); no initialisation is sent");
        // Leaves hasInit as it was, so a later RequestServer can still lead to the initialisation
        // command.
        co_return;
      }
      lastServerData = std::move(a.record);
    }
  }
  // Reached with no host, after a failed request and after a readable answer. It comes last
  // because checkInit reads forceToExit as it builds the command.
  checkInit();
}

}  // namespace ads
