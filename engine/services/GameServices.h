// The game-services service: sign-in of the local player, score reports, leaderboards.
#pragma once

#include "engine/services/GameServicesTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every call returns at once; its answer comes on a later frame, through the completion it was
// given (which may be empty). Main thread only. The engine-wide instance is reached through the
// static calls; it is the local service (LocalGameServices) unless another is put in its place.
class GameServices {
public:
    using SignInDone = std::function<void(bool success, const LocalPlayer& player)>;
    using ReportDone = std::function<void(bool success)>;
    using ScoresDone = std::function<void(bool success, const std::vector<LeaderboardScore>& best)>;

    virtual ~GameServices();

    // Signs the local player in; on success the answer carries the player.
    virtual void Authenticate(SignInDone done) = 0;
    // Reports a score to the leaderboard named by id.
    virtual void ReportScore(std::int64_t score, std::string_view leaderboardId, ReportDone done) = 0;
    // The best `count` scores of a leaderboard, best first (an unknown leaderboard has none).
    virtual void LoadTopScores(std::string_view leaderboardId, int count, ScoresDone done) = 0;
    // Shows the service's leaderboard screen.
    virtual void ShowLeaderboardUI() = 0;

    // Answers waiting for their frame.
    std::size_t pendingAnswers() const { return pending_.size(); }

    // The engine-wide instance (a local one kept in memory until Open).
    static GameServices& Get();
    // Opens the local service on <dir>/services.sqlite3; problems are logged, and every outcome
    // leaves a usable service (in memory at worst).
    static void Open(const std::string& dir);
    // Drops the instance (with its unanswered calls, logged) and goes back to an in-memory one.
    static void Close();
    // Puts another service in place of the engine-wide one.
    static void Use(std::unique_ptr<GameServices> services);
    // Adds the frame hook that delivers the answers (again, after FrameLoop::ClearHooks).
    static void Install();
    // Runs the answers queued in an earlier frame; the frame hook calls it.
    static void DeliverAnswers();

protected:
    // Queues an answer for the next frame.
    void Answer(std::function<void()> answer);

private:
    struct Pending {
        std::int64_t frame;
        std::function<void()> answer;
    };
    void Deliver();

    std::vector<Pending> pending_;
};

}  // namespace engine
