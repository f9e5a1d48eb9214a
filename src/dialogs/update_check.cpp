#include "dialogs/update_check.h"

#include <curl/curl.h>

#include <mutex>

#include "project/value_checks.h"
#include "texts/message_table.h"

namespace {

struct t_body_sink {
  std::string* body;
  std::size_t limit;
  bool too_large = false;
};

// Keeps the body while it stays within the limit; past it, makes libcurl
// stop the transfer (a short count aborts it).
std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* user)
{
  auto* sink = static_cast<t_body_sink*>(user);
  const std::size_t bytes = size * count;
  if (sink->body->size() + bytes > sink->limit) {
    sink->too_large = true;
    return 0;
  }
  sink->body->append(data, bytes);
  return bytes;
}

// libcurl's global set-up is not safe to race with the first transfer on
// another thread, so it runs once, before any.
void start_libcurl()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

t_fetch_limits fetch_limits(const t_fetch_request& request)
{
  t_fetch_limits limits;
  limits.total_ms = request.time_limit_ms;
  limits.connect_ms = request.time_limit_ms;
  // libcurl's threaded lookup stops counting at the limit, but by default the
  // clean-up after a time-out then waits for the lookup thread to finish,
  // which a slow name server can stretch to half a minute. Leaving it behind
  // keeps the limit; the thread frees its own few bytes when the lookup ends.
  limits.quick_exit = true;
  limits.size_limit = static_cast<long long>(request.size_limit);
  return limits;
}

bool name_lookup_within_time_limit()
{
  start_libcurl();
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info != nullptr && (info->features & CURL_VERSION_ASYNCHDNS) != 0;
}

t_fetch_result fetch_small_file(const t_fetch_request& request)
{
  t_fetch_result result;
  start_libcurl();
  CURL* curl = curl_easy_init();
  if (curl == nullptr)
    return result;
  std::string body;
  t_body_sink sink{&body, request.size_limit};
  curl_easy_setopt(curl, CURLOPT_URL, request.address.c_str());
  // Only HTTPS, also after a redirection, which is not followed anyway.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.certificate_file.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, request.certificate_file.c_str());
  const t_fetch_limits limits = fetch_limits(request);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.total_ms);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_ms);
  curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, limits.quick_exit ? 1L : 0L);
  // Signals cannot time a transfer on a thread other than the main one; the
  // name lookup is bounded by libcurl's lookup thread instead
  // (name_lookup_within_time_limit).
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.size_limit));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(curl);
  long http_status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http_status);
  curl_easy_cleanup(curl);

  result.http_status = http_status;
  if (http_status == 0) {
    result.status = t_fetch_status::cannot_connect;
  } else if (code != CURLE_OK || sink.too_large || http_status != 200) {
    result.status = t_fetch_status::cannot_read;
  } else {
    result.status = t_fetch_status::received;
    result.body = std::move(body);
  }
  return result;
}

t_update_outcome judge_version_file(const t_fetch_result& fetched, const char* running_version)
{
  t_update_outcome outcome;
  if (fetched.status == t_fetch_status::cannot_connect) {
    outcome.verdict = t_update_verdict::cannot_connect;
    return outcome;
  }
  if (fetched.status == t_fetch_status::cannot_read || fetched.body.empty()) {
    outcome.verdict = t_update_verdict::cannot_read;
    return outcome;
  }
  int offered[4] = {0, 0, 0, 0};
  // A NUL inside the body ends the text, as it would for any reader of it.
  if (!parse_version_string(fetched.body.c_str(), offered)) {
    outcome.verdict = t_update_verdict::incomplete_version;
    return outcome;
  }
  outcome.new_version = std::to_string(offered[0]) + "." + std::to_string(offered[1]) + "." +
                        std::to_string(offered[2]) + "." + std::to_string(offered[3]);
  int running[4] = {0, 0, 0, 0};
  parse_version_string(running_version, running);
  const bool newer =
      compare_versions(offered[0], offered[1], offered[2], offered[3], running[0], running[1], running[2], running[3]);
  outcome.verdict = newer ? t_update_verdict::newer : t_update_verdict::up_to_date;
  return outcome;
}

std::string update_message_text(t_update_verdict verdict)
{
  switch (verdict) {
  case t_update_verdict::cannot_connect: return message_texts[msg_cannot_connect_to_the_internet_please];
  case t_update_verdict::cannot_read: return message_texts[msg_cannot_read_version_file];
  case t_update_verdict::incomplete_version:
    return std::string(message_texts[msg_incomplete_version_number]) + " " + contact_address;
  case t_update_verdict::up_to_date: return message_texts[msg_you_already_have_the_latest_version];
  case t_update_verdict::newer: break;
  }
  return {};
}
