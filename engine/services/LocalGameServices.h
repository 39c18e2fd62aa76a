// The desktop's game services: the system user signs in, scores are kept in <save folder>/services.sqlite3.
#pragma once

#include "engine/services/GameServices.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The player is the system's user, with an id made once per save folder and kept in the file;
// never under age. Every reported score is kept, by leaderboard. A damaged file is moved aside
// as services.sqlite3.corrupt-<timestamp> and a fresh one is made; a folder that can't be written
// keeps the scores in memory for the run. Each of these is one log line.
class LocalGameServices : public GameServices {
public:
    static constexpr const char* kFileName = "services.sqlite3";

    LocalGameServices();  // in memory until Open
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    // Opens (or makes) <dir>/services.sqlite3. False when the service is kept in memory instead.
    bool Open(const std::string& dir);
    bool isPersistent() const;
    const std::string& path() const;

    void Authenticate(SignInDone done) override;
    void ReportScore(std::int64_t score, std::string_view leaderboardId, ReportDone done) override;
    void LoadTopScores(std::string_view leaderboardId, int count, ScoresDone done) override;
    // Runs the leaderboard screen set below; without one, says so in the log.
    void ShowLeaderboardUI() override;

    // The screen that shows the leaderboards (the main menu's overlay).
    std::function<void()> leaderboardScreen;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
