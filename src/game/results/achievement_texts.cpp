/*
 * Keeps the wording of the achievements in one constant table and hands out entries by reference.
 * A lookup first forces the achievement number into range, then picks the language block and the
 * row. The table is never written and lives as long as the program, so callers may keep the
 * reference or its pointers.
 */
#include "game/results/achievement_texts.hpp"

#include "game/results/logros.hpp"

namespace game {

namespace {

// The first index is the language, English then Spanish, and the second is the achievement number
// minus one. Rows must stay in the order of the unlock numbers: level 5 unlocks achievement 3, so
// its text is row 2 in both blocks. A missing row would still compile and leave null pointers.
const AchievementText kTexts[2][kAchievements] = {
    {
        {"Apprentice", "Place 100 pieces in total."},
        {"Master stacker", "Place 1000 pieces in total."},
        {"Rising cook", "Reach level 5."},
        {"Head chef", "Reach level 25."},
        {"Sushi master", "Reach level 50."},
        {"Hundred high", "Place 100 pieces in one game."},
        {"First order", "Serve your first order."},
        {"Regulars", "Serve 10 orders in total."},
        {"Busy stall", "Serve 50 orders in total."},
        {"Rush hour", "Serve 3 orders in one game."},
        {"Big order", "Serve an order of 4 to 6 pieces."},
        {"Banquet", "Serve an order of 7 pieces."},
        {"Fever frenzy", "Place 20 pieces during one fever."},
        {"Flying start", "Start a fever with the first three pieces of a game."},
        {"Double fever", "Start a fever twice without losing a life in between."},
        {"Steady hands", "Place 75 pieces in one game."},
        {"Sushi tower", "Place 165 pieces in one game."},
        {"Skyscraper", "Place 255 pieces in one game."},
        {"Clean start", "Place 30 pieces in one game without losing a life."},
        {"Perfectionist", "Make 50 perfect placements outside fever without losing a life."},
    },
    {
        {"Aprendiz", "Coloca 100 piezas en total."},
        {"Maestro apilador", "Coloca 1000 piezas en total."},
        {"Cocinero en alza", "Alcanza el nivel 5."},
        {"Jefe de cocina", "Alcanza el nivel 25."},
        {"Maestro del sushi", "Alcanza el nivel 50."},
        {"Torre de cien", "Coloca 100 piezas en una partida."},
        {"Primer pedido", "Sirve tu primer pedido."},
        {"Clientela fiel", "Sirve 10 pedidos en total."},
        {"Puesto concurrido", "Sirve 50 pedidos en total."},
        {"Hora punta", "Sirve 3 pedidos en una partida."},
        {"Pedido grande", "Sirve un pedido de 4 a 6 piezas."},
        {"Banquete", "Sirve un pedido de 7 piezas."},
        {"Fiebre total", "Coloca 20 piezas durante una sola fiebre."},
        {"Salida perfecta", "Activa la fiebre con las tres primeras piezas de una partida."},
        {"Fiebre doble", "Activa la fiebre dos veces sin perder una vida entre medias."},
        {"Pulso firme", "Coloca 75 piezas en una partida."},
        {"Torre de sushi", "Coloca 165 piezas en una partida."},
        {"Rascacielos", "Coloca 255 piezas en una partida."},
        {"Sin tropiezos", "Coloca 30 piezas en una partida sin perder una vida."},
        {"Perfeccionista",
         "Haz 50 colocaciones perfectas fuera de la fiebre sin perder una vida."},
    },
};

}  // namespace

const AchievementText& achievement_text(int n, int idioma) {
  // Zero, negative and too large numbers all become 1 before the subtraction below, so the row
  // index stays within 0 to kAchievements - 1.
  if (n < 1 || n > kAchievements) n = 1;
  // Only 1 selects Spanish; every other value falls back to English. For example, n = 7 with
  // idioma = 1 reads kTexts[1][6], "Primer pedido".
  return kTexts[idioma == 1 ? 1 : 0][n - 1];
}

}  // namespace game
