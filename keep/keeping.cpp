/*
 * Chooses which filed games survive pruning, working only on indices into `games` so the answer
 * lines up with its input. Games still playing always stay. Settled games are ranked twice, by
 * `isBetter` and by filing order newest first, and the front `limits.best` and `limits.last` of
 * each ranking are marked. While the kept replays exceed `limits.keptBytes`, `leavingOrder` then
 * supplies games to drop: recent-only ones oldest first, then the best ones worst first.
 */
#include "keep/keeping.h"

#include <algorithm>

namespace orvanta::keep {

namespace {

using Indices = std::vector<std::size_t>;

template <class Order>
Indices sortedBy(const std::vector<FiledGame>& games, const Indices& indices, Order order)
{
    Indices sorted = indices;
    // `std::sort` is not stable, so games that `isBetter` ties may come out in either order.
    std::sort(sorted.begin(), sorted.end(),
              [&](std::size_t a, std::size_t b) { return order(games[a].game, games[b].game); });
    return sorted;
}

Indices settledGames(const std::vector<FiledGame>& games)
{
    Indices settled;
    for (std::size_t index = 0; index < games.size(); ++index)
        if (games[index].game.state != State::playing)
            settled.push_back(index);
    return settled;
}

void markFirst(const Indices& ordered, std::size_t count, std::vector<bool>& marks)
{
    for (std::size_t at = 0; at < ordered.size() && at < count; ++at)
        marks[ordered[at]] = true;
}

// The kept games in the order they give way to the byte cap; the newest never does.
Indices leavingOrder(const Indices& best, const Indices& latest, const std::vector<bool>& inBest,
                     const std::vector<bool>& keep)
{
    // The caller returns early when nothing is settled, so `latest` is never empty here.
    const std::size_t newest = latest.front();
    Indices order;
    // Walking `latest` backwards yields the oldest recent-only games first. Walking `best`
    // backwards then yields the worst of the best.
    for (auto at = latest.rbegin(); at != latest.rend(); ++at)
        if (keep[*at] && !inBest[*at] && *at != newest)
            order.push_back(*at);
    for (auto at = best.rbegin(); at != best.rend(); ++at)
        if (inBest[*at] && *at != newest)
            order.push_back(*at);
    return order;
}

} // namespace

std::vector<bool> gamesToKeep(const std::vector<FiledGame>& games, const Limits& limits)
{
    std::vector<bool> keep(games.size(), true);
    const Indices settled = settledGames(games);
    if (settled.empty())
        return keep;
    const Indices best = sortedBy(games, settled, isBetter);
    const Indices latest(settled.rbegin(), settled.rend());
    std::vector<bool> inBest(games.size(), false), inLast(games.size(), false);
    markFirst(best, limits.best, inBest);
    // At least one is marked, so the game just settled stays even when `limits.last` is 0.
    markFirst(latest, std::max<std::size_t>(limits.last, 1), inLast);
    std::uint64_t keptBytes = 0;
    for (const std::size_t index : settled) {
        keep[index] = inBest[index] || inLast[index];
        keptBytes += keep[index] ? games[index].bytes : 0;
    }
    // For example, with a cap of 10 and kept sizes of 6 (old, recent-only), 3 (best) and 4
    // (newest), the total is 13. The old game goes first, leaving 7. If everything that may leave
    // has gone, the total can still stay above the cap.
    for (const std::size_t index : leavingOrder(best, latest, inBest, keep)) {
        if (keptBytes <= limits.keptBytes)
            break;
        if (keep[index]) {
            keep[index] = false;
            keptBytes -= games[index].bytes;
        }
    }
    return keep;
}

} // namespace orvanta::keep
