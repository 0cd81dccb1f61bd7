// Recording a headless session and replaying it: an untouched recording matches, one
// moved by a single tap reports the round where play parts, and bad files are refused.
#include "game/flow/session_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "desktop/desktop_stand_ins.h"
#include "engine/core/fields.h"
#include "engine/core/headless_host.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/prefs/preference_storage.h"
#include "engine/render/render_system.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/progress/daily_gifts.h"

namespace game {
namespace {

// The process id keeps test runs that share the temporary folder from overwriting each other's
// files.
std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("pinata-" + std::to_string(::getpid()) + "-" + name);
}

// What `pinata-pop --headless --record FILE --rounds N` does, in this process, with frame
// times that vary like a window's.
void RecordHeadless(const std::filesystem::path& file, int rounds, std::uint32_t seed) {
  RegisterAllTypes();
  engine::RuntimeOptions o;
  o.seed = seed;
  o.clock = MakeRecordingClock();
  engine::Runtime rt(std::move(o));
  engine::PreferenceStorage::Current().SetString("Language", "en");  // a store that is not empty
  DailyGifts::SetLastDateGet(engine::DateTime::Now());  // today's gift taken: the first press is a shot
  desktop::PublisherOptions publisher;
  publisher.autoClose = true;
  publisher.answerOnMainThread = true;
  auto standIns = desktop::InstallDesktopStandIns(publisher);
  // Drawn, while the replay's frames are not: a matching replay also shows that not drawing
  // changes nothing in play.
  engine::UseNullRendering(rt, 540, 960);
  engine::HeadlessHost host(rt);
  host.Start();
  // The header has to state the settings this run really uses, because the replay is given nothing
  // but the file. A different seed or ad setting here would make play part.
  RecordingHeader header;
  header.seed = seed;
  header.autoplay = true;
  header.autoCloseAds = true;
  std::string error;
  // Recording starts after the preferences are set and before the scene loads, so the session's
  // first frames are in the file.
  auto recorder = SessionRecorder::Start(file, header, error);
  ASSERT_TRUE(recorder) << error;
  engine::LoadScene("scenes/game.json");
  AutoplayBot* bot = StartAutoplay(nullptr);
  // The bot then plays through taps, which reach the file as input events that a replay can
  // repeat.
  bot->SetTapsOnly(true);
  // Frame times vary as a window measures them; the replay must step with the same ones.
  int frame = 0;
  // The limit is 36,000 frames, about ten minutes of play, so a round that never ends fails the
  // check below.
  while (Game::Current()->RoundsFinished() < rounds && frame < 60 * 60 * 10) {
    // Frames 0, 1 and 2 last 1/60 second plus 0, 0.5 and 1 millisecond. Frame 3 lasts 1/45, and so
    // does every seventh one after it.
    host.SetFrameSeconds(frame % 7 == 3 ? 1.0f / 45.0f : 1.0f / 60.0f + static_cast<float>(frame % 3) * 0.0005f);
    host.Step();
    ++frame;
  }
  ASSERT_GE(Game::Current()->RoundsFinished(), rounds);
  recorder->Finish();
  // One checkpoint is written for each finished round.
  EXPECT_EQ(recorder->Checkpoints(), rounds);
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The stream is closed on return, so the file is complete when a replay opens it.
void Write(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::trunc);
  for (const auto& l : lines) out << l << "\n";
}

// Records one session of five rounds for the whole suite. The tests only read that file and write
// their edited copies under names from Made.
class SessionRecordingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    recording = new std::filesystem::path(TempFile("five-rounds.rec"));
    RecordHeadless(*recording, 5, 11);
  }
  static void TearDownTestSuite() {
    std::filesystem::remove(*recording);
    delete recording;
  }
  void TearDown() override {
    // A name that was never written is no problem, since removing a missing file is not an error.
    for (const auto& f : made) std::filesystem::remove(f);
  }
  // Notes the file before it is written, so it is removed even when the test stops early.
  std::filesystem::path Made(const std::string& name) { return made.emplace_back(TempFile(name)); }

  static std::filesystem::path* recording;
  std::vector<std::filesystem::path> made;
};
std::filesystem::path* SessionRecordingTest::recording = nullptr;

