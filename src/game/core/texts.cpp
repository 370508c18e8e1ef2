/*
 * Holds the game's built-in texts in English and Spanish and looks them up by key, so they need no
 * data file. A `Text` key is used directly as an index into `kRows`, and a check at compile time
 * keeps rows and keys in step. A caller may first pass a prompt through `for_hand` to get the key
 * worded for the player's controls, then ask `text` and `accent` with that same key. Achievement
 * names and descriptions stand in a second table, found by number from 1. The calls that take no
 * language read `g.idioma` each time, so a change of language shows at the next call.
 */
#include "game/core/texts.hpp"

#include <array>

#include "game/core/globals.hpp"
#include "game/results/logros.hpp"

namespace game {

namespace {

// A text in one language, with its accent if it writes one letter without it.
struct Wording {
  // Points to a string literal, so it stays valid for the whole run and must not be freed. Line
  // breaks are written by hand in the string, because nothing here wraps text.
  const char* text;
  // Names a word of the text and the letter in it that takes the accent, counted from 0:
  // `Accent{"grua", 2}` marks the u, `Accent{"Manten", 4}` the e. The word must be spelled here
  // exactly as it stands in the text, capitals included, and nothing in this table checks that, so
  // change both together. Texts that already write their accented letters leave this empty.
  std::optional<Accent> accent = std::nullopt;
};

// One text in all its languages. The key is not needed for the lookup, which goes by position; it
// is there so that the compile-time check can compare it with the row's place.
struct Row {
  Text key;
  // The position is the language number, 0 for English and 1 for Spanish. Give both wordings in
  // each row: one left out would still compile, and its `text` would be a null pointer.
  std::array<Wording, kLanguages> in;  // English, Spanish
};

// A new text goes at the place its key has in the `Text` enum, not simply at the end. The braces
// nest as row, `std::array`, the plain array inside it, then one pair for each `Wording`, which is
// why a row without accents closes with four. An accent goes inside the braces of its own wording,
// since it belongs to one language only.
constexpr Row kRows[] = {
    {Text::MoveAndDrop,
     {{{"Tap and hold to move the claw.\nRelease to drop it."},
       {"Manten pulsado\npara mover el gancho.\nSuelta para dejarlo caer.", Accent{"Manten", 4}}}}},
    {Text::Grab, {{{"Tap once\nto grab a piece."}, {"Toca una vez\npara agarrar una pieza."}}}},
    {Text::Release,
     {{{"Tap once\nto release a piece."}, {"Toca una vez\npara soltar la pieza."}}}},
    {Text::Stack, {{{"stack pieces\nproperly\n"}, {"apila piezas\ncorrectamente\n"}}}},
    {Text::OpenOrder,
     {{{"Tap once\nto open the order."}, {"Toca una vez\npara abrir la comanda."}}}},
    {Text::Memorize,
     {{{"Memorize the sequence.\nThen close the order."},
       {"Memoriza la secuencia.\nLuego cierra la comanda."}}}},
    {Text::FinishOrder, {{{"Finish the order."}, {"Completa la comanda."}}}},
    {Text::OrderReward,
     {{{"Earn extra points\nfinishing orders without mistakes."},
       {"Completar comandas sin errores\notorga puntos extra."}}}},
    {Text::NormalPiece, {{{"normal\npiece"}, {"pieza\nnormal"}}}},
    {Text::PerfectPiece, {{{"perfect\npiece"}, {"pieza\nperfecta"}}}},
    {Text::ChargeHow, {{{"Place\nperfect pieces\n"}, {"colocar\npiezas perfectas\n"}}}},
    {Text::ChargeWhat, {{{"charge the crane."}, {"carga la grua", Accent{"grua", 2}}}}},
    {Text::DischargeHow,
     {{{"-miss a\npiece\n\n-stack pieces\nimproperly\n\n-fail an\norder\n\n\n"},
       {"-fallar una\npieza\n\n-apilar piezas\nincorrectamente\n\n-errar una\ncomanda\n\n\n"}}}},
    {Text::Discharge1, {{{"Discharge"}, {"descarga"}}}},
    {Text::Discharge2, {{{"the crane"}, {"la grua", Accent{"grua", 2}}}}},
    {Text::FeverNews,
     {{{"Charge the crane fully\nactivates fever mode."},
       {"Cargar completamente la grua\nactiva el modo fiebre", Accent{"grua", 2}}}}},
    {Text::SteerCannon,
     {{{"Tap and hold\nto move left.\n\nDon't touch\nto move right."},
       {"Manten pulsado\npara moverte\nhacia la izquierda.\n\nNo pulses\npara moverte\n"
        "hacia la derecha.",
        Accent{"Manten", 4}}}}},
    {Text::Stand, {{{"Stand\n"}, {"Mantente\n"}}}},
    {Text::Shoot,
     {{{"Place as many pieces\nas you can."}, {"Acierta tantas piezas\ncomo puedas."}}}},
    {Text::TutorialDone,
     {{{"Tutorial finished.\nKeep playing."}, {"Tutorial completado.\nSigue jugando."}}}},
    {Text::RecoveryLesson,
     {{{"Tap in the\nright moment\nwhen you miss\na grab\nto recover\nyour claw\nfaster."},
       {"Al fallar\nun agarre\ntoca en el\nmomento justo\npara recuperar\nel gancho\nrapidamente.",
        Accent{"rapidamente", 1}}}}},
    {Text::AchievementsTitle, {{{"ACHIEVEMENTS"}, {"LOGROS"}}}},
    {Text::LeaderboardsTitle, {{{"LEADERBOARDS"}, {"MARCADORES"}}}},
    {Text::NoScoresYet, {{{"No scores yet"}, {"Aún no hay marcas"}}}},
    // The platform's own screens write their accents (the lettering has the Latin-1 letters).
    {Text::HeldBy, {{{"of players"}, {"de los jugadores"}}}},
    {Text::Loading, {{{"Loading..."}, {"Cargando..."}}}},
    {Text::ShownOffline, {{{"Offline: what was last seen"}, {"Sin conexión: lo último visto"}}}},
    {Text::OnThisDevice, {{{"Your scores on this device"}, {"Tus marcas en este dispositivo"}}}},
    {Text::SignInToRank, {{{"Sign in to be ranked"}, {"Inicia sesión para clasificarte"}}}},
    {Text::SignIn, {{{"Sign in"}, {"Iniciar sesión"}}}},
    {Text::AccountButton, {{{"Account"}, {"Cuenta"}}}},
    {Text::BoardPoints, {{{"Points"}, {"Puntos"}}}},
    {Text::BoardLevel, {{{"Level"}, {"Nivel"}}}},
    {Text::BoardDaily, {{{"Daily"}, {"Diario"}}}},
    {Text::Today, {{{"Today"}, {"Hoy"}}}},
    {Text::ThisWeek, {{{"This week"}, {"Esta semana"}}}},
    {Text::AllTime, {{{"All time"}, {"Siempre"}}}},
    {Text::ResetsIn, {{{"Starts again in"}, {"Empieza de nuevo en"}}}},
    {Text::YourRank, {{{"Your rank"}, {"Tu puesto"}}}},
    {Text::NoName, {{{"(no name)"}, {"(sin nombre)"}}}},
    {Text::NotOnServer, {{{"Not on the server yet"}, {"Aún no está en el servidor"}}}},
    {Text::Unproven, {{{"Grey: not yet proven by its replay"}, {"En gris: aún sin comprobar"}}}},
    {Text::ChallengeButton, {{{"Challenge"}, {"Desafío"}}}},
    {Text::ChallengeOnline, {{{"The daily challenge is played online"}, {"El desafío diario se juega en línea"}}}},
    {Text::ChallengeNotYet, {{{"No challenge today yet"}, {"Aún no hay desafío hoy"}}}},
    {Text::WatchButton, {{{"Watch"}, {"Ver"}}}},
    {Text::OfflineNotice, {{{"Offline: scores will be sent later"}, {"Sin conexión: se enviará más tarde"}}}},
    {Text::SignInTitle, {{{"PLAY ONLINE"}, {"JUGAR EN LÍNEA"}}}},
    {Text::SignInPitch,
     {{{"Keep your achievements and records, and see where you stand among every player."},
       {"Guarda tus logros y récords, y mira en qué puesto estás entre todos los jugadores."}}}},
    {Text::CreateAccount, {{{"Create my account"}, {"Crear mi cuenta"}}}},
    {Text::HaveCode, {{{"I have a recovery code"}, {"Tengo un código"}}}},
    {Text::NotNow, {{{"Not now"}, {"Ahora no"}}}},
    {Text::ChooseName, {{{"Choose the name other players will see."}, {"Elige el nombre que verán los demás."}}}},
    {Text::NameHint, {{{"Your name"}, {"Tu nombre"}}}},
    {Text::NameRule, {{{"1 to 16 letters; it can be changed later."}, {"De 1 a 16 letras; se puede cambiar."}}}},
    {Text::Ok, {{{"OK"}, {"Aceptar"}}}},
    {Text::Connecting, {{{"Connecting"}, {"Conectando"}}}},
    {Text::YourCode, {{{"Your recovery code"}, {"Tu código de recuperación"}}}},
    {Text::CodeAdvice,
     {{{"Write it down or copy it: it brings your account back on another device. It is shown only now."},
       {"Apúntalo o cópialo: recupera tu cuenta en otro dispositivo. Solo se muestra ahora."}}}},
    {Text::Copy, {{{"Copy"}, {"Copiar"}}}},
    {Text::Copied, {{{"Copied"}, {"Copiado"}}}},
    {Text::Done, {{{"Done"}, {"Listo"}}}},
    {Text::TypeCode, {{{"Type your recovery code."}, {"Escribe tu código de recuperación."}}}},
    {Text::WelcomeBack, {{{"Welcome back,"}, {"Hola de nuevo,"}}}},
    {Text::PlayingAs, {{{"Playing as"}, {"Juegas como"}}}},
    {Text::ChangeName, {{{"Change name"}, {"Cambiar nombre"}}}},
    {Text::NewCode, {{{"New recovery code"}, {"Nuevo código"}}}},
    {Text::UseCode, {{{"Use a recovery code"}, {"Usar un código"}}}},
    {Text::CannotReach, {{{"The server cannot be reached. Try again later."}, {"No se puede llegar al servidor. Inténtalo más tarde."}}}},
    {Text::NameRefused, {{{"That name cannot be used."}, {"Ese nombre no se puede usar."}}}},
    {Text::CodeRefused, {{{"No account has that code."}, {"Ninguna cuenta tiene ese código."}}}},
    {Text::TooManyTries, {{{"Too many tries: wait a moment."}, {"Demasiados intentos: espera un momento."}}}},
    {Text::Total, {{{"TOTAL:"}, {"TOTAL:"}}}},
    {Text::Experience, {{{"exp"}, {"exp"}}}},
    // The credits: the runtime, the team and the fonts (whose names stay as they are).
    {Text::Credits1, {{{"Engine: the Yatai runtime, in C++"}, {"Motor: el motor Yatai, en C++"}}}},
    {Text::Credits2,
     {{{"Game and art by the Yatai Crane team, 2026"},
       {"Juego y arte del equipo de Yatai Crane, 2026"}}}},
    {Text::Credits3,
     {{{"Fonts: Dosis, Bebas Neue, Comfortaa (SIL OFL)"},
       {"Fuentes: Dosis, Bebas Neue, Comfortaa (SIL OFL)"}}}},
    {Text::CannotSave, {{{"Progress cannot be saved"}, {"No se puede guardar el progreso"}}}},
    {Text::SaveRepaired, {{{"Save repaired; a copy was kept"}, {"Partida reparada; hay una copia"}}}},
    {Text::Demo, {{{"DEMO"}, {"DEMO"}}}},
    {Text::PressAnyKey, {{{"press any key"}, {"pulsa una tecla"}}}},
    {Text::StartKeys, {{{"Press Up to start"}, {"Pulsa arriba para empezar"}}}},
    {Text::StartPad, {{{"Press A to start"}, {"Pulsa A para empezar"}}}},
    {Text::MoveAndDropKeys,
     {{{"Hold the Up arrow to move the claw.\nLet go to drop it."},
       {"Manten la flecha arriba\npara mover el gancho.\nSuelta para dejarlo caer.", Accent{"Manten", 4}}}}},
    {Text::MoveAndDropPad,
     {{{"Hold A to move the claw.\nLet go to drop it."},
       {"Manten A\npara mover el gancho.\nSuelta para dejarlo caer.", Accent{"Manten", 4}}}}},
    {Text::GrabKeys,
     {{{"Press the Up arrow once\nto grab a piece."}, {"Pulsa la flecha arriba\npara agarrar una pieza."}}}},
    {Text::GrabPad, {{{"Press A once\nto grab a piece."}, {"Pulsa A una vez\npara agarrar una pieza."}}}},
    {Text::ReleaseKeys,
     {{{"Press the Up arrow once\nto release a piece."}, {"Pulsa la flecha arriba\npara soltar la pieza."}}}},
    {Text::ReleasePad, {{{"Press A once\nto release a piece."}, {"Pulsa A una vez\npara soltar la pieza."}}}},
    {Text::OpenOrderKeys,
     {{{"Press the Down arrow\nto open the order."}, {"Pulsa la flecha abajo\npara abrir la comanda."}}}},
    {Text::OpenOrderPad, {{{"Press X\nto open the order."}, {"Pulsa X\npara abrir la comanda."}}}},
    {Text::SteerCannonKeys,
     {{{"Hold the Up arrow\nto move left.\n\nLet go\nto move right."},
       {"Manten la flecha arriba\npara moverte\nhacia la izquierda.\n\nNo pulses\npara moverte\n"
        "hacia la derecha.",
        Accent{"Manten", 4}}}}},
    {Text::SteerCannonPad,
     {{{"Hold A\nto move left.\n\nLet go\nto move right."},
       {"Manten A\npara moverte\nhacia la izquierda.\n\nNo pulses\npara moverte\nhacia la derecha.",
        Accent{"Manten", 4}}}}},
    {Text::RecoveryLessonKeys,
     {{{"Press Up in the\nright moment\nwhen you miss\na grab\nto recover\nyour claw\nfaster."},
       {"Al fallar\nun agarre\npulsa arriba en\nel momento justo\npara recuperar\nel gancho\nrapidamente.",
        Accent{"rapidamente", 1}}}}},
    {Text::RecoveryLessonPad,
     {{{"Press A in the\nright moment\nwhen you miss\na grab\nto recover\nyour claw\nfaster."},
       {"Al fallar\nun agarre\npulsa A en el\nmomento justo\npara recuperar\nel gancho\nrapidamente.",
        Accent{"rapidamente", 1}}}}},
    {Text::Options, {{{"OPTIONS"}, {"OPCIONES"}}}},
    {Text::Vibration, {{{"Vibration"}, {"Vibrar"}}}},
    {Text::LessMotion, {{{"Less motion"}, {"Menos movimiento"}}}},
    {Text::ToppingMarks, {{{"Marks on toppings"}, {"Marcas en los\ningredientes"}}}},
    {Text::Share, {{{"Share"}, {"Compartir"}}}},
    {Text::ShareLine, {{{"My sushi tower in Yatai Crane:"}, {"Mi torre de sushi en Yatai Crane:"}}}},
    {Text::SharedAway, {{{"Shared"}, {"Compartido"}}}},
    {Text::SharedSavedIn, {{{"Picture saved in"}, {"Imagen guardada en"}}}},
    {Text::SharedDownloaded, {{{"Picture downloaded, text copied"}, {"Imagen descargada, texto copiado"}}}},
    {Text::ShareFailed, {{{"Cannot share:"}, {"No se puede compartir:"}}}},
    {Text::InstallOffer, {{{"Play it like an app"}, {"Juega como en una app"}}}},
    {Text::InstallButton, {{{"Install"}, {"Instalar"}}}},
    {Text::InstallHint,
     {{{"Add it to your home screen\nfrom the browser's Share or menu"},
       {"Ponlo en la pantalla de inicio\ndesde Compartir o las opciones\ndel navegador"}}}},
    {Text::Replay, {{{"REPLAY"}, {"REPETICION", Accent{"REPETICION", 8}}}}},
};

// Each prompt that says "tap" and its wordings for the keys and a pad.
struct HandRow {
  // Three keys that each have their own row in `kRows`, so the wordings for one prompt can differ
  // in line breaks and in accents as well as in words.
  Text touch, keys, pad;
};
// The wordings name their buttons outright: Up and A, except for `OpenOrder`, which names Down and
// X. They are plain text and follow no key setting, so a change of controls means editing them in
// both languages. A prompt with no row here, such as `StartKeys`, has to be chosen by the caller.
constexpr HandRow kHandRows[] = {
    {Text::MoveAndDrop, Text::MoveAndDropKeys, Text::MoveAndDropPad},
    {Text::Grab, Text::GrabKeys, Text::GrabPad},
    {Text::Release, Text::ReleaseKeys, Text::ReleasePad},
    {Text::OpenOrder, Text::OpenOrderKeys, Text::OpenOrderPad},
    {Text::SteerCannon, Text::SteerCannonKeys, Text::SteerCannonPad},
    {Text::RecoveryLesson, Text::RecoveryLessonKeys, Text::RecoveryLessonPad},
};

// The rows stand in the order of their keys, one for each: a key finds its row by number.
constexpr bool rows_in_key_order() {
  // Each key's number must equal its row's index. If the rows of `Grab` (1) and `Release` (2)
  // changed places, the test at i = 1 would find 2 and fail. A row repeated or left out in the
  // middle shifts the ones after it and fails in the same way.
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<size_t>(kRows[i].key) != i) return false;
  // The loop alone would pass a table whose last rows are missing, because those that remain are
  // still in order. Comparing the count with `kLastText` catches that, so `kLastText` must move
  // whenever a key is added at the end of the enum.
  return std::size(kRows) == static_cast<size_t>(kLastText) + 1;
}
// Since a mismatch stops the build, `wording` can index the table without searching it or testing
// the key at run time.
static_assert(rows_in_key_order(), "every Text has one row, in the order of the keys");

// One achievement in one language. These rows carry no key, so nothing checks their order: moving
// a row gives its texts to another achievement number.
struct AchievementWording {
  const char* name;
  // The amounts in it, such as the 100 pieces of the first achievement, are only words here.
  // Changing one alters what the player reads and not a condition in this code.
  const char* description;
};

// By achievement number, 1 first; a column per language.
constexpr std::array<AchievementWording, kLanguages> kAchievementRows[kAchievements] = {
    {{{"Apprentice", "Place 100 pieces in total."}, {"Aprendiz", "Coloca 100 piezas en total."}}},
    {{{"Master stacker", "Place 1000 pieces in total."},
      {"Maestro apilador", "Coloca 1000 piezas en total."}}},
    {{{"Rising cook", "Reach level 5."}, {"Cocinero en alza", "Alcanza el nivel 5."}}},
    {{{"Head chef", "Reach level 25."}, {"Jefe de cocina", "Alcanza el nivel 25."}}},
    {{{"Sushi master", "Reach level 50."}, {"Maestro del sushi", "Alcanza el nivel 50."}}},
    {{{"Hundred high", "Place 100 pieces in one game."},
      {"Torre de cien", "Coloca 100 piezas en una partida."}}},
    {{{"First order", "Serve your first order."}, {"Primer pedido", "Sirve tu primer pedido."}}},
    {{{"Regulars", "Serve 10 orders in total."}, {"Clientela fiel", "Sirve 10 pedidos en total."}}},
    {{{"Busy stall", "Serve 50 orders in total."},
      {"Puesto concurrido", "Sirve 50 pedidos en total."}}},
    {{{"Rush hour", "Serve 3 orders in one game."},
      {"Hora punta", "Sirve 3 pedidos en una partida."}}},
    {{{"Big order", "Serve an order of 4 to 6 pieces."},
      {"Pedido grande", "Sirve un pedido de 4 a 6 piezas."}}},
    {{{"Banquet", "Serve an order of 7 pieces."}, {"Banquete", "Sirve un pedido de 7 piezas."}}},
    {{{"Fever frenzy", "Place 20 pieces during one fever."},
      {"Fiebre total", "Coloca 20 piezas durante una sola fiebre."}}},
    {{{"Flying start", "Start a fever with the first three pieces of a game."},
      {"Salida perfecta", "Activa la fiebre con las tres primeras piezas de una partida."}}},
    {{{"Double fever", "Start a fever twice without losing a life in between."},
      {"Fiebre doble", "Activa la fiebre dos veces sin perder una vida entre medias."}}},
    {{{"Steady hands", "Place 75 pieces in one game."},
      {"Pulso firme", "Coloca 75 piezas en una partida."}}},
    {{{"Sushi tower", "Place 165 pieces in one game."},
      {"Torre de sushi", "Coloca 165 piezas en una partida."}}},
    {{{"Skyscraper", "Place 255 pieces in one game."},
      {"Rascacielos", "Coloca 255 piezas en una partida."}}},
    {{{"Clean start", "Place 30 pieces in one game without losing a life."},
      {"Sin tropiezos", "Coloca 30 piezas en una partida sin perder una vida."}}},
    {{{"Perfectionist", "Make 50 perfect placements outside fever without losing a life."},
      {"Perfeccionista", "Haz 50 colocaciones perfectas fuera de la fiebre sin perder una vida."}}},
};

// Any number outside the known languages becomes 0, English, so a bad setting still shows readable
// text. The lower bound matters as much as the upper: the callers cast the result to `size_t`,
// where -1 would turn into a huge index.
int language(int idioma) { return idioma >= 0 && idioma < kLanguages ? idioma : 0; }

// The shared lookup of `text` and `accent`, which keeps the two from ever choosing different rows
// or languages for the same arguments. The reference is to the constant table, so it does not
// expire.
const Wording& wording(Text t, int idioma) {
  // Only the language is brought into range. `t` must be a real enumerator, because a number cast
  // to `Text` beyond `kLastText` would read past the table.
  return kRows[static_cast<size_t>(t)].in[static_cast<size_t>(language(idioma))];
}

const AchievementWording& achievement(int n) {
  // A number out of range falls back to the first achievement: 0 and `kAchievements` + 1 both give
  // "Apprentice" in English. The caller gets no sign of it.
  if (n < 1 || n > kAchievements) n = 1;
  // Numbers start at 1 and the array at 0, so achievement 5, "Sushi master", is at index 4.
  return kAchievementRows[n - 1][static_cast<size_t>(language(g.idioma))];
}

}  // namespace

