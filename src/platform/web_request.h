// Web requests, made by an outside program the system provides (curl here,
// a hidden PowerShell on Windows) started with an argument vector: addresses
// and bodies never pass through a shell as code.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace orvane::platform {

// Every request gives up after this long.
inline constexpr std::chrono::seconds kWebRequestTimeout{20};

// The most bytes of a GET's reply that are read: the program refuses a reply
// it knows to be larger, and whoever runs it caps what it reads
// (ProcessOptions::output_limit) with kWebOutputLimit.
inline constexpr std::size_t kWebReplyLimit = 256 * 1024;
inline constexpr std::size_t kWebOutputLimit = kWebReplyLimit + 64 * 1024;  // error text too

// The arguments of a GET whose body is written to standard output; the
// program ends non-zero on a network error, a time-out or an error status.
std::vector<std::string> web_get_argv(const std::string& url);

// The arguments of a JSON POST whose answer is thrown away. It follows no
// redirect: the body goes to the address given or nowhere.
std::vector<std::string> web_post_json_argv(const std::string& url, const std::string& body);

}  // namespace orvane::platform
