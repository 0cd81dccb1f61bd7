// Checks the shipped content before play: every configuration asset, every template the
// balance names (weapons with their shells, pinatas with their coins, backgrounds) and
// every other asset under prefabs/ and Resources/ must load, and the values the rounds
// depend on must be usable (a weapon of price 0 to start with, ammunition above 0, a
// magazine above 0, a template with the component the game drives).
//   try { game::ValidateContent(); } catch (const engine::LoadError& e) { report(e.what()); return 1; }
// The first problem found is thrown as engine::LoadError naming the file and the field.
// Loaded assets stay in the asset cache, so play never loads them again, except the
// levels' backgrounds and pinatas: their pictures are large, and the arena loads each
// level's when it comes (decoded ahead on the side).
// Does not do: the scene itself (LoadScene checks it), pictures and sounds beyond what
// the templates name.
#pragma once

namespace game {

void ValidateContent();

}  // namespace game
