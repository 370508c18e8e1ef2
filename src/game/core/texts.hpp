// texts.hpp -- every text the game shows that the language table (idiomas.ini.txt) does not
// hold: the tutorials' prompts, the game-services screens, the achievements, the save notice,
// the marks over the picture (the demo's, a watched run's), the credits and a few labels. One row per text with a column per language,
// so that a wording fix or a further language is made in texts.cpp alone.
#pragma once
#include <optional>
#include <string_view>

namespace game {

// The languages, as the global idioma numbers them: 0 English, 1 Spanish.
inline constexpr int kLanguages = 2;

enum class Text {
  // The main tutorial's prompts, in the order of its steps.
  MoveAndDrop,
  Grab,
  Release,
  Stack,  // followed by the count so far, "n/4"
  OpenOrder,
  Memorize,
  FinishOrder,
  OrderReward,
  NormalPiece,
  PerfectPiece,
  ChargeHow,      // how the crane is charged, its last line left blank for ChargeWhat
  ChargeWhat,     // ... which stands on a bar of its own
  DischargeHow,   // what discharges it, its last two lines left blank for Discharge1, 2
  Discharge1,
  Discharge2,
  FeverNews,
  SteerCannon,
  Stand,  // followed by the seconds held, "n/4"
  Shoot,
  TutorialDone,
  // The recovery lesson's message.
  RecoveryLesson,
  // The game-services screens.
  AchievementsTitle,
  LeaderboardsTitle,
  NoScoresYet,
  HeldBy,  // after a share, "41%"
  Loading,
  ShownOffline,
  OnThisDevice,
  SignInToRank,
  SignIn,
  AccountButton,
  BoardPoints,
  BoardLevel,
  BoardDaily,
  Today,
  ThisWeek,
  AllTime,
  ResetsIn,  // followed by the time left
  YourRank,  // followed by the rank, "#12 / 340"
  NoName,
  NotOnServer,
  Unproven,  // what a grey score means
  ChallengeButton,
  ChallengeOnline,
  ChallengeNotYet,
  WatchButton,
  OfflineNotice,
  // The sign-in screen.
  SignInTitle,
  SignInPitch,
  CreateAccount,
  HaveCode,
  NotNow,
  ChooseName,
  NameHint,
  NameRule,
  Ok,
  Connecting,
  YourCode,
  CodeAdvice,
  Copy,
  Copied,
  Done,
  TypeCode,
  WelcomeBack,  // followed by the name
  PlayingAs,    // followed by the name
  ChangeName,
  NewCode,
  UseCode,
  CannotReach,
  NameRefused,
  CodeRefused,
  TooManyTries,
  // The results screen and the profile page.
  Total,
  Experience,  // under the achievements' multiplier
  // The settings page's credits, a line each.
  Credits1,
  Credits2,
  Credits3,
  // The notice of a save folder that cannot be written.
  CannotSave,
  SaveRepaired,  // a damaged save was set aside and repaired
  // The marks over the picture: the demo's, a watched run's, and what leaves them.
  Demo,
  PressAnyKey,
  // The prompts that say "tap" as they read for a player on the keys or a pad: the title's,
  // the tutorial's and the recovery lesson's.
  StartKeys,
  StartPad,
  MoveAndDropKeys,
  MoveAndDropPad,
  GrabKeys,
  GrabPad,
  ReleaseKeys,
  ReleasePad,
  OpenOrderKeys,
  OpenOrderPad,
  SteerCannonKeys,
  SteerCannonPad,
  RecoveryLessonKeys,
  RecoveryLessonPad,
  // The options page beside the settings: its header and its three switches.
  Options,
  Vibration,
  LessMotion,
  ToppingMarks,
  // Sharing a session from the results screen: the button, the line shared with the picture
  // (followed by the figures), and what became of it.
  Share,
  ShareLine,
  SharedAway,
  SharedSavedIn,  // followed by the file
  SharedDownloaded,
  ShareFailed,    // followed by why
  // The one offer to install the game like an app: its line, its button, and the hint where
  // the browser has no prompt.
  InstallOffer,
  InstallButton,
  InstallHint,
  // The mark over a watched run.
  Replay,
};
inline constexpr Text kLastText = Text::Replay;

// The hand the player last used, as the prompts name it: touch (the design's wording), the
// keys, or a pad.
enum class Hand { Touch, Keys, Pad };
// The wording of prompt `t` for that hand: the design's for touch, else the one that names the
// key or button; a text that names no gesture reads the same for every hand.
Text for_hand(Text t, Hand h);

// The text in language `idioma` (one out of range reads as English), and in the game's
// language. Both stay valid for the run.
const char* text(Text t, int idioma);
const char* text(Text t);

// A letter that a text writes without its accent (the Spanish texts have none): the accent
// mark is drawn over it as an image. The letter is the `letter`-th (from 0) of the first
// `word` in the text.
struct Accent {
  std::string_view word;
  size_t letter;
};
// The accent of the text in language `idioma`, and in the game's language, if it has one.
std::optional<Accent> accent(Text t, int idioma);
std::optional<Accent> accent(Text t);

// Achievement n (1..20): its name and what it asks, in the game's language (a number out of
// range reads as the first).
const char* achievement_name(int n);
const char* achievement_description(int n);

}  // namespace game
