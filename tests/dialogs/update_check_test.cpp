// The update check without the toolkit: what a version file means, and the
// fetch against a local HTTPS server.
#include <gtest/gtest.h>

#include "dialogs/update_check.h"
#include "foundation/program_version.h"
#include "support/test_https_server.h"
#include "texts/languages.h"
#include "texts/message_table.h"

namespace {

// An answer as a successful fetch delivers it, so the cases below differ only in the body.
t_fetch_result received(const std::string& body)
{
  return {t_fetch_status::received, 200, body};
}

TEST(UpdateCheck, TheVersionFileIsJudgedByItsFirstFourNumbers)
{
  load_texts_english();
  struct t_case {
    const char* name;
    t_fetch_result fetched;
    const char* running;
    t_update_verdict verdict;
    const char* shown;  // the new version as the window shows it
  };
  // Numbers are compared from left to right as integers: 10 beats 9 in the third place, though as
  // text "10" sorts before "9". Fewer than four numbers, or one too large for an int, gives
  // incomplete_version, while an empty body counts as a file that could not be read.
  const t_case cases[] = {
      {"NewerBuildWithLineBreak", received("2023.4.8.5\n"), "2023.4.8.4.beta", t_update_verdict::newer, "2023.4.8.5"},
      {"SameIgnoresTheMark", received("2023.4.8.4"), "2023.4.8.4.beta", t_update_verdict::up_to_date, "2023.4.8.4"},
      {"Older", received("2023.4.7.99"), "2023.4.8.4.beta", t_update_verdict::up_to_date, "2023.4.7.99"},
      // The first differing number decides, not the sum or the text.
      {"NewYearBeatsHigherParts", received("2024.0.0.0"), "2023.12.31.9", t_update_verdict::newer, "2024.0.0.0"},
      {"TenAfterNine", received("2023.4.10.0"), "2023.4.9.0", t_update_verdict::newer, "2023.4.10.0"},
      // What follows the fourth number never reaches the window.
      {"TrailingMarkDropped", received("2024.1.0.0.rc2"), "2023.4.8.4", t_update_verdict::newer, "2024.1.0.0"},
      {"TrailingMarkupDropped", received("2024.1.0.0<b>&x"), "2023.4.8.4", t_update_verdict::newer, "2024.1.0.0"},
      {"ThreeNumbers", received("2023.4.8"), "2023.4.8.4", t_update_verdict::incomplete_version, ""},
      {"TwoNumbers", received("2023.5"), "2023.4.8.4", t_update_verdict::incomplete_version, ""},
      {"NotANumber", received("<html>2023.4.8.5</html>"), "2023.4.8.4", t_update_verdict::incomplete_version, ""},
      {"BeyondAnInt", received("99999999999.0.0.0"), "2023.4.8.4", t_update_verdict::incomplete_version, ""},
      {"EmptyBody", received(""), "2023.4.8.4", t_update_verdict::cannot_read, ""},
      {"NoAnswer", {t_fetch_status::cannot_connect, 0, ""}, "2023.4.8.4", t_update_verdict::cannot_connect, ""},
      {"NotFound", {t_fetch_status::cannot_read, 404, ""}, "2023.4.8.4", t_update_verdict::cannot_read, ""},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_update_outcome outcome = judge_version_file(c.fetched, c.running);
    EXPECT_EQ(outcome.verdict, c.verdict);
    // The version is also filled in when nothing newer exists; it is empty only when four numbers
    // could not be had.
    EXPECT_EQ(outcome.new_version, c.shown);
  }
}

TEST(UpdateCheck, TheProgramsOwnVersionIsOlderThanTheNextBuild)
{
  // Together the two lines hold the program's first four numbers to exactly 2023.4.8.4. Both
  // literals must move along when the program's version does.
  EXPECT_EQ(judge_version_file(received("2023.4.8.4"), program_version_text()).verdict, t_update_verdict::up_to_date);
  EXPECT_EQ(judge_version_file(received("2023.4.8.5"), program_version_text()).verdict, t_update_verdict::newer);
}

TEST(UpdateCheck, EachVerdictButNewerHasItsMessage)
{
  load_texts_english();
  EXPECT_EQ(update_message_text(t_update_verdict::cannot_connect),
            "Cannot connect to the Internet! Please visit our website from a browser.");
  EXPECT_EQ(update_message_text(t_update_verdict::cannot_read), "Cannot read version file!");
  EXPECT_EQ(update_message_text(t_update_verdict::incomplete_version),
            std::string("Incomplete version number! Please contact us at ") + contact_address);
  EXPECT_EQ(update_message_text(t_update_verdict::up_to_date), "You already have the latest version installed!");
  // A newer version gives an empty text, so a caller must not show this result as a message.
  EXPECT_EQ(update_message_text(t_update_verdict::newer), "");
}

TEST(UpdateCheck, TheAddressesTheProgramOpensAreHttps)
{
  for (const char* address : {version_file_address, download_page_address, web_site_address})
    EXPECT_EQ(std::string(address).rfind("https://", 0), 0u) << address;
}

TEST(UpdateCheck, TheOneTimeLimitBoundsTheWholeFetchNameLookupIncluded)
{
  // Two different limits show that both times follow the request and are not fixed at the default
  // of 10000.
  for (const long limit : {10000L, 300L}) {
    SCOPED_TRACE(limit);
    t_fetch_request request;
    request.time_limit_ms = limit;
    const t_fetch_limits limits = fetch_limits(request);
    EXPECT_EQ(limits.total_ms, limit);
    EXPECT_EQ(limits.connect_ms, limit);
    // Without it, a time-out during the name lookup waits for the lookup.
    EXPECT_TRUE(limits.quick_exit);
    // The size cap does not depend on the time limit; the server tests below probe it with bodies
    // of 256 and 257 bytes.
    EXPECT_EQ(limits.size_limit, 256);
  }
  EXPECT_EQ(t_fetch_request().time_limit_ms, 10000);
  // Only a lookup on libcurl's own thread is bounded by that limit.
  EXPECT_TRUE(name_lookup_within_time_limit());
}

// Runs real fetches against one HTTPS server that all tests of the suite share. It is created
// before the first test and deleted after the last, and a server that failed to start fails each
// test in SetUp, before its body runs. Tests take a working request from the helper and then spoil
// one thing in it.
class FetchFromLocalServer : public ::testing::Test {
protected:
  static void SetUpTestSuite() { server = new t_test_https_server; }
  static void TearDownTestSuite()
  {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(server->started()) << server->error(); }

