#pragma once
// Shared by the login and profile tests: the online fixture with the game's login secrets, page
// templates for the pages the login flow opens, and a stand-in login scene (a canvas and a login
// button) registered under the login scene's name. Replies come from the scripted transport.

#include "NetTestSupport.h"

#include <nlohmann/json.hpp>

#include <string>

namespace onlinetest {

class LoginTest : public NetTest {
protected:
    void SetUp() override;

    // A login reply: code 200, the key and the given members.
    static std::string LoginReply(const std::string& key, const nlohmann::ordered_json& members = {});
    // Answers the next "Login" with the reply, starts the login and steps past the reload.
    void LogInWith(const std::string& reply, const std::string& nickname = "");
    // Counts of the season result page opening, from the client's log line.
    int SeasonPagesOpened();

    template <class T> bool IsOpen() const { return game::UIManager::Instance()->IsPageOpen<T>(); }
    template <class T> void Close() { game::UIManager::Instance()->ClosePage<T>(); }

    int loginFailures = 0;
    std::string lastFailure;
};

}  // namespace onlinetest
