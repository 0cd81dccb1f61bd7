/*
 * Draws the social page from scratch on each OnGUI call while the overlay shows. The sign-in
 * status and the saved-game lines are computed at draw time, while leaderboard and achievement
 * lines are kept in members, because their loads answer through callbacks. A button starts a load,
 * which first puts "Loading..." into its list; the callback later replaces that text and a
 * following draw shows it. Sign-in and the mirrored record go through SocialHooks, which may be
 * absent.
 */
#include "game/flow/social_debug_page.h"

#include "engine/debug/debug_gui.h"
#include "foundation/utils/custom_gui.h"
#include "game/flow/social_hooks.h"
#include "platform/social/gk_saved_games_gpgs.h"
#include "platform/social/gk_social_gpgs.h"

namespace game {

namespace {
using engine::DebugGui;
using platform::GkSavedGamesGPGS;

// Rank 3, value "12" and user "u7" give "#3  12  u7", with "  (you)" added when `me` is also "u7".
std::string ScoreLine(const engine::IScore& s, const std::string& me) {
  return "#" + std::to_string(s.rank()) + "  " + s.formattedValue() + "  " + s.userID() +
         (s.userID() == me ? "  (you)" : "");
}

// Saved values are shown whole up to a line's length.
std::string Shorten(std::string text) {
  constexpr std::size_t kMax = 60;
  // Exactly 60 characters stay whole; 61 become the first 60 plus "...".
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}
}  // namespace

// Absent hooks read as signed out too, so the local user is asked for a name only after a sign-in
// the hooks know of.
std::string SocialDebugPage::StatusLine() const {
  const SocialHooks* hooks = SocialHooks::Current();
  if (!hooks || !hooks->SignedIn()) return "Signed out";
  const auto& user = engine::Social::localUser();
  return "Signed in as " + user.userName() + " (" + user.id() + ")";
}

void SocialDebugPage::LoadBoard(platform::GkLeaderboardType type, std::uint32_t rows) {
  const SocialHooks* hooks = SocialHooks::Current();
  // A new board object for every load gives the callback an identity to compare, so an old answer
  // can be told from the current one.
  board = std::make_shared<platform::GkLeaderboardGPGS>();
  board->SetId(hooks ? hooks->leaderboardId : std::string("best_level"));
  board->LeaderboardType = type;
  board->SetTimeScope(scope);
  board->SetMaxRange(rows);
  boardLines = {"Loading..."};
  // The callback is handed to the board itself; holding it weakly there keeps the board from
  // owning itself through its own callback.
  std::weak_ptr<platform::GkLeaderboardGPGS> weak = board;
  engine::Ref<SocialDebugPage> self(this);
  board->LoadScores([self, weak](bool ok) {
    SocialDebugPage* page = self.Get();
    auto b = weak.lock();
    // Press "Top 10", then "Centred" before the first answer: `board` is now the second object, so
    // the first answer fails this test and cannot overwrite the newer lines.
    if (!page || !b || b != page->board) return;  // a later load replaced it
    page->boardLines.clear();
    const std::string me = engine::Social::localUser().id();
    for (const auto& s : b->scores()) page->boardLines.push_back(ScoreLine(*s, me));
    if (page->boardLines.empty()) page->boardLines.push_back("No scores");
    if (auto own = b->localUserScore())
      page->boardLines.push_back("You: " + ScoreLine(*own, me));
    else if (!ok)
      page->boardLines.push_back("You: no score in this period");
  });
}

void SocialDebugPage::LoadAchievements() {
  achievementLines = {"Loading..."};
  engine::Ref<SocialDebugPage> self(this);
  platform::GkSocialGPGS::Instance()->LoadAchievementDescriptions(
      [self](std::optional<engine::AchievementDescriptionList> descriptions) {
        // The page may be destroyed before the answer arrives, so it is looked up again here.
        SocialDebugPage* page = self.Get();
        if (!page) return;
        page->achievementLines.clear();
        // No list at all means the request failed; an empty list is a valid answer and leaves the
        // heading without lines.
        if (!descriptions) {
          page->achievementLines.push_back("No answer (signed out?)");
          return;
        }
        for (const auto& d : *descriptions) {
          // Completion and percentage exist on the platform's type, not the general description.
          // Another type fails the cast and shows as "[ ]" without a percentage.
          auto* a = dynamic_cast<platform::GkAchievementGPGS*>(d.get());
          std::string mark = a && a->completed() ? "[x] " : "[ ] ";
          std::string extra;
          // The cast drops the fraction: 66.7 shows as "66 %", and 99.9 does not yet read as 100.
          if (a && a->IsIncremental()) extra = "  " + std::to_string(static_cast<int>(a->percentCompleted())) + " %";
          if (d->hidden()) extra += "  (hidden)";
          page->achievementLines.push_back(mark + d->title() + extra);
        }
      });
}

std::vector<std::string> SocialDebugPage::SavedGameLines() const {
  std::vector<std::string> lines;
  // Returns before the table or its state is asked for, as neither is read until the saved game
  // has been opened.
  if (!GkSavedGamesGPGS::IsInitialized()) return {"Not open"};
  lines.push_back(std::string(GkSavedGamesGPGS::IsLoaded() ? "Loaded" : "Not loaded") +
                  (GkSavedGamesGPGS::HasPendingChanges() ? ", changes not saved yet" : ""));
  for (const auto& [key, value] : GkSavedGamesGPGS::Table())
    lines.push_back(key + " = " + Shorten(GkSavedGamesGPGS::GetString(key)));
  return lines;
}

void SocialDebugPage::OnGUI() {
  if (!foundation::CustomGUI::NeedShowDebugGUI()) return;
  // EndWindow is called on this path as well, keeping every BeginWindow paired.
  if (!DebugGui::BeginWindow(WINDOW_TITLE)) {
    DebugGui::EndWindow();
    return;
  }
  SocialHooks* hooks = SocialHooks::Current();
  DebugGui::Label(StatusLine());
  // The button stands left of the null test so that it is drawn even without hooks; pressing it
  // then does nothing.
  if (DebugGui::Button("Sign in##social") && hooks) hooks->SignIn();
  DebugGui::SameLine();
  if (DebugGui::Button("Sign out##social") && hooks) hooks->SignOut();
  DebugGui::Separator();
  DrawBoard();
  DebugGui::Separator();
  DrawAchievements();
  DebugGui::Separator();
  DrawSavedGame();
  DebugGui::EndWindow();
}

void SocialDebugPage::DrawBoard() {
  DebugGui::Label("Leaderboard");
  const std::pair<const char*, engine::TimeScope> periods[] = {{"Daily", engine::TimeScope::Today},
                                                               {"Weekly", engine::TimeScope::Week},
                                                               {"All time", engine::TimeScope::AllTime}};
  for (std::size_t i = 0; i < std::size(periods); ++i) {
    if (i) DebugGui::SameLine();
    bool on = scope == periods[i].second;
    // The boxes act as one choice: a box can only select its own period, so clicking the ticked
    // one leaves it selected. The shown board stays as it is until LoadBoard next reads `scope`.
    if (DebugGui::Checkbox(periods[i].first, on)) scope = periods[i].second;
  }
  if (DebugGui::Button("Top 10")) LoadBoard(platform::GkLeaderboardType::Top, 10);
  DebugGui::SameLine();
  if (DebugGui::Button("Centred")) LoadBoard(platform::GkLeaderboardType::Centered, 10);
  for (const std::string& line : boardLines) DebugGui::Label(line);
}

void SocialDebugPage::DrawAchievements() {
  DebugGui::Label("Achievements");
  if (DebugGui::Button("Load achievements")) LoadAchievements();
  for (const std::string& line : achievementLines) DebugGui::Label(line);
}

void SocialDebugPage::DrawSavedGame() {
  DebugGui::Label("Saved game");
  SocialHooks* hooks = SocialHooks::Current();
  if (DebugGui::Button("Save")) {
    // The hooks first bring the stored record up to date and send it even if unchanged. Without
    // them there is nothing to mirror, and the saved game goes out as it stands.
    if (hooks)
      hooks->MirrorRecord(true);
    else
      GkSavedGamesGPGS::Save();
  }
  DebugGui::SameLine();
  if (DebugGui::Button("Load")) GkSavedGamesGPGS::LoadGameProgress();
  DebugGui::SameLine();
  if (DebugGui::Button("Delete")) GkSavedGamesGPGS::DeleteGameProgress();
  for (const std::string& line : SavedGameLines()) DebugGui::Label(line);
}

}  // namespace game
