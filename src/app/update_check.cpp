#include "app/update_check.h"

#include <fmt/format.h>

#include "core/base/log.h"
#include "platform/system/dialogs.h"
#include "platform/system/guid.h"
#include "platform/system/http_post.h"
#include "platform/system/process.h"

#ifndef W9_UPDATE_HOST
#define W9_UPDATE_HOST ""
#endif
#ifndef W9_UPDATE_PAGE
#define W9_UPDATE_PAGE ""
#endif

namespace w9 {

namespace {

constexpr std::string_view UpdatePath = "/w9_check_update.php";
constexpr std::size_t LongestReply = 256;
constexpr std::string_view UserIdKey = "GUID";

// Answers of the dialog's buttons.
constexpr int CloseAnswer = 1;
constexpr int VisitAnswer = 1047;
constexpr int StopCheckingAnswer = 1040;

std::optional<std::string> UserId(UserValues& values) {
    if (!values.Load()) return std::nullopt;
    if (std::optional<std::string> id = values.Get(UserIdKey)) return id;
    std::optional<Guid> guid = Guid::Create();
    if (!guid) return std::nullopt;
    values.Set(UserIdKey, guid->ToString());
    if (!values.Save())
        LogLine(LogLevel::Important, "The user id of the update check was not kept");
    return guid->ToString();
}

}  // namespace

UpdateServer BuiltInUpdateServer() { return {W9_UPDATE_HOST, W9_UPDATE_PAGE}; }

std::string BuildUpdateForm(std::string_view userId) {
    std::string form = fmt::format("act=check_update&version={}_{}&userID={}", ProgramVersion,
                                   EditionTag, FormEscape(userId));
    if (form.size() > LongestReply) form.resize(LongestReply);
    return form;
}

std::optional<std::string> ParseUpdateReply(std::string_view body) {
    if (body.size() > LongestReply) body = body.substr(0, LongestReply);
    if (body.size() < 4 || !body.starts_with("\r\n")) return std::nullopt;
    return std::string(body.substr(2, body.size() - 4));
}

std::optional<std::string> CheckForUpdate(const UpdateServer& server, UserValues& values,
                                          std::chrono::milliseconds limit) {
    if (server.Host.empty()) return std::nullopt;
    std::optional<std::string> id = UserId(values);
    if (!id) return std::nullopt;
    HttpRequest request;
    request.Url = fmt::format("http://{}{}", server.Host, UpdatePath);
    request.Body = BuildUpdateForm(*id);
    request.UserAgent = "Vestrel W9";
    request.Timeout = limit;
    request.MaxReplyBytes = LongestReply;
    HttpPost post(std::move(request));
    std::optional<HttpReply> reply = post.Wait(limit);
    if (!reply || reply->Status != 200) return std::nullopt;
    std::optional<std::string> version = ParseUpdateReply(reply->Body);
    if (!version || version->empty()) return std::nullopt;
    return version;
}

void ShowUpdateDialog(const std::string& version, const UpdateServer& server, Config& config) {
    if (!config.PromptForUpdate || version == ProgramVersion) return;
    DialogRequest request;
    request.Caption = "Version update";
    request.Text = fmt::format(
        "An automatic update system has detected that your application version is out of "
        "date:\n\nYou are running version: {}\nThe latest version: {}\n\nWe recommend that you "
        "download update for the latest version available.",
        ProgramVersion, version);
    request.Icon = DialogIcon::Information;
    if (!server.Page.empty()) {
        request.Text += fmt::format(" Visit the following link for more details:\n{}", server.Page);
        request.Buttons.push_back({"Visit the update page", VisitAnswer});
    }
    request.Buttons.push_back({"Disable version update checks in the future", StopCheckingAnswer});
    request.Buttons.push_back({"Close", CloseAnswer});
    request.DefaultId = CloseAnswer;
    request.SafeId = CloseAnswer;
    while (true) {
        int answer = CurrentDialogs().Ask(request);
        if (answer == VisitAnswer) {
            OpenUrl(server.Page);
            continue;
        }
        if (answer == StopCheckingAnswer) {
            config.PromptForUpdate = false;
            if (auto error = config.Save()) {
                LogMessage(LogLevel::Serious, "The settings were not saved: {}", error->Text());
            }
        }
        return;
    }
}

}  // namespace w9