TEST_F(SessionRecordingTest, AnUntouchedRecordingReplaysToTheSameCheckpoints) {
  ReplayResult r = ReplaySession(*recording, {});
  EXPECT_TRUE(r.matches) << r.message;
  EXPECT_EQ(r.rounds, 5);
  EXPECT_EQ(r.message, "replay matches");
}

TEST_F(SessionRecordingTest, ATapMovedByOneFrameReportsTheRoundWherePlayParts) {
  std::vector<std::string> lines = Lines(*recording);
  // The last shot of round 2 (the one that breaks the pinata): the last press after the
  // first checkpoint where round 1's first shot was (collect and menu buttons lie elsewhere).
  long long firstCheckpoint = 0;
  int checkpointLines = 0;
  std::size_t downLine = 0;
  float shotY = -1.0f;
  for (std::size_t i = 1; i < lines.size() && checkpointLines < 2; ++i) {
    engine::Json j = engine::Json::parse(lines[i]);
    if (j.contains("checkpoint") && ++checkpointLines == 1) firstCheckpoint = j["f"].get<long long>();
    if (!j.contains("in")) continue;
    const engine::Json& e = j["in"];
    // An event that begins 0, 0, true is a press of the left button, and the same start with false
    // is its release.
    bool leftDown = e[0] == 0 && e[1] == 0 && e[2] == true;
    if (shotY < 0.0f && leftDown) shotY = e[6].get<float>();
    // Each match replaces the one before, so the last press in round 2 stays. The tolerance of 20
    // tells shots from presses on buttons at other heights.
    if (checkpointLines == 1 && leftDown && std::abs(e[6].get<float>() - shotY) < 20.0f) downLine = i;
  }
  std::size_t upLine = downLine + 1;  // a scripted tap's release follows its press
  ASSERT_GT(firstCheckpoint, 0);
  // Index 0 is the header and can never be a press, so it stands for "not found".
  ASSERT_TRUE(downLine) << "no shot in round 2";
  ASSERT_NE(lines[upLine].find("\"in\":[0,0,false"), std::string::npos) << lines[upLine];
  // Press and release move together, so the tap keeps its length and only its time changes.
  for (std::size_t i : {downLine, upLine}) {
    engine::Json j = engine::Json::parse(lines[i]);
    j["f"] = j["f"].get<long long>() + 1;
    lines[i] = j.dump();
  }
  std::filesystem::path edited = Made("moved-tap.rec");
  Write(edited, lines);

  ReplayResult r = ReplaySession(edited, {});
  EXPECT_TRUE(r.readable);
  EXPECT_FALSE(r.matches);
  EXPECT_EQ(r.divergedRound, 2) << r.message;
  // Only the rounds before the difference count as replayed: one when play parts in round 2.
  EXPECT_EQ(r.rounds, r.divergedRound - 1);
  // Finding the text at position 0 means that the message starts with it.
  EXPECT_EQ(r.message.rfind("replay differs at round " + std::to_string(r.divergedRound) + ": recorded level ", 0), 0u)
      << r.message;
}

