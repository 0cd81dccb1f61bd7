/*
 * Holds the built-in captions in two maps, one per language, with the same keys in both. The first
 * Instance call in a runtime builds the table: the constructor reads the chosen language into isCn
 * and adds the phrases. After that getWord only picks a map by isCn and looks the key up, so a
 * switch needs no rebuilding, but a word fetched earlier stays in the old language until it is
 * asked for again.
 */
#include "foundation/localisation/lang.h"

#include <memory>

#include "engine/core/runtime.h"
#include "foundation/localisation/language.h"

namespace foundation {
namespace {

struct LangState {
  std::unique_ptr<Lang> instance;
};

}  // namespace

// instance is set only after the constructor returns, so nothing the constructor calls may come
// back here, or it would start building a second table.
Lang& Lang::Instance() {
  auto& s = engine::Runtime::Current().Module<LangState>();
  if (!s.instance) s.instance = std::make_unique<Lang>();
  return *s.instance;
}

Lang::Lang() {
  // Any choice other than Chinese selects the English column.
  isCn = LanguageChoice::Current() == GameLanguage::Chinese;
  // The English and Chinese exclamation marks are full-width (U+FF01), as the art asks.
  Add("OOPS", "OOPS", "哎呀！");
  Add("NO INTERNET CONNECTION", "NO INTERNET CONNECTION", "无网络链接");
  Add("BUY", "BUY", "购买");
  Add("POWER", "POWER", "力量");
  Add("AMMO", "AMMO", "弹药");
  Add("SPEED", "SPEED", "速度");
  Add("REWARD", "REWARD", "奖励");
  Add("COINS", "COINS", "金币");
  Add("OK", "OK", "好的");
  Add("START", "START", "开始");
  // The key is what callers pass and need not equal the English text, which here ends in an
  // exclamation mark.
  Add("YOU EARNED", "YOU EARNED！", "你获得了！");
  Add("COLLECT X2", "COLLECT X2", "收集 X2");
  Add("COLLECT", "COLLECT", "收集");
  Add("PROGRESS NOT SAVED", "Progress cannot be saved. Retrying...", "进度无法保存，正在重试…");
  Add("TAP TO START", "TAP TO START", "点击开始");
  Add("NAME", "NAME", "妮佳");
  Add("CHOOSE", "CHOOSE", "选择");
  Add("SOUNDS", "SOUNDS", "声音");
  Add("VIBRATION", "VIBRATION", "震动");
  Add("ON", "ON", "开");
  Add("OFF", "OFF", "关");
  Add("SETTINGS", "SETTINGS", "设定");
  // The pause card, the HUD's level and the result screen's title.
  Add("PAUSED", "PAUSED", "暂停");
  Add("RESUME", "RESUME", "继续");
  Add("LEVEL", "LEVEL", "关卡");
  Add("LEVEL CLEARED", "LEVEL CLEARED！", "过关！");
  Add("IT GOT AWAY", "IT GOT AWAY", "皮纳塔逃走了");
  // The desktop stand-in's ad cards.
  Add("AD", "AD", "广告");
  Add("VIDEO AD", "VIDEO AD", "视频广告");
  Add("AD BODY", "The publisher's ad\nwould show here", "发行商的广告将显示在这里");
  Add("CLOSE", "CLOSE", "关闭");
  Add("WATCH TO THE END", "Watch to the end for the reward\nClosing early gives nothing",
      "看完视频即可获得奖励\n提前关闭没有奖励");
  Add("REWARD EARNED", "Reward earned", "奖励已获得");
  Add("CLOSE WHEN IT ENDS", "You can close it when it ends", "广告结束后可以关闭");
  Add("AD BANNER", "AD BANNER", "广告横幅");
  // Popups and reminders beyond the original table.
  Add("DAILY GIFT", "DAILY GIFT", "每日礼物");
  // getWord returns {0} unfilled; FormatArgs with 3 makes it Day 3. Keep the hole in both columns.
  Add("DAY {0}", "Day {0}", "第{0}天");
  Add("TODAY", "Today", "今天");
  Add("CLAIMED", "Claimed", "已领取");
  Add("OFFLINE REWARD", "OFFLINE REWARD", "离线奖励");
  Add("WHILE YOU WERE AWAY", "WHILE YOU WERE AWAY", "离开期间的收益");
  Add("RATE US", "RATE US", "给我们评分");
  Add("DO YOU LIKE THE GAME?", "DO YOU LIKE THE GAME?", "喜欢这个游戏吗？");
  Add("RATE", "RATE", "评分");
  Add("LATER", "LATER", "以后再说");
  Add("FOLLOW US", "FOLLOW US", "关注我们");
  Add("SUBSCRIBE", "SUBSCRIBE", "订阅");
  Add("NO THANKS", "NO THANKS", "不了，谢谢");
  Add("REMINDER BANK FULL", "Your coin bank is full! Come back and collect it.", "你的金币存钱罐满了！快回来领取吧。");
  Add("REMINDER GIFT READY", "Your daily gift is ready!", "你的每日礼物已经准备好了！");
  // The desktop stand-ins of the library's mediation SDKs.
  Add("OFFERWALL", "OFFERWALL", "积分墙");
  Add("CREDITS", "Credits: ", "积分：");
  Add("OFFER TRY A GAME", "Try a new game", "试玩一款新游戏");
  Add("OFFER SURVEY", "Fill in a survey", "完成一份问卷");
  Add("OFFER VIDEOS", "Watch three videos", "观看三段视频");
  Add("TEST AD", "Test ad", "测试广告");
  Add("SMART BANNER", "smart banner", "智能横幅");
  Add("FLUID BANNER", "fluid banner", "自适应横幅");
}

// emplace keeps the first entry, so adding a key twice changes nothing. The key is copied into eng
// before it is moved into cn; moving it first would leave the other map without it.
void Lang::Add(std::string key, std::string english, std::string chinese) {
  eng.emplace(key, std::move(english));
  cn.emplace(std::move(key), std::move(chinese));
}

// The result refers to a string inside this Lang, even on a miss, so it must not outlive the
// table.
const std::string& Lang::getWord(std::string_view key) const {
  const auto& table = isCn ? cn : eng;
  auto it = table.find(key);
  return it == table.end() ? missingText : it->second;
}

// The number 7 is looked up as the text "7" in the same maps as the text keys.
const std::string& Lang::getWord(int key) const {
  const auto& table = isCn ? cn : eng;
  auto it = table.find(std::to_string(key));
  return it == table.end() ? missingNumber : it->second;
}

}  // namespace foundation
