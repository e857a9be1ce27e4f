#pragma once
// The texts a launch failure reaches the page with.
#include <string>
#include <string_view>

namespace calvenor::servers {

inline constexpr std::string_view kStartFailed = "起動失敗: ";
inline constexpr std::string_view kSillyTavernPathMissing =
    "SillyTavernのパスが設定されていないか、フォルダが見つかりません。設定画面でパスを指定してください。";
inline constexpr std::string_view kSillyTavernTimeout = "SillyTavernサーバーの起動待ち時間を超えました。";
inline constexpr std::string_view kOpenCodeTimeout = "OpenCodeサーバーの起動待ち時間を超えました。";

// "起動失敗: " and the start failure's message.
std::string start_failed(std::string_view message);

// A server that ended before it accepted a connection, from its wait status:
// the shell's 127 means the program was not found.
std::string ended_early(std::string_view program, std::string_view command, int status);

}  // namespace calvenor::servers