TEST_F(SessionRecordingTest, FilesThatAreNotRecordingsAreRefused) {
  std::vector<std::string> lines = Lines(*recording);
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  std::vector<std::string> badEvent = lines;
  // Placed right after the header in an otherwise valid recording, so this line alone is the
  // reason for the refusal.
  badEvent.insert(badEvent.begin() + 1, R"({"f":5,"in":[0,7,true,false,0,1,1]})");  // no such button
  std::vector<std::string> noFrame = lines;
  noFrame.insert(noFrame.begin() + 1, R"({"in":[0,0,true,false,0,1,1]})");
  // Values of another type or beyond what they can be: refused before any is used.
  const std::string head = R"({"recording":"pinata-pop recording","version":1)";
  auto headWith = [&](const std::string& members) { return head + "," + members + "}"; };
  auto withLine = [&](const std::string& line) { return std::vector<std::string>{head + "}", line}; };
  // Several numbers would look harmless if cut down to a smaller type: 4294967836 is 2^32 + 540
  // and would become a width of 540, and 4294967301 would become key code 5. 9000000000000000000
  // still fits in 64 bits, so it can be read as an integer and has to be refused by its range.
  // Likewise 1e39 is a valid double but lies beyond the largest float, about 3.4e38.
  for (const Case& c : {Case{"empty", {}}, Case{"another format", {R"({"recording":"other","version":1})"}},
                        Case{"not JSON", {"hello"}}, Case{"an impossible button", badEvent},
                        Case{"an event without a frame", noFrame},
                        Case{"a format that is a number", {R"({"recording":1,"version":1})"}},
                        Case{"a version that is text", {R"({"recording":"pinata-pop recording","version":"1"})"}},
                        Case{"a seed that is text", {headWith(R"("seed":"3")")}},
                        Case{"a negative seed", {headWith(R"("seed":-1)")}},
                        Case{"a clock offset that overflows", {headWith(R"("clockOffset":9000000000000000000)")}},
                        Case{"a clock start that is a fraction", {headWith(R"("clockStart":1.5)")}},
                        Case{"a width beyond an int", {headWith(R"("width":4294967836)")}},
                        Case{"a start frame without end", {headWith(R"("startFrame":9000000000000000000)")}},
                        Case{"a stored int beyond 32 bits", {headWith(R"("prefs":[["Coins","int",4294967296]])")}},
                        Case{"a stored float beyond a float", {headWith(R"("prefs":[["Volume","float",1e39]])")}},
                        Case{"a stored entry of no shape", {headWith(R"("prefs":[["Coins"]])")}},
                        Case{"a frame number without end", withLine(R"({"f":9000000000000000000,"focus":true})")},
                        Case{"a frame count that is text", withLine(R"({"end":true,"frames":"60"})")},
                        Case{"a frame time beyond a float", withLine(R"({"f":2,"dt":1e300})")},
                        Case{"a real time that is text", withLine(R"({"f":2,"dt":0.01,"rd":"0.01"})")},
                        Case{"a position beyond a float", withLine(R"({"f":2,"in":[1,0,false,false,0,1e300,0]})")},
                        Case{"a key code beyond an int", withLine(R"({"f":2,"in":[4,4294967301,true,false,0,0,0]})")},
                        Case{"a size beyond an int", withLine(R"({"f":2,"size":[4294967836,960]})")},
                        Case{"a checkpoint level that is text",
                             withLine(R"({"f":9,"checkpoint":1,"hash":"00","level":"1"})")},
                        Case{"a checkpoint hash that is a number", withLine(R"({"f":9,"checkpoint":1,"hash":7})")}}) {
    // The name is reused by every case, and Write empties the file first, so nothing of the
    // previous case remains.
    std::filesystem::path f = Made("bad.rec");
    Write(f, c.lines);
    ReplayResult r = ReplaySession(f, {});
    EXPECT_FALSE(r.readable) << c.what;
    EXPECT_FALSE(r.matches) << c.what;
    // The prefix sets a refusal apart from the "replay differs" message of a file that could be
    // read.
    EXPECT_EQ(r.message.rfind("replay: ", 0), 0u) << c.what << ": " << r.message;
  }
  // This name is never written, so the replay meets a file that does not exist.
  ReplayResult missing = ReplaySession(Made("missing.rec"), {});
  EXPECT_FALSE(missing.readable);
}

}  // namespace
}  // namespace game
