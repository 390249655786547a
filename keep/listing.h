#pragma once

// The kept games as `orvanta --games` prints them: an aligned table for people, or JSON.

#include "keep/game.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvanta::keep {

// A header line and one line a game, ranked in the order given; dates in local time.
std::string tableOfGames(const std::vector<Game>& games);
// A JSON array of one object a game; `folder` makes the replay's path whole.
std::string jsonOfGames(const std::vector<Game>& games, const std::string& folder);

// "1 basket every 12.5 seconds", or "–" for a game with no basket.
std::string rateText(const Game& game);

} // namespace orvanta::keep
