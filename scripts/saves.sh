# saves.sh -- the save files that scripts start the game from; sourced, not run. (The C++
# tests, tools and benchmarks have theirs in tests/scenario.hpp.)

# Writes the save of a player who has done both tutorials into the folder $1.
write_tutorials_done_save() {
  printf '[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n' >"$1/guardar.ini"
}
