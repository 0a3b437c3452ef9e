// The check for a newer version: one form posted to the update server at start, and a dialog when
// the server names another version than this one. The server's host and the update page are
// build settings (W9_UPDATE_HOST, W9_UPDATE_PAGE), empty by default; without a host nothing is
// sent.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/config.h"
#include "platform/system/user_values.h"

namespace w9 {

struct UpdateServer {
    std::string Host;  // "host" or "host:port"
    std::string Page;  // the address the dialog offers
};

UpdateServer BuiltInUpdateServer();

// The form of the request, for the installation's user id.
std::string BuildUpdateForm(std::string_view userId);
// The version text of a reply: it starts with a line break and ends with one; anything else is
// no answer.
std::optional<std::string> ParseUpdateReply(std::string_view body);

// Asks the server which version is current, waiting at most `limit`. The installation's user id
// is kept in the player's values (made on first use). Nothing when there is no host, no id, no
// answer in time or a malformed one.
std::optional<std::string> CheckForUpdate(const UpdateServer& server, UserValues& values,
                                          std::chrono::milliseconds limit);

// Tells the player of another version when the settings ask for it; the player may visit the
// update page, or switch the check's prompt off for good.
void ShowUpdateDialog(const std::string& version, const UpdateServer& server, Config& config);

}  // namespace w9
