#pragma once
// The update check without the toolkit: fetching the small version file of
// the maker's web site over HTTPS, and judging what it holds against the
// running version.
//
// The file is outside input: it is read with the server's certificate
// checked, within a time limit and a size limit, and only the four numbers
// parsed from it ever reach the screen. The addresses the program opens in
// the browser are fixed here and never taken from what was downloaded.

#include <cstddef>
#include <string>

// The maker's addresses.
inline constexpr const char* version_file_address = "https://www.ketrano.example/qevo_version.txt";
inline constexpr const char* download_page_address = "https://www.ketrano.example/download.html";
inline constexpr const char* web_site_address = "https://www.ketrano.example/";
inline constexpr const char* contact_address = "support@ketrano.example";

// What to fetch and within which limits.
struct t_fetch_request {
  std::string address = version_file_address;  // only https:// addresses are fetched
  std::string certificate_file;                // trusted authorities; empty: the system's own
  long time_limit_ms = 10000;                  // for the whole exchange, connection included
  std::size_t size_limit = 256;                // a version file is a few bytes; more is refused
};

enum class t_fetch_status {
  received,        // answer 200 within the limits: the body is complete
  cannot_connect,  // no answer: address refused, no connection, certificate refused or out of time
  cannot_read,     // an answer, but not 200, or a body over the size limit
};

struct t_fetch_result {
  t_fetch_status status = t_fetch_status::cannot_connect;
  long http_status = 0;  // 0 when there was no answer
  std::string body;      // the whole body when received, otherwise empty
};

// The limits the fetch hands to libcurl, all from the request's one time
// limit and size limit.
struct t_fetch_limits {
  long total_ms = 0;        // the whole exchange: name resolution, connection, answer
  long connect_ms = 0;      // name resolution and connection alone
  bool quick_exit = false;  // at the time limit, a name lookup still under way is left behind, not waited for
  long long size_limit = 0;
};
t_fetch_limits fetch_limits(const t_fetch_request& request);

// True when libcurl looks names up on a thread of its own, so that its time
// limit also bounds the lookup (a lookup in the calling thread could be
// interrupted only by a signal, which a thread other than the main one
// cannot use).
bool name_lookup_within_time_limit();

// Fetches the file. Returns within the time limit, name lookup included:
// call it off the window thread. Safe to run on several threads at once.
t_fetch_result fetch_small_file(const t_fetch_request& request);

enum class t_update_verdict {
  cannot_connect,      // nothing could be fetched
  cannot_read,         // the server answered, but not with a version file
  incomplete_version,  // the file does not begin with four numbers
  up_to_date,          // the file's version is not newer than the running one
  newer,               // a newer version exists
};

struct t_update_outcome {
  t_update_verdict verdict = t_update_verdict::cannot_connect;
  std::string new_version;  // "a.b.c.d" as parsed, when the file held four numbers
};

// Judges a fetch against the running version; both versions are compared
// by their first four numbers, the first differing one deciding.
t_update_outcome judge_version_file(const t_fetch_result& fetched, const char* running_version);

// The text and caption told to the user for every verdict but `newer`.
std::string update_message_text(t_update_verdict verdict);
inline constexpr const char* update_message_caption = "Message";