  // Accepts the server's own certificate and allows 3 s, which is less than the 5 s the slow page
  // takes.
  t_fetch_request request(const std::string& path) const
  {
    t_fetch_request r;
    r.address = server->address(path);
    r.certificate_file = server->certificate_file();
    r.time_limit_ms = 3000;
    return r;
  }

  static t_test_https_server* server;
};

t_test_https_server* FetchFromLocalServer::server = nullptr;

TEST_F(FetchFromLocalServer, AnswersWithinTheLimitsAreReceivedWhole)
{
  struct t_case {
    const char* name;
    const char* path;
    t_fetch_status status;
    long http_status;
    std::string body;
  };
  // The escaped %0A in the path comes back as a real line break in the body. A body over the limit
  // is dropped whole, not cut to 256 bytes, though the HTTP status 200 is still reported.
  const t_case cases[] = {
      {"Newer", "/text/2023.4.8.5%0A", t_fetch_status::received, 200, "2023.4.8.5\n"},
      {"Same", "/text/2023.4.8.4", t_fetch_status::received, 200, "2023.4.8.4"},
      {"Malformed", "/text/2023.5", t_fetch_status::received, 200, "2023.5"},
      {"ExactlyTheLimit", nullptr, t_fetch_status::received, 200, std::string(256, '7')},
      {"OneByteOver", nullptr, t_fetch_status::cannot_read, 200, ""},
      {"Big", "/big", t_fetch_status::cannot_read, 200, ""},
      {"NotFound", "/missing", t_fetch_status::cannot_read, 404, ""},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case without a path gets one built from its expected status: 256 sevens when it should be
    // received, 257 when it should not.
    const std::string path =
        c.path != nullptr ? c.path : "/text/" + std::string(c.status == t_fetch_status::received ? 256 : 257, '7');
    const t_fetch_result fetched = fetch_small_file(request(path));
    EXPECT_EQ(fetched.status, c.status);
    EXPECT_EQ(fetched.http_status, c.http_status);
    EXPECT_EQ(fetched.body, c.body);
  }
}

TEST_F(FetchFromLocalServer, ASlowServerIsLeftAtTheTimeLimit)
{
  t_fetch_request r = request("/slow");
  r.time_limit_ms = 300;
  const t_fetch_result fetched = fetch_small_file(r);
  // The server answers "9.9.9.9" after 5 s: a fetch that waited for it
  // would have received it. Given up at the limit, there is no answer.
  EXPECT_EQ(fetched.status, t_fetch_status::cannot_connect);
  // No status line arrived before the limit, so the HTTP status stays 0, unlike the 404 of a page
  // that is missing.
  EXPECT_EQ(fetched.http_status, 0);
  EXPECT_EQ(fetched.body, "");
}

TEST_F(FetchFromLocalServer, AnUntrustedCertificateOrPlainHttpIsRefused)
{
  // Each of the three requests breaks one condition, the known certificate, the host name or the
  // scheme, and keeps the path of a page that is otherwise served. A refusal can therefore come
  // only from that condition.
  t_fetch_request untrusted = request("/text/2023.4.8.5");
  untrusted.certificate_file.clear();  // the system's authorities never signed it
  EXPECT_EQ(fetch_small_file(untrusted).status, t_fetch_status::cannot_connect);

  // The certificate names 127.0.0.1, not localhost.
  t_fetch_request wrong_name = request("/text/2023.4.8.5");
  // Same server and port, and the certificate file is still given, so only the name check can
  // refuse it.
  wrong_name.address = "https://localhost:" + std::to_string(server->port()) + "/text/2023.4.8.5";
  EXPECT_EQ(fetch_small_file(wrong_name).status, t_fetch_status::cannot_connect);

  t_fetch_request plain = request("/text/2023.4.8.5");
  plain.address = "http://127.0.0.1:" + std::to_string(server->port()) + "/text/2023.4.8.5";
  EXPECT_EQ(fetch_small_file(plain).status, t_fetch_status::cannot_connect);
}

TEST_F(FetchFromLocalServer, NobodyListeningCannotConnect)
{
  t_fetch_request r = request("/text/1.1.1.1");
  // Port 1 is one where normally nothing listens, so the connection itself fails before any
  // certificate is exchanged.
  r.address = "https://127.0.0.1:1/qevo_version.txt";
  EXPECT_EQ(fetch_small_file(r).status, t_fetch_status::cannot_connect);
}

}  // namespace