const char* text(Text t, int idioma) { return wording(t, idioma).text; }
// The returned pointer belongs to the language in force at the call. Code that keeps it must ask
// again after `g.idioma` changes.
const char* text(Text t) { return text(t, g.idioma); }
// Ask with the same key and language as for the text. For `ChargeWhat`, language 1 gives the mark
// on "grua", while language 0 gives nothing, as the English has no such word.
std::optional<Accent> accent(Text t, int idioma) { return wording(t, idioma).accent; }
std::optional<Accent> accent(Text t) { return accent(t, g.idioma); }

// Expects the touch key of a prompt and returns a key, not a text, so that `text` and `accent` can
// both be asked with the result.
Text for_hand(Text t, Hand h) {
  if (h == Hand::Touch) return t;
  // Only the `touch` column is compared. `Grab` becomes `GrabKeys` for the keys and `GrabPad` for
  // any other hand, but a key already converted matches no row: `GrabKeys` asked for a pad stays
  // `GrabKeys`.
  for (const HandRow& r : kHandRows)
    if (r.touch == t) return h == Hand::Keys ? r.keys : r.pad;
  // Prompts that mention no control, such as `Stack`, have no row and read the same for every
  // hand, so callers can pass any key through here.
  return t;
}

// Follows `g.idioma` and has no form that takes a language, unlike `text`.
const char* achievement_name(int n) { return achievement(n).name; }
const char* achievement_description(int n) { return achievement(n).description; }

}  // namespace game
